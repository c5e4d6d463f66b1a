# Shell helpers of the end-to-end scripts, sourced by each of them: the
# Linux scenarios in tests/e2e/ and the Wine ones in tests/win32/. Each script
# is one scenario; what it shares with the others lives here: the private X
# server, waits with deadlines, ending processes, screenshots, windows and
# pixels, and the settings file.
#
# A script sets E2E_TAG (the tag of its log lines) before it sources this
# file, and SHOTS (its screenshot folder) before or through
# scenario_arguments; INI and the client area's place (CLIENT_X, CLIENT_Y)
# before it uses the helpers that read them.

# The captions of the game's windows, and the size of the main window's
# client area.
. "$(dirname "${BASH_SOURCE[0]}")/captions.sh"
CLIENT_W=189
CLIENT_H=120

# Wine, for the scenarios that play the Windows build; a caller may name another.
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

WORK=""
XVFB_PID=""
GAME_PID=""
STAGE=0
PROBLEMS=0
# Set while the scenario itself ends the program, so that a wait does not take
# that end for a crash.
EXIT_ASKED=0

log() { printf '[%s %s] %s\n' "$E2E_TAG" "$(date +%T.%3N)" "$*"; }

# A fault that leaves the rest of the run meaningful is noted and the run
# goes on, so that one run shows every fault; the scenario fails at its end.
problem() {
    log "FAULT: $*"
    PROBLEMS=$((PROBLEMS + 1))
}

# A fault after which the run cannot go on.
fail() {
    log "FAIL: $*"
    shot "failure" || true
    exit 1
}

# The end of a scenario: it passes when no fault was noted on the way.
finish() {
    [ $PROBLEMS -eq 0 ] || { log "$PROBLEMS fault(s), see FAULT above"; exit 1; }
    exit 0
}

