#!/bin/sh
# The icon that Explorer, the taskbar and the window's caption take from
# pomuriko.exe, read out of the built exe as Windows finds it (the icon
# group MAINICON) and listed: the 16-colour 32 x 32 picture first, then an
# image in 32-bit colour for each size a Windows desktop asks for.
#
#   exe_icon.sh <pomuriko.exe>
set -eu
command -v wrestool >/dev/null && command -v icotool >/dev/null ||
    { echo "needs wrestool and icotool (icoutils, scripts/setup.sh windows)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-exe-icon.XXXXXX")
trap 'rm -rf "$work"' EXIT
wrestool --extract --type=14 --name=MAINICON "$1" --output="$work/mainicon.ico" ||
    { echo "$1 holds no icon group MAINICON" >&2; exit 1; }
icotool --list "$work/mainicon.ico" | sed 's/ --index=[0-9]*//' >"$work/listed"
{
    echo "--icon --width=32 --height=32 --bit-depth=4 --palette-size=16"
    for size in 16 20 24 32 40 48 64 256; do
        echo "--icon --width=$size --height=$size --bit-depth=32 --palette-size=0"
    done
} >"$work/expected"
if ! diff -u "$work/expected" "$work/listed"; then
    echo "MAINICON of $1 does not hold the images above (- wanted, + found)" >&2
    exit 1
fi
echo "MAINICON of $1:"
cat "$work/listed"
