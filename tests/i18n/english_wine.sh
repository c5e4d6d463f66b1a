#!/bin/bash
# pomuriko.exe under Wine on a Windows read in English, on a private X
# server: every window and box has its English title (the main window, the
# About box, the name box after a ranked game, the score box, and the error
# report of a start without Tools/), and the name the box offers is stored
# as it stands, ぼく in code page 932, as on a Japanese Windows.
#
#   english_wine.sh <pomuriko.exe> <Tools folder> <screenshot folder>
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <pomuriko.exe> <Tools folder> <screenshot folder>" >&2; exit 2; }
# Wine reads the interface language from the locale: here an English one.
WINE=/usr/lib/wine/wine64
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
SHOTS=$3
E2E_TAG=english-wine
mkdir -p "$SHOTS"
. "$(dirname "$0")/../support/ranked_game.sh"
MAIN_TITLE="Click fast and eat the chestnut!"
NAME_TITLE="Enter your name"
APP_TITLE="Pomuriko"
ABOUT_TITLE="About Pomuriko"
need_tools Xvfb xdotool xwininfo import iconv
wine_work english-wine
cp "$1" "$WORK/pomuriko.exe"
start_xvfb
english() { (cd "$WORK" && exec env LC_ALL=en_US.UTF-8 "$WINE" ./pomuriko.exe) >>"$SHOTS/english-wine.log" 2>&1 & }

# Without Tools/ the error report comes first, under the English title.
english
GAME_PID=$!
wait_until 60 window_shown "$APP_TITLE" || fail "no error report titled $APP_TITLE"
box=$(find_window "$APP_TITLE" | head -n 1)
check_caption "$box" "$APP_TITLE" "error report"
shot "error-report"
focus "$box"
xdo key Return
wait_until 20 window_shown "$MAIN_TITLE" || fail "no main window titled $MAIN_TITLE after the error report"
main=$(find_window "$MAIN_TITLE" | head -n 1)
focus "$main"
xdo key alt+F4
EXIT_ASKED=1
wait_until 10 program_ended || fail "Alt+F4 did not end the program"
GAME_PID=""
EXIT_ASKED=0

cp -r "$2" "$WORK/Tools"
english
GAME_PID=$!
wait_until 60 window_shown "$MAIN_TITLE" || fail "no main window titled $MAIN_TITLE"
main=$(find_window "$MAIN_TITLE" | head -n 1)
check_caption "$main" "$MAIN_TITLE" "main window"
sleep 1
shot "main"

# The About box through the Help menu's mnemonics, which English keeps.
xdo mousemove --window "$main" 20 40 >/dev/null
focus "$main"
xdo key alt+h && sleep 0.5 && xdo key a
wait_until 10 window_shown "$ABOUT_TITLE" || fail "no About box titled $ABOUT_TITLE"
about=$(find_window "$ABOUT_TITLE" | head -n 1)
check_caption "$about" "$ABOUT_TITLE" "About box"
shot "about"
xdo mousemove --window "$about" 20 20 >/dev/null
focus "$about"
xdo key Return
wait_until 10 window_gone "$ABOUT_TITLE" || fail "the About box did not close"

# A ranked game, named with what the box offers.
click_through_game "$main"
box=$(find_window "$NAME_TITLE" | head -n 1)
check_caption "$box" "$NAME_TITLE" "name box"
shot "name-box"
# The player reads the box first: a key that comes in one burst with the
# game's clicks stays out of it.
sleep 1
xdo mousemove --window "$box" 20 20 >/dev/null
focus "$box"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "the name box did not close"
wait_until 5 has_row "$WORK/pomuriko.ini" "ぼく" || fail "the offered name ぼく is not in the settings file"

key_until "$main" alt+s window_shown "$APP_TITLE" || fail "no score box titled $APP_TITLE"
shot "score-box"
box=$(find_window "$APP_TITLE" | head -n 1)
focus "$box"
xdo key Return
wait_until 10 window_gone "$APP_TITLE" || fail "the score box did not close"
log "every window and box in English, the offered name stored as ぼく"
finish
