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
#   session_end.sh <pomuriko executable> <Tools folder> <log folder>
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <pomuriko executable> <Tools folder> <log folder>" >&2; exit 2; }
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS=$2
SHOTS=$3
E2E_TAG=session-end
. "$HERE/../e2e/lib.sh"
need_tools Xvfb xdotool timeout cmp

# The X platform whatever the caller set (the sanitizer run sets offscreen).
export QT_QPA_PLATFORM=xcb
make_work "$1" pomuriko

# A fresh folder for one case: the program, its Tools and the default table.
prepare() {  # case
    CASE=$1
    DIR="$WORK/cases/$2"
    mkdir -p "$DIR/xdg" && chmod 700 "$DIR/xdg"
    cp -r "$WORK/Tools" "$DIR/Tools" && cp "$WORK/pomuriko" "$DIR/pomuriko" || fail "$CASE: cannot set up $DIR"
    cp "$HERE/../support/default_table.ini" "$DIR/pomuriko.ini" && cp "$DIR/pomuriko.ini" "$DIR/before.ini" ||
        fail "$CASE: cannot write the default table"
}

# Starts the game in the case's folder; extra arguments go before it (env).
start_game() {
    EXIT_ASKED=0
    (cd "$DIR" && exec "$@" ./pomuriko) >"$DIR/out" 2>"$DIR/err" &
    GAME_PID=$!
    wait_until 20 window_shown "$MAIN_TITLE" || { problem "$CASE: the main window did not appear"; return 1; }
    MAIN=$(find_window "$MAIN_TITLE" | head -n1)
}

# Plays a rank-1 game from the keyboard (the play button has the focus from
# the start) and waits for the name box.
open_name_box() {
    focus "$MAIN"
    xdo key --delay 20 --repeat 30 space
    wait_until 20 window_shown "$NAME_TITLE" || { problem "$CASE: no name box after 30 presses"; return 1; }
}

# Waits up to 10 s for the game to end after the scenario asked it to; its
# exit code goes into RC.
ended() {
    EXIT_ASKED=1
    await_exit 10
}

file_kept() {
    cmp -s "$DIR/before.ini" "$DIR/pomuriko.ini" || problem "$CASE: the settings file changed"
    [ "$(find "$DIR" -maxdepth 1 -name '*.tmp' | wc -l)" -eq 0 ] || problem "$CASE: a temporary file was left"
}

# Qt's own notes on stderr (a missing runtime folder, say) are no concern
# here; a note of the game's own or of the toolkit giving up is.
game_lines() { grep -c -e '^pomuriko' -e 'X11' -e 'Fatal' "$DIR/err"; }

stop_x() {
    stop_pid "$XVFB_PID"
    XVFB_PID=""
}

# ---------------------------------------------------------------- signals --
start_xvfb
for signal in TERM INT HUP; do
    prepare "SIG$signal" "sig$signal"
    start_game env XDG_RUNTIME_DIR="$DIR/xdg" || continue
    kill -s "$signal" "$GAME_PID"
    ended
    log "$CASE on a running game: exit code $RC"
    [ "$RC" = 0 ] || problem "$CASE: exit code $RC, expected 0"
    file_kept
done

prepare "SIGTERM with the name box open" name-box-term
if start_game env XDG_RUNTIME_DIR="$DIR/xdg" && open_name_box; then
    kill -s TERM "$GAME_PID"
    ended
    log "$CASE: exit code $RC"
    [ "$RC" = 0 ] || problem "$CASE: exit code $RC, expected 0"
    file_kept
    [ "$(game_lines)" -eq 0 ] || problem "$CASE: stderr has $(cat "$DIR/err")"
fi
stop_x

# ------------------------------------------------------ the X server gone --
prepare "X server gone with the name box open" x-lost
start_xvfb
if start_game env XDG_RUNTIME_DIR="$DIR/xdg" && open_name_box; then
    EXIT_ASKED=1
    stop_x
    ended
    log "$CASE: exit code $RC; stderr:"
    cat "$DIR/err"
    [ "$RC" = 1 ] || problem "$CASE: exit code $RC, expected 1"
    [ "$(game_lines)" -eq 1 ] || problem "$CASE: not one line about the window system on stderr"
    grep -q '^pomuriko: ' "$DIR/err" || problem "$CASE: no line that names the program"
    file_kept
fi
stop_x

# ------------------------------------------------------ no session bus --
if ! command -v dbus-launch >/dev/null; then
    log "SKIP: no session bus: dbus-launch (dbus-x11) is not installed, so the bus it would start cannot be looked for"
    [ $PROBLEMS -eq 0 ] || finish
    exit 77
fi
prepare "no session bus" no-bus
start_xvfb
# Processes of the bus started for this display, by the DISPLAY they carry.
bus_of_display() {
    local pid
    for pid in $(pgrep -x dbus-launch) $(pgrep -x dbus-daemon); do
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
    done
}
# A bus of an earlier server with the same display number is none of ours.
earlier=" $(bus_of_display | tr '\n' ' ')"
new_bus() {
    local pid
    for pid in $(bus_of_display); do
        [[ "$earlier" == *" $pid "* ]] || echo "$pid"
    done
}
bus_started() { [ -n "$(new_bus)" ]; }
if start_game env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$DIR/xdg"; then
    # The toolkit may still be looking for the bus on a thread of its own; a
    # bus it starts shows within a second.
    wait_until 1 bus_started || true
    kill -s TERM "$GAME_PID"
    ended
    left=$(new_bus | tr '\n' ' ')
    left=${left% }
    log "$CASE: exit code $RC; left running: ${left:-nothing}"
    [ "$RC" = 0 ] || problem "$CASE: exit code $RC, expected 0"
    [ -z "$left" ] || problem "$CASE: left running: $(ps -o pid=,args= -p "$(echo $left | tr ' ' ,)")"
    for pid in $left; do kill "$pid" 2>/dev/null; done
fi
finish
