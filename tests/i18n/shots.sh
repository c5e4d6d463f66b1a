#!/bin/bash
# Screenshots of every window of the game in one language at several
# scales, for a translator or reviewer to see that the captions fit: the
# main window with its menus, the About box, the name box after a game and
# the score box, and the main window during and after a game. The game runs on a private X server without a window
# manager; nothing is checked but that each window opens.
#
#   shots.sh <pomuriko executable> <Tools folder> <screenshot folder> <LANG> [scale...]
#
# e.g. shots.sh build/pomuriko Tools build/shots-en en_US.UTF-8 1 1.5 2
# (96, 144 and 192 dpi).
set -uo pipefail

if [ $# -lt 4 ]; then
    echo "usage: $0 <pomuriko executable> <Tools folder> <screenshot folder> <LANG> [scale...]" >&2
    exit 2
fi
PROGRAM=$1
TOOLS=$2
SHOTS=$3
LOCALE=$4
shift 4
SCALES=("$@")
[ ${#SCALES[@]} -gt 0 ] || SCALES=(1 1.5 2)

E2E_TAG=shots
. "$(dirname "$0")/../e2e/lib.sh"

need_tools Xvfb xdotool import
make_work "$PROGRAM" pomuriko
INI="$WORK/pomuriko.ini"
start_xvfb
export QT_QPA_PLATFORM=xcb

windows() { xdo search --onlyvisible --classname pomuriko 2>/dev/null; }
MAIN=""
STAGE_NAME=""
for scale in "${SCALES[@]}"; do
    rm -f "$INI"
    (cd "$WORK" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$LOCALE" QT_SCALE_FACTOR="$scale" ./pomuriko) >>"$SHOTS/pomuriko.log" 2>&1 &
    GAME_PID=$!
    wait_until 20 shown_count_is 1 || fail "scale $scale: the main window did not appear"
    MAIN=$(windows | head -n 1)
    xdo windowmove "$MAIN" 0 0
    sleep 0.5
    shot "x$scale-main"
    menu "x$scale-background" f c Escape
    xdo key Escape
    menu "x$scale-help" h a
    wait_until 5 shown_count_is 2 || fail "scale $scale: no About box"
    sleep 0.3
    shot "x$scale-about"
    xdo key Return
    wait_until 5 shown_count_is 1 || fail "scale $scale: the About box stayed"

    # A game at rank 1 of a new table, for the name box and the scores.
    read -r x y w h < <(geometry -id "$MAIN")
    xdo mousemove $((x + w - 189 + 136)) $((y + h - 120 + 84))
    xdo click --repeat 5 --delay 60 1
    sleep 0.3
    shot "x$scale-playing"
    xdo click --repeat 25 --delay 60 1
    wait_until 10 shown_count_is 2 || fail "scale $scale: no name box"
    sleep 0.3
    shot "x$scale-name-box"
    box=$(windows | grep -vx "$MAIN" | head -n 1)
    xdo windowfocus --sync "$box" 2>/dev/null || true
    xdo key Return
    wait_until 5 shown_count_is 1 || fail "scale $scale: the name box stayed"
    sleep 0.3
    shot "x$scale-finished"
    focus "$MAIN"
    xdo key alt+s
    wait_until 5 shown_count_is 2 || fail "scale $scale: no score box"
    sleep 0.3
    shot "x$scale-scores"
    xdo key Return
    EXIT_ASKED=1
    stop_pid "$GAME_PID"
    GAME_PID=""
    EXIT_ASKED=0
done
finish
