#!/bin/bash
# The real program's start where the surroundings are against it, on a
# private X server, each case in a fresh folder holding the default table:
#   - SIGTERM, SIGINT and SIGHUP early in a start, while the program waits
#     for the window system that does not answer: it ends there and then,
#     with exit code 0, the table as it was, no temporary file;
#   - no file handle left for the error report (iconv cannot load its
#     module): one line on stderr instead of the report, no abort, and
#     SIGTERM still ends the game;
#   - no room for a thread (a memory limit): one line on stderr and exit code
#     1, instead of a wait for ever;
#   - started with XDG_RUNTIME_DIR unset, with a HOME that does not exist and
#     cannot be made, or both, with a private sound server to play into: not
#     a line on stdout or stderr through the start, a click and the end.
#
#   hostile_start.sh <pomuriko executable> <Tools folder> <log folder>
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <pomuriko executable> <Tools folder> <log folder>" >&2; exit 2; }
PROGRAM=$1
TOOLS=$2
SHOTS=$3
E2E_TAG=hostile-start
. "$(dirname "$0")/../e2e/lib.sh"
need_tools Xvfb xdotool xwininfo import cmp
export QT_QPA_PLATFORM=xcb

# A folder that cannot be made, not even by root.
NO_HOME=/proc/pomuriko-no-home

make_work "$PROGRAM" pomuriko
start_xvfb

# A fresh folder for one case: the program, its Tools and the default table.
prepare() {  # case
    DIR="$WORK/$1"
    mkdir -p "$DIR" && cp "$WORK/pomuriko" "$DIR/" && cp -r "$WORK/Tools" "$DIR/" || fail "cannot set up $DIR"
    cp "$(dirname "$0")/../support/default_table.ini" "$DIR/pomuriko.ini" || fail "cannot set up $DIR"
    cp "$DIR/pomuriko.ini" "$WORK/$1.before"
}

table_kept() {  # case
    cmp -s "$WORK/$1.before" "$DIR/pomuriko.ini" || problem "$1: the table changed"
    [ -z "$(find "$DIR" -maxdepth 1 -name '*.tmp')" ] || problem "$1: a temporary file was left"
}

# ----------------------------------------------------- a signal at start --
# The X server is stopped while the program starts, so that it is held where
# it connects to it (its first socket), well inside its start and before the
# window system is up, however fast or slow the machine; the signal comes
# there, and the program must end while the server still does not answer.
has_socket() { ls -l "/proc/$GAME_PID/fd" 2>/dev/null | grep -q 'socket:'; }
EXIT_ASKED=1
for signal in TERM INT HUP; do
    CASE="SIG$signal while the window system starts"
    prepare "early-$signal"
    kill -STOP "$XVFB_PID"
    (cd "$DIR" && exec ./pomuriko) >"$SHOTS/early-$signal.out" 2>"$SHOTS/early-$signal.err" &
    GAME_PID=$!
    wait_until 20 has_socket || { kill -CONT "$XVFB_PID"; fail "$CASE: the program never connected to the X server"; }
    kill -s "$signal" "$GAME_PID"
    await_exit 10
    kill -CONT "$XVFB_PID"
    log "$CASE: exit code $RC"
    [ "$RC" = 0 ] || problem "$CASE: exit code $RC, expected 0"
    table_kept "early-$signal"
done

