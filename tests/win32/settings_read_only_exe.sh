#!/bin/sh
# The exe in a folder the player may not write keeps its scores under
# %LOCALAPPDATA%\pomuriko: a ranked result entered there holds the same bytes
# as the same result entered beside an exe in a writable folder, and the
# table and colour of a file shipped beside the exe carry over.
#
# Wine honours the folder's Unix permission bits (a folder without write bits
# is one whose files Windows programs may not create), but root passes them;
# so the exe runs as root without the two capabilities that override them.
#
#   settings_read_only_exe.sh <settings_read_only_exe.exe>
set -eu
here=$(cd "$(dirname "$0")" && pwd)
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-readonly.XXXXXX")
prefix="$work/prefix"
cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$here/prefix_copy.sh" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "$(id -u)" -eq 0 ]; then
    HELD=$(command -v setpriv)
    run() { "$HELD" --bounding-set -dac_override,-dac_read_search "$WINE" "$@"; }
else
    run() { "$WINE" "$@"; }
fi

# The game beside its exe, in a folder the player may write.
mkdir "$work/writable"
cp "$1" "$work/writable/pomuriko.exe"
run "$work/writable/pomuriko.exe" >"$work/writable.log" || fail "beside the exe: $(cat "$work/writable.log")"
[ -f "$work/writable/pomuriko.ini" ] || fail "nothing written beside the exe in a writable folder"

# The same in a folder that takes no file.
mkdir "$work/closed"
cp "$1" "$work/closed/pomuriko.exe"
chmod 555 "$work/closed"
run "$work/closed/pomuriko.exe" >"$work/closed.log" || fail "in a closed folder: $(cat "$work/closed.log")"
players=$(find "$prefix/drive_c/users" -path '*/AppData/Local/pomuriko/pomuriko.ini')
[ -n "$players" ] || fail "no pomuriko.ini under the prefix's AppData/Local; the exe used $(cat "$work/closed.log")"
grep -q 'AppData\\Local\\pomuriko\\pomuriko.ini' "$work/closed.log" || fail "the exe used $(cat "$work/closed.log")"
cmp "$work/writable/pomuriko.ini" "$players" || fail "the bytes differ from the game beside the exe"
[ "$(ls -A "$work/closed")" = pomuriko.exe ] || fail "written beside the exe: $(ls -A "$work/closed")"

# A table shipped beside the exe starts the player's file.
rm -rf "$(dirname "$players")"
chmod 755 "$work/closed"
printf '[Color]\r\nNum=2\r\n' >"$work/closed/pomuriko.ini"
chmod 444 "$work/closed/pomuriko.ini"
chmod 555 "$work/closed"
run "$work/closed/pomuriko.exe" >"$work/shipped.log" || fail "with a shipped file: $(cat "$work/shipped.log")"
[ -f "$players" ] || fail "no player's file made from the shipped one"
printf '[Color]\r\nNum=2\r\n' | cmp -s - "$work/closed/pomuriko.ini" || fail "the shipped file was changed"
head -c 16 "$players" | od -c | grep -q 'N   u   m   =   2' || fail "the colour did not carry over: $(od -c "$players" | head -3)"
echo "read-only folder: the result went to $players with the bytes of a game beside the exe"
