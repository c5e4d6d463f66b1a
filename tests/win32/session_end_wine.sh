#!/bin/bash
# pomuriko.exe under Wine, ended by the end of the Windows session
# (WM_QUERYENDSESSION and WM_ENDSESSION, sent by `wineboot --end-session`)
# and by a polite close (`taskkill` without /F, a WM_CLOSE to its windows, as
# Task Manager's "End task" sends): it ends as "終了" does, with exit code 0
# and the settings file as it was, and with the name box of a rank-1 game
# open nothing of that game is stored.
#
#   session_end_wine.sh <pomuriko.exe> <Tools folder> <log folder>
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <pomuriko.exe> <Tools folder> <log folder>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
TOOLS=$2
SHOTS=$3
E2E_TAG=session-end-wine
. "$here/../e2e/lib.sh"

# The Wine server goes before the folder that holds its prefix.
before_cleanup() { WINEPREFIX="$WORK/prefix" "$WINESERVER" -k 2>/dev/null; }

need_tools Xvfb xdotool timeout cmp
make_work "$1" pomuriko.exe
wine_prefix "$WORK/prefix" || fail "no Wine prefix"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_xvfb

run_case() {  # case name_box(yes|no) end(session|taskkill)
    local dir="$WORK/cases/$1" main rc=0
    mkdir -p "$dir" && cp -r "$WORK/Tools" "$dir/Tools" && cp "$WORK/pomuriko.exe" "$dir/pomuriko.exe" &&
        cp "$here/../support/default_table.ini" "$dir/pomuriko.ini" || { problem "$1: cannot set up"; return; }
    EXIT_ASKED=0
    (cd "$dir" && exec "$WINE" ./pomuriko.exe) >"$SHOTS/$1.log" 2>&1 &
    GAME_PID=$!
    wait_until 30 window_shown "$MAIN_TITLE" || { problem "$1: no main window"; return; }
    main=$(find_window "$MAIN_TITLE" | head -n1)
    if [ "$2" = yes ]; then
        # Wine sends keys to the window under the pointer.
        xdo mousemove --window "$main" 60 60 >/dev/null 2>&1
        focus "$main"
        xdo key --delay 20 --repeat 30 space
        wait_until 15 window_shown "$NAME_TITLE" || { problem "$1: no name box after 30 presses"; return; }
    fi
    EXIT_ASKED=1
    case $3 in
        session) timeout 60 "$WINE" wineboot --end-session >/dev/null 2>&1 ;;
        taskkill) timeout 60 "$WINE" taskkill /IM pomuriko.exe >"$SHOTS/$1.taskkill.log" 2>&1 ;;
    esac
    if ! wait_until 15 program_ended; then
        problem "$1: $3 did not end the program"
        stop_pid "$GAME_PID"
        GAME_PID=""
        return
    fi
    wait "$GAME_PID" || rc=$?
    GAME_PID=""
    log "$1: exit code $rc"
    [ $rc -eq 0 ] || problem "$1: exit code $rc, not 0"
    cmp -s "$here/../support/default_table.ini" "$dir/pomuriko.ini" || problem "$1: the settings file changed"
}

run_case running no session
run_case name-box yes session
run_case name-box-taskkill yes taskkill
finish
