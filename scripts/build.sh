#!/bin/sh
# Installs what is missing, then configures and builds a preset (default: the
# game and every test, in ./build).
#
#   scripts/build.sh [preset] [extra build arguments]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
preset=${1:-default}
[ $# -gt 0 ] && shift
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
