// The push buttons that the Windows form draws itself, under Wine, driven
// through their window messages: they click as the system's push button
// does, a quick second click included, and show the look of their state.
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/pushbutton.h"
#include "framework/win32/native.h"
#include "framework/win32/toolkit.h"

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
};
const fw::TFormDef kForm = {.Name = "Buttons", .Caption = "buttons", .Border = fw::TBorderStyle::ToolWindow,
                            .ClientWidth = 189, .ClientHeight = 80, .Left = 40, .Top = 40, .Centered = false,
                            .Color = fw::clBtnFace, .Font = {-12, false, fw::clWindowText}, .ShowIcon = false,
                            .Controls = kControls, .Menu = {}};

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
constexpr LPARAM kSpaceUp = 1 | (1L << 30) | (1L << 31);

TEST(DrawnButtonWin32, ClicksAsTheSystemsPushButton) {
    struct Case {
        const char* Name;
        std::vector<Message> Messages;
        int Clicks;
    };
    const Case cases[] = {
        {"click", {{WM_LBUTTONDOWN, MK_LBUTTON, kInside}, {WM_LBUTTONUP, 0, kInside}}, 1},
        // A player hammering the button: the second click of a pair comes as a
        // double click, and it counts as a click like the first.
        {"quick second click",
         {{WM_LBUTTONDOWN, MK_LBUTTON, kInside},
          {WM_LBUTTONUP, 0, kInside},
          {WM_LBUTTONDBLCLK, MK_LBUTTON, kInside},
          {WM_LBUTTONUP, 0, kInside}},
         2},
        {"space", {{WM_KEYDOWN, VK_SPACE, 1}, {WM_KEYUP, VK_SPACE, kSpaceUp}}, 1},
        // Let go of elsewhere: no click, as on any push button.
        {"released outside",
         {{WM_LBUTTONDOWN, MK_LBUTTON, kInside}, {WM_MOUSEMOVE, MK_LBUTTON, kOutside}, {WM_LBUTTONUP, 0, kOutside}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ButtonForm form;
        form.Show();
        HWND button = fw::win32::WindowOf(form.Button("Play"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(button) != FALSE; }));
        // The button reports a click to the form as it handles the message,
        // and the mouse going down on it to the form layer, for the name box.
        now += 1000;
        for (const Message& m : c.Messages) SendMessageW(button, m.Id, m.WParam, m.LParam);
        EXPECT_EQ(form.Clicks, c.Clicks);
        if (c.Messages.front().Id == WM_LBUTTONDOWN) EXPECT_EQ(fw::ButtonKeys().LastPushMs(), now);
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
    // Held down.
    SendMessageW(play, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(looks(play, {.Pressed = true, .Focused = true}));
    SendMessageW(play, BM_SETSTATE, FALSE, 0);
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

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::TApplication application(argc, argv, fw::win32::NativeToolkit(), [] { return now; });
    application.Initialize();
    return RUN_ALL_TESTS();
}
