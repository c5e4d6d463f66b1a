#!/bin/bash
# pomuriko.exe under Wine, ended by the end of the Windows session
# (WM_QUERYENDSESSION and WM_ENDSESSION, sent by `wineboot --end-session`):
# it ends as "終了" does, with exit code 0 and the settings file as it was,
# and with the name box of a rank-1 game open nothing of that game is stored.
#
#   session_end_wine.sh <pomuriko.exe> <Tools folder>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <pomuriko.exe> <Tools folder>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-session-wine.XXXXXX")
xvfb="" game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
FAULTS=0
fault() { echo "FAULT: $*"; FAULTS=$((FAULTS + 1)); }

template=${POMURIKO_WINE_TEMPLATE:-}
if [ -n "$template" ] && [ -f "$template/.pomuriko-ready" ]; then
    mkdir "$work/prefix"
    tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$work/prefix" -xf -
    cp -al "$template/drive_c/windows/system32" "$work/prefix/drive_c/windows/"
else
    "$here/wineprefix.sh" "$work/prefix" >/dev/null 2>&1 || { echo "FAIL: no Wine prefix"; exit 1; }
fi
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# The default table with its check value and a background, in Shift-JIS.
printf '[1]\r\nName=\x83\x70\x83\x70\r\nTime=3000\r\n[2]\r\nName=\x83\x7d\x83\x7d\r\nTime=4000\r\n[3]\r\nName=\x82\xa0\x82\xc9\r\nTime=5000\r\n[4]\r\nName=\x82\xa0\x82\xcb\r\nTime=6000\r\n[5]\r\nName=\x82\xb6\x82\xa2\r\nTime=7000\r\n[Check]\r\nNum=52500\r\n[Color]\r\nNum=2\r\n' >"$work/before.ini"

wait_window() {  # title seconds: prints the id of the shown window with that caption
    local i id
    for ((i = 0; i < $2 * 10; i++)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$game" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

run_case() {  # case name_box(yes|no)
    local dir="$work/$1" main rc
    mkdir "$dir" && cp -r "$TOOLS" "$dir/Tools" && cp "$EXE" "$dir/pomuriko.exe" && cp "$work/before.ini" "$dir/pomuriko.ini" ||
        { fault "$1: cannot set up"; return; }
    (cd "$dir" && exec "$WINE" ./pomuriko.exe) &
    game=$!
    main=$(wait_window "ポムリコ連打で、くりを食おう！" 30) || { fault "$1: no main window"; return; }
    if [ "$2" = yes ]; then
        xdotool mousemove --window "$main" 60 60 && xdotool windowfocus --sync "$main"
        xdotool key --delay 20 --repeat 30 space
        wait_window "名前を入れてください" 15 >/dev/null || { fault "$1: no name box after 30 presses"; return; }
    fi
    timeout 60 "$WINE" wineboot --end-session >/dev/null 2>&1
    for _ in $(seq 150); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$game" 2>/dev/null; then
        fault "$1: the end of the session did not end the program"
        kill "$game"
        game=""
        return
    fi
    rc=0
    wait "$game" || rc=$?
    game=""
    echo "$1: exit code $rc"
    [ $rc -eq 0 ] || fault "$1: exit code $rc, not 0"
    cmp -s "$work/before.ini" "$dir/pomuriko.ini" || fault "$1: the settings file changed"
}

EXE=$1
TOOLS=$2
run_case running no
run_case name-box yes
echo "$FAULTS fault(s)"
[ $FAULTS -eq 0 ]
