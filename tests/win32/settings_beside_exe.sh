#!/bin/sh
# The settings file lands beside the executable, named after it, even in a
# folder whose name holds Japanese, blanks and a dot: the path goes from
# GetModuleFileNameW through UTF-8 back to the wide file calls unharmed.
# Usage: settings_beside_exe.sh PROGRAM.exe
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-beside.XXXXXX")
trap 'rm -rf "$work"' EXIT
folder="$work/ぽむりこ v1.2"
mkdir "$folder"
cp "$1" "$folder/pomuriko.exe"
# Started from elsewhere, so that a path relative to the working folder would miss.
cd "$work"
"$here/wine-run.sh" "$folder/pomuriko.exe"
expected=$(printf '[Color]\r\nNum=3\r\n[1]\r\nName=\202\332\202\255\r\n' | od -An -c)
actual=$(od -An -c "$folder/pomuriko.ini")
if [ "$actual" != "$expected" ]; then
    echo "pomuriko.ini holds:" >&2
    od -c "$folder/pomuriko.ini" >&2
    exit 1
fi
leftover=$(ls -A "$folder" | grep -v -x -e pomuriko.exe -e pomuriko.ini || true)
[ -z "$leftover" ] || { echo "left beside the program: $leftover" >&2; exit 1; }
