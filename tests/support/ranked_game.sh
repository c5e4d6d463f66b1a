# Shell helpers of the tests that play one ranked game of the real program on
# a private X server without a window manager, sourced by them. The caller
# sets WORK, a folder removed at the end, and FAILURE_SHOT, where a failure's
# screenshot goes, after it sources this file (the end-to-end helpers below
# start from an empty WORK), and may define before_cleanup; GAME_PID and
# XVFB_PID are ended at the end.
E2E_TAG=${E2E_TAG:-ranked}
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

cleanup() {
    stop_pid "$GAME_PID" || true
    if declare -F before_cleanup >/dev/null; then before_cleanup; fi
    stop_pid "$XVFB_PID" || true
    chmod -R u+w "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$FAILURE_SHOT" 2>/dev/null
    exit 1
}

MAIN_TITLE="ポムリコ連打で、くりを食おう！"
NAME_TITLE="名前を入れてください"
ERROR_TITLE="ぽむりこ"

wait_for() {  # tenths of a second, command...
    local tries=$1
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.1
    done
}

# An X server that picks a free display itself (-displayfd) and does not
# reset when its last client leaves. Sets DISPLAY and XVFB_PID.
start_x_server() {  # log file
    local number
    exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp -noreset 2>"$1" & echo "PID $!")
    read -r -u 3 _ XVFB_PID
    read -r -t 15 -u 3 number || fail "Xvfb did not start"
    exec 3<&-
    export DISPLAY=":$number"
}

find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(find_window "$1")" ]; }
window_gone() { [ -z "$(find_window "$1")" ]; }

# Thirty clicks on ぽむりこ！ and the name typed into the box that follows.
# Under Wine the window's frame and menu bar lie inside its X window: the
# same frame left, right and below the 189 x 120 scene, the rest above it.
play_ranked_game() {  # name
    local main box border
    main=$(find_window "$MAIN_TITLE")
    [ -n "$main" ] || fail "no main window"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    border=$(((WIDTH - 189) / 2))
    xdotool mousemove $((X + border + 136)) $((Y + HEIGHT - border - 120 + 84))
    for _ in $(seq 30); do
        xdotool mousedown 1 mouseup 1
        sleep 0.12
    done
    wait_for 100 window_shown "$NAME_TITLE" || fail "no name box after 30 clicks"
    box=$(find_window "$NAME_TITLE")
    # Qt types into the focused window, Wine into the one under the pointer.
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 40 "$1"
    xdotool key Return
    wait_for 50 window_gone "$NAME_TITLE" || fail "the name box did not close"
}

# The row of |name| in a settings file (code page 932).
has_row() {  # file name
    [ -f "$1" ] && iconv -f CP932 -t UTF-8 "$1" | tr -d '\r' | grep -qx "Name=$2"
}
