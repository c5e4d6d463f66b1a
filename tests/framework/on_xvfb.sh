#!/bin/sh
# Runs a command on a private X server, with openbox managing its windows
# when asked; the server and the window manager end with the command.
#   on_xvfb.sh [--openbox] <command> [arguments...]
set -eu
openbox=""
if [ "${1:-}" = "--openbox" ]; then
    openbox=1
    shift
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-xvfb.XXXXXX")
xvfb=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# -displayfd: the server picks a free display and writes its number once it
# accepts clients, so that two runs on one machine never collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 150); do grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break; sleep 0.1; done
grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
if [ -n "$openbox" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    # openbox owns the screen once it has set its supporting window.
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
status=0
"$@" || status=$?
exit $status
