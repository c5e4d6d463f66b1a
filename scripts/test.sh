#!/bin/sh
# Builds everything and runs every test.
#
#   scripts/test.sh [extra ctest arguments]
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh default
ctest --preset default "$@"
