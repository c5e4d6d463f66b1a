#!/bin/bash
# Runs a command on a private X server, with openbox managing its windows
# when asked; the server and the window manager end with the command. The X
# server is the end-to-end library's (tests/e2e/lib.sh).
#   on_xvfb.sh [--openbox] <command> [arguments...]
set -uo pipefail
openbox=""
if [ "${1:-}" = "--openbox" ]; then
    openbox=1
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--openbox] <command> [arguments...]" >&2; exit 2; }
E2E_TAG=xvfb
. "$(dirname "$0")/../e2e/lib.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-xvfb.XXXXXX") || fail "no temp folder"
SHOTS="$WORK"
WM_PID=""
before_cleanup() { stop_pid "$WM_PID"; }
start_xvfb
if [ -n "$openbox" ]; then
    need_tools openbox xprop
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    # openbox owns the screen once it has set its supporting window.
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until 10 managed || fail "openbox did not take over the screen (see openbox.log)"
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK"
status=0
"$@" || status=$?
exit $status
