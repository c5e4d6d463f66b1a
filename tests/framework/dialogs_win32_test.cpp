// The Windows input box under Wine, driven through its window messages: the
// name field takes only what the settings file stores, and the keys of a
// finished game stay out of it by the same rule as on Linux, on a steady
// clock the test sets.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/namefield.h"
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

// Space hammered after the game's last key (at 1000 ms) stays out, and a
// kept-out press does not extend the wait: Enter 550 ms after it closes the box.
TEST(InputBoxWin32, TheFinishedGamesKeysStayOut) {
    now = 1000;
    fw::ButtonKeys().NotePush();
    std::wstring afterBurst, afterSecond;
    const std::string answer = RunBox({
        [&](HWND, HWND edit) {
            now = 1100;
            Key(edit, VK_SPACE);
        },
        [&](HWND, HWND edit) {
            afterBurst = TextOf(edit);
            now = 1450;
            Key(edit, VK_SPACE);
        },
        [&](HWND, HWND edit) {
            afterSecond = TextOf(edit);
            now = 1550;
            Key(edit, VK_RETURN);
        },
        [&](HWND box, HWND) { PressOk(box); },
    });
    EXPECT_TRUE(afterBurst == L"ぼく");
    EXPECT_TRUE(afterSecond == L"ぼく");
    EXPECT_EQ(answer, "ぼく");
    EXPECT_EQ(nextStep, 3U) << "Enter after the wait should have closed the box";
}

// A key pressed afresh in the box after the wait is typed as usual.
TEST(InputBoxWin32, KeysAfterTheWaitAreTyped) {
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
            PressOk(box);
        },
    });
    EXPECT_TRUE(shown == L" ");
    EXPECT_EQ(answer, " ");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::TApplication application(argc, argv);
    application.Initialize();
    application.SteadyClock([] { return now; });
    return RUN_ALL_TESTS();
}
