#!/bin/bash
# Plays the real program from the keyboard, on a private X server with its
# key auto-repeat on: a Space held for two seconds and a held Return each
# push the play button once, keypad Enter and Space taps push it once each,
# and the presses that go on after the 30th leave the name box at "ぼく".
# Then a name typed with a character that code page 932 cannot hold, which
# the field refuses; the name box belongs to the main window; and after a new
# game, by the button or the menu, Space plays at once.
#
#   keyboard.sh <pomuriko executable> <Tools folder> <screenshot folder>
#
# Every wait has a deadline, and the trap ends every process this script
# started, also when a check fails or the test is interrupted.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <pomuriko executable> <Tools folder> <screenshot folder>" >&2
    exit 2
fi
PROGRAM=$1
TOOLS=$2
SHOTS=$3

MAIN_TITLE="ポムリコ連打で、くりを食おう！"
NAME_TITLE="名前を入れてください"
CLIENT_W=189
CLIENT_H=120

WORK=""
XVFB_PID=""
GAME_PID=""
STAGE=0
PROBLEMS=0

log() { printf '[keys %s] %s\n' "$(date +%T.%3N)" "$*"; }
problem() {
    log "FAULT: $*"
    PROBLEMS=$((PROBLEMS + 1))
}
fail() {
    log "FAIL: $*"
    shot "failure" || true
    exit 1
}

. "$(dirname "$0")/lib.sh"

cleanup() {
    local rc=$?
    trap - EXIT INT TERM
    # A key left down would repeat into whatever comes next on this server.
    [ -n "${DISPLAY:-}" ] && timeout 5 xdotool keyup space Return KP_Enter 2>/dev/null
    stop_pid "$GAME_PID"
    stop_pid "$XVFB_PID"
    if [ -n "$WORK" ] && [ -d "$WORK" ]; then
        [ -f "$WORK/pomuriko.ini" ] && cp "$WORK/pomuriko.ini" "$SHOTS/pomuriko.ini"
        rm -rf "$WORK"
    fi
    [ $rc -eq 0 ] && log "PASS (screenshots in $SHOTS)" || log "screenshots and logs in $SHOTS"
    exit $rc
}
trap cleanup EXIT
trap 'log "interrupted"; exit 1' INT TERM

for tool in Xvfb xdotool xwininfo xprop xset import iconv timeout md5sum; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
[ -d "$TOOLS" ] || fail "no Tools folder at $TOOLS"

mkdir -p "$SHOTS" || fail "cannot create $SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.log "$SHOTS"/pomuriko.ini
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-keys.XXXXXX") || fail "no temp folder"
cp -r "$TOOLS" "$WORK/Tools" && cp "$PROGRAM" "$WORK/pomuriko" || fail "cannot copy into $WORK"
INI="$WORK/pomuriko.ini"
mkdir -m 700 "$WORK/xdg"

wait_until() {  # seconds command...: until the command succeeds or the time is up
    local deadline=$((SECONDS + $1))
    shift
    while ! "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
            local rc=0
            wait "$GAME_PID" || rc=$?
            GAME_PID=""
            fail "the program ended by itself with status $rc"
        fi
        sleep 0.05
    done
}

# -displayfd: the server picks a free display itself, so parallel runs never
# collide. -noreset: a server that resets when its last client leaves (the
# xset below) refuses the game's connection for that moment.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$SHOTS/xvfb.log" &
XVFB_PID=$!
display_ready() { grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null; }
wait_until 15 display_ready || fail "Xvfb gave no display number (see xvfb.log)"
export DISPLAY=":$(head -n1 "$WORK/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/xdg"
log "Xvfb on $DISPLAY"

# The held keys below are only a test with the server's auto-repeat on.
xset r on
xset q | grep -q 'auto repeat:  on' || fail "the X server's key auto-repeat is off"

