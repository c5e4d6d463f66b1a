#pragma once
// Which of Qt's window-system plugins the game starts on, what it does to
// its windows where it runs on Wayland itself, and which of Qt's messages say
// that the window system is gone.
#include <QString>
#include <QtGlobal>

#include <string>

class QWidget;

namespace fw::qt {

// The variables of the environment that decide the platform; an empty one
// counts as unset, as it does to Qt.
struct PlatformEnvironment {
    std::string QtPlatform;      // QT_QPA_PLATFORM
    std::string Display;         // DISPLAY
    std::string WaylandDisplay;  // WAYLAND_DISPLAY
};

// The platform list to hand Qt, in its own notation (plugins tried in order,
// separated by ";"), or empty to leave the choice to Qt.
//
// The game's windows stand at fixed places with fixed sizes, which X keeps
// and Wayland does not, so an X server is used wherever one is at hand:
// XWayland on a Wayland desktop included, and Wayland itself only when that
// server cannot be reached or there is none. A platform the player names
// is used as named.
std::string ChosenPlatform(const PlatformEnvironment& environment);

// Hands Qt the chosen platform, and keeps Qt's own title bars on Wayland
// off; called before the QApplication is made.
void ChoosePlatform();

// True once the QApplication runs on Wayland itself, not on XWayland.
bool OnNativeWayland();

// A window on Wayland itself: Qt's own title bar there offers minimize and
// maximize whatever the window asks (and a maximized fixed-size window is a
// protocol error that ends the program), so the window draws its own, with
// its caption and a close box only.
void UseOwnTitleBar(QWidget* window);

// True for the message with which Qt gives up on a window system it had:
// the X server or the Wayland compositor went away.
bool WindowSystemLost(QtMsgType type, const QString& message);

}  // namespace fw::qt
