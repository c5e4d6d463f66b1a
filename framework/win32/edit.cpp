// The edit field of a form on Win32: the system's EDIT window, in the look of
// the version 6 common controls (loaded when the first field is made), which
// answers a screen reader with the name the form gives it.
#include "framework/win32/native.h"

#include <imm.h>

#include <algorithm>

namespace fw::win32 {
namespace {

// The system's window procedure of every EDIT window.
WNDPROC systemEditProc = nullptr;

// The field as a composition of the input method found it: Windows' field
// takes the selection away as a composition begins, so a result that the
// form layer keeps out leaves the field as it was.
struct TBeforeComposition {
    HWND Field = nullptr;
    std::u16string Text;
    DWORD Start = 0;
    DWORD End = 0;
    bool Refused = false;
} beforeComposition;

std::u16string FieldText(HWND window);

// What an input method commits goes to the form layer before the field takes
// it; kept out, only the composition that goes on reaches the field, and
// once the composition ends the field is as it was before.
bool CommitPasses(Control& field, HWND window) {
    std::wstring result;
    if (HIMC context = ImmGetContext(window); context != nullptr) {
        const LONG bytes = std::max(0L, ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0));
        result.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
        ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
        ImmReleaseContext(window, context);
    }
    if (field.Form().InputMethodCommit({.Text = Utf16Of(result), .RepeatOf = TakeInputMethodStep()})) return true;
    beforeComposition.Refused = beforeComposition.Field == window;
    return false;
}

LRESULT HandleEditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* field = reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_GETOBJECT && field != nullptr) {
        if (const LRESULT answer = field->Form().AnswerGetObject(field, wParam, lParam); answer != 0) return answer;
    }
    if (field == nullptr || !field->Form().InputMethodCommit) {
        return CallWindowProcW(systemEditProc, window, message, wParam, lParam);
    }
    if (message == WM_IME_STARTCOMPOSITION) {
        beforeComposition = {.Field = window, .Text = FieldText(window)};
        SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&beforeComposition.Start),
                     reinterpret_cast<LPARAM>(&beforeComposition.End));
    }
    constexpr LPARAM kResult = GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE;
    if (message == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR) != 0 && !CommitPasses(*field, window)) {
        lParam &= ~kResult;
        if (lParam == 0) return 0;
    }
    const LRESULT answer = CallWindowProcW(systemEditProc, window, message, wParam, lParam);
    if (message == WM_IME_ENDCOMPOSITION && beforeComposition.Field == window) {
        if (beforeComposition.Refused && FieldText(window) != beforeComposition.Text) {
            field->SetEditText(beforeComposition.Text);
            SendMessageW(window, EM_SETSEL, beforeComposition.Start, beforeComposition.End);
        }
        beforeComposition = {};
    }
    return answer;
}

constexpr WNDPROC EditProc = GuardedWindowProc<HandleEditMessage>;

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string FieldText(HWND window) { return Utf16Of(WindowText(window)); }

}  // namespace

HWND CreateEditWindow(Control& field, const std::u16string& text, TSelection selection) {
    const BoxControls look;
    // The input method stays on, so that names can be typed in kana and kanji.
    const DWORD style = WS_CHILD | (field.Visible() ? WS_VISIBLE : 0) | WS_TABSTOP | WS_CLIPSIBLINGS | ES_LEFT |
                        ES_AUTOHSCROLL;
    // Made at its place and in its font before the text goes in: a field
    // scrolls its text to keep the cursor in sight, and one made too narrow
    // would keep the text scrolled out of sight once it is widened.
    FormWindow& form = field.Form();
    const RECT area = field.DeviceBounds();
    HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, area.left, area.top, area.right - area.left,
                                  area.bottom - area.top, form.Window(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(field.Id())),
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&field));
    const auto system =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    if (systemEditProc == nullptr) systemEditProc = system;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font(field.Font().Height, field.Font().Bold)),
                 FALSE);
    if (field.Def().MaxLength > 0) SendMessageW(window, EM_LIMITTEXT, static_cast<WPARAM>(field.Def().MaxLength), 0);
    SetWindowTextW(window, WideOf(text).c_str());
    SendMessageW(window, EM_SETSEL, selection.Start, selection.End);
    return window;
}

void Control::SetFieldText(const std::u16string& text) {
    settingText_ = true;
    SetWindowTextW(window_, WideOf(text).c_str());
    settingText_ = false;
}

std::u16string Control::EditText() const {
    if (window_ == nullptr) return fieldText_;
    return Utf16Of(WindowText(window_));
}

void Control::SetEditText(const std::u16string& text) {
    if (window_ == nullptr) {
        // As the field's window does, the cursor goes to the start.
        fieldText_ = text;
        fieldSelection_ = {0, 0};
        return;
    }
    SetFieldText(text);
}

TSelection Control::Selection() const {
    if (window_ == nullptr) return fieldSelection_;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void Control::SetSelection(TSelection selection) {
    if (window_ == nullptr) {
        const std::size_t length = fieldText_.size();
        fieldSelection_ = {std::min(selection.Start, length), std::min(selection.End, length)};
        return;
    }
    // The cursor goes to the second end, as the field's selection keeps it.
    SendMessageW(window_, EM_SETSEL, selection.Start, selection.End);
}

}  // namespace fw::win32
