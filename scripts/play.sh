#!/bin/sh
# Builds the game and starts it from the repository root, where ./Tools lives.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh default --target pomuriko
exec ./build/pomuriko
