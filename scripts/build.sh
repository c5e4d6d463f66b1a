#!/bin/sh
# Configures (once) and builds the project into ./build.
set -eu
cd "$(dirname "$0")/.."
"$(dirname "$0")/setup.sh"
GEN=""
command -v ninja >/dev/null 2>&1 && GEN="-G Ninja"
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build $GEN -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$(nproc)" "$@"
