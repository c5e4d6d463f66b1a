#!/bin/sh
# Fills the folder given (created when missing) with a Wine prefix for one
# test: a copy of $POMURIKO_WINE_TEMPLATE when that names a finished prefix
# (making one takes half a minute), otherwise one made here. The copy
# hard-links the system32 folder, some 600 MB of Wine's own DLLs that no test
# writes, and copies everything else (registry, users' folders, Fonts).
#
#   prefix_copy.sh <folder>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
template=${POMURIKO_WINE_TEMPLATE:-}
if [ -n "$template" ] && [ -f "$template/.pomuriko-ready" ]; then
    tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$1" -xf -
    cp -al "$template/drive_c/windows/system32" "$1/drive_c/windows/"
else
    "$here/wineprefix.sh" "$1" >/dev/null 2>&1
fi
