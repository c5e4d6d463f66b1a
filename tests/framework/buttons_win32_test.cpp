// The push buttons that the Windows form draws itself, under Wine, driven
// through their window messages: they click as the system's push button
// does, a quick second click included, the keys push them through the form
// layer alone, and they show the look of their state; and a label beside
// them, which the form paints itself.
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/pushbutton.h"
#include "framework/win32/native.h"
#include "framework/win32/toolkit.h"
#include "tests/support/test_form.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// The application's steady clock.
std::int64_t now = 0;

// Hands messages to the windows, as the program's loop does, until |done|
// holds or five seconds have passed; gives whether it held.
bool PumpUntil(const std::function<bool()>& done) {
    const DWORD deadline = GetTickCount() + 5000;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) fw::win32::DispatchOne(message);
        if (done()) return true;
        if (static_cast<LONG>(GetTickCount() - deadline) > 0) return false;
        // Until the next message comes, or a moment for a condition no message tells.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

const std::array kControls = {
    fw::TControlDef{.Name = "Play", .Kind = fw::TControlKind::Button, .Left = 10, .Top = 10, .Width = 65,
                    .Height = 57, .Caption = "  ぽむりこ！", .TabOrder = 0, .OnClick = "Play"},
    fw::TControlDef{.Name = "Other", .Kind = fw::TControlKind::Button, .Left = 100, .Top = 10, .Width = 81,
                    .Height = 29, .Caption = "もっと食べる？", .TabOrder = 1},
    fw::TControlDef{.Name = "Time", .Kind = fw::TControlKind::Label, .Left = 100, .Top = 50, .Width = 40,
                    .Height = 12, .Caption = "0.00s"},
};
const fw::TFormDef kForm =
    testsupport::TestForm{.Name = "Buttons", .Caption = "buttons", .Border = fw::TBorderStyle::ToolWindow,
                          .ClientWidth = 189, .ClientHeight = 80, .Left = 40, .Top = 40, .Centered = false,
                          .Controls = kControls}
        .Def();

class ButtonForm : public fw::TForm {
public:
    int Clicks = 0;
    ButtonForm() : fw::TForm(kForm) {
        BindHandlers({{"Play", [this](fw::TObject*) { ++Clicks; }}});
    }
};

struct Message {
    UINT Id;
    WPARAM WParam;
    LPARAM LParam;
};

constexpr LPARAM kInside = MAKELPARAM(20, 20);
constexpr LPARAM kOutside = MAKELPARAM(200, 20);

// The messages of |key| as Windows marks them: a fresh press, a press of its
// auto-repeat (bit 30: the key was down already), and its release.
constexpr Message KeyDown(WPARAM key) { return {WM_KEYDOWN, key, 1}; }
constexpr Message KeyRepeat(WPARAM key) { return {WM_KEYDOWN, key, 1 | (1L << 30)}; }
constexpr Message KeyUp(WPARAM key) { return {WM_KEYUP, key, 1 | (1L << 30) | (1L << 31)}; }

// A key message to |window| as the program's message loop hands it out.
void Dispatch(HWND window, const Message& m) {
    MSG message{window, m.Id, m.WParam, m.LParam, 0, {}};
    fw::win32::DispatchOne(message);
}

