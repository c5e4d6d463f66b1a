// The window system the game starts on, and Qt's word that it is gone.
#include "framework/qt/platform.h"

#include <QGuiApplication>

namespace fw::qt {

std::string ChosenPlatform(const PlatformEnvironment& environment) {
    if (!environment.QtPlatform.empty()) return environment.QtPlatform;
    const bool x = !environment.Display.empty();
    const bool wayland = !environment.WaylandDisplay.empty();
    // Qt itself puts Wayland first whenever it sees a compositor. Qt tries
    // the plugins of a list in order, so listed second, Wayland is used only
    // when the X server named cannot be reached.
    if (x && wayland) return "xcb;wayland";
    if (x) return "xcb";
    if (wayland) return "wayland";
    // Nothing named: Qt tries its own default, and where that fails the
    // start-up says so in the game's one line.
    return {};
}

void ChoosePlatform() {
    const std::string chosen = ChosenPlatform({.QtPlatform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString(),
                                               .Display = qEnvironmentVariable("DISPLAY").toStdString(),
                                               .WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY").toStdString()});
    if (!chosen.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(chosen));
    // On Wayland the windows draw their own title bars (UseOwnTitleBar), and
    // Qt would otherwise load the graphics driver at start-up only to learn
    // whether it could draw its own.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    }
}

bool OnNativeWayland() {
    // "wayland", or a variant of it such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowSystemLost(QtMsgType type, const QString& message) {
    if (type == QtFatalMsg) return true;
    // Qt's X and Wayland plugins say it as a warning and then end the process
    // themselves.
    return type == QtWarningMsg && (message.startsWith(QLatin1String("The X11 connection broke")) ||
                                    message.startsWith(QLatin1String("The Wayland connection")));
}

}  // namespace fw::qt
