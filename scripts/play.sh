#!/bin/sh
# Builds the game alone, installing only what that needs (no test tools, no
# Windows cross tools), and starts it from the repository root, where ./Tools
# lives.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh play --target pomuriko
exec ./build-play/pomuriko
