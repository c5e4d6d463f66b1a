// The form to a screen reader on Windows. The buttons and edit fields are
// windows of their own, but the scene, the labels, the panel and the icon
// exist only as the form's paint; so the form's client area answers
// WM_GETOBJECT with an accessible object (MSAA's IAccessible) whose children
// are all its controls, in definition order, each with the role and name that
// the form layer gives (framework/accessibility.h), its place on the screen,
// its state and, for an edit field, its text. Changes reach screen readers
// as WinEvents.
//
// An edit field is also a window that takes the focus, and a screen reader
// that follows the focus asks the field's own window. The system's object
// for it would name it after a label window before it, and the form has
// none: the field answers with the system's object renamed after the
// question above it.
//
// The accessibility libraries (oleacc, and oleaut32 for the strings) are
// loaded when the first screen reader asks, never at start-up: most players
// never ask, and each library costs the start its load.
#include "framework/win32/native.h"

#include <ole2.h>
#include <oleacc.h>

#include <string>

namespace fw::win32 {
namespace {

// Spelled out: mingw-w64's import library hands out another value for it,
// and every request for the interface then fails with E_NOINTERFACE.
constexpr IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct AccessibilityLibraries {
    LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* AccessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
    HRESULT(WINAPI* CreateStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    BSTR(WINAPI* SysAllocString)(const OLECHAR*) = nullptr;
};

template <class Function>
void Load(HMODULE library, const char* name, Function& function) {
    if (library != nullptr) function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Null when the system has no accessibility libraries.
const AccessibilityLibraries* Libraries() {
    static const AccessibilityLibraries loaded = [] {
        AccessibilityLibraries libraries;
        // The object is handed to another process through COM, which this
        // thread then needs; a thread that has it already keeps its own.
        HRESULT(WINAPI * coInitializeEx)(void*, DWORD) = nullptr;
        Load(LoadLibraryW(L"ole32.dll"), "CoInitializeEx", coInitializeEx);
        if (coInitializeEx != nullptr) coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
        Load(oleacc, "LresultFromObject", libraries.LresultFromObject);
        Load(oleacc, "AccessibleObjectFromWindow", libraries.AccessibleObjectFromWindow);
        Load(oleacc, "CreateStdAccessibleObject", libraries.CreateStdAccessibleObject);
        Load(oleaut, "SysAllocString", libraries.SysAllocString);
        return libraries;
    }();
    const bool complete = loaded.LresultFromObject != nullptr && loaded.SysAllocString != nullptr;
    return complete ? &loaded : nullptr;
}

LONG MsaaRole(TAccessibleRole role) {
    switch (role) {
        case TAccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case TAccessibleRole::Label: return ROLE_SYSTEM_STATICTEXT;
        case TAccessibleRole::Notification: return ROLE_SYSTEM_ALERT;
        case TAccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
        case TAccessibleRole::Panel: return ROLE_SYSTEM_GROUPING;
        case TAccessibleRole::Edit: return ROLE_SYSTEM_TEXT;
    }
    return ROLE_SYSTEM_CLIENT;
}

// What a button does when a screen reader presses it, as the system's own
// Japanese button says.
constexpr const wchar_t* kPress = L"押す";

// Whether a control shows: a button's window says so itself.
bool Showing(const Control& control) {
    return control.Visible() && (control.Panel == nullptr || control.Panel->Visible());
}

void Empty(VARIANT* variant) {
    variant->vt = VT_EMPTY;
}

void ChildVariant(VARIANT* variant, LONG child) {
    variant->vt = VT_I4;
    variant->lVal = child;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT String(const std::wstring& text, BSTR* out) {
    const AccessibilityLibraries* libraries = Libraries();
    if (libraries == nullptr) return E_FAIL;
    *out = libraries->SysAllocString(text.c_str());
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::wstring FieldText(const Control& field) { return WideOf(field.EditText()); }

}  // namespace

// The accessible object of a form's client area. It lives as long as a
// screen reader holds it; the form lets go of it when its window goes, and
// from then on it answers that it is gone.
class FormAccessible final : public IAccessible {
public:
    explicit FormAccessible(FormWindow& form) : form_(&form) {}

    void Detach() { form_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const AccessibilityLibraries* libraries = Libraries();
        if (libraries == nullptr || libraries->AccessibleObjectFromWindow == nullptr) return S_FALSE;
        // The window's frame, as the system's own object of it.
        return libraries->AccessibleObjectFromWindow(form_->Window, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                     reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        *count = static_cast<LONG>(form_->Controls.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        if (dispatch == nullptr) return E_POINTER;
        *dispatch = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        // The controls are simple elements of this object, with no object of their own.
        return ControlOf(child) != nullptr ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(child)) return String(Wide(form_->Def.Caption), name);
        const Control* control = ControlOf(child);
        if (control == nullptr) return E_INVALIDARG;
        if (control->Name.empty()) return S_FALSE;
        return String(Wide(control->Name), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        // An edit field's value is its text; nothing else has one.
        const Control* control = ControlOf(child);
        if (control != nullptr && control->IsEdit()) return String(FieldText(*control), value);
        return Known(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        return Known(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        Empty(role);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(child)) {
            ChildVariant(role, ROLE_SYSTEM_CLIENT);
            return S_OK;
        }
        const Control* control = ControlOf(child);
        if (control == nullptr) return E_INVALIDARG;
        ChildVariant(role, MsaaRole(control->Role));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        Empty(state);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        LONG flags = 0;
        if (IsSelf(child)) {
            flags = STATE_SYSTEM_FOCUSABLE;
            if (!IsWindowVisible(form_->Window)) flags |= STATE_SYSTEM_INVISIBLE;
            if (GetFocus() == form_->Window) flags |= STATE_SYSTEM_FOCUSED;
        } else {
            const Control* control = ControlOf(child);
            if (control == nullptr) return E_INVALIDARG;
            flags = ControlState(*control);
        }
        ChildVariant(state, flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        if (help == nullptr) return E_POINTER;
        *help = nullptr;
        return Known(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        if (shortcut == nullptr) return E_POINTER;
        *shortcut = nullptr;
        return Known(child) ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        Empty(focus);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        HWND focused = GetFocus();
        if (focused == form_->Window) {
            ChildVariant(focus, CHILDID_SELF);
            return S_OK;
        }
        for (const Control* control : form_->Controls) {
            if (control->Window != nullptr && control->Window == focused) {
                ChildVariant(focus, control->ChildId);
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        Empty(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        if (IsSelf(child)) return S_FALSE;
        const Control* control = ControlOf(child);
        if (control == nullptr) return E_INVALIDARG;
        return control->IsButton() ? String(kPress, action) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Control* control = ControlOf(child);
        if (control == nullptr || !control->HasWindow() || control->Window == nullptr) {
            return Known(child) ? S_FALSE : E_INVALIDARG;
        }
        if ((flags & SELFLAG_TAKEFOCUS) != 0) SetFocus(control->Window);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        RECT area{};
        if (IsSelf(child)) {
            GetClientRect(form_->Window, &area);
        } else {
            const Control* control = ControlOf(child);
            if (control == nullptr) return E_INVALIDARG;
            area = DeviceRect(ClientBounds(*control), form_->Dpi);
        }
        POINT corner{area.left, area.top};
        ClientToScreen(form_->Window, &corner);
        *left = corner.x;
        *top = corner.y;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        Empty(end);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const LONG count = static_cast<LONG>(form_->Controls.size());
        LONG to = 0;
        if (IsSelf(start)) {
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            else if (direction == NAVDIR_LASTCHILD) to = count;
        } else {
            const Control* control = ControlOf(start);
            if (control == nullptr) return E_INVALIDARG;
            if (direction == NAVDIR_NEXT) to = control->ChildId + 1;
            else if (direction == NAVDIR_PREVIOUS) to = control->ChildId - 1;
        }
        if (to < 1 || to > count) return S_FALSE;
        ChildVariant(end, to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        Empty(hit);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        POINT point{x, y};
        ScreenToClient(form_->Window, &point);
        RECT client;
        GetClientRect(form_->Window, &client);
        if (PtInRect(&client, point) == FALSE) return S_FALSE;
        // Buttons and fields lie above everything the form paints; among the
        // painted controls a later one lies above an earlier one.
        const Control* found = nullptr;
        for (const Control* control : form_->Controls) {
            if (!Showing(*control)) continue;
            const RECT area = DeviceRect(ClientBounds(*control), form_->Dpi);
            if (PtInRect(&area, point) == FALSE) continue;
            if (found == nullptr || control->HasWindow() || !found->HasWindow()) found = control;
        }
        ChildVariant(hit, found != nullptr ? found->ChildId : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Control* control = ControlOf(child);
        if (control == nullptr) return Known(child) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
        if (!control->IsButton() || control->Window == nullptr || !Showing(*control)) return DISP_E_MEMBERNOTFOUND;
        // Posted: the press may open a modal box, and the screen reader's
        // call must not wait for the player to close it.
        PostMessageW(form_->Window, WM_COMMAND, MAKEWPARAM(control->Id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control->Window));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~FormAccessible() = default;

    bool Known(const VARIANT& child) const { return IsSelf(child) || ControlOf(child) != nullptr; }

    const Control* ControlOf(const VARIANT& child) const {
        if (form_ == nullptr || child.vt != VT_I4) return nullptr;
        const LONG id = child.lVal;
        if (id < 1 || id > static_cast<LONG>(form_->Controls.size())) return nullptr;
        return form_->Controls[static_cast<std::size_t>(id - 1)];
    }

    LONG ControlState(const Control& control) const {
        LONG flags = 0;
        if (!Showing(control) || !IsWindowVisible(form_->Window)) flags |= STATE_SYSTEM_INVISIBLE;
        if (!control.HasWindow()) return flags | STATE_SYSTEM_READONLY;
        flags |= STATE_SYSTEM_FOCUSABLE;
        if (control.Window != nullptr && GetFocus() == control.Window) flags |= STATE_SYSTEM_FOCUSED;
        if (&control == form_->DefaultButton) flags |= STATE_SYSTEM_DEFAULT;
        if (control.Window != nullptr && IsWindowEnabled(control.Window) == FALSE) flags |= STATE_SYSTEM_UNAVAILABLE;
        return flags;
    }

    FormWindow* form_;
    LONG references_ = 1;
};

namespace {

// The object of an edit field's own window: the system's, which knows the
// field's text, caret and state, with the role, name and value of the field
// as the form gives them. It finds the field through its window, as long as
// the field is there.
class FieldAccessible final : public IAccessible {
public:
    FieldAccessible(HWND window, IAccessible* system) : window_(window), system_(system) {}

    // IUnknown; the system's object answers for the interfaces beyond these.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return system_->Invoke(id, riid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the field's own role, name and value, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const Control* field = Field();
        if (name == nullptr || field == nullptr || !IsSelf(child)) return system_->get_accName(child, name);
        *name = nullptr;
        if (field->Name.empty()) return S_FALSE;
        return String(Wide(field->Name), name);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr || Field() == nullptr || !IsSelf(child)) return system_->get_accRole(child, role);
        ChildVariant(role, ROLE_SYSTEM_TEXT);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const Control* field = Field();
        if (value == nullptr || field == nullptr || !IsSelf(child)) return system_->get_accValue(child, value);
        return String(FieldText(*field), value);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        return system_->get_accChild(child, dispatch);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return system_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return system_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return system_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override { return system_->accHitTest(x, y, hit); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

private:
    ~FieldAccessible() { system_->Release(); }

    // Null once the field or its window is gone.
    const Control* Field() const {
        if (IsWindow(window_) == FALSE) return nullptr;
        return reinterpret_cast<const Control*>(GetWindowLongPtrW(window_, GWLP_USERDATA));
    }

    HWND window_;
    IAccessible* system_;
    LONG references_ = 1;
};

}  // namespace

LRESULT AnswerFieldGetObject(HWND window, WPARAM wParam, LPARAM lParam) {
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return 0;
    const AccessibilityLibraries* libraries = Libraries();
    if (libraries == nullptr || libraries->CreateStdAccessibleObject == nullptr) return 0;
    IAccessible* system = nullptr;
    if (libraries->CreateStdAccessibleObject(window, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&system)) !=
            S_OK ||
        system == nullptr) {
        return 0;
    }
    auto* field = new FieldAccessible(window, system);
    const LRESULT answer = libraries->LresultFromObject(kIAccessible, wParam, static_cast<IAccessible*>(field));
    field->Release();
    return answer;
}

LRESULT AnswerGetObject(FormWindow& form, WPARAM wParam, LPARAM lParam) {
    // The object id comes as a 32-bit value, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || form.Window == nullptr) return 0;
    const AccessibilityLibraries* libraries = Libraries();
    if (libraries == nullptr) return 0;
    if (form.Accessible == nullptr) form.Accessible = new FormAccessible(form);
    return libraries->LresultFromObject(kIAccessible, wParam, static_cast<IAccessible*>(form.Accessible));
}

void DropAccessible(FormWindow& form) {
    if (form.Accessible == nullptr) return;
    form.Accessible->Detach();
    form.Accessible->Release();
    form.Accessible = nullptr;
}

void NotifyShown(const Control& control, bool shown) {
    if (control.Form.Window == nullptr) return;
    NotifyWinEvent(shown ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, control.Form.Window, OBJID_CLIENT, control.ChildId);
}

void Control::SetAccessible(TAccessibleRole role, const std::string& name) {
    const bool renamed = name != Name;
    Role = role;
    Name = name;
    // Every caption the form paints that changes is heard of, as a native
    // label's would be; a button's window tells of its own text as well.
    if (renamed && Form.Window != nullptr) {
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Form.Window, OBJID_CLIENT, ChildId);
    }
}

void Control::Announce(const std::string& /*name*/) {
    if (Form.Window == nullptr) return;
    // The control is an alert now (SetAccessible): screen readers speak an
    // alert's name when it is raised.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, Form.Window, OBJID_CLIENT, ChildId);
}

}  // namespace fw::win32
