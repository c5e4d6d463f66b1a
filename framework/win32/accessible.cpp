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
// none: the field's window answers with an object of the same kind, whose
// self is the field, with no children.
//
// The accessibility libraries (oleacc, and oleaut32 for the strings) are
// loaded when the first screen reader asks, never at start-up: most players
// never ask, and each library costs the start its load.
#include "framework/win32/native.h"
#include "i18n/i18n.h"

#include <ole2.h>
#include <oleacc.h>

#include <span>
#include <string>

namespace fw::win32 {
namespace {

// Spelled out: mingw-w64's import library hands out another value for it,
// and every request for the interface then fails with E_NOINTERFACE.
constexpr IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct AccessibilityLibraries {
    LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* AccessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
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
// button says it in the player's language.
constexpr const char* kPress = i18n::Mark("押す");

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

// What a child id names: the object's self or one of its controls. |Control|
// is null for the form's client area.
struct Element {
    bool Found = false;
    const Control* Control = nullptr;
};

}  // namespace

// The accessible object of a form's client area, whose children are all the
// form's controls, or of an edit field's own window, whose self is the field.
// It lives as long as a screen reader holds it; the form lets go of it when
// its window goes, and from then on it answers that it is gone.
class FormAccessible final : public IAccessible {
public:
    FormAccessible(FormWindow& form, const Control* self) : form_(&form), self_(self) {}

