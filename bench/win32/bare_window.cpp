// The yardstick for the game's start-up and memory under Windows: the
// plainest Win32 window of the game's outer shape, a tool-window frame with a
// menu bar of the same three entries above a 189 x 120 client area at the same
// place, filled with the silver of the game's first scene, and nothing else.
//
// Built with BARE_WINDOW_SOUND, a click in the client area plays the game's
// sound through the call the game makes, PlaySoundW with SND_ASYNC on a
// thread of its own: the yardstick for memory over a round of clicks, where
// the system's sound stack would otherwise swamp what the game itself costs.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#ifdef BARE_WINDOW_SOUND
#include <mmsystem.h>
#endif

namespace {

#ifdef BARE_WINDOW_SOUND
HANDLE clicked = nullptr;

// As in the game, the multimedia library is loaded by the sound thread; here
// the thread starts once the window is up, the game's at the first press of
// a button.
DWORD WINAPI SoundThread(void*) {
    using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    const auto playSound = winmm != nullptr ? reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(
                                                  GetProcAddress(winmm, "PlaySoundW")))
                                            : nullptr;
    if (playSound != nullptr) playSound(nullptr, nullptr, 0);
    for (;;) {
        WaitForSingleObject(clicked, INFINITE);
        if (playSound != nullptr) playSound(L"Tools\\musha.wav", nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
    }
}
#endif

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
#ifdef BARE_WINDOW_SOUND
    if (message == WM_LBUTTONDOWN) {
        SetEvent(clicked);
        return 0;
    }
#endif
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(192, 192, 192));
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);

    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"ファイル(&F)");
    AppendMenuW(bar, MF_STRING, 1, L"スコア(&S)");
    AppendMenuW(bar, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"ヘルプ(&H)");

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW;
    RECT outer{0, 0, 189, 120};
    AdjustWindowRectEx(&outer, style, TRUE, exStyle);
    HWND window = CreateWindowExW(exStyle, L"BareWindow", L"bare window", style, 222, 215, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, bar, instance, nullptr);
    ShowWindow(window, SW_SHOW);
#ifdef BARE_WINDOW_SOUND
    clicked = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, SoundThread, nullptr, 0, nullptr));
#endif
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
