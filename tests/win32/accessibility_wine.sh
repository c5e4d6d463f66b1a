#!/bin/bash
# pomuriko.exe under Wine, read by a screen reader's client in a process of
# its own (accessibility_client.exe): the About box's, the score box's, the
# main window's and the name box's accessible objects, every painted
# control's role and name, a game played through the play button's default
# action, the time's name change and alert within a second of the 30th
# press, and the name field that the game of rank 1 then asks for.
#
#   accessibility_wine.sh <pomuriko.exe> <accessibility_client.exe> <Tools folder> <log folder>
set -uo pipefail
[ $# -eq 4 ] || { echo "usage: $0 <pomuriko.exe> <accessibility_client.exe> <Tools folder> <log folder>" >&2; exit 2; }
CLIENT=$2 TOOLS=$3 SHOTS=$4
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

E2E_TAG=a11y-wine
. "$(dirname "$0")/../e2e/lib.sh"
need_tools Xvfb xdotool timeout
make_work "$1" pomuriko.exe
before_cleanup() { WINEPREFIX="$WORK/prefix" "$WINESERVER" -k 2>/dev/null; return 0; }
wine_prefix "$WORK/prefix" >/dev/null 2>&1 || fail "no Wine prefix"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
start_xvfb

(cd "$WORK" && exec "$WINE" ./pomuriko.exe) >"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 30 window_shown "$MAIN_TITLE" || fail "no main window"
main=$(find_window "$MAIN_TITLE")
MAIN=$main

# The About box, opened from the menu by the keyboard as a player does; Wine
# sends keys to the window under the pointer.
xdo mousemove --window "$main" 20 40 >/dev/null
menu "about" h a
wait_until 10 window_shown "$ABOUT_TITLE" || fail "the About box did not open"
timeout 60 "$WINE" "$CLIENT" about >"$SHOTS/about.log" 2>&1 || problem "the About box: see about.log"
cat "$SHOTS/about.log"

wait_until 10 window_gone "$ABOUT_TITLE" || fail "the About box did not close"

# The score box, opened by its mnemonic on the menu bar: the table of a
# fresh settings file, read from the text the box paints.
key_until "$main" alt+s window_shown "ぽむりこ" || fail "the score box did not open"
timeout 60 "$WINE" "$CLIENT" score >"$SHOTS/score.log" 2>&1 || problem "the score box: see score.log"
cat "$SHOTS/score.log"
wait_until 10 window_gone "ぽむりこ" || fail "the score box did not close"

timeout 120 "$WINE" "$CLIENT" game >"$SHOTS/client.log" 2>&1 || problem "the main window: see client.log"
cat "$SHOTS/client.log"

# The game took rank 1 of the fresh table: the name box asks for a name.
if wait_until 10 window_shown "$NAME_TITLE"; then
    timeout 60 "$WINE" "$CLIENT" name >"$SHOTS/name.log" 2>&1 || problem "the name box: see name.log"
    cat "$SHOTS/name.log"
    wait_until 10 window_gone "$NAME_TITLE" || problem "the name box did not close"
else
    problem "no name box after the game"
fi
finish
