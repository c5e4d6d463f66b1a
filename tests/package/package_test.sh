#!/bin/bash
# The Debian package as a player gets it: built with CPack, checked by
# lintian, unpacked with dpkg-deb into a temporary root, its launcher entry
# and AppStream file validated, then started through its launcher as nobody
# (who may not write the program's folder) with a fresh HOME on a private X
# server. A ranked game must land in $XDG_DATA_HOME/pomuriko/pomuriko.ini,
# with nothing written beside the program.
#
#   package_test.sh <build dir> <version> <output dir>
set -euo pipefail
BUILD=$1
VERSION=$2
OUT=$3
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.log
E2E_TAG=package
SHOTS=$OUT
. "$HERE/../support/ranked_game.sh"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-package.XXXXXX")
# Not run as root, the unpacked program's folder is closed to its owner too.
before_cleanup() { chmod -R u+w "$WORK" 2>/dev/null || true; }

# ------------------------------------------------------------ the package --

chmod 755 "$WORK"
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$OUT/cpack.log" 2>&1 || fail "cpack failed (cpack.log)"
DEB="$WORK/package/pomuriko_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || fail "no $(basename "$DEB"): $(ls "$WORK/package")"
dpkg-deb -c "$DEB" >"$OUT/contents.log"
# Each warning left is named in the README; none is left today.
lintian --fail-on error,warning "$DEB" >"$OUT/lintian.log" 2>&1 || fail "lintian: $(grep -E '^[EW]:' "$OUT/lintian.log")"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
grep -q libqt6widgets6 <<<"$DEPENDS" || fail "the dependencies name no Qt: $DEPENDS"
# Without a Japanese font every caption would be empty boxes.
grep -qF 'fonts-ipafont-gothic | fonts-japanese-gothic' <<<"$DEPENDS" || fail "the dependencies name no Japanese font: $DEPENDS"

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
ENTRY="$ROOT/usr/share/applications/pomuriko.desktop"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejects the entry"
grep -qx 'Exec="/usr/lib/pomuriko/pomuriko"' "$ENTRY" || fail "the entry starts $(grep ^Exec= "$ENTRY")"
grep -qx 'Path=/usr/lib/pomuriko' "$ENTRY" || fail "the entry runs in $(grep ^Path= "$ENTRY")"
METAINFO=$(ls "$ROOT"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$METAINFO" >"$OUT/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$OUT/appstream.log")"
grep -q '<summary xml:lang="ja">' "$METAINFO" || fail "no Japanese summary"
grep -q '<project_license>MIT</project_license>' "$METAINFO" || fail "the AppStream file names no MIT licence"
# The package's history and dates are this version's: the changelog, the
# AppStream file's newest release and the man page's date agree.
DOC="$ROOT/usr/share/doc/pomuriko"
zcat "$DOC/changelog.gz" >"$WORK/changelog"
CHANGED=$(dpkg-parsechangelog -l "$WORK/changelog" -S Version)
DATE=$(date -u -d "@$(dpkg-parsechangelog -l "$WORK/changelog" -S Timestamp)" +%F)
[ "$CHANGED" = "$VERSION" ] || fail "the changelog is headed $CHANGED, the package is $VERSION"
NEWEST=$(grep -m 1 -o '<release [^>]*' "$METAINFO")
[ "$NEWEST" = "<release version=\"$VERSION\" date=\"$DATE\"" ] ||
    fail "the AppStream file's newest release is $NEWEST, the changelog's is $VERSION of $DATE"
MAN_DATE=$(zcat "$ROOT/usr/share/man/man6/pomuriko.6.gz" | awk 'NR == 1 { print $4 }')
[ "$MAN_DATE" = "$DATE" ] || fail "the man page is dated $MAN_DATE, the release $DATE"
grep -qx 'License: MIT' "$DOC/copyright" || fail "the copyright file names no MIT licence"
for size in 16 32 64 128 256; do
    icon="$ROOT/usr/share/icons/hicolor/${size}x$size/apps/pomuriko.png"
    [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no $size px icon"
done
PROGRAM_DIR="$ROOT/usr/lib/pomuriko"
BEFORE=$(cd "$PROGRAM_DIR" && find . | sort)

# ------------------------------------------------------------- the player --

# Root writes anywhere, so the player is nobody, to whom the unpacked package
# belongs no more than an installed one does. Not run as root, the program's
# folder is closed by its permission bits instead.
if [ "$(id -u)" -eq 0 ]; then
    AS_PLAYER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    PLAYER=65534:65534
else
    AS_PLAYER=()
    PLAYER=$(id -u):$(id -g)
    chmod -R a-w "$ROOT/usr/lib"
fi
PLAYER_HOME="$WORK/home"
DATA="$PLAYER_HOME/data"
mkdir -m 700 "$PLAYER_HOME" "$WORK/run"
chown "$PLAYER" "$PLAYER_HOME" "$WORK/run"
INI="$DATA/pomuriko/pomuriko.ini"

start_xvfb

(cd / && exec "${AS_PLAYER[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$PLAYER_HOME" XDG_DATA_HOME="$DATA" \
    XDG_RUNTIME_DIR="$WORK/run" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
    PULSE_SERVER=unix:/nonexistent/pomuriko-no-server ALSA_CONFIG_PATH="$HERE/../sound/alsa-null.conf" \
    "$ROOT/usr/games/pomuriko") >"$OUT/pomuriko.log" 2>&1 &
GAME_PID=$!

wait_until 30 window_shown "$MAIN_TITLE" || fail "the main window did not open ($(cat "$OUT/pomuriko.log"))"
MAIN=$(find_window "$MAIN_TITLE" | head -n 1)
# An error report at the start comes before the main window, which waits
# behind it until it is answered.
window_gone "$ERROR_TITLE" || fail "an error report opened: $(cat "$OUT/pomuriko.log")"
import -window root "$OUT/started.png"

play_ranked_game packaged
wait_until 5 has_row "$INI" packaged || fail "no row in $INI: $(ls -lR "$PLAYER_HOME")"
import -window root "$OUT/ranked.png"
window_gone "$ERROR_TITLE" || fail "an error report opened after the game"
grep -q '^\[Check\]' "$INI" || fail "no check value beside the table"
[ "$(stat -c %u "$INI")" = "${PLAYER%%:*}" ] || fail "the player's file belongs to $(stat -c %U "$INI")"

EXIT_ASKED=1
menu "exit" f x
await_exit 5
[ "$RC" = 0 ] || fail "the game did not end on 終了 with exit code 0: $RC"
[ "$(cd "$PROGRAM_DIR" && find . | sort)" = "$BEFORE" ] || fail "written beside the program: $(cd "$PROGRAM_DIR" && find . | sort)"
log "package $(basename "$DEB") ($(stat -c %s "$DEB") bytes) installs, validates and keeps the player's score in $INI"
finish
