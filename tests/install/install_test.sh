#!/bin/bash
# Installs a player's copy into a fresh prefix, starts it the way a launcher
# does (the desktop entry's Path as working directory, its Exec as command) on
# a private X server, and checks that the sprites load and the game closes
# with exit code 0.
#
#   install_test.sh <build dir> <output dir>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <build dir> <output dir>" >&2; exit 2; }
BUILD=$1
SHOTS=$2
MAIN_TITLE="ポムリコ連打で、くりを食おう！"
E2E_TAG=install
. "$(dirname "$0")/../e2e/lib.sh"

need_tools Xvfb xdotool xwininfo import od timeout
mkdir -p "$SHOTS" || fail "cannot create $SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.log
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-install.XXXXXX") || fail "no temp folder"
mkdir -m 700 "$WORK/xdg"
export XDG_RUNTIME_DIR="$WORK/xdg"

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$SHOTS/install.log" || fail "cmake --install failed (see install.log)"
ENTRY="$WORK/prefix/share/applications/pomuriko.desktop"
[ -f "$ENTRY" ] || fail "no desktop entry installed"
[ -f "$WORK/prefix/share/icons/hicolor/32x32/apps/pomuriko.png" ] || fail "no icon installed"
field() { sed -n "s/^$1=//p" "$ENTRY" | head -n 1; }
DIR=$(field Path)
EXEC=$(field Exec)
[ "$(field Icon)" = pomuriko ] || fail "the entry names no icon"
[ -d "$DIR/Tools" ] || fail "Path $DIR holds no Tools folder"
[ ! -e "$DIR/pomuriko.ini" ] || fail "a settings file was installed"

start_xvfb
# A real window on that server, whatever platform the other tests run on.
export QT_QPA_PLATFORM=xcb

# The launcher's way: change into Path, run Exec (one quoted program path).
PROGRAM=$(eval "printf '%s' $EXEC")
(cd "$DIR" && exec "$PROGRAM") >"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!

wait_until 30 window_shown "$MAIN_TITLE" || fail "the main window did not open"
WINDOW=$(find_window "$MAIN_TITLE" | head -n 1)
sleep 1
window_gone "ぽむりこ" || fail "an error report opened: the installed copy did not find its sprites"
shot "installed"
# The chestnut's middle, in the first scene: brown, not the silver background.
read -r x y _ h < <(geometry -id "$WINDOW")
colour=$(pixel $((x + 16 + 29)) $((y + h - 120 + 56 + 40)))
case "$colour" in
    c0c0c0 | ffffff) fail "no chestnut on the scene (pixel $colour)" ;;
esac

focus "$WINDOW"
xdo key alt+f
sleep 0.3
xdo key x
EXIT_ASKED=1
wait_until 5 program_ended || fail "the game did not end on 終了"
rc=0
wait "$GAME_PID" || rc=$?
GAME_PID=""
[ $rc -eq 0 ] || fail "exit code $rc"
log "installed copy started from its desktop entry and ended with code 0"
finish