# The arguments of a scenario that plays the program with a copy of its
# Tools folder: PROGRAM, TOOLS and SHOTS.
scenario_arguments() {  # "$@"
    if [ $# -ne 3 ]; then
        echo "usage: $0 <pomuriko executable> <Tools folder> <screenshot folder>" >&2
        exit 2
    fi
    PROGRAM=$1 TOOLS=$2 SHOTS=$3
}

need_tools() {  # tool...
    local tool
    for tool; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
    done
}

stop_pid() {  # pid: TERM, a short grace, then KILL; reaps it when it is our child
    local pid=$1 i
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    kill "$pid" 2>/dev/null || true
    for i in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    # Each step may find the process gone already; a script under set -e goes on.
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 0
}

# Ends what the scenario started and removes its folder; the settings file the
# program left behind is kept beside the screenshots. A scenario that must do
# more first (release keys, end a Wine server) defines before_cleanup.
cleanup() {
    local rc=$?
    trap - EXIT INT TERM
    declare -F before_cleanup >/dev/null && before_cleanup
    stop_pid "$GAME_PID"
    stop_pid "$XVFB_PID"
    if [ -n "$WORK" ] && [ -d "$WORK" ]; then
        [ -n "${INI:-}" ] && [ -f "$INI" ] && cp "$INI" "$SHOTS/pomuriko.ini"
        rm -rf "$WORK"
    fi
    [ $rc -eq 0 ] && log "PASS (screenshots in $SHOTS)" || log "screenshots and logs in $SHOTS"
    exit $rc
}
trap cleanup EXIT
trap 'log "interrupted"; exit 1' INT TERM

# A fresh folder to play in, with the program and, unless TOOLS is empty, a
# copy of the sprites and the sound; no settings file yet.
make_work() {  # program name-of-the-copy
    mkdir -p "$SHOTS" || fail "cannot create $SHOTS"
    rm -f "$SHOTS"/*.png "$SHOTS"/*.log "$SHOTS"/pomuriko.ini
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-$E2E_TAG.XXXXXX") || fail "no temp folder"
    if [ -n "${TOOLS:-}" ]; then
        cp -r "$TOOLS" "$WORK/Tools" || fail "cannot copy $TOOLS into $WORK"
    fi
    cp "$1" "$WORK/$2" || fail "cannot copy $1 into $WORK"
    mkdir -m 700 "$WORK/xdg"
    export XDG_RUNTIME_DIR="$WORK/xdg"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A program that ends while it should be running ends the scenario at once.
fail_if_game_ended() {
    [ -n "$GAME_PID" ] && [ $EXIT_ASKED -eq 0 ] && ! kill -0 "$GAME_PID" 2>/dev/null || return 0
    local rc=0
    wait "$GAME_PID" || rc=$?
    GAME_PID=""
    [ $rc -gt 128 ] && fail "the program was killed by signal $((rc - 128))"
    fail "the program ended by itself with status $rc"
}

# Runs a command again and again until it succeeds or the seconds run out.
wait_until() {  # seconds command...
    local deadline=$((SECONDS + $1))
    shift
    while ! "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        fail_if_game_ended
        sleep 0.05
    done
}

# The one way a scenario checks that something does not happen: the command
# that says it happened is run again and again for the milliseconds given,
# and the check fails as soon as it succeeds. Nothing marks the moment at
# which a fault would have shown, so this is the only wait that always runs
# to its end.
never_within() {  # milliseconds command...
    local end=$(($(now_ms) + $1))
    shift
    while [ "$(now_ms)" -lt $end ]; do
        "$@" && return 1
        fail_if_game_ended
        sleep 0.05
    done
    ! "$@"
}

# The pause a player makes between hammering on a finished game and a
# deliberate press. The game's burst of presses ends at the first gap of a
# quarter of a second (and at the latest two seconds after the name box
# opened); a whole second keeps clear of that on a busy machine, which may
# hand the presses over late and bunched. The command names what must not
# happen meanwhile, such as the box closing on a press of the burst.
pause_after_burst() {  # command...
    never_within 1000 "$@"
}

# A private X server on a free display. -displayfd: the server picks the
# display itself and writes its number once it accepts clients, so parallel
# runs never collide. -noreset: a server that resets when its last client
# leaves refuses connections for a moment.
start_xvfb() {  # [command the server runs under, e.g. nice -n -10]
    "$@" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>"$SHOTS/xvfb.log" &
    XVFB_PID=$!
    display_ready() { grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null; }
    wait_until 15 display_ready || fail "Xvfb gave no display number (see xvfb.log)"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    unset WAYLAND_DISPLAY
    log "Xvfb on $DISPLAY"
}

xdo() { timeout 10 xdotool "$@"; }

shot() {  # name: the whole screen as it is now, numbered in the order taken
    STAGE=$((STAGE + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$SHOTS" "$STAGE" "$1")
    timeout 10 import -window root "$file" 2>/dev/null
}

pixel() {  # x y: the screen pixel as six hex digits, rrggbb
    timeout 10 import -window root -crop "1x1+$1+$2" +repage -depth 8 rgb:- 2>/dev/null | od -An -tx1 | tr -d ' \n'
}

pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

region_sum() {  # w h x y: a checksum of a part of the screen
    timeout 10 import -window root -crop "$1x$2+$3+$4" +repage -depth 8 rgb:- 2>/dev/null | md5sum
}

geometry() {  # xwininfo's choice of window: x y width height on the screen
    timeout 10 xwininfo "$@" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        END { print x, y, w, h }'
}

find_window() {  # title: the ids of the shown windows whose caption begins with it
    # The caption itself is checked on its own (check_caption), so that a
    # wrong suffix is reported as such and does not hide the window.
    xdo search --onlyvisible --name "^$1( .*)?\$" 2>/dev/null
}

check_caption() {  # window title what
    local caption
    caption=$(xdo getwindowname "$1")
    [ "$caption" = "$2" ] || problem "$3: caption is \"$caption\", not \"$2\""
}

window_shown() { [ -n "$(find_window "$1")" ]; }
window_gone() { [ -z "$(find_window "$1")" ]; }

# Without a window manager nobody hands out the keyboard focus; a window
# manager would give it to the window the player works in, so do that here.
focus() { xdo windowfocus --sync "$1" >/dev/null 2>&1 || fail "cannot give the keyboard focus to window $1"; }

# The first key whose keysym xdotool maps on the fly may be read by the old
# mapping and its character lost (seen under Wine and under Qt on a busy
# machine): one such key on a window that takes no characters, such as the
# main window, gets this behind us before a name is typed.
map_keys_on() {  # window
    focus "$1"
    xdo type "ぽ"
}

# Sends a key to a window until what it opens is there: right after a box
# closes, a window may miss its first key. Three tries of three seconds.
key_until() {  # window key command...
    local window=$1 key=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        focus "$window"
        xdo key "$key"
        wait_until 3 "$@" && return 0
    done
    return 1
}

client_sum() { region_sum "$CLIENT_W" "$CLIENT_H" "$CLIENT_X" "$CLIENT_Y"; }

# Waits until the scene has stopped changing, so that every click or key sent
# so far has been handled. A name box, which may cover part of the scene with
# its blinking caret, ends the wait too.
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

program_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# Waits up to <seconds> for the program to end and puts its exit code into
# RC, or "still running" after stopping it.
await_exit() {  # seconds
    if wait_until "$1" program_ended; then
        RC=0
        wait "$GAME_PID" || RC=$?
    else
        stop_pid "$GAME_PID"
        RC="still running"
    fi
    GAME_PID=""
}

# Ends the program through ファイル → 終了(&X), which ends it with exit code 0.
exit_through_menu() {  # stage name
    EXIT_ASKED=1
    menu "$1" f x
    await_exit 10
    EXIT_ASKED=0
    [ "$RC" != "still running" ] || fail "$1: 終了(&X) did not end the program"
    log "$1: exit code $RC"
    [ "$RC" -eq 0 ] || problem "$1: the program ended with exit code $RC, not 0"
    shot "$1"
}

# The program's shown windows, drop-down menus included (they have no title).
shown_count() { xdo search --onlyvisible --classname pomuriko 2>/dev/null | wc -l; }
shown_count_is() { [ "$(shown_count)" -eq "$1" ]; }

# Opens a menu of the main window's ($MAIN) menu bar by its mnemonic and walks
# down it: each further key waits for the drop-down it goes to.
menu() {  # what keys...
    local what=$1 open
    shift
    focus "$MAIN"
    open=$(shown_count)
    xdo key "alt+$1" || fail "$what: cannot send Alt+$1"
    shift
    while [ $# -gt 0 ]; do
        open=$((open + 1))
        wait_until 5 shown_count_is $open || fail "$what: no drop-down opened"
        [ $# -eq 1 ] && shot "$what-menu"
        xdo key "$1"
        shift
    done
}

ini_value() {  # section key: the value in the settings file (CP932 turned into UTF-8)
    [ -f "$INI" ] || return 0
    iconv -f CP932 -t UTF-8 "$INI" 2>/dev/null | tr -d '\r' | awk -v s="[$1]" -v k="$2" '
        /^\[/ { inside = (tolower($0) == tolower(s)); next }
        inside && index($0, "=") { key = substr($0, 1, index($0, "=") - 1)
                                   if (tolower(key) == tolower(k)) { print substr($0, index($0, "=") + 1); exit } }'
}

# A Wine prefix of the scenario's own in the folder given: a copy of the run's
# template ($POMURIKO_WINE_TEMPLATE, with the Japanese fonts mapped) when it
# is ready, which hard-links the system32 folder that no test writes;
# otherwise one made here.
wine_prefix() {  # folder
    "$(dirname "${BASH_SOURCE[0]}")/../win32/prefix_copy.sh" "$1"
}