TEST(DrawnButtonWin32, ClicksAsTheSystemsPushButton) {
    // The mouse reaches the button's window straight; the keys come through
    // the message loop, where the form layer hears them first.
    enum class Way { ToTheButton, ThroughTheLoop };
    struct Case {
        const char* Name;
        Way Way;
        std::vector<Message> Messages;
        int Clicks;
    };
    const Case cases[] = {
        {"click", Way::ToTheButton, {{WM_LBUTTONDOWN, MK_LBUTTON, kInside}, {WM_LBUTTONUP, 0, kInside}}, 1},
        // A player hammering the button: the second click of a pair comes as a
        // double click, and it counts as a click like the first.
        {"quick second click",
         Way::ToTheButton,
         {{WM_LBUTTONDOWN, MK_LBUTTON, kInside},
          {WM_LBUTTONUP, 0, kInside},
          {WM_LBUTTONDBLCLK, MK_LBUTTON, kInside},
          {WM_LBUTTONUP, 0, kInside}},
         2},
        // Let go of elsewhere: no click, as on any push button.
        {"released outside",
         Way::ToTheButton,
         {{WM_LBUTTONDOWN, MK_LBUTTON, kInside}, {WM_MOUSEMOVE, MK_LBUTTON, kOutside}, {WM_LBUTTONUP, 0, kOutside}},
         0},
        {"space", Way::ThroughTheLoop, {KeyDown(VK_SPACE), KeyUp(VK_SPACE)}, 1},
        // A held key is one press, however long its auto-repeat runs.
        {"space held",
         Way::ThroughTheLoop,
         {KeyDown(VK_SPACE), KeyRepeat(VK_SPACE), KeyRepeat(VK_SPACE), KeyUp(VK_SPACE)},
         1},
        // Wine marks a fresh press of a key whose release it missed as if the
        // key were down: a key this program saw come up presses again.
        {"space pressed again, marked down",
         Way::ThroughTheLoop,
         {KeyDown(VK_SPACE), KeyUp(VK_SPACE), KeyRepeat(VK_SPACE), KeyUp(VK_SPACE)},
         2},
        // The form has no default button: Enter pushes the focused one, as it goes down.
        {"enter", Way::ThroughTheLoop, {KeyDown(VK_RETURN), KeyRepeat(VK_RETURN), KeyUp(VK_RETURN)}, 1},
        // No cancel button, and the dialog manager must not press one either.
        {"escape", Way::ThroughTheLoop, {KeyDown(VK_ESCAPE), KeyUp(VK_ESCAPE)}, 0},
        // The form layer pushes the buttons for the keys: the button window
        // itself takes no Space, or a press would count twice.
        {"space past the form layer", Way::ToTheButton, {KeyDown(VK_SPACE), KeyUp(VK_SPACE)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ButtonForm form;
        form.Show();
        HWND button = fw::win32::WindowOf(form.Button("Play"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(button) != FALSE && form.Button("Play").Focused(); }));
        // The button reports a click to the form as it handles the message,
        // and a press of the mouse, Space or Enter to the form layer, for
        // the name box.
        now += 1000;
        for (const Message& m : c.Messages) {
            if (c.Way == Way::ToTheButton) SendMessageW(button, m.Id, m.WParam, m.LParam);
            else Dispatch(button, m);
        }
        EXPECT_EQ(form.Clicks, c.Clicks);
        if (c.Clicks > 0) {
            EXPECT_EQ(form.ButtonPushes().LastPushMs(), now);
        }
    }
}

// The colour of one pixel of the button's face, as it is on screen.
COLORREF FaceColour(HWND button) {
    HDC dc = GetDC(button);
    const COLORREF colour = GetPixel(dc, 6, 6);
    ReleaseDC(button, dc);
    return colour;
}

TEST(DrawnButtonWin32, ShowsTheLookOfItsState) {
    ButtonForm form;
    form.Show();
    HWND play = fw::win32::WindowOf(form.Button("Play"));
    HWND other = fw::win32::WindowOf(form.Button("Other"));
    // Each look is waited for until the button has painted it.
    const auto looks = [](HWND button, const fw::TPushButtonState& state) {
        return PumpUntil([&] { return FaceColour(button) == static_cast<COLORREF>(fw::PushButtonLook(state).Face); });
    };
    ASSERT_TRUE(PumpUntil([&] { return form.Button("Play").Focused(); }));
    EXPECT_TRUE(looks(play, {.Focused = true}));
    // Under the pointer, and no longer.
    SendMessageW(other, WM_MOUSEMOVE, 0, kInside);
    EXPECT_TRUE(looks(other, {.Hot = true}));
    SendMessageW(other, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(looks(other, {}));
    // Held down by Space, and up again as it is pushed.
    Dispatch(play, KeyDown(VK_SPACE));
    EXPECT_TRUE(looks(play, {.Pressed = true, .Focused = true}));
    EXPECT_EQ(form.Clicks, 0);
    Dispatch(play, KeyUp(VK_SPACE));
    EXPECT_TRUE(looks(play, {.Focused = true}));
    EXPECT_EQ(form.Clicks, 1);
}

// Under a high-contrast theme the buttons take the theme's colours, which
// are set here to ones no look of the buttons' own has; the player's theme
// is put back afterwards.
TEST(DrawnButtonWin32, HighContrastTakesTheThemesColours) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    contrast.dwFlags = HCF_HIGHCONTRASTON;
    if (!SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0)) {
        GTEST_SKIP() << "this system cannot turn on high contrast";
    }
    const std::array<int, 2> elements = {COLOR_BTNFACE, COLOR_HIGHLIGHT};
    const std::array<COLORREF, 2> theme = {RGB(0, 0, 0), RGB(0, 255, 255)};
    const std::array<COLORREF, 2> before = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_HIGHLIGHT)};
    SetSysColors(2, elements.data(), theme.data());
    fw::win32::ForgetPlayerSettings();
    {
        ButtonForm form;
        form.Show();
        HWND play = fw::win32::WindowOf(form.Button("Play"));
        HWND other = fw::win32::WindowOf(form.Button("Other"));
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(play) != FALSE; }));
        InvalidateRect(other, nullptr, FALSE);
        EXPECT_TRUE(PumpUntil([&] { return FaceColour(other) == theme[0]; }));
        SendMessageW(play, BM_SETSTATE, TRUE, 0);
        EXPECT_TRUE(PumpUntil([&] { return FaceColour(play) == theme[1]; }));
        SendMessageW(play, BM_SETSTATE, FALSE, 0);
    }
    SetSysColors(2, elements.data(), before.data());
    contrast.dwFlags = 0;
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof contrast, &contrast, 0);
    fw::win32::ForgetPlayerSettings();
}

