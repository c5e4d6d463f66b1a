#!/bin/sh
# Builds the three files of a release from the committed tree, all of the
# project's version: the Debian package, the Windows zip and the Windows
# Installer package, with SHA256SUMS beside them (docs/releasing.md).
#
#   scripts/release.sh [output folder]      (default: build-release/<version>)
#
# The files come from a copy of HEAD (git archive) built in a fresh folder
# without the tests, so nothing uncommitted and nothing of an older build
# gets into them; a tree with uncommitted changes is refused.
set -eu
cd "$(dirname "$0")/.."
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: the tree has uncommitted changes; a release is built from HEAD" >&2
    exit 1
fi
./scripts/setup.sh
stage=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-release.XXXXXX")
trap 'rm -rf "$stage"' EXIT
git archive HEAD | tar -x -C "$stage"
(
    cd "$stage"
    cmake --preset default -DBUILD_TESTING=OFF >/dev/null
    cmake --build --preset default
    cpack --preset deb -B "$stage/out" >/dev/null
    cmake --preset windows -DBUILD_TESTING=OFF >/dev/null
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
echo "Release $version from $(git rev-parse --short HEAD) in $out:"
(cd "$out" && ls -l "$deb" "$zip" "$msi" SHA256SUMS)
