#!/bin/sh
# Runs one Windows program under Wine in a Wine prefix of its own, in a fresh
# temporary folder, so that nothing depends on the machine's own prefix or on
# another test running beside it (tests/win32/prefix_copy.sh).
# The prefix's Wine server is ended and the folder removed when the program
# ends; the program's exit code is this script's.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-wine.XXXXXX")
cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

"$here/prefix_copy.sh" "$prefix"

export WINEPREFIX="$prefix"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
status=0
"$WINE" "$@" || status=$?
exit $status