// What a screen reader hears of the form's children showing and hiding.
std::vector<std::pair<DWORD, LONG>> shownOrHidden;

void CALLBACK OnShowOrHide(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT) shownOrHidden.emplace_back(event, child);
}

// A new caption repaints where the old and the new one stand, and the label
// stays shown on the way: a screen reader that heard it hide and show would
// read the time as a new object that came and went.
TEST(PaintedLabelWin32, NewCaptionRepaintsWithoutHidingTheLabel) {
    ButtonForm form;
    form.Show();
    HWND window = fw::win32::WindowOf(form);
    fw::TLabel& label = form.Label("Time");
    const auto& painted = static_cast<const fw::win32::Control&>(label.native());
    ASSERT_TRUE(PumpUntil([&] { return GetUpdateRect(window, nullptr, FALSE) == FALSE; }));
    shownOrHidden.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, nullptr, OnShowOrHide,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);

    const RECT before = painted.DeviceBounds();
    label.SetCaption("12.34s 秒");
    const RECT after = painted.DeviceBounds();
    EXPECT_GT(after.right, before.right);
    RECT update{};
    GetUpdateRect(window, &update, FALSE);
    RECT both{};
    UnionRect(&both, &before, &after);
    RECT covered{};
    UnionRect(&covered, &update, &both);
    EXPECT_TRUE(EqualRect(&covered, &update) != FALSE) << "the old or the new caption's place is not repainted";

    // Hidden at last, which a screen reader hears: it would have heard a hide
    // and a show of the caption change before that.
    label.Hide();
    const auto heard = [&] { return !shownOrHidden.empty() && shownOrHidden.back().first == EVENT_OBJECT_HIDE; };
    EXPECT_TRUE(PumpUntil(heard));
    UnhookWinEvent(hook);
    const std::vector<std::pair<DWORD, LONG>> expected = {{EVENT_OBJECT_HIDE, painted.ChildId()}};
    EXPECT_EQ(shownOrHidden, expected);
    form.Close();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::TApplication application(argc, argv, fw::win32::NativeToolkit(), [] { return now; });
    application.Initialize();
    return RUN_ALL_TESTS();
}
