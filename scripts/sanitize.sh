#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs every test there, the window tests on Qt's offscreen
# platform. Any report of either sanitizer, a leak included, fails the run.
#
#   scripts/sanitize.sh [extra ctest arguments]
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
./scripts/setup.sh

BUILD=${POMURIKO_ASAN_BUILD:-build-asan}
JOBS=${POMURIKO_JOBS:-2}
GEN=""
command -v ninja >/dev/null 2>&1 && GEN="-G Ninja"

# -O1 keeps the instrumented tests quick without losing useful stack traces.
# The benchmarks measure nothing under a sanitizer, so they are left out.
# Configured every time: test folders are found when CMake runs, and a
# folder added since the last run must not be missed.
[ -f "$BUILD/CMakeCache.txt" ] || GEN_ARG=$GEN
cmake -S . -B "$BUILD" ${GEN_ARG:-} \
    -DPOMURIKO_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS"

SUPP="$ROOT/scripts/sanitize.supp"
# halt_on_error and exitcode make every report a failed test; detect_leaks
# runs LeakSanitizer at the end of each test program.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=23:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:detect_odr_violation=1"
export LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=0:exitcode=23"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=23"
export QT_QPA_PLATFORM=offscreen
# The game's click sound goes to ALSA's null device: no sound server is
# reached and nothing is heard, yet every sound file is read and decoded.
# The sound tests start a sound server of their own.
export PULSE_SERVER=unix:/nonexistent/pomuriko-no-server
export ALSA_CONFIG_PATH="$ROOT/tests/sound/alsa-null.conf"

# The end-to-end test runs too: the real program on a private X server, with
# its exit code telling of any report. Only Qt's offscreen platform is forced
# for the others; the end-to-end test sets its own display.
cd "$BUILD"
ctest --output-on-failure -j"$JOBS" "$@"
