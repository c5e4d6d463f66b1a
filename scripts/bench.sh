#!/bin/sh
# Measures the game against a bare Qt window of the same size and prints one
# Markdown table: start-up to the first shown scene and peak memory (both
# programs started in turn on a private X server), the UI thread's time for
# one click, the scene drawing alone, and the time from a click to its sound
# with the wake-ups of an idle game. The sound goes to a private PulseAudio
# daemon with a null sink, whose monitor is recorded.
#
#   ./scripts/bench.sh                 builds the bench preset into ./build-bench
#   RUNS=60 MEMORY_RUNS=10 ./scripts/bench.sh   more starts of each program (default 30 and 5)
#   BASELINE=/path/to/pomuriko ./scripts/bench.sh   also measures another build of
#                                      the game in the same run (an older one, say)
#   KEEP=1 ./scripts/bench.sh          keeps the folder with every start's figures and the logs
#   DISK_ONLY=1 ./scripts/bench.sh     only the disk work of one game (scripts/bench_disk.sh)
#   DISK_BEFORE=<program> ./scripts/bench.sh   that figure also for bench_score_disk of another build
#
# After the table of the window, a second table gives the disk work of one
# game that enters the score table.
set -eu
cd "$(dirname "$0")/.."
# Both programs start with a session bus, as on a desktop: without one the
# bare window's D-Bus library starts a bus of its own through dbus-launch on
# its first start, and talks to it at every start, while the game keeps off a
# bus that does not exist, so the two would not start alike.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- "$0" "$@"; fi
root=$(pwd)
targets="pomuriko bench_bare_window bench_startup bench_perf bench_score_disk bench_sound_latency"
build="$root/build-bench"
if [ -n "${DISK_ONLY:-}" ]; then
    "$root/scripts/build.sh" bench --target bench_score_disk >/dev/null
    exec "$root/scripts/bench_disk.sh" "$build/bench/scores/bench_score_disk" ${DISK_BEFORE:-}
fi
log=$(mktemp)
if ! "$root/scripts/build.sh" bench --target $targets >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
for t in bench/perf/bench_startup bench/perf/bench_perf bench/perf/bench_sound_latency; do
    if [ ! -x "$build/$t" ]; then
        echo "bench.sh: $build/$t was not built (is Google Benchmark, libx11-dev or libxtst-dev missing?)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb=""
pulse=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    [ -n "$pulse" ] && kill "$pulse" 2>/dev/null && wait "$pulse" 2>/dev/null
    [ -n "${KEEP:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Both programs start from one folder that holds Tools/ and no settings file,
# as a player's copy does; their settings files land there, not in the build.
cp "$build/pomuriko" "$build/bench/perf/bench_bare_window" "$work/"
[ -n "${BASELINE:-}" ] && cp "$BASELINE" "$work/baseline"
ln -s "$root/Tools" "$work/Tools"

# A private sound server with a null sink, as a desktop has one: every program
# measured here plays into it, and the latency figure records its monitor.
. "$root/bench/pulse.sh"
start_private_pulse

# A private X server on the first free display, with a black root window so
# that an unpainted window cannot pass for the silver first scene.
. "$root/bench/x_server.sh"
start_private_x -br
display=$DISPLAY

load=$(cut -d' ' -f1-3 /proc/loadavg)
DISPLAY="$display" "$build/bench/perf/bench_startup" --runs "${RUNS:-30}" --memory-runs "${MEMORY_RUNS:-5}" --clicks 29 --dir "$work" \
    "pomuriko=./pomuriko" "bare window=./bench_bare_window" \
    >"$work/startup.md" 2>"$work/startup.log" </dev/null ||
    { cat "$work/startup.log" >&2; exit 1; }
: >"$work/baseline.md"
if [ -n "${BASELINE:-}" ]; then
    DISPLAY="$display" "$build/bench/perf/bench_startup" --runs "${RUNS:-30}" --memory-runs "${MEMORY_RUNS:-5}" --clicks 29 --dir "$work" \
        "baseline=./baseline" "bare window=./bench_bare_window" \
        >"$work/baseline.md" 2>"$work/baseline.log" </dev/null ||
        { cat "$work/baseline.log" >&2; exit 1; }
fi
DISPLAY="$display" HOME="$work/pulse" "$build/bench/perf/bench_sound_latency" --dir "$work" --monitor bench.monitor \
    "pomuriko=./pomuriko" ${BASELINE:+"baseline=./baseline"} "bare window=./bench_bare_window" \
    >"$work/latency.md" 2>"$work/latency.log" </dev/null ||
    { cat "$work/latency.log" >&2; exit 1; }
# Under Qt's offscreen platform; the benchmark is handed the source tree's Tools/.
QT_QPA_PLATFORM=offscreen "$build/bench/perf/bench_perf" --perf_table="$work/click.md" \
    >"$work/click.log" 2>&1 || { cat "$work/click.log" >&2; exit 1; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Machine: $(nproc) CPUs, $cpu, $(uname -sr); load average before the run: $load"
echo
echo "| Figure | pomuriko | bare window | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
cat "$work/startup.md" "$work/click.md" "$work/latency.md"
if [ -n "${BASELINE:-}" ]; then
    echo
    echo "Baseline, $BASELINE, in the same run:"
    echo
    echo "| Figure | baseline | bare window | ratio | goal | met |"
    echo "|---|---|---|---|---|---|"
    cat "$work/baseline.md"
fi
echo
"$root/scripts/bench_disk.sh" "$build/bench/scores/bench_score_disk" ${DISK_BEFORE:-}
