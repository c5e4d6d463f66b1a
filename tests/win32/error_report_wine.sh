#!/bin/bash
# pomuriko.exe started under Wine in a folder without Tools/: the first sprite
# cannot be read, so an error report (a box with the application title)
# comes first; after OK the main window opens all the same, with its white
# background and no scene, and closing it ends the program with exit code 0.
#
#   error_report_wine.sh <pomuriko.exe> <screenshot folder>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <pomuriko.exe> <screenshot folder>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
E2E_TAG=error-wine
SHOTS=$2
. "$here/../e2e/lib.sh"

# The Wine server goes before the folder that holds its prefix.
before_cleanup() { WINEPREFIX="$WORK/prefix" "$WINESERVER" -k 2>/dev/null; }

need_tools Xvfb xdotool xwininfo import od timeout
# No Tools/ beside the program.
TOOLS=""
make_work "$1" pomuriko.exe
wine_prefix "$WORK/prefix" || fail "no Wine prefix"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_xvfb

(cd "$WORK" && exec "$WINE" ./pomuriko.exe) >>"$SHOTS/error-report-wine.log" 2>&1 &
GAME_PID=$!

wait_until 30 window_shown "$APP_TITLE" || fail "no error report with the caption $APP_TITLE"
box=$(find_window "$APP_TITLE" | head -n1)
check_caption "$box" "$APP_TITLE" "error report"
shot "error-report"
# The main window waits behind the report: it shows only once OK is pressed.
window_gone "$MAIN_TITLE" || fail "the main window opened before the error report was answered"
focus "$box"
xdo key Return
wait_until 20 window_shown "$MAIN_TITLE" || fail "no main window after the error report"
main=$(find_window "$MAIN_TITLE" | head -n1)
# No scene drawn: the client area shows the window's white (its lower right
# corner) once the window has painted.
read -r x y w h < <(geometry -id "$main")
border=$(((w - 189) / 2))
corner_white() { pixel_is $((x + border + 2)) $((y + h - border - 3)) ffffff; }
wait_until 5 corner_white ||
    fail "the client area is $(pixel $((x + border + 2)) $((y + h - border - 3))), not the window's white"
shot "error-report-main"
focus "$main"
xdo key alt+F4
EXIT_ASKED=1
wait_until 10 program_ended || fail "Alt+F4 did not end the program"
rc=0
wait "$GAME_PID" || rc=$?
GAME_PID=""
[ $rc -eq 0 ] || fail "exit code $rc, not 0"
log "error report, then the main window without a scene, exit code 0"
finish
