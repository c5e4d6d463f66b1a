#!/bin/sh
# Runs one Windows program under Wine in a Wine prefix of its own, in a fresh
# temporary folder, so that nothing depends on the machine's own prefix or on
# another test running beside it. The prefix is a copy of
# $POMURIKO_WINE_TEMPLATE when that names a finished prefix (making one takes
# half a minute); otherwise one is made here. The copy hard-links the system32
# folder, some 600 MB of Wine's own DLLs that no test writes, and copies
# everything else (registry, users' folders, Fonts).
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

template=${POMURIKO_WINE_TEMPLATE:-}
if [ -n "$template" ] && [ -f "$template/.pomuriko-ready" ]; then
    tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$prefix" -xf -
    cp -al "$template/drive_c/windows/system32" "$prefix/drive_c/windows/"
else
    "$here/wineprefix.sh" "$prefix" >/dev/null
fi

export WINEPREFIX="$prefix"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
status=0
"$WINE" "$@" || status=$?
exit $status