# Runs the program in the case's folder with only the standard streams open,
# so that the limits below count the program's own files alone.
run_bare() {  # case command-before-the-program...
    local case=$1 fd
    shift
    (
        cd "$DIR" || exit 2
        for fd in $(ls /proc/self/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
        exec "$@" ./pomuriko
    ) >"$SHOTS/$case.out" 2>"$SHOTS/$case.err" &
    GAME_PID=$!
}
game_lines() { grep -c '^pomuriko: ' "$SHOTS/$1.err"; }

# The sanitizers need file handles and address space of their own to check
# memory, which the two limits below leave them without.
ldd "$WORK/pomuriko" | grep -q libasan && SANITIZED=1 || SANITIZED=0

# ------------------------------------------------ no file handle to spare --
# Nine file handles: the first sprite cannot be opened, and the report of that
# cannot convert its text either.
CASE="no file handle left"
if [ $SANITIZED = 1 ]; then
    log "$CASE: skipped, the program is built with the sanitizers"
else
    prepare no-file-handle
    run_bare no-file-handle prlimit --nofile=9:9
    wait_until 20 grep -q '^pomuriko: ' "$SHOTS/no-file-handle.err" || {
        await_exit 1
        problem "$CASE: no line of the game's on stderr, exit code $RC"
    }
    if [ -n "$GAME_PID" ]; then
        started=$(date +%s%N)
        kill -s TERM "$GAME_PID"
        await_exit 10
        log "$CASE: ended $(( ($(date +%s%N) - started) / 1000000 )) ms after SIGTERM, exit code $RC"
    fi
    [ "$RC" = 0 ] || [ "$RC" = 1 ] || problem "$CASE: exit code $RC, expected 0 or 1"
    [ "$(game_lines no-file-handle)" = 1 ] || problem "$CASE: not one line of the game's on stderr: $(cat "$SHOTS/no-file-handle.err")"
    table_kept no-file-handle
fi

# ------------------------------------------------------- no thread to start --
CASE="no room for a thread"
if [ $SANITIZED = 1 ]; then
    log "$CASE: skipped, the program is built with the sanitizers"
else
    prepare no-thread
    run_bare no-thread prlimit --as=$((100000 * 1024))
    await_exit 20
    log "$CASE: exit code $RC"
    [ "$RC" = 1 ] || problem "$CASE: exit code $RC, expected 1"
    [ "$(game_lines no-thread)" = 1 ] && [ "$(wc -l <"$SHOTS/no-thread.err")" -le 1 ] ||
        problem "$CASE: not one line on stderr: $(head -c 600 "$SHOTS/no-thread.err")"
    table_kept no-thread
fi
EXIT_ASKED=0

# ------------------------------------------------------- a quiet start --
# The sound server's socket in a folder of its own, so that the program finds
# it only through PULSE_SERVER.
SOUND="$WORK/sound"
mkdir -p "$SOUND/runtime"
if [ -x /usr/bin/pulseaudio ]; then
    env -i HOME="$SOUND" XDG_RUNTIME_DIR="$SOUND/runtime" PATH=/usr/bin:/bin \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$SHOTS/pulse.log" \
        -L "module-null-sink sink_name=quiet" -L "module-native-protocol-unix auth-anonymous=1 socket=$SOUND/native" &
    PULSE_PID=$!
    before_cleanup() { stop_pid "$PULSE_PID"; }
    wait_until 10 test -S "$SOUND/native" || fail "the private sound server did not start"
else
    log "no pulseaudio: the quiet starts go without a sound server"
fi

for CASE in no-runtime-folder no-home no-runtime-folder-and-no-home; do
    prepare "$CASE"
    case $CASE in
        no-runtime-folder) settings=(-u XDG_RUNTIME_DIR) ;;
        no-home) settings=(HOME="$NO_HOME") ;;
        *) settings=(-u XDG_RUNTIME_DIR HOME="$NO_HOME") ;;
    esac
    (cd "$DIR" && exec env "${settings[@]}" PULSE_SERVER="unix:$SOUND/native" ./pomuriko) >"$SHOTS/$CASE.out" 2>"$SHOTS/$CASE.err" &
    GAME_PID=$!
    wait_until 20 window_shown "$MAIN_TITLE" || fail "$CASE: the main window did not appear"
    main=$(find_window "$MAIN_TITLE" | head -n 1)
    # The sound comes up once the first frame is shown, and a click plays it;
    # neither says a word on the terminal (what it says is reported below).
    said_something() { [ -s "$SHOTS/$CASE.out" ] || [ -s "$SHOTS/$CASE.err" ]; }
    if never_within 1000 said_something; then
        focus "$main"
        xdo key space
        never_within 1000 said_something || true
    fi
    EXIT_ASKED=1
    kill -s TERM "$GAME_PID"
    await_exit 20
    EXIT_ASKED=0
    log "$CASE: exit code $RC"
    [ "$RC" = 0 ] || problem "$CASE: exit code $RC, expected 0"
    for stream in out err; do
        [ -s "$SHOTS/$CASE.$stream" ] && problem "$CASE: std$stream has: $(head -c 600 "$SHOTS/$CASE.$stream")"
    done
done
finish
