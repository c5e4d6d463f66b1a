// The builder: a form made from its definition through the toolkit's native
// window. It walks the menu and the controls in definition order, works out
// where each control stands and the font it inherits, the name a screen
// reader finds, the tab order and the default button, and wires every
// button, image and menu item to the form layer.
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/native.h"
#include "ini/error.h"

#include <map>
#include <string>

namespace fw {

namespace {

// Both callers sit in the constructor's initializer list, so a form made without an application
// throws ini::Error before any menu or control is built.
TApplication& Running(const TFormDef& definition) {
    if (Application == nullptr) throw ini::Error(std::string("no application to make ") + definition.Name);
    return *Application;
}

// The main window is the first; every later one is a box of its.
std::unique_ptr<NativeWindow> MakeNativeWindow(const TFormDef& definition) {
    TApplication& application = Running(definition);
    TForm* main = application.MainForm();
    // CreateForm adopts a form only after constructing it, so while the first form is built
    // MainForm() is still null and its window gets no owner. Later forms get the main form's
    // window.
    return application.native().MakeWindow(definition, main != nullptr ? &main->native() : nullptr);
}

}  // namespace

// The lambdas given to pushKeys_ only capture this; they index buttons_, which BuildControls fills
// further down. That list and BuildControls keep pointers to the single control definitions, so
// the array behind definition.Controls must outlive the form.
TForm::TForm(const TFormDef& definition)
    : TObject(definition.Name),
      definition_(definition),
      native_(MakeNativeWindow(definition)),
      pushKeys_({.Focused = [this] { return FocusedButton(); },
                 .ForEnter = [this] { return ShownButton(&TControlDef::Default); },
                 .ForEscape = [this] { return ShownButton(&TControlDef::Cancel); },
                 .ShowDown = [this](int button, bool down) { buttons_.at(button).Button->native().SetPressed(down); },
                 .Push = [this](int button) { buttons_.at(button).Button->Click(); }}),
      pushes_(Running(definition).Clock()) {
    native_->CloseBox = [this] { CloseBox(); };
    native_->KeyEvent = [this](const TKeyEvent& event) { return KeyEvent(event); };
    native_->ButtonMouseDown = [this] { return ButtonMouseDown(); };
    native_->InputMethodCommit = [this](const TCommitEvent& commit) { return InputMethodCommit(commit); };
    native_->Timer = [this] {
        // KeptOut uses the gate without a test of its own, so a form without one has to leave
        // here. After the tick, KeptOut asks again how long the burst lasts and sets the next wait
        // if there is one.
        if (keysGate_ == nullptr) return;
        keysGate_->Tick();
        KeptOut();
    };
    BuildMenu();
    BuildControls();
    native_->Finish();
    if (!definition_.Centered) native_->MoveTo({definition_.Left, definition_.Top});
    // Needs tabOrder_ and the controls' visibility, so it comes after BuildControls. A centred
    // form has no position yet at this point; Show gives it one the first time.
    FocusFirst();
}

std::string TForm::BuiltAccessibleName(const TControlDef& def) const {
    switch (def.Kind) {
        case TControlKind::Icon: return IconName(Application != nullptr ? Application->Title() : definition_.Caption);
        // The panel holds what the box says; it goes by the box's caption.
        case TControlKind::Panel: return definition_.Caption;
        // The form's own code names what a picture shows.
        case TControlKind::Image: return {};
        default: return fw::AccessibleName(def.Kind, def.Caption);
    }
}

// MenuTree names a parent by its index in the list, and made grows in step with that list, so
// made.at(node.Parent) finds the drop-down built earlier. Items of depths 0, 1, 1, 0 get the
// parents -1, 0, 0, -1, and only the first has children.
void TForm::BuildMenu() {
    std::vector<NativeMenuItem*> made;
    for (const TMenuNode& node : MenuTree(definition_.Menu)) {
        NativeMenuItem* parent = node.Parent < 0 ? nullptr : made.at(static_cast<std::size_t>(node.Parent));
        auto item = std::make_unique<TMenuItem>(node.Item->Name,
                                                native_->CreateMenuItem(*node.Item, parent, node.HasChildren));
        made.push_back(&item->native());
        // An item that opens a drop-down gets no Chosen hook. The raw pointer stays good after the
        // move below, because menuItems_ takes over the same heap object.
        if (!node.HasChildren) item->native().Chosen = [raw = item.get()] { raw->Click(); };
        menuItems_.push_back(std::move(item));
    }
}

void TForm::BuildControls() {
    // Definition order is painting order: later controls lie over earlier ones.
    std::map<std::string, TControl*> panels;
    // Keyed by the address of the definition entry; TabOrder returns pointers to the same entries,
    // so the lookups at the end find each control.
    std::map<const TControlDef*, TControl*> made;
    for (const TControlDef& def : definition_.Controls) {
        // A panel must come before the controls that name it as parent; otherwise at() throws
        // std::out_of_range.
        TControl* panel = def.Parent != nullptr ? panels.at(def.Parent) : nullptr;
        const canvas::TRect parentArea = panel != nullptr ? panel->BoundsRect()
                                                  : canvas::TRect{0, 0, definition_.ClientWidth, definition_.ClientHeight};
        // Positions count from the parent's top-left corner, so a control that fills its parent
        // starts at 0, 0 whatever the panel's own place. The name box's "OK", at 96, 72 and 75 by
        // 25 in size, becomes the rectangle 96, 72, 171, 97.
        const canvas::TRect bounds = def.AlignClient ? canvas::TRect{0, 0, parentArea.Width(), parentArea.Height()}
                                             : canvas::TRect{def.Left, def.Top, def.Left + def.Width, def.Top + def.Height};
        std::unique_ptr<NativeControl> native = native_->CreateControl(
            def, InheritedFont(def, definition_), panel != nullptr ? &panel->native() : nullptr, bounds);
        std::unique_ptr<TControl> control;
        switch (def.Kind) {
            case TControlKind::Label:
                control = std::make_unique<TLabel>(def.Name, std::move(native), def.Caption, def.Width,
                                                   parentArea.Width());
                break;
            case TControlKind::Button: {
                auto button = std::make_unique<TButton>(def.Name, std::move(native), *this, def.ModalResult);
                button->native().Clicked = [raw = button.get()] { raw->Click(); };
                if (def.Default) native_->SetDefaultButton(&button->native());
                buttons_.push_back({button.get(), &def});
                control = std::move(button);
                break;
            }
            case TControlKind::Image: {
                auto image = std::make_unique<TImage>(def.Name, std::move(native), def.Width, def.Height);
                NativeControl* shown = &image->native();
                // The native control keeps showing the picture inside the TImage, which stays at
                // its heap address when ownership moves to controls_. Each later change on the
                // canvas is passed on through OnChange.
                shown->ShowPicture(&image->Picture());
                image->Canvas().OnChange = [shown] { shown->PictureChanged(); };
                control = std::move(image);
                break;
            }
            case TControlKind::Edit: control = std::make_unique<TEdit>(def.Name, std::move(native)); break;
            default: control = std::make_unique<TControl>(def.Name, std::move(native)); break;
        }
        control->SetAccessible(fw::AccessibleRole(def.Kind), BuiltAccessibleName(def));
        if (!def.Visible) control->Hide();
        // Set only after the hiding above: SetVisible reports to an Owner so that it can move the
        // focus, and the focus is not placed before the whole form stands.
        control->Owner = this;
        if (def.Kind == TControlKind::Panel) panels[def.Name] = control.get();
        made[&def] = control.get();
        controls_.push_back(std::move(control));
    }
    std::vector<NativeControl*> order;
    // Fills two lists in one order: tabOrder_ for FocusFirst and the native one for the toolkit.
    // Controls with a negative TabOrder are in neither.
    for (const TControlDef* def : TabOrder(definition_)) {
        tabOrder_.push_back(made.at(def));
        order.push_back(&made.at(def)->native());
    }
    native_->SetTabOrder(order);
}

}  // namespace fw
