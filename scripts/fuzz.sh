#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# bounded time, starting from the seed corpus and every input kept by earlier
# runs. A crash, a sanitizer report, a hang, a run out of memory or an
# allocation beyond the limit fails the script; the input that caused it is
# left in build-fuzz/artifacts/ (reproduce: build-fuzz/fuzz/<target> <file>).
#
#   scripts/fuzz.sh              each target for FUZZ_SECONDS (default 60)
#   FUZZ_SECONDS=600 scripts/fuzz.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

BUILD=build-fuzz
SECONDS_EACH=${FUZZ_SECONDS:-60}
./scripts/build.sh fuzz

mkdir -p "$BUILD/corpus/settings" "$BUILD/corpus/bitmap" "$BUILD/corpus/sound" "$BUILD/artifacts"
"$BUILD/fuzz/fuzz_seeds" "$BUILD/seeds/bitmap" "$BUILD/seeds/sound"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
# Reports name functions and lines when LLVM's symbolizer is there (package
# llvm); without it they still fail the run, with addresses only.
for symbolizer in llvm-symbolizer /usr/lib/llvm-*/bin/llvm-symbolizer; do
    if command -v "$symbolizer" >/dev/null 2>&1; then
        export ASAN_SYMBOLIZER_PATH="$(command -v "$symbolizer")"
        break
    fi
done
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every settings write syncs the file to disk; on a RAM disk that costs
# nothing, which makes the settings fuzzer a hundred times faster.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

# run <target> <malloc limit in MB> <max input length> <seed folders...>
run() {
    target=$1 limit=$2 maxlen=$3 name=$4
    shift 4
    echo "== $target: $SECONDS_EACH s"
    # The first folder collects what this run finds; the seed folders are only read.
    "$BUILD/fuzz/$target" "$BUILD/corpus/$name" "$@" \
        -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$limit" \
        -max_len="$maxlen" -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$target-" \
        2>"$BUILD/$target.log" || {
        tail -n 60 "$BUILD/$target.log" >&2
        echo "$target failed; see $BUILD/$target.log and $BUILD/artifacts/" >&2
        return 1
    }
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$BUILD/$target.log" || true
}

# The limits on one allocation: a settings file a player could have is a few
# kilobytes. A bitmap gets at most 128 pixels a byte of run-length data and
# fewer without, 4 bytes each in memory: for 16 KB of input that is 8 MB, so
# 16 MB catches any picture asked for beyond what the input's bytes can hold.
# A sound's samples take at most twice its bytes (8-bit samples widened to
# 16), 128 KB for 64 KB of input, so 4 MB catches any clip beyond them.
status=0
run fuzz_settings_file 64 8192 settings "$ROOT/fuzz/corpus/settings" || status=1
run fuzz_bitmap 16 16384 bitmap "$BUILD/seeds/bitmap" "$ROOT/fuzz/corpus/bitmap" || status=1
run fuzz_sound 4 65536 sound "$BUILD/seeds/sound" "$ROOT/fuzz/corpus/sound" || status=1
exit $status
