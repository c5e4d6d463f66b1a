#!/bin/sh
# Builds the game alone, installing only what that needs (no test tools, no
# Windows cross tools), and starts it from the repository root, where ./Tools
# lives. The play preset builds into build/ as the default one does, so the
# scores beside the program are the same whichever command built it.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh play --target pomuriko
exec ./build/pomuriko
