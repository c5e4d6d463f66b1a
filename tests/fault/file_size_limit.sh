#!/bin/bash
# The real program under a file-size limit smaller than its settings file
# (ulimit -f 1: 1,024 bytes), on a private X server. The table has a note
# above it that makes it about 2 KB, as a player's own notes may. The limit
# is met twice:
#   - by the sound library's memory pool once the first frame is shown: the
#     game must live through it;
#   - by the write of a new background colour, once through a temporary file
#     that replaces the table and once in place (the table has a second name,
#     a hard link): the error box, and then the game goes on.
# Each time the program ends with exit code 0 when the player ends it, the
# table is byte for byte what it was, and the folder holds what it held.
#
#   file_size_limit.sh <pomuriko executable> <Tools folder> <screenshot folder>
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <pomuriko executable> <Tools folder> <screenshot folder>" >&2; exit 2; }
PROGRAM=$1
TOOLS=$2
SHOTS=$3
E2E_TAG=file-size-limit
. "$(dirname "$0")/../e2e/lib.sh"
need_tools Xvfb xdotool xwininfo import cmp
export QT_QPA_PLATFORM=xcb

make_work "$PROGRAM" pomuriko
start_xvfb

# The default table in Shift-JIS, below a note of 40 lines.
write_table() {  # file
    {
        printf '[Note]\r\n'
        for n in $(seq -w 40); do printf 'Line%s=the chestnut tree behind the school, autumn\r\n' "$n"; done
        cat "$(dirname "$0")/../support/default_table.ini"
    } >"$1"
}

listing() { (cd "$1" && ls -A | sort); }

for CASE in replaced in-place; do
    DIR="$WORK/$CASE"
    mkdir -p "$DIR" && cp "$WORK/pomuriko" "$DIR/" && cp -r "$WORK/Tools" "$DIR/" || fail "cannot set up $DIR"
    write_table "$DIR/pomuriko.ini"
    [ "$(stat -c %s "$DIR/pomuriko.ini")" -gt 1024 ] || fail "the table is not beyond the limit"
    [ "$CASE" = in-place ] && ln "$DIR/pomuriko.ini" "$DIR/second-name.ini"
    cp "$DIR/pomuriko.ini" "$WORK/$CASE-before.ini"
    before=$(listing "$DIR")

    # No sound server: the library's pool is made all the same, as the game looks for one.
    (cd "$DIR" && ulimit -f 1 && exec env PULSE_SERVER="unix:$WORK/no-sound-server" ./pomuriko) \
        >"$SHOTS/$CASE.out" 2>"$SHOTS/$CASE.err" &
    GAME_PID=$!
    wait_until 20 window_shown "$MAIN_TITLE" || fail "$CASE: the main window did not appear"
    MAIN=$(find_window "$MAIN_TITLE" | head -n 1)
    # The sound starts once the first frame is shown; the program must live
    # through that.
    if ! never_within 1500 program_ended; then
        rc=0
        wait "$GAME_PID" || rc=$?
        GAME_PID=""
        fail "$CASE: the program ended at its first frame with exit code $rc"
    fi

    menu "$CASE-background" f c a
    if wait_until 10 window_shown "$APP_TITLE"; then
        shot "$CASE-error"
        focus "$(find_window "$APP_TITLE" | head -n 1)"
        xdo key Return
        wait_until 5 window_gone "$APP_TITLE" || problem "$CASE: the error box did not close"
    else
        problem "$CASE: no error box for the write the limit stopped"
    fi

    EXIT_ASKED=1
    menu "$CASE-exit" f x
    wait_until 10 program_ended || fail "$CASE: 終了(&X) did not end the program"
    rc=0
    wait "$GAME_PID" || rc=$?
    GAME_PID=""
    EXIT_ASKED=0
    log "$CASE: exit code $rc"
    [ $rc -eq 0 ] || problem "$CASE: exit code $rc, not 0"
    cmp -s "$WORK/$CASE-before.ini" "$DIR/pomuriko.ini" ||
        problem "$CASE: the table changed ($(stat -c %s "$DIR/pomuriko.ini") bytes now)"
    after=$(listing "$DIR")
    [ "$after" = "$before" ] || problem "$CASE: the folder held \"$(echo $before)\", now \"$(echo $after)\""
    [ "$CASE" = in-place ] && { [ "$(stat -c %h "$DIR/pomuriko.ini")" -eq 2 ] || problem "$CASE: the second name is gone"; }
    [ -s "$SHOTS/$CASE.err" ] && problem "$CASE: the program wrote on stderr: $(head -c 500 "$SHOTS/$CASE.err")"
done
finish
