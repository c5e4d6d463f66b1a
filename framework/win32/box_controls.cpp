// The activation context of the boxes' manifest: the version 6 common
// controls for the error report and the edit fields, which the program's own
// manifest leaves out so that the game starts without loading them.
#include "framework/win32/native.h"

#include <commctrl.h>

namespace fw::win32 {
namespace {

// The activation context of the boxes' manifest, made once; null where the
// program carries none.
HANDLE BoxesContext() {
    static HANDLE context = [] {
        HMODULE program = GetModuleHandleW(nullptr);
        if (FindResourceW(program, MAKEINTRESOURCEW(kBoxesManifestId), MAKEINTRESOURCEW(24)) == nullptr) {
            return HANDLE(nullptr);
        }
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(program, path, MAX_PATH);
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.hModule = program;
        request.lpSource = path;
        request.lpResourceName = MAKEINTRESOURCEW(kBoxesManifestId);
        HANDLE made = CreateActCtxW(&request);
        if (made == INVALID_HANDLE_VALUE) return HANDLE(nullptr);
        // The library of that version, with its controls registered, for the
        // rest of the program's life.
        ULONG_PTR cookie = 0;
        if (ActivateActCtx(made, &cookie)) {
            using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
            if (HMODULE controls = LoadLibraryW(L"comctl32.dll")) {
                const auto init = reinterpret_cast<InitFn>(
                    reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx")));
                const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
                if (init != nullptr) init(&classes);
            }
            DeactivateActCtx(0, cookie);
        }
        return made;
    }();
    return context;
}

}  // namespace

BoxControls::BoxControls() {
    HANDLE context = BoxesContext();
    active_ = context != nullptr && ActivateActCtx(context, &cookie_);
}

BoxControls::~BoxControls() {
    if (active_) DeactivateActCtx(0, cookie_);
}

}  // namespace fw::win32
