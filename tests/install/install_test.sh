#!/bin/bash
# Installs a player's copy into a fresh prefix whose name holds blanks, %, $,
# quotes and Japanese, checks its launcher entry with desktop-file-validate,
# starts it through that entry with GLib's launcher (gio launch) on a private
# X server, and checks that the sprites load and the game closes on 終了.
#
#   install_test.sh <build dir> <output dir>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <build dir> <output dir>" >&2; exit 2; }
BUILD=$1
SHOTS=$2
E2E_TAG=install
. "$(dirname "$0")/../e2e/lib.sh"

need_tools Xvfb xdotool xwininfo import od timeout identify desktop-file-validate gio
mkdir -p "$SHOTS" || fail "cannot create $SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.log
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-install.XXXXXX") || fail "no temp folder"
mkdir -m 700 "$WORK/xdg"
export XDG_RUNTIME_DIR="$WORK/xdg"

# Each of these once broke a hand-written entry: a blank splits Exec, a % is
# a field code, $ ` " \ mean something inside Exec's quotes.
PREFIX="$WORK/ぽむ りこ's \"100%\" \$HOME \`x\`"
cmake --install "$BUILD" --prefix "$PREFIX" >"$SHOTS/install.log" || fail "cmake --install failed (see install.log)"
ENTRY="$PREFIX/share/applications/pomuriko.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry installed"
cp "$ENTRY" "$SHOTS/pomuriko.desktop"
for size in 16 32 64 128 256; do
    icon="$PREFIX/share/icons/hicolor/${size}x$size/apps/pomuriko.png"
    [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no $size px icon installed"
done
[ -x "$PREFIX/games/pomuriko" ] || fail "no launcher installed in games/"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejects the entry"
field() { sed -n "s/^$1=//p" "$ENTRY" | head -n 1; }
# Path is a string value: \s a blank, \\ a backslash (there are no others here).
DIR=$(field Path | sed -e 's/\\s/ /g' -e 's/\\\\/\\/g')
[ "$DIR" = "$PREFIX/lib/pomuriko" ] || fail "Path names $DIR"
[ "$(field Icon)" = pomuriko ] || fail "the entry names no icon"
[ -d "$DIR/Tools" ] || fail "Path $DIR holds no Tools folder"
[ ! -e "$DIR/pomuriko.ini" ] || fail "a settings file was installed"

start_xvfb
# A real window on that server, whatever platform the other tests run on.
export QT_QPA_PLATFORM=xcb

# A desktop's way: GLib reads the entry, changes into Path and runs Exec.
gio launch "$ENTRY" >"$SHOTS/pomuriko.log" 2>&1 || fail "gio launch refuses the entry: $(cat "$SHOTS/pomuriko.log")"

wait_until 30 window_shown "$MAIN_TITLE" || fail "the main window did not open"
WINDOW=$(find_window "$MAIN_TITLE" | head -n 1)
# GLib's launcher does not wait for the game: its process is found by its window.
GAME_PID=$(xdotool getwindowpid "$WINDOW")
[ "$(readlink -f "/proc/$GAME_PID/cwd")" = "$DIR" ] || fail "the game runs in $(readlink -f "/proc/$GAME_PID/cwd")"
# An error report at the start comes before the main window, which waits
# behind it until it is answered.
window_gone "$APP_TITLE" || fail "an error report opened: the installed copy did not find its sprites"
# The chestnut's middle, in the first scene once it is painted: brown, not
# the silver background nor the window's white.
read -r x y _ h < <(geometry -id "$WINDOW")
chestnut_shown() {
    case "$(pixel $((x + 16 + 29)) $((y + h - 120 + 56 + 40)))" in
        c0c0c0 | ffffff | 000000) return 1 ;;
    esac
}
wait_until 5 chestnut_shown || fail "no chestnut on the scene (pixel $(pixel $((x + 16 + 29)) $((y + h - 120 + 56 + 40))))"
shot "installed"

MAIN=$WINDOW
EXIT_ASKED=1
menu "exit" f x
wait_until 5 program_ended || fail "the game did not end on 終了"
GAME_PID=""
log "installed copy started from its desktop entry and ended on 終了"
finish
