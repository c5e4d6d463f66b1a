// The program's boxes on Windows under Wine, form windows of the program's
// like the game's, driven through their window messages. The name box: its
// field takes only what the settings file stores, the keys of a finished game
// stay out of it by the same rule as on Linux, on a steady clock the test
// sets, its question is raised again once their burst is over, and every way
// of closing it gives the answer it must. The message
// box: every line of its text shows, and Enter and Escape close it.
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/namefield.h"
#include "framework/win32/native.h"
#include "framework/win32/toolkit.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::int64_t now = 0;
// When the game window's buttons were last pushed, which the box keeps the
// burst out by.
fw::TButtonKeys gamePushes([] { return now; });

constexpr const wchar_t* kCaption = L"名前を入れてください";

// The steps a test takes while the box is open, one every timer tick.
std::vector<std::function<void(HWND box, HWND edit)>> steps;
std::size_t nextStep = 0;

HWND OpenBox() {
    HWND box = FindWindowW(fw::win32::kFormClass, kCaption);
    return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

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
    const std::string answer = fw::InputBox("名前を入れてください", "歴代1位です", "ぼく", &gamePushes);
    KillTimer(nullptr, timer);
    return answer;
}

std::wstring TextOf(HWND window) {
    wchar_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
}

void Key(HWND edit, WPARAM key, bool repeat = false) {
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(edit, WM_KEYDOWN, key, 1 | (scan << 16) | (repeat ? 1UL << 30 : 0));
    PostMessageW(edit, WM_KEYUP, key, 1 | (scan << 16) | (1UL << 30) | (1UL << 31));
}

// Characters as the keyboard or an input method hands them to the field.
void Type(HWND edit, const std::wstring& text) {
    for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
}

HWND Button(HWND box, const wchar_t* caption) { return FindWindowExW(box, nullptr, L"BUTTON", caption); }

// A click of the mouse in the middle of |button|, through the message queue.
void Click(HWND button) {
    RECT area;
    GetClientRect(button, &area);
    const LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(button, WM_LBUTTONUP, 0, middle);
}

// "OK" as its window tells the box it was clicked, past every rule of the keys.
void PressOk(HWND box) {
    HWND ok = Button(box, L"OK");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ok), BN_CLICKED), reinterpret_cast<LPARAM>(ok));
}

// A control of the box, which paints it itself.
const fw::win32::Control* Painted(HWND box, const char* name) {
    auto* form = reinterpret_cast<fw::win32::FormWindow*>(GetWindowLongPtrW(box, GWLP_USERDATA));
    for (const fw::win32::Control* control : form->Controls()) {
        if (std::string(control->Def().Name) == name) return control;
    }
    ADD_FAILURE() << "the box has no " << name;
    return nullptr;
}

// Whether the hint under the field shows.
bool HintShown(HWND box) {
    const fw::win32::Control* hint = Painted(box, "RefusedHint");
    return hint != nullptr && hint->Visible();
}

