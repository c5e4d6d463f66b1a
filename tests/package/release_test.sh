#!/bin/bash
# One commit released twice by scripts/release.sh, in two folders of
# different names and lengths, under two umasks and two time zones, some
# seconds apart: the two SHA256SUMS must be the same. Where they are not,
# diffoscope says where the files differ, in <output dir>. What two builds by
# one user cannot show is checked in the files themselves: the archives'
# members carry the commit's time, and the Debian package's belong to root.
# The release's Debian package passes lintian as the in-tree one does.
#
#   release_test.sh <source dir> <output dir>
#
# The commit is the tree as it is: HEAD, or, with uncommitted changes to the
# files git tracks, a commit of them that no branch names (git stash create).
# A file git does not track yet is in neither: add it first.
set -euo pipefail
SRC=$1
OUT=$2
rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-release-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

COMMIT=$(git -C "$SRC" stash create)
COMMIT=${COMMIT:-$(git -C "$SRC" rev-parse HEAD)}
EPOCH=$(git -C "$SRC" log -1 --format=%ct "$COMMIT")

release() {  # folder umask time-zone
    local name
    name=$(basename "$1")
    mkdir -p "$1/tmp"
    if ! (umask "$2" && cd "$SRC" && TMPDIR="$1/tmp" TZ="$3" ./scripts/release.sh -c "$COMMIT" "$1/out") \
        >"$OUT/$name.log" 2>&1; then
        fail "the release in $1 failed: $(tail -n 30 "$OUT/$name.log")"
    fi
    (cd "$1/out" && sha256sum --quiet -c SHA256SUMS) || fail "the files in $1 do not match their SHA256SUMS"
}
FIRST="$WORK/a"
SECOND="$WORK/the-second-release-folder"
release "$FIRST" 022 UTC
release "$SECOND" 002 Asia/Tokyo
cp "$FIRST/out/SHA256SUMS" "$OUT/SHA256SUMS"
FILES=$(awk '{ print $2 }' "$FIRST/out/SHA256SUMS")
[ "$(wc -l <<<"$FILES")" -eq 3 ] || fail "SHA256SUMS names $(echo $FILES), not the three files"

if ! cmp -s "$FIRST/out/SHA256SUMS" "$SECOND/out/SHA256SUMS"; then
    differ=""
    for file in $FILES; do
        cmp -s "$FIRST/out/$file" "$SECOND/out/$file" && continue
        differ="$differ $file"
        diffoscope --text "$OUT/$file.diffoscope.txt" "$FIRST/out/$file" "$SECOND/out/$file" >/dev/null || true
    done
    fail "two releases of one commit differ in$differ; diffoscope's account is in $OUT:
$(for file in $differ; do head -n 40 "$OUT/$file.diffoscope.txt"; done)"
fi

DEB=$(grep -o '[^ ]*\.deb$' <<<"$FILES")
ZIP=$(grep -o '[^ ]*\.zip$' <<<"$FILES")
cp "$FIRST/out/$DEB" "$FIRST/out/$ZIP" "$OUT/"
lintian --fail-on error,warning "$OUT/$DEB" >"$OUT/lintian.log" 2>&1 || fail "lintian: $(grep -E '^[EW]:' "$OUT/lintian.log")"
dpkg-deb -f "$OUT/$DEB" Depends | grep -qF 'fonts-ipafont-gothic | fonts-japanese-gothic' ||
    fail "the release's package depends on no Japanese font: $(dpkg-deb -f "$OUT/$DEB" Depends)"
STAMP=$(date -u -d "@$EPOCH" '+%F %T')
TZ=UTC dpkg-deb --fsys-tarfile "$OUT/$DEB" | tar -tv --full-time --numeric-owner >"$OUT/deb-members.log"
others=$(awk -v stamp="$STAMP" '$2 != "0/0" || $4 " " $5 != stamp' "$OUT/deb-members.log")
[ -z "$others" ] || fail "members of the package not root's or not of the commit's time ($STAMP):
$others"
TZ=UTC zipinfo -T "$OUT/$ZIP" | sed '1,2d;$d' >"$OUT/zip-members.log"
others=$(awk -v stamp="$(date -u -d "@$EPOCH" +%Y%m%d.%H%M%S)" '$7 != stamp' "$OUT/zip-members.log")
[ -z "$others" ] || fail "members of the zip not of the commit's time: $others"
grep -q ' pomuriko/LICENSE.txt$' "$OUT/zip-members.log" || fail "the zip holds no licence"
echo "PASS: commit $(git -C "$SRC" rev-parse --short "$COMMIT") released twice, the same files:"
cat "$OUT/SHA256SUMS"
