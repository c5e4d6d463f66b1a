#!/bin/bash
# Started where no window system can be reached, the program must not claim
# success: a non-zero exit code and one line on stderr saying why.
#
#   no_display.sh <pomuriko executable>
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <pomuriko executable>" >&2; exit 2; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-nodisplay.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT

rc=0
# The X platform with no display to connect to; the program's folder is a
# fresh one, so that nothing of an earlier run is read.
cp "$1" "$WORK/pomuriko" || exit 1
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK" \
    timeout 30 ./pomuriko >"$WORK/out" 2>"$WORK/err") || rc=$?
echo "exit code $rc; stderr:"
cat "$WORK/err"
faults=0
[ $rc -ne 0 ] && [ $rc -ne 124 ] && [ $rc -lt 128 ] || { echo "FAULT: exit code $rc, expected a failure code of the program's own"; faults=1; }
[ "$(wc -l <"$WORK/err")" -eq 1 ] || { echo "FAULT: stderr has $(wc -l <"$WORK/err") lines, not one"; faults=1; }
grep -q 'display' "$WORK/err" || { echo "FAULT: stderr does not say that the display is missing"; faults=1; }
[ ! -s "$WORK/out" ] || { echo "FAULT: something was written on stdout"; faults=1; }
[ ! -e "$WORK/pomuriko.ini" ] || { echo "FAULT: a settings file was written"; faults=1; }
exit $faults
