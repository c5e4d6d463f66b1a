#!/bin/sh
# Cross-builds for Windows into ./build-windows and runs its tests under Wine,
# each test program in a Wine prefix of its own (tests/win32/wine-run.sh).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows "$@"
