#!/bin/sh
# Installs the Debian packages one kind of work needs, and nothing when all
# are there. Each list adds to the one before it:
#
#   scripts/setup.sh play      what building and playing the game needs
#   scripts/setup.sh test      and every Linux test, benchmark and fuzzer
#   scripts/setup.sh windows   and the Windows cross-build with its tests under Wine
#   scripts/setup.sh --list K  prints the packages of K and installs nothing
set -eu

# The compiler and the build tools, gettext for the catalogues of texts, Qt
# with its X platform and its own texts' translations, the sound libraries'
# headers (the libraries themselves are loaded at run time), and a font with
# the Japanese captions. iconv's code page 932 comes with the C library.
PLAY="cmake g++ ninja-build gettext \
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libpulse-dev libasound2-dev \
fonts-ipafont-gothic fonts-ipafont-mincho"

# The test frameworks and the benchmark library; a private X server and the
# tools that play the game on it and look at it; a sound server for the sound
# tests; openbox for the frames; strace, valgrind and GNU time for the score
# write's benchmark; clang for the fuzzers; the Debian packaging checks, and
# reuse, which checks that every file names its licence; the accessibility
# bus and its Python client for what a screen reader reads, and the screen
# reader Orca with its speech server and voice for what it speaks; weston
# with XWayland and Qt's Wayland plugin for the Wayland desktop; ibus with
# anthy, a Japanese input method left on in the name box.
TEST="pkg-config qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools libqt6svg6 \
libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev \
pulseaudio pulseaudio-utils \
xvfb xdotool imagemagick x11-utils x11-xserver-utils strace valgrind time openbox dbus-x11 \
clang libclang-rt-dev \
dpkg-dev lintian appstream desktop-file-utils libglib2.0-bin reuse \
at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi dbus-daemon \
orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng \
weston xwayland qt6-wayland \
ibus ibus-anthy"

# The mingw-w64 cross compiler (its win32 thread flavour), GoogleTest's
# sources to build with it, Wine, wixl with msitools for the Windows Installer
# package and its checks, icoutils to read the icon out of the exe, and the
# locales that a Japanese Windows under Wine is made from.
WINDOWS="g++-mingw-w64-x86-64-win32 mingw-w64 googletest wine64 wixl msitools icoutils locales"

# msitools' library for Python, which writes the installer's summary; for a
# release, strip-nondeterminism, which puts the zip's members in order, and
# diffoscope, which says where two builds of one commit differ.
WINDOWS="$WINDOWS gir1.2-libmsi-1.0 python3-gi strip-nondeterminism diffoscope-minimal"

case "${1:-test}" in
    --list) kind=${2:-test}; list_only=1 ;;
    *) kind=${1:-test}; list_only="" ;;
esac
case "$kind" in
    play) PACKAGES="$PLAY" ;;
    test) PACKAGES="$PLAY $TEST" ;;
    windows) PACKAGES="$PLAY $TEST $WINDOWS" ;;
    *) echo "usage: $0 [--list] play|test|windows" >&2; exit 2 ;;
esac
if [ -n "$list_only" ]; then
    echo $PACKAGES
    exit 0
fi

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
# Another install on the machine holds the package lock for a while; wait
# for it rather than fail.
LOCK="-o DPkg::Lock::Timeout=600"
$SUDO apt-get $LOCK update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get $LOCK install -y -qq --no-install-recommends $missing >/dev/null
