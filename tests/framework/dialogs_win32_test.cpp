// The Windows input box under Wine, driven through its window messages: the
// name field takes only what the settings file stores, and the keys of a
// finished game stay out of it by the same rule as on Linux, on a steady
// clock the test sets.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/namefield.h"
#include "framework/win32/toolkit.h"
#include "ini/cp932.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::int64_t now = 0;

// The steps a test takes while the box is open, one every timer tick.
std::vector<std::function<void(HWND box, HWND edit)>> steps;
std::size_t nextStep = 0;

HWND OpenBox() { return FindWindowW(L"PomurikoInputBox", nullptr); }

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = OpenBox();
    if (box == nullptr || nextStep >= steps.size()) return;
    HWND edit = FindWindowExW(box, nullptr, L"EDIT", nullptr);
    steps[nextStep++](box, edit);
}

std::string RunBox(std::vector<std::function<void(HWND, HWND)>> script) {
    steps = std::move(script);
    nextStep = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 60, Tick);
    const std::string answer = fw::InputBox("名前を入れてください", "歴代1位です", "ぼく");
    KillTimer(nullptr, timer);
    return answer;
}

std::wstring TextOf(HWND window) {
    wchar_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
}

void Key(HWND edit, WPARAM key) {
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(edit, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(edit, WM_KEYUP, key, 1 | (scan << 16) | (1UL << 30) | (1UL << 31));
}

// A click of the mouse in the middle of |button|, through the message queue.
void Click(HWND button) {
    RECT area;
    GetClientRect(button, &area);
    const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(button, WM_LBUTTONUP, 0, middle);
}

void PressOk(HWND box) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

bool HintShown(HWND box) {
    const std::wstring hint = fw::WideFromUtf8(fw::kRefusedHint);
    HWND label = FindWindowExW(box, nullptr, L"STATIC", hint.c_str());
    return label != nullptr && IsWindowVisible(label);
}

// What Windows stored as "A?B??" before: the field refuses what code page
// 932 cannot hold as it arrives, and says so.
TEST(InputBoxWin32, NameFieldTakesOnlyWhatTheFileStores) {
    std::wstring shown;
    bool hintBefore = true;
    bool hintAfter = false;
    const std::string answer = RunBox({
        [&](HWND box, HWND edit) {
            hintBefore = HintShown(box);
            SetWindowTextW(edit, L"A\U0001F330B\u00E9\u20AC");
        },
        [&](HWND box, HWND edit) {
            shown = TextOf(edit);
            hintAfter = HintShown(box);
            PressOk(box);
        },
    });
    EXPECT_FALSE(hintBefore);
    EXPECT_TRUE(shown == L"AB");
    EXPECT_TRUE(hintAfter);
    EXPECT_EQ(answer, "AB");
}

// The game's last press at 1000 ms, when the box opens: Space 100 ms later
// and a click on OK 200 ms after that belong to its burst and stay out;
// Enter after a pause of 250 ms closes the box.
TEST(InputBoxWin32, TheFinishedGamesPressesStayOut) {
    now = 1000;
    fw::ButtonKeys().NotePush();
    std::wstring afterSpace;
    const std::string answer = RunBox({
        [&](HWND, HWND edit) {
            now = 1100;
            Key(edit, VK_SPACE);
        },
        [&](HWND box, HWND edit) {
            afterSpace = TextOf(edit);
            now = 1300;
            Click(FindWindowExW(box, nullptr, L"BUTTON", L"OK"));
        },
        [&](HWND, HWND edit) {
            now = 1550;
            Key(edit, VK_RETURN);
        },
        [&](HWND box, HWND) { PressOk(box); },
    });
    EXPECT_TRUE(afterSpace == L"ぼく");
    EXPECT_EQ(answer, "ぼく");
    EXPECT_EQ(nextStep, 3U) << "the click should have stayed out, and Enter after the pause closed the box";
}

// A key pressed afresh in the box after the pause is typed as usual, and a
// click on OK takes the box.
TEST(InputBoxWin32, PressesAfterThePauseReachTheBox) {
    now = 1000;
    fw::ButtonKeys().NotePush();
    std::wstring shown;
    const std::string answer = RunBox({
        [&](HWND, HWND edit) {
            now = 2000;
            Key(edit, VK_SPACE);
        },
        [&](HWND box, HWND edit) {
            shown = TextOf(edit);
            Click(FindWindowExW(box, nullptr, L"BUTTON", L"OK"));
        },
        [&](HWND box, HWND) { PressOk(box); },
    });
    EXPECT_TRUE(shown == L" ");
    EXPECT_EQ(answer, " ");
    EXPECT_EQ(nextStep, 2U) << "the click on OK should have closed the box";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::TApplication application(argc, argv, fw::win32::NativeToolkit(), [] { return now; });
    application.Initialize();
    return RUN_ALL_TESTS();
}
