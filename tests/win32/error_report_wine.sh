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
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
SHOTS=$2
mkdir -p "$SHOTS"

work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-error-wine.XXXXXX")
xvfb="" game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "FAIL: $*"; import -window root "$SHOTS/error-report-failure.png" 2>/dev/null; exit 1; }

"$here/prefix_copy.sh" "$work/prefix" || fail "no Wine prefix"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

mkdir "$work/game" && cp "$1" "$work/game/pomuriko.exe" || fail "cannot copy the program"
(cd "$work/game" && exec "$WINE" ./pomuriko.exe) &
game=$!

wait_window() {  # title seconds: prints the id of the shown window with that caption
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$game" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

box=$(wait_window "ぽむりこ" 30) || fail "no error report with the caption ぽむりこ"
import -window root "$SHOTS/error-report.png"
# The main window waits behind the report: it shows only once OK is pressed.
[ -z "$(xdotool search --onlyvisible --name '^ポムリコ連打で、くりを食おう！$' 2>/dev/null)" ] ||
    fail "the main window opened before the error report was answered"
xdotool windowfocus --sync "$box" && xdotool key Return
main=$(wait_window "ポムリコ連打で、くりを食おう！" 20) || fail "no main window after the error report"
sleep 1
import -window root "$SHOTS/error-report-main.png"
# No scene drawn: the client area shows the window's white (its lower right corner).
read -r x y w h < <(xwininfo -id "$main" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}')
border=$(((w - 189) / 2))
pixel=$(import -window root -crop "1x1+$((x + border + 2))+$((y + h - border - 3))" +repage -depth 8 rgb:- | od -An -tx1 | tr -d ' \n')
[ "$pixel" = ffffff ] || fail "the client area is $pixel, not the window's white"
xdotool windowfocus --sync "$main" && xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Alt+F4 did not end the program"
rc=0
wait "$game" || rc=$?
game=""
[ $rc -eq 0 ] || fail "exit code $rc, not 0"
echo "PASS: error report, then the main window without a scene, exit code 0"
