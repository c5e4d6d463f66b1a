#!/bin/sh
# Installs the Debian packages the game and its tests need, and nothing when all are there.
set -eu

PACKAGES="cmake g++ pkg-config ninja-build \
qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools \
libqt6svg6 qt6-qpa-plugins libpulse-dev libasound2-dev pulseaudio pulseaudio-utils libxtst-dev \
libgtest-dev libgmock-dev libbenchmark-dev \
fonts-ipafont-gothic fonts-ipafont-mincho \
xvfb xdotool imagemagick x11-utils x11-xserver-utils strace openbox dbus-x11 \
clang libclang-rt-dev \
g++-mingw-w64-x86-64-posix mingw-w64 wine64 googletest \
dpkg-dev lintian appstream desktop-file-utils libglib2.0-bin \
at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi dbus-daemon"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
