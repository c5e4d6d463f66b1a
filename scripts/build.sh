#!/bin/sh
# Installs what is missing, then configures and builds a preset (default: the
# game and every test, in ./build). The play preset needs only what playing
# needs; every other preset needs the test tools too.
#
#   scripts/build.sh [preset] [extra build arguments]
set -eu
cd "$(dirname "$0")/.."
preset=${1:-default}
[ $# -gt 0 ] && shift
if [ "$preset" = play ]; then ./scripts/setup.sh play; else ./scripts/setup.sh test; fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