xdo() { timeout 10 xdotool "$@"; }
shot() {
    STAGE=$((STAGE + 1))
    timeout 10 import -window root "$(printf '%s/%02d-%s.png' "$SHOTS" "$STAGE" "$1")" 2>/dev/null
}
find_window() { xdo search --onlyvisible --name "^$1\$" 2>/dev/null; }
window_shown() { [ -n "$(find_window "$1")" ]; }
window_gone() { [ -z "$(find_window "$1")" ]; }
focus() { xdo windowfocus --sync "$1" >/dev/null 2>&1 || fail "cannot give the keyboard focus to window $1"; }
client_sum() {
    timeout 10 import -window root -crop "${CLIENT_W}x$CLIENT_H+$CLIENT_X+$CLIENT_Y" +repage -depth 8 rgb:- 2>/dev/null | md5sum
}
# Waits until the scene has stopped changing, so that every key sent so far
# has been handled; an open name box ends the wait too.
wait_scene_still() {
    local last now still=0 deadline=$((SECONDS + 10))
    last=$(client_sum)
    while [ $still -lt 3 ]; do
        window_shown "$NAME_TITLE" && return 0
        [ $SECONDS -ge $deadline ] && fail "the scene never came to rest"
        sleep 0.1
        now=$(client_sum)
        if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
    done
}
ini_value() {  # section key: the value in the settings file, as UTF-8
    [ -f "$INI" ] || return 0
    iconv -f CP932 -t UTF-8 "$INI" 2>/dev/null | tr -d '\r' | awk -v s="[$1]" -v k="$2" '
        /^\[/ { inside = (tolower($0) == tolower(s)); next }
        inside && index($0, "=") { key = substr($0, 1, index($0, "=") - 1)
                                   if (tolower(key) == tolower(k)) { print substr($0, index($0, "=") + 1); exit } }'
}
has_name() {  # name: some rank holds it
    local r
    for r in 1 2 3 4 5; do [ "$(ini_value $r Name)" = "$1" ] && return 0; done
    return 1
}
taps() {  # key count: the key pressed and released that many times, 60 ms apart
    local i args=()
    for ((i = 0; i < $2; i++)); do args+=("$1"); done
    xdo key --delay 60 "${args[@]}" || fail "xdotool could not send $2 x $1"
}
hold() {  # key seconds
    xdo keydown "$1" && sleep "$2" && xdo keyup "$1" || fail "xdotool could not hold $1"
}

# The finished game shows "ぽむりこぅ!" on its white ground, where the
# running game shows the scene's background; or its name box is open.
clear_label_shown() {
    [ "$(timeout 10 import -window root -crop "1x1+$((CLIENT_X + 5))+$((CLIENT_Y + 18))" +repage -depth 8 rgb:- 2>/dev/null |
        od -An -tx1 | tr -d ' \n')" = "ffffff" ]
}
finished() { window_shown "$NAME_TITLE" || clear_label_shown; }

# After every press sent so far has been handled, the game must still run.
not_finished() {  # presses stage
    wait_scene_still
    finished && fail "$2: the game ended within $1 presses (a press counted more than once)"
    shot "$1-presses"
}

# ------------------------------------------------------------- start --

(cd "$WORK" && exec ./pomuriko) >>"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 20 window_shown "$MAIN_TITLE" || fail "the main window did not appear"
MAIN=$(find_window "$MAIN_TITLE")
read -r CLIENT_X CLIENT_Y < <(timeout 10 xwininfo -id "$MAIN" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } /^ *Height:/ { h = $2 }
    END { print x, y + h - 120 }')
focus "$MAIN"
shot "start"

# ---------------------------------------- game 1: Enter, the burst --

# The play button has the focus from the start. Space, Return and keypad
# Enter each push it once a tap; a press counted twice would end the game
# before the 30th. The game must stay under 7 s to enter the table, so it
# is played without waiting for the scene in between.
taps space 10
taps Return 10
taps KP_Enter 9
sleep 0.3
finished && fail "29 taps of Space, Return and keypad Enter ended the game (a press counted more than once)"
# The 30th press, and four more hammered after it as a player does.
xdo key --delay 40 space space space space space
wait_until 10 window_shown "$NAME_TITLE" || fail "no name box after the 30th press (a press lost?)"
BOX=$(find_window "$NAME_TITLE")
sleep 1
shot "name-box-after-burst"
# The box belongs to the main window, so a window manager keeps the two together.
owner=$(xprop -id "$BOX" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
[ -n "$owner" ] && [ $((owner)) -eq $((MAIN)) ] || problem "the name box is not transient for the main window (WM_TRANSIENT_FOR: ${owner:-none})"
focus "$BOX"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "Return did not close the name box"
wait_until 5 has_name "ぼく" || problem "the presses after the 30th reached the name: no rank holds \"ぼく\""
for r in 1 2 3 4 5; do log "rank $r: \"$(ini_value $r Name)\" $(ini_value $r Time)"; done

# -------------------------- game 2: a new game by the button, a name --

focus "$MAIN"
xdo mousemove $((CLIENT_X + 144)) $((CLIENT_Y + 30)) click 1 || fail "cannot click もっと食べる？"
wait_scene_still
# Space plays at once: all 30 presses reach the play button.
taps space 30
wait_until 10 window_shown "$NAME_TITLE" ||
    fail "no name box after もっと食べる？ and 30 presses of Space (the play button without the focus?)"
BOX=$(find_window "$NAME_TITLE")
sleep 1
focus "$BOX"
# The chestnut has no place in code page 932: the field refuses it, and says so.
xdo type --delay 80 "🌰くり" || fail "cannot type the name"
sleep 0.5
shot "name-refused"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "Return did not close the name box"
wait_until 5 has_name "くり" || problem "the name was not stored as \"くり\" without the chestnut"
for r in 1 2 3 4 5; do log "rank $r: \"$(ini_value $r Name)\" $(ini_value $r Time)"; done

# ------------------------ game 3: a new game by the menu, held keys --

focus "$MAIN"
xdo key alt+f
sleep 0.5
xdo key g
wait_scene_still
before=$(client_sum)
changed() { [ "$(client_sum)" != "$before" ]; }
# Right after ファイル → 再ゲーム the play button has the focus. A Space held
# for two seconds repeats about 35 times on the server: it is one press,
# made when the key comes up. A Return held for one second is another.
hold space 2
wait_until 5 changed || problem "after ファイル → 再ゲーム Space did not press the play button"
shot "held-space"
hold Return 1
taps space 27
not_finished 29 "a held Space, a held Return and 27 taps"
taps space 1
wait_until 10 finished || problem "the 30th press after the held keys did not end the game (a press lost?)"
shot "held-keys-game-finished"
if window_shown "$NAME_TITLE"; then
    focus "$(find_window "$NAME_TITLE")"
    xdo key Escape
    wait_until 5 window_gone "$NAME_TITLE" || fail "Escape did not close the name box"
fi

# ----------------------------------------------------------------- end --

focus "$MAIN"
xdo key alt+f
sleep 0.5
xdo key x
program_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_until 10 program_ended || fail "終了(&X) did not end the program"
rc=0
wait "$GAME_PID" || rc=$?
GAME_PID=""
[ $rc -eq 0 ] || problem "the program ended with exit code $rc, not 0"
[ $PROBLEMS -eq 0 ] || { log "$PROBLEMS fault(s), see FAULT above"; exit 1; }
exit 0
