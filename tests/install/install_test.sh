#!/bin/bash
# Installs a player's copy into a fresh prefix whose name holds blanks, %, $,
# quotes and Japanese, checks its launcher entry with desktop-file-validate,
# starts it through that entry with GLib's launcher (gio launch) on a private
# X server, and checks that the sprites load and the game closes on 終了.
#
#   install_test.sh <build dir> <output dir>
set -euo pipefail
BUILD=$1
OUT=$2
mkdir -p "$OUT"
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each of these once broke a hand-written entry: a blank splits Exec, a % is
# a field code, $ ` " \ mean something inside Exec's quotes.
PREFIX="$WORK/ぽむ りこ's \"100%\" \$HOME \`x\`"
cmake --install "$BUILD" --prefix "$PREFIX" >"$OUT/install.log"
ENTRY="$PREFIX/share/applications/pomuriko.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry installed"
cp "$ENTRY" "$OUT/pomuriko.desktop"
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

exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp -noreset 2>"$OUT/xvfb.log" & echo "PID $!")
read -r -u 3 _ XVFB_PID
read -r -t 10 -u 3 DISPLAY_NUMBER || fail "Xvfb did not start"
export DISPLAY=":$DISPLAY_NUMBER"
# A real window on that server, whatever platform the other tests run on.
export QT_QPA_PLATFORM=xcb

# A desktop's way: GLib reads the entry, changes into Path and runs Exec.
gio launch "$ENTRY" >"$OUT/pomuriko.log" 2>&1 || fail "gio launch refuses the entry: $(cat "$OUT/pomuriko.log")"

WINDOW=""
for _ in $(seq 300); do
    WINDOW=$(xdotool search --name "ポムリコ連打で、くりを食おう！" 2>/dev/null | head -n 1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.1
done
[ -n "$WINDOW" ] || fail "the main window did not open"
GAME_PID=$(xdotool getwindowpid "$WINDOW")
[ "$(readlink -f "/proc/$GAME_PID/cwd")" = "$DIR" ] || fail "the game runs in $(readlink -f "/proc/$GAME_PID/cwd")"
sleep 1
if xdotool search --onlyvisible --name "^ぽむりこ$" >/dev/null 2>&1; then
    import -window root "$OUT/install-error.png"
    fail "an error report opened: the installed copy did not find its sprites"
fi
import -window root "$OUT/installed.png"
# The chestnut's middle, in the first scene: brown, not the silver background.
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
MENU=$((HEIGHT - 120))
PIXEL=$(convert "$OUT/installed.png" -format "%[hex:p{$((X + 16 + 29)),$((Y + MENU + 56 + 40))}]" info:)
case "$PIXEL" in
    C0C0C0*|c0c0c0*|FFFFFF*|ffffff*) fail "no chestnut on the scene (pixel $PIXEL)" ;;
esac

xdotool windowfocus --sync "$WINDOW" key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$GAME_PID" 2>/dev/null; then fail "the game did not end on 終了"; fi
GAME_PID=""
echo "installed copy started from its desktop entry and ended on 終了"
