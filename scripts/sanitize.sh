#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan and runs every test there, the window tests on Qt's offscreen
# platform. Any report of either sanitizer, a leak included, fails the run:
# the asan test preset sets the options and the suppressions, and sends the
# game's click sound to ALSA's null device, where every sound file is still
# read and decoded but nothing is heard.
#
#   scripts/sanitize.sh [extra ctest arguments]
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh asan
ctest --preset asan "$@"
