#!/bin/bash
# Started where no window system can be reached, the program must not claim
# success: a non-zero exit code and one line on stderr saying why.
#
#   no_display.sh <pomuriko executable> <log folder>
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <pomuriko executable> <log folder>" >&2; exit 2; }
E2E_TAG=no-display
SHOTS=$2
TOOLS=""
. "$(dirname "$0")/lib.sh"

# A fresh folder, so that nothing of an earlier run is read, and the X
# platform with no display to connect to.
make_work "$1" pomuriko
rc=0
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 30 ./pomuriko \
    >"$SHOTS/stdout.log" 2>"$SHOTS/stderr.log") || rc=$?
log "exit code $rc; stderr:"
cat "$SHOTS/stderr.log"
[ $rc -ne 0 ] && [ $rc -ne 124 ] && [ $rc -lt 128 ] || problem "exit code $rc, expected a failure code of the program's own"
lines=$(wc -l <"$SHOTS/stderr.log")
[ "$lines" -eq 1 ] || problem "stderr has $lines lines, not one"
grep -q 'display' "$SHOTS/stderr.log" || problem "stderr does not say that the display is missing"
[ ! -s "$SHOTS/stdout.log" ] || problem "something was written on stdout"
[ ! -e "$WORK/pomuriko.ini" ] || problem "a settings file was written"
finish
