// Forms and menus on the Win32 API, built from their definitions: one window
// a form, its buttons as BUTTON windows in tab order, the other controls
// painted by the form (controls.cpp).
#include "framework/win32/native.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

using win32::ClientBounds;
using win32::DeviceRect;
using win32::Scale;
using win32::Shows;
using win32::Wide;

namespace {

// Ids of the buttons and the menu commands; both stay clear of IDOK and
// IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr UINT kFirstButtonId = 100;
constexpr UINT kFirstMenuId = 1000;

HMENU BuildMenu(const TFormDef& def, TForm::Native& native, detail::FormParts parts) {
    if (def.Menu.empty()) return nullptr;
    HMENU bar = CreateMenu();
    // The drop-downs made so far, by their place in the definition.
    std::map<int, HMENU> menus;
    menus[-1] = bar;
    UINT nextId = kFirstMenuId;
    int index = 0;
    for (const TMenuNode& node : MenuTree(def.Menu)) {
        const TMenuItemDef& item = *node.Item;
        const bool hasChildren = node.HasChildren;
        HMENU parent = menus.at(node.Parent);
        const std::wstring caption = Wide(item.Caption);
        auto itemNative = std::make_unique<TMenuItem::Native>();
        itemNative->Caption = item.Caption;
        if (hasChildren) {
            HMENU popup = CreatePopupMenu();
            AppendMenuW(parent, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
            menus[index] = popup;
        } else {
            // A bar item without children is a command of its own: it runs
            // as soon as it is chosen, with no drop-down.
            itemNative->Id = nextId++;
            AppendMenuW(parent, MF_STRING, itemNative->Id, caption.c_str());
        }
        ++index;
        auto menuItem = std::make_unique<TMenuItem>(item.Name, std::move(itemNative));
        if (!hasChildren) native.ItemsById[menuItem->native().Id] = menuItem.get();
        parts.MenuItems.push_back(std::move(menuItem));
    }
    return bar;
}

}  // namespace

namespace detail {

std::unique_ptr<TForm::Native> BuildForm(TForm& form, FormParts parts) {
    win32::RegisterFormClass();
    const TFormDef& def = form.Definition();
    auto native = std::make_unique<TForm::Native>();
    native->Background = CreateSolidBrush(static_cast<COLORREF>(def.Color));

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND owner = nullptr;
    if (def.Border == TBorderStyle::ToolWindow) {
        style |= WS_OVERLAPPED;
        // A tool window has no taskbar entry of its own; the game's window
        // must have one, so it asks for it.
        exStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    } else {
        style |= WS_POPUP | DS_MODALFRAME;
        // The dialog frame also keeps the icon out of the caption.
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        if (Application != nullptr && Application->MainForm() != nullptr) owner = Application->MainForm()->native().Window;
    }
    native->Menu = BuildMenu(def, *native, parts);
    const RECT outer = win32::OuterRect({0, 0, def.ClientWidth, def.ClientHeight}, style, exStyle,
                                        native->Menu != nullptr, 96);
    HWND window = CreateWindowExW(exStyle, win32::kFormClass, Wide(def.Caption).c_str(), style, def.Left, def.Top,
                                  outer.right - outer.left, outer.bottom - outer.top, owner, native->Menu,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) throw std::runtime_error("CreateWindowExW failed for " + std::string(def.Name));
    native->Window = window;
    native->Dpi = win32::DpiOf(window);

    if (def.ShowIcon) {
        native->SmallIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        native->BigIcon = win32::LoadProgramIcon(GetSystemMetrics(SM_CXICON));
        if (native->SmallIcon != nullptr) {
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native->SmallIcon));
        }
        if (native->BigIcon != nullptr) {
            SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native->BigIcon));
        }
    }

    // Definition order is painting order; the buttons are made in tab order,
    // which is the order Tab walks through windows.
    std::map<std::string, TControl::Native*> panels;
    std::map<const TControlDef*, TButton*> buttons;
    UINT nextId = kFirstButtonId;
    for (const TControlDef& control : def.Controls) {
        auto controlNative = std::make_unique<TControl::Native>();
        TControl::Native& c = *controlNative;
        c.Form = &form;
        c.Def = &control;
        c.Visible = control.Visible;
        c.Caption = Wide(control.Caption);
        c.Panel = control.Parent != nullptr ? panels.at(control.Parent) : nullptr;
        c.Bounds = {control.Left, control.Top, control.Left + control.Width, control.Top + control.Height};
        if (control.AlignClient) {
            const int width = c.Panel != nullptr ? c.Panel->Bounds.Width() : def.ClientWidth;
            const int height = c.Panel != nullptr ? c.Panel->Bounds.Height() : def.ClientHeight;
            c.Bounds = {0, 0, width, height};
        }
        if (control.Kind == TControlKind::Label) win32::MeasureLabel(c, def, true);
        if (control.Kind == TControlKind::Panel) panels[control.Name] = &c;

        std::unique_ptr<TControl> made;
        switch (control.Kind) {
            case TControlKind::Label: made = std::make_unique<TLabel>(control.Name, std::move(controlNative)); break;
            case TControlKind::Button: {
                DWORD buttonStyle = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS |
                                    (control.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                if (control.Visible) buttonStyle |= WS_VISIBLE;
                c.Window = CreateWindowExW(0, L"BUTTON", c.Caption.c_str(), buttonStyle, 0, 0, 0, 0, window,
                                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextId)),
                                           GetModuleHandleW(nullptr), nullptr);
                auto button = std::make_unique<TButton>(control.Name, std::move(controlNative), form,
                                                        control.ModalResult);
                native->ButtonsById[nextId++] = button.get();
                native->Buttons.push_back(button.get());
                if (control.Default) native->DefaultButton = button.get();
                buttons[&control] = button.get();
                made = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(control.Name, std::move(controlNative), control.Width,
                                                      control.Height);
                TImage* rawImage = image.get();
                rawImage->native().Picture = &rawImage->Picture();
                rawImage->Canvas().OnChange = [rawImage] {
                    const TControl::Native& n = rawImage->native();
                    if (!Shows(n)) return;
                    TForm::Native& f = n.Form->native();
                    const RECT area = DeviceRect(ClientBounds(n), f.Dpi);
                    InvalidateRect(f.Window, &area, FALSE);
                };
                made = std::move(image);
                break;
            }
            default: made = std::make_unique<TControl>(control.Name, std::move(controlNative)); break;
        }
        if (control.Kind != TControlKind::Button) native->Painted.push_back(made.get());
        parts.Controls.push_back(std::move(made));
    }
    // Tab follows the windows' z-order: each button goes below the one before it.
    HWND previous = HWND_TOP;
    for (const TControlDef* control : TabOrder(def)) {
        const auto found = buttons.find(control);
        if (found == buttons.end()) continue;
        TButton* button = found->second;
        SetWindowPos(button->native().Window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = button->native().Window;
        if (native->FirstInTabOrder == nullptr) native->FirstInTabOrder = button;
    }

    // The window procedure may now find the form.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
    return native;
}

}  // namespace detail

