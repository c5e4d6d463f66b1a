#!/bin/sh
# Plays pomuriko.exe under Wine with the Linux end-to-end script
# (tests/e2e/play.sh): a Wine prefix of its own in a temporary folder, with
# the Japanese fonts mapped, copied from the run's template prefix when that
# is ready; its Wine server is ended and the folder removed at the end.
#
#   e2e_wine.sh <pomuriko.exe> <Tools folder> <screenshot folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-e2e-wine.XXXXXX")
cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$here/prefix_copy.sh" "$prefix"

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export POMURIKO_E2E_LAUNCHER="$WINE"
export POMURIKO_E2E_FRAMED=1
status=0
"$here/../e2e/play.sh" "$@" || status=$?
exit $status
