// Which of Qt's window systems the game starts on for the environment it is
// given, and which of Qt's messages end it as a lost window system. No
// window: the rules are plain functions.
#include "framework/qt/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Platform, AnXServerAtHandComesFirst) {
    struct Case {
        const char* Name;
        fw::qt::PlatformEnvironment Environment;
        std::string Chosen;
    };
    const Case cases[] = {
        // A Wayland desktop with XWayland: Qt alone would take Wayland.
        {"a Wayland desktop with XWayland", {"", ":0", "wayland-0"}, "xcb;wayland"},
        {"X alone", {"", ":0", ""}, "xcb"},
        {"Wayland alone", {"", "", "wayland-0"}, "wayland"},
        {"a compositor's socket named by its path", {"", "", "/run/user/1000/wayland-1"}, "wayland"},
        {"nothing to reach", {"", "", ""}, ""},
        // The player's choice, also where the game would choose otherwise.
        {"Wayland asked for on a desktop with XWayland", {"wayland", ":0", "wayland-0"}, "wayland"},
        {"X asked for on a Wayland desktop", {"xcb", ":0", "wayland-0"}, "xcb"},
        {"a list of the player's own", {"wayland;xcb", ":0", "wayland-0"}, "wayland;xcb"},
        {"no window system asked for", {"offscreen", "", ""}, "offscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(fw::qt::ChosenPlatform(c.Environment), c.Chosen);
    }
}

TEST(Platform, OnlyTheEndOfAConnectionIsALostWindowSystem) {
    struct Case {
        const char* Name;
        QtMsgType Type;
        const char* Message;
        bool Lost;
    };
    const Case cases[] = {
        {"the X server gone", QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?", true},
        {"an X protocol error", QtWarningMsg, "The X11 connection broke: I/O error (code 1)", true},
        {"the compositor gone", QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?", true},
        {"a Wayland protocol error", QtWarningMsg, "The Wayland connection experienced a fatal error: Protocol error",
         true},
        {"any fatal message", QtFatalMsg, "anything at all", true},
        // Qt's other words go on to the terminal, and the game plays on.
        {"a note of the Wayland plugin", QtWarningMsg,
         "Wayland does not support QWindow::requestActivate()", false},
        {"a font note", QtWarningMsg, "QFont::setPixelSize: Pixel size <= 0 (0)", false},
        {"the same words as a debug line", QtDebugMsg, "The Wayland connection broke", false},
        {"the words inside a longer line", QtWarningMsg, "note: The X11 connection broke", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(fw::qt::WindowSystemLost(c.Type, QString::fromUtf8(c.Message)), c.Lost);
    }
}

}  // namespace