// What Windows stored as "A?B??" before: the field refuses what code page
// 932 cannot hold as it arrives, set at once (a paste, an input method's
// commit) or typed, and says so.
TEST(InputBoxWin32, NameFieldTakesOnlyWhatTheFileStores) {
    const std::wstring name = L"A\U0001F330B\u00E9\u20AC";
    struct Case {
        const char* Name;
        std::function<void(HWND edit)> Enter;
    };
    const Case cases[] = {
        {"set at once", [&](HWND edit) { SetWindowTextW(edit, name.c_str()); }},
        {"typed", [&](HWND edit) { Type(edit, name); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        now += 10000;
        std::wstring shown;
        bool hintBefore = true;
        bool hintAfter = false;
        const std::string answer = RunBox({
            [&](HWND box, HWND edit) {
                hintBefore = HintShown(box);
                c.Enter(edit);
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
}

// The field holds at most 255 characters, however many are typed.
TEST(InputBoxWin32, NameFieldHoldsAtMost255Characters) {
    now += 10000;
    const std::string answer = RunBox({
        [](HWND, HWND edit) { Type(edit, std::wstring(300, L'a')); },
        [](HWND box, HWND) { PressOk(box); },
    });
    EXPECT_EQ(answer, std::string(fw::kMaxInputLength, 'a'));
}

// The box opens with the field focused and the default name in sight and
// selected, so that what the player types replaces it; OK and Enter give
// what the field holds, every other way out the default name.
TEST(InputBoxWin32, EveryWayOutGivesItsAnswer) {
    struct Case {
        const char* Name;
        std::function<void(HWND box, HWND edit)> Close;
        const char* Answer;
    };
    const Case cases[] = {
        {"OK", [](HWND box, HWND) { Click(Button(box, L"OK")); }, "パパ"},
        {"Enter", [](HWND, HWND edit) { Key(edit, VK_RETURN); }, "パパ"},
        // Enter pushes the button that has the focus, the default one only
        // from the field.
        {"Enter on キャンセル",
         [](HWND box, HWND) {
             HWND cancel = Button(box, L"キャンセル");
             SetFocus(cancel);
             Key(cancel, VK_RETURN);
         },
         "ぼく"},
        {"Escape", [](HWND, HWND edit) { Key(edit, VK_ESCAPE); }, "ぼく"},
        {"キャンセル", [](HWND box, HWND) { Click(Button(box, L"キャンセル")); }, "ぼく"},
        {"close box", [](HWND box, HWND) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, "ぼく"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        now += 10000;
        bool focused = false;
        LRESULT firstShown = -1;
        const std::string answer = RunBox({
            [&](HWND, HWND edit) {
                focused = GetFocus() == edit;
                // The first character in sight, for a field of one line.
                firstShown = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
                Type(edit, L"パパ");
            },
            [&](HWND box, HWND edit) { c.Close(box, edit); },
            // Only if the box is still open.
            [](HWND box, HWND) { PressOk(box); },
        });
        EXPECT_TRUE(focused);
        EXPECT_EQ(firstShown, 0) << "the default name is scrolled out of sight";
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(nextStep, 2U) << "the box should have closed at the second step";
    }
}

// The game's last press at 1000 ms, when the box opens. Space 100 ms later
// and a click on OK 200 ms after that belong to its burst and stay out, and
// Enter after a pause of 250 ms closes the box; Space pressed afresh after
// the pause is typed as usual, and a click on OK takes the box.
TEST(InputBoxWin32, TheFinishedGamesPressesStayOut) {
    struct Case {
        const char* Name;
        std::int64_t SpaceAt;
        std::int64_t ClickAt;
        const wchar_t* AfterSpace;
        const char* Answer;
        // The step that closes the box: 2 the click on OK, 3 Enter after the pause.
        std::size_t ClosedAt;
    };
    const Case cases[] = {
        {"in the burst", 1100, 1300, L"ぼく", "ぼく", 3},
        {"after the pause", 2000, 2000, L" ", " ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        now = 1000;
        gamePushes.NotePush();
        std::wstring afterSpace;
        const std::string answer = RunBox({
            [&](HWND, HWND edit) {
                now = c.SpaceAt;
                Key(edit, VK_SPACE);
            },
            [&](HWND box, HWND edit) {
                afterSpace = TextOf(edit);
                now = c.ClickAt;
                Click(Button(box, L"OK"));
            },
            [&](HWND, HWND edit) {
                now = c.ClickAt + 250;
                Key(edit, VK_RETURN);
            },
            [](HWND box, HWND) { PressOk(box); },
        });
        EXPECT_TRUE(afterSpace == c.AfterSpace);
        EXPECT_EQ(answer, c.Answer);
        EXPECT_EQ(nextStep, c.ClosedAt) << "the box should have closed at step " << c.ClosedAt;
    }
}

// Space held down since the game: its auto-repeat stays out of the box even
// after the pause, and so does its release; pressed afresh, it types.
TEST(InputBoxWin32, AKeyHeldSinceTheGameStaysOut) {
    now = 1000;
    gamePushes.NotePush();
    // The game's press, which the program's message loop saw go down.
    MSG press{nullptr, WM_KEYDOWN, VK_SPACE, 1, 0, {}};
    fw::win32::DispatchOne(press);
    std::wstring whileHeld;
    std::wstring afterFreshPress;
    const std::string answer = RunBox({
        [&](HWND, HWND edit) {
            now = 3000;
            Key(edit, VK_SPACE, true);
        },
        [&](HWND, HWND edit) {
            whileHeld = TextOf(edit);
            Key(edit, VK_SPACE);
        },
        [&](HWND box, HWND edit) {
            afterFreshPress = TextOf(edit);
            PressOk(box);
        },
    });
    EXPECT_TRUE(whileHeld == L"ぼく");
    EXPECT_TRUE(afterFreshPress == L" ");
    EXPECT_EQ(answer, " ");
}

int alertsRaised = 0;
void CALLBACK CountAlert(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) { ++alertsRaised; }

// A press of the burst cut short what a screen reader was saying; the box's
// own timer finds the burst over once the player pauses, and the box raises
// its question as an alert again, once.
TEST(InputBoxWin32, SaysItsQuestionAgainOnceTheBurstIsOver) {
    now = 1000;
    gamePushes.NotePush();
    alertsRaised = 0;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, CountAlert,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    int alertsInBurst = -1;
    std::vector<std::function<void(HWND, HWND)>> script = {
        [&](HWND, HWND edit) {
            now = 1100;
            Key(edit, VK_SPACE);
        },
        [&](HWND, HWND) {
            alertsInBurst = alertsRaised;
            now = 1400;
        },
    };
    // The timer's 250 ms go by while nothing happens.
    for (int i = 0; i < 8; ++i) script.push_back([](HWND, HWND) {});
    script.push_back([](HWND box, HWND) { PressOk(box); });
    const std::string answer = RunBox(script);
    UnhookWinEvent(hook);
    EXPECT_EQ(answer, "ぼく");
    EXPECT_EQ(alertsInBurst, 0);
    EXPECT_EQ(alertsRaised, 1);
}

// Whether |window| has an input method to type with.
bool HasInputMethod(HWND window) {
    HIMC context = ImmGetContext(window);
    if (context != nullptr) ImmReleaseContext(window, context);
    return context != nullptr;
}

// An input method left on would make text of Space on a button: the box and
// its buttons have none, as the game's window and its buttons, and the field
// keeps the system's, so that names can be typed in kana and kanji.
TEST(InputBoxWin32, OnlyTheFieldHasAnInputMethod) {
    bool box = true, ok = true, cancel = true, field = false;
    RunBox({[&](HWND shown, HWND edit) {
        box = HasInputMethod(shown);
        ok = HasInputMethod(Button(shown, L"OK"));
        cancel = HasInputMethod(Button(shown, L"キャンセル"));
        field = HasInputMethod(edit);
        PressOk(shown);
    }});
    EXPECT_FALSE(box);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(field);
}

// The message box with the text of a score table, two rows a line each: the
// label takes the height of both lines and the width of the wider, and
// something of each line is drawn in its own band of the label.
TEST(MessageBoxWin32, ShowsEveryLineAndClosesOnEnterAndEscape) {
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Escape");
        now += 10000;
        const std::wstring lines[] = {L"1位 3.00s  マウスパパ", L"2位 14.00s  マウスママ"};
        canvas::TRect place{};
        SIZE first{};
        SIZE second{};
        std::vector<bool> linesDrawn;
        bool closed = true;
        steps = {
            [&](HWND box, HWND) {
                const fw::win32::Control* message = Painted(box, "Message");
                if (message == nullptr) return;
                place = message->Bounds();
                HFONT font = fw::win32::DesignFont(message->Font().Height, message->Font().Bold);
                first = fw::win32::TextSize(font, lines[0]);
                second = fw::win32::TextSize(font, lines[1]);
                // The bands of the two lines on the screen, searched for any
                // pixel that is not the box's face.
                const RECT area = message->DeviceBounds();
                const LONG band = (area.bottom - area.top) / 2;
                HDC dc = GetDC(box);
                const COLORREF face = GetPixel(dc, area.left - 2, area.top);
                for (int i = 0; i < 2; ++i) {
                    bool drawn = false;
                    for (LONG y = area.top + i * band; y < area.top + (i + 1) * band && !drawn; ++y) {
                        for (LONG x = area.left; x < area.right && !drawn; ++x) drawn = GetPixel(dc, x, y) != face;
                    }
                    linesDrawn.push_back(drawn);
                }
                ReleaseDC(box, dc);
                Key(Button(box, L"OK"), key);
            },
            // Only if the box is still open.
            [&](HWND box, HWND) {
                closed = false;
                PressOk(box);
            },
        };
        nextStep = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR, DWORD) {
            HWND box = FindWindowW(fw::win32::kFormClass, text::WideFromUtf8(fw::Application->Title()).c_str());
            if (box != nullptr && IsWindowVisible(box) && nextStep < steps.size()) steps[nextStep++](box, nullptr);
        });
        fw::ShowMessage(text::Utf8FromWide(lines[0] + L"\n" + lines[1]));
        KillTimer(nullptr, timer);
        EXPECT_TRUE(closed) << "the box stayed open after the key";
        EXPECT_EQ(place.Height(), first.cy + second.cy);
        EXPECT_EQ(place.Width(), std::max(first.cx, second.cx));
        EXPECT_EQ(linesDrawn, (std::vector<bool>{true, true}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::TApplication application(argc, argv, fw::win32::NativeToolkit(), [] { return now; });
    application.Initialize();
    application.Title("ぽむりこ");
    return RUN_ALL_TESTS();
}
