#!/bin/sh
# Builds the three files of a release from one commit, all of the project's
# version: the Debian package, the Windows zip and the Windows Installer
# package, with SHA256SUMS beside them (docs/releasing.md).
#
#   scripts/release.sh [output folder]                HEAD
#   scripts/release.sh -c <commit> [output folder]    another commit
#
# (default output folder: build-release/<version>). The files come from a
# copy of the commit (git archive) built in a fresh folder without the tests,
# so nothing uncommitted and nothing of an older build gets into them; when
# the release is HEAD, a tree with uncommitted changes is refused, since the
# files would not be what it shows. One commit gives the same files, byte for
# byte, wherever and whenever it is built: every time in them is the
# commit's (SOURCE_DATE_EPOCH), no build folder is named in them, and the
# installer's package code follows from the version and the commit.
set -eu
cd "$(dirname "$0")/.."
commit=""
if [ "${1:-}" = -c ]; then
    [ $# -ge 2 ] || { echo "usage: $0 [-c commit] [output folder]" >&2; exit 2; }
    commit=$2
    shift 2
elif [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: the tree has uncommitted changes; a release is built from HEAD" >&2
    exit 1
fi
commit=$(git rev-parse --verify "${commit:-HEAD}^{commit}")
./scripts/setup.sh windows
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
# CPack gives the parts of the Debian package (debian-binary and the two
# tar files in it) the modes that the releaser's umask leaves.
umask 022
stage=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-release.XXXXXX")
trap 'rm -rf "$stage"' EXIT
git archive "$commit" | tar -x -C "$stage"
(
    cd "$stage"
    cmake --preset default -DBUILD_TESTING=OFF >/dev/null
    cmake --build --preset default
    cpack --preset deb -B "$stage/out" >/dev/null
    cmake --preset windows -DBUILD_TESTING=OFF -DPOMURIKO_SOURCE_COMMIT="$commit" >/dev/null
    cmake --build --preset windows --target all msi
    cpack --preset windows -B "$stage/out" >/dev/null
)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$stage/build/CMakeCache.txt")
deb=pomuriko_${version}_$(dpkg --print-architecture).deb
zip=pomuriko-$version-windows.zip
msi=pomuriko-$version.msi
out=${1:-build-release/$version}
mkdir -p "$out"
cp "$stage/out/$deb" "$stage/out/$zip" "$stage/build-windows/$msi" "$out/"
(cd "$out" && sha256sum "$deb" "$zip" "$msi" >SHA256SUMS)
echo "Release $version from $(git rev-parse --short "$commit") in $out:"
(cd "$out" && ls -l "$deb" "$zip" "$msi" SHA256SUMS)