    void Detach() { form_ = nullptr; }
    const Control* Self() const { return self_; }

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
        return libraries->AccessibleObjectFromWindow(SelfWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                                     reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        *count = ChildCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        if (dispatch == nullptr) return E_POINTER;
        *dispatch = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        // The controls are simple elements of this object, with no object of their own.
        return !IsSelf(child) && Find(child).Found ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Element element = Find(child);
        if (!element.Found) return E_INVALIDARG;
        if (element.Control == nullptr) return String(Wide(form_->Def().Caption), name);
        if (element.Control->AccessibleName().empty()) return S_FALSE;
        return String(Wide(element.Control->AccessibleName()), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        // An edit field's value is its text; nothing else has one.
        const Element element = Find(child);
        if (element.Control != nullptr && element.Control->IsEdit()) return String(FieldText(*element.Control), value);
        return element.Found ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return Nothing(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Number(child, role, &FormAccessible::RoleOf);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Number(child, state, &FormAccessible::StateOf);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return Nothing(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return Nothing(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        Empty(focus);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        HWND focused = GetFocus();
        if (focused == SelfWindow()) {
            ChildVariant(focus, CHILDID_SELF);
            return S_OK;
        }
        for (const Control* control : Children()) {
            if (control->Window() != nullptr && control->Window() == focused) {
                ChildVariant(focus, control->ChildId());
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
        const Element element = Find(child);
        if (!element.Found) return E_INVALIDARG;
        return element.Control != nullptr && element.Control->IsButton() ? String(Wide(i18n::Tr(kPress)), action)
                                                                         : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Element element = Find(child);
        if (element.Control == nullptr || element.Control->Window() == nullptr) {
            return element.Found ? S_FALSE : E_INVALIDARG;
        }
        if ((flags & SELFLAG_TAKEFOCUS) != 0) SetFocus(element.Control->Window());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Element element = Find(child);
        if (!element.Found) return E_INVALIDARG;
        const RECT area = Area(element.Control);
        POINT corner{area.left, area.top};
        ClientToScreen(form_->Window(), &corner);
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
        const LONG count = ChildCount();
        LONG to = 0;
        if (IsSelf(start)) {
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            else if (direction == NAVDIR_LASTCHILD) to = count;
        } else {
            const Element element = Find(start);
            if (!element.Found) return E_INVALIDARG;
            if (direction == NAVDIR_NEXT) to = element.Control->ChildId() + 1;
            else if (direction == NAVDIR_PREVIOUS) to = element.Control->ChildId() - 1;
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
        ScreenToClient(form_->Window(), &point);
        const RECT self = Area(self_);
        if (PtInRect(&self, point) == FALSE) return S_FALSE;
        // Buttons and fields lie above everything the form paints; among the
        // painted controls a later one lies above an earlier one.
        const Control* found = nullptr;
        for (const Control* control : Children()) {
            if (!control->Shows()) continue;
            const RECT area = control->DeviceBounds();
            if (PtInRect(&area, point) == FALSE) continue;
            if (found == nullptr || control->HasWindow() || !found->HasWindow()) found = control;
        }
        ChildVariant(hit, found != nullptr ? found->ChildId() : CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Element element = Find(child);
        if (!element.Found) return E_INVALIDARG;
        const Control* control = element.Control;
        if (control == nullptr || !control->IsButton() || control->Window() == nullptr || !control->Shows()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        // Posted: the press may open a modal box, and the screen reader's
        // call must not wait for the player to close it.
        PostMessageW(form_->Window(), WM_COMMAND, MAKEWPARAM(control->Id(), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control->Window()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~FormAccessible() = default;

    // The window whose object this is.
    HWND SelfWindow() const { return self_ != nullptr ? self_->Window() : form_->Window(); }

    // The controls that are this object's children: none for a field's own.
    std::span<Control* const> Children() const {
        if (self_ != nullptr) return {};
        return form_->Controls();
    }
    LONG ChildCount() const { return static_cast<LONG>(Children().size()); }

    Element Find(const VARIANT& child) const {
        if (form_ == nullptr || child.vt != VT_I4) return {};
        if (child.lVal == CHILDID_SELF) return {true, self_};
        const LONG id = child.lVal;
        if (id < 1 || id > ChildCount()) return {};
        return {true, Children()[static_cast<std::size_t>(id - 1)]};
    }

    // A property that every element has as a number: its role, its state.
    HRESULT Number(const VARIANT& child, VARIANT* out, LONG (FormAccessible::*of)(const Control*) const) const {
        if (out == nullptr) return E_POINTER;
        Empty(out);
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        const Element element = Find(child);
        if (!element.Found) return E_INVALIDARG;
        ChildVariant(out, (this->*of)(element.Control));
        return S_OK;
    }
    LONG RoleOf(const Control* control) const {
        return control == nullptr ? ROLE_SYSTEM_CLIENT : MsaaRole(control->Role());
    }
    LONG StateOf(const Control* control) const { return control == nullptr ? FormState() : ControlState(*control); }

    // The answer of the properties that nothing here has.
    HRESULT Nothing(const VARIANT& child, BSTR* out) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (form_ == nullptr) return CO_E_OBJNOTCONNECTED;
        return Find(child).Found ? S_FALSE : E_INVALIDARG;
    }

    // Where a control lies, or the client area for null, in the form's client coordinates.
    RECT Area(const Control* control) const {
        RECT area{};
        if (control != nullptr) return control->DeviceBounds();
        GetClientRect(form_->Window(), &area);
        return area;
    }

    LONG FormState() const {
        LONG flags = STATE_SYSTEM_FOCUSABLE;
        if (!IsWindowVisible(form_->Window())) flags |= STATE_SYSTEM_INVISIBLE;
        if (GetFocus() == form_->Window()) flags |= STATE_SYSTEM_FOCUSED;
        return flags;
    }

    LONG ControlState(const Control& control) const {
        LONG flags = 0;
        if (!control.Shows() || !IsWindowVisible(form_->Window())) flags |= STATE_SYSTEM_INVISIBLE;
        if (!control.HasWindow()) return flags | STATE_SYSTEM_READONLY;
        flags |= STATE_SYSTEM_FOCUSABLE;
        HWND window = control.Window();
        if (window != nullptr && GetFocus() == window) flags |= STATE_SYSTEM_FOCUSED;
        if (form_->IsDefault(control)) flags |= STATE_SYSTEM_DEFAULT;
        if (window != nullptr && IsWindowEnabled(window) == FALSE) flags |= STATE_SYSTEM_UNAVAILABLE;
        return flags;
    }

    FormWindow* form_;
    // Null for the form's client area.
    const Control* self_;
    LONG references_ = 1;
};

LRESULT FormWindow::AnswerGetObject(const Control* self, WPARAM wParam, LPARAM lParam) {
    // The object id comes as a 32-bit value, sign-extended or not.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || window_ == nullptr) return 0;
    const AccessibilityLibraries* libraries = Libraries();
    if (libraries == nullptr) return 0;
    FormAccessible* object = nullptr;
    for (FormAccessible* made : accessibles_) {
        if (made->Self() == self) object = made;
    }
    if (object == nullptr) {
        object = new FormAccessible(*this, self);
        accessibles_.push_back(object);
    }
    return libraries->LresultFromObject(kIAccessible, wParam, static_cast<IAccessible*>(object));
}

void FormWindow::DropAccessibles() {
    for (FormAccessible* object : accessibles_) {
        object->Detach();
        object->Release();
    }
    accessibles_.clear();
}

}  // namespace fw::win32
