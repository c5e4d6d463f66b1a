#!/bin/bash
# How the game ends when it is not the player who ends it, each on a private
# Xvfb in a fresh folder holding the default table:
#   - SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C) end it as "終了" does:
#     exit code 0, the settings file as it was;
#   - SIGTERM with the name box of a rank-1 game open: exit code 0 and nothing
#     of that game stored, as with a kill;
#   - the X server gone with the name box open: exit code 1, one line on
#     stderr that names the program, the settings file as it was;
#   - started with no session bus: no dbus-launch or dbus-daemon of its
#     display left running once it has ended (needs dbus-launch from
#     dbus-x11 to show; skipped with exit code 77 when it is missing).
#
#   session_end.sh <pomuriko executable> <Tools folder>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <pomuriko executable> <Tools folder>" >&2; exit 2; }
PROGRAM=$1
TOOLS=$2
NAME_TITLE="名前を入れてください"
MAIN_TITLE="ポムリコ連打で、くりを食おう！"

for tool in Xvfb xdotool timeout cmp; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done

# The X platform whatever the caller set (the sanitizer run sets offscreen).
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-session.XXXXXX") || exit 1
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill -9 "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

FAULTS=0
fault() { echo "FAULT: $*"; FAULTS=$((FAULTS + 1)); }

# The default table with its check value and a background, in Shift-JIS.
DEFAULT_TABLE='[1]\r\nName=\x83\x70\x83\x70\r\nTime=3000\r\n[2]\r\nName=\x83\x7d\x83\x7d\r\nTime=4000\r\n[3]\r\nName=\x82\xa0\x82\xc9\r\nTime=5000\r\n[4]\r\nName=\x82\xa0\x82\xcb\r\nTime=6000\r\n[5]\r\nName=\x82\xb6\x82\xa2\r\nTime=7000\r\n[Check]\r\nNum=52500\r\n[Color]\r\nNum=2\r\n'

# A fresh folder for one case: the program, its Tools and the default table.
prepare() {  # case
    DIR="$WORK/$1"
    mkdir -p "$DIR/xdg" && chmod 700 "$DIR/xdg"
    cp -r "$TOOLS" "$DIR/Tools" && cp "$PROGRAM" "$DIR/pomuriko" || exit 1
    printf "$DEFAULT_TABLE" >"$DIR/pomuriko.ini"
    cp "$DIR/pomuriko.ini" "$DIR/before.ini"
}

start_x() {
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 150); do
        grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$WORK/display")"
    export DISPLAY
}

stop_x() {
    kill -9 "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

shown() { timeout 10 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

wait_for_window() {  # title: its id once shown, within 20 s
    local id
    for _ in $(seq 200); do
        id=$(shown "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Starts the game in the case's folder; extra arguments go before it (env).
start_game() {
    (cd "$DIR" && exec "$@" ./pomuriko) >"$DIR/out" 2>"$DIR/err" &
    GAME_PID=$!
    MAIN=$(wait_for_window "$MAIN_TITLE") || { fault "$CASE: the main window did not appear"; return 1; }
}

# Plays a rank-1 game from the keyboard (the play button has the focus from
# the start) and waits for the name box.
open_name_box() {
    timeout 10 xdotool windowfocus --sync "$MAIN" >/dev/null 2>&1
    timeout 20 xdotool key --delay 20 --repeat 30 space
    wait_for_window "$NAME_TITLE" >/dev/null || { fault "$CASE: no name box after 30 presses"; return 1; }
}

# Waits up to 10 s for the game to end; its exit code goes into RC.
ended() {
    for _ in $(seq 100); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$GAME_PID" 2>/dev/null; then
        kill -9 "$GAME_PID"
        wait "$GAME_PID" 2>/dev/null
        RC="still running"
    else
        wait "$GAME_PID"
        RC=$?
    fi
    GAME_PID=""
}

file_kept() {
    cmp -s "$DIR/before.ini" "$DIR/pomuriko.ini" || fault "$CASE: the settings file changed"
    [ "$(find "$DIR" -maxdepth 1 -name '*.tmp' | wc -l)" -eq 0 ] || fault "$CASE: a temporary file was left"
}

# Qt's own notes on stderr (a missing runtime folder, say) are no concern
# here; a note of the game's own or of the toolkit giving up is.
game_lines() { grep -c -e '^pomuriko' -e 'X11' -e 'Fatal' "$DIR/err"; }

# ---------------------------------------------------------------- signals --
start_x
for signal in TERM INT HUP; do
    CASE="SIG$signal"
    prepare "$CASE"
    start_game env XDG_RUNTIME_DIR="$DIR/xdg" || continue
    kill -s "$signal" "$GAME_PID"
    ended
    echo "$CASE on a running game: exit code $RC"
    [ "$RC" = 0 ] || fault "$CASE: exit code $RC, expected 0"
    file_kept
done

CASE="SIGTERM with the name box open"
prepare name-box-term
if start_game env XDG_RUNTIME_DIR="$DIR/xdg" && open_name_box; then
    kill -s TERM "$GAME_PID"
    ended
    echo "$CASE: exit code $RC"
    [ "$RC" = 0 ] || fault "$CASE: exit code $RC, expected 0"
    file_kept
    [ "$(game_lines)" -eq 0 ] || fault "$CASE: stderr has $(cat "$DIR/err")"
fi
stop_x

# ------------------------------------------------------ the X server gone --
CASE="X server gone with the name box open"
prepare x-lost
start_x
if start_game env XDG_RUNTIME_DIR="$DIR/xdg" && open_name_box; then
    stop_x
    ended
    echo "$CASE: exit code $RC; stderr:"
    cat "$DIR/err"
    [ "$RC" = 1 ] || fault "$CASE: exit code $RC, expected 1"
    [ "$(game_lines)" -eq 1 ] || fault "$CASE: not one line about the window system on stderr"
    grep -q '^pomuriko: ' "$DIR/err" || fault "$CASE: no line that names the program"
    file_kept
fi
stop_x

# ------------------------------------------------------ no session bus --
CASE="no session bus"
if ! command -v dbus-launch >/dev/null; then
    echo "SKIP: $CASE: dbus-launch (dbus-x11) is not installed, so the bus it would start cannot be looked for"
    [ $FAULTS -eq 0 ] && exit 77
    exit 1
fi
prepare no-bus
start_x
# Processes of the bus started for this display, by the DISPLAY they carry.
bus_of_display() {
    local pid
    for pid in $(pgrep -x dbus-launch) $(pgrep -x dbus-daemon); do
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
    done
}
# A bus of an earlier server with the same display number is none of ours.
earlier=" $(bus_of_display | tr '\n' ' ')"
if start_game env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$DIR/xdg"; then
    sleep 1  # the toolkit looks for the bus while it sets up
    kill -s TERM "$GAME_PID"
    ended
    left=""
    for pid in $(bus_of_display); do
        [[ "$earlier" == *" $pid "* ]] || left="$left $pid"
    done
    echo "$CASE: exit code $RC; left running: ${left:-nothing}"
    [ "$RC" = 0 ] || fault "$CASE: exit code $RC, expected 0"
    [ -z "$left" ] || fault "$CASE: left running: $(ps -o pid=,args= -p "$(echo $left | tr ' ' ,)")"
    for pid in $left; do kill "$pid" 2>/dev/null; done
fi
stop_x

echo "$FAULTS fault(s)"
[ $FAULTS -eq 0 ]
