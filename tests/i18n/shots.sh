#!/bin/bash
# Screenshots of every window of the game in one language at several
# scales, for a translator or reviewer to see that the captions fit: the
# main window with its menus, the About box, the name box after a game and
# the score box, and the main window during and after a game. The game runs
# on a private X server without a window manager; nothing is checked but
# that each window opens. The Windows build (an .exe) runs under Wine, in a
# prefix of its own whose screen has the scale's dpi, and reads its
# language from the locale as Windows would from its settings.
#
#   shots.sh <pomuriko executable> <Tools folder> <screenshot folder> <locale> [scale...]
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
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
if [[ $PROGRAM == *.exe ]]; then
    make_work "$PROGRAM" pomuriko.exe
    before_cleanup() { WINEPREFIX="$WORK/prefix" "$WINESERVER" -k 2>/dev/null; return 0; }
    wine_prefix "$WORK/prefix" >/dev/null 2>&1 || fail "no Wine prefix"
    export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    start_game() {  # scale
        "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$(awk -v s="$1" 'BEGIN { print int(96 * s) }')" /f >/dev/null 2>&1
        "$WINESERVER" -w
        (cd "$WORK" && exec env LC_ALL="$LOCALE" "$WINE" ./pomuriko.exe) >>"$SHOTS/pomuriko.log" 2>&1 &
    }
else
    make_work "$PROGRAM" pomuriko
    export QT_QPA_PLATFORM=xcb
    start_game() {  # scale
        (cd "$WORK" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$LOCALE" QT_SCALE_FACTOR="$1" ./pomuriko) \
            >>"$SHOTS/pomuriko.log" 2>&1 &
    }
fi
INI="$WORK/pomuriko.ini"
start_xvfb

windows() { xdo search --onlyvisible --classname pomuriko 2>/dev/null; }
MAIN=""
STAGE_NAME=""
for scale in "${SCALES[@]}"; do
    rm -f "$INI"
    start_game "$scale"
    GAME_PID=$!
    wait_until 30 shown_count_is 1 || fail "scale $scale: the main window did not appear"
    MAIN=$(windows | head -n 1)
    xdo windowmove "$MAIN" 0 0
    sleep 0.5
    # Wine sends the keys to the window under the pointer.
    xdo mousemove --window "$MAIN" 20 10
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
    # The client area is the scene's 189 x 120 at the scale, at the bottom of
    # the window and in its middle (Wine draws the frame inside the window).
    read -r x y w h < <(geometry -id "$MAIN")
    read -r cw ch bx by < <(awk -v s="$scale" 'BEGIN { print int(189 * s), int(120 * s), int(136 * s), int(84 * s) }')
    xdo mousemove $((x + (w - cw) / 2 + bx)) $((y + h - (w - cw) / 2 - ch + by))
    xdo click --repeat 5 --delay 60 1
    sleep 0.3
    shot "x$scale-playing"
    xdo click --repeat 25 --delay 60 1
    wait_until 10 shown_count_is 2 || fail "scale $scale: no name box"
    sleep 0.3
    shot "x$scale-name-box"
    box=$(windows | grep -vx "$MAIN" | head -n 1)
    xdo mousemove --window "$box" 20 20
    xdo windowfocus --sync "$box" 2>/dev/null || true
    xdo key Return
    wait_until 5 shown_count_is 1 || fail "scale $scale: the name box stayed"
    sleep 0.3
    shot "x$scale-finished"
    xdo mousemove --window "$MAIN" 20 10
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