TForm::TForm(const TFormDef& definition) : TObject(definition.Name), definition_(definition) {
    native_ = detail::BuildForm(*this, {controls_, menuItems_});
    win32::Relayout(*this, native_->Dpi);
    if (!definition_.Centered) {
        SetWindowPos(native_->Window, nullptr, definition_.Left, definition_.Top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TForm::~TForm() {
    // Nothing may reach the form through its window from here on; the button
    // windows go with their controls, the window with the Native part.
    SetWindowLongPtrW(native_->Window, GWLP_USERDATA, 0);
    menuItems_.clear();
    controls_.clear();
}

void TForm::Show() {
    HWND window = native_->Window;
    const bool first = !native_->ShownBefore;
    if (first) {
        native_->ShownBefore = true;
        if (definition_.Centered) {
            RECT outer;
            GetWindowRect(window, &outer);
            const TPoint at = win32::CentredOnMonitor(window, outer);
            SetWindowPos(window, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // The first button in tab order holds the focus when the window opens.
    if (first && native_->LastFocus == nullptr && native_->FirstInTabOrder != nullptr &&
        native_->FirstInTabOrder->Visible()) {
        native_->FirstInTabOrder->SetFocus();
    }
    UpdateWindow(window);
}

bool TForm::Visible() const { return IsWindowVisible(native_->Window) != FALSE; }

void TForm::Close() { SendMessageW(native_->Window, WM_CLOSE, 0, 0); }

int TForm::ShowModal() {
    modalResult_ = mrNone;
    HWND window = native_->Window;
    const std::vector<HWND> disabled = win32::DisableOtherWindows(window);
    native_->ModalRunning = true;
    Show();
    if (native_->FirstInTabOrder != nullptr && native_->FirstInTabOrder->Visible()) native_->FirstInTabOrder->SetFocus();
    win32::RunModalLoop([this] { return !native_->ModalRunning; });
    native_->ModalRunning = false;
    // Enabled before this one hides, so the main window takes the activation back.
    win32::EnableWindows(disabled);
    ShowWindow(window, SW_HIDE);
    return modalResult_;
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (native_->ModalRunning && result != mrNone) native_->ModalRunning = false;
}

bool TForm::IsModalShowing() const { return native_->ModalRunning; }


}  // namespace fw
