#!/bin/sh
# The Windows table: pomuriko.exe measured under Wine against a bare Win32
# window of the same shape built in the same tree (bench/win32), on a private
# X server with a private sound server, in a Wine prefix of its own, every
# program stripped as the zip carries it. Prints one Markdown table: the
# exe's size, start-up to the first shown scene and peak memory (the Linux
# bench_startup, which watches both programs from outside; over a round of
# clicks the yardstick is the bare window playing the game's sound through the
# same call), and the UI thread's cost of one click with the sound start and,
# in games taking turns with those, without it.
#
#   ./scripts/bench-windows.sh
#   RUNS=30 MEMORY_RUNS=5 ./scripts/bench-windows.sh   (default 15 and 3)
#   BASELINE=/path/to/an/older/pomuriko.exe ./scripts/bench-windows.sh
#       also measures another build the same way, in the same run, and
#       prints its table after the first
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-windows"
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}

cmake --preset windows >/dev/null
cmake --build "$build" -j2 --target pomuriko bench_bare_window_win32 bench_bare_window_sound_win32 bench_click_win32 >/dev/null

work=$(mktemp -d)
xvfb=""
pulse=""
cleanup() {
    WINEPREFIX="$work/prefix" "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    [ -n "$pulse" ] && kill "$pulse" 2>/dev/null && wait "$pulse" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

g++ -O2 -std=c++20 -o "$work/bench_startup" bench/perf/startup.cpp -lX11
"$root/tests/win32/wineprefix.sh" "$work/prefix" >/dev/null 2>&1
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

mkdir "$work/run"
# Every program runs stripped, as the player's zip carries the game: Wine
# reads a PE file's debug sections into memory with the rest of the image,
# 6 MiB and more at start-up that no player's copy has.
for exe in "$build/pomuriko.exe" "$build/bench/win32/bench_bare_window_win32.exe" \
    "$build/bench/win32/bench_bare_window_sound_win32.exe" "$build/bench/win32/bench_click_win32.exe"; do
    x86_64-w64-mingw32-strip -o "$work/run/$(basename "$exe")" "$exe"
done
cp -r "$root/Tools" "$work/run/Tools"
# bench_startup starts a program by its path; these keep the process id
# through Wine's start, so its memory is read from the right process.
[ -n "${BASELINE:-}" ] && x86_64-w64-mingw32-strip -o "$work/run/baseline.exe" "$BASELINE"
for exe in pomuriko ${BASELINE:+baseline} bench_bare_window_win32 bench_bare_window_sound_win32; do
    printf '#!/bin/sh\nexec "%s" "./%s.exe"\n' "$WINE" "$exe" >"$work/run/$exe.sh"
    chmod +x "$work/run/$exe.sh"
done

. "$root/bench/x_server.sh"
start_private_x -br
# A sound device, as a player has: a private PulseAudio daemon with a null
# sink, which Wine's audio driver plays into. Without one, every sound start
# sent Wine's driver looking for a device that is not there.
. "$root/bench/pulse.sh"
start_private_pulse
# The prefix's server stays up between the starts, as on a Windows machine
# whose system is running before the game starts.
"$WINESERVER" -p

load=$(cut -d' ' -f1-3 /proc/loadavg)
"$work/bench_startup" --runs "${RUNS:-15}" --memory-runs "${MEMORY_RUNS:-3}" --clicks 29 --dir "$work/run" --goals 1.05,1.05,1.1 \
    "pomuriko=./pomuriko.sh" "bare window=./bench_bare_window_win32.sh" \
    "bare window with sound=./bench_bare_window_sound_win32.sh" \
    >"$work/startup.md" 2>"$work/startup.log" </dev/null ||
    { cat "$work/startup.log" >&2; exit 1; }
if [ -n "${BASELINE:-}" ]; then
    "$work/bench_startup" --runs "${RUNS:-15}" --memory-runs "${MEMORY_RUNS:-3}" --clicks 29 --dir "$work/run" --goals 1.05,1.05,1.1 \
        "baseline=./baseline.sh" "bare window=./bench_bare_window_win32.sh" \
        "bare window with sound=./bench_bare_window_sound_win32.sh" \
        >"$work/baseline.md" 2>>"$work/startup.log" </dev/null ||
        { cat "$work/startup.log" >&2; exit 1; }
fi
clicks=$(cd "$work/run" && "$WINE" ./bench_click_win32.exe 2>/dev/null | tr -d '\r')
click=$(echo "$clicks" | sed -n 's/^with sound: //p')
floor=$(echo "$clicks" | sed -n 's/^without: //p')
alone=$(echo "$clicks" | sed -n 's/^sound start alone: //p')
p99() { echo "$1" | sed -n 's/.*p99_us \([0-9.]*\).*/\1/p'; }
sound_share=$(awk -v a="$(p99 "$click")" -v b="$(p99 "$floor")" 'BEGIN { printf "%.1f", a - b }')
sound_met=$(awk -v d="$sound_share" 'BEGIN { print (d <= 50 ? "yes" : "**no**") }')

size() { stat -c %s "$1"; }
stripped() { x86_64-w64-mingw32-strip -o "$work/s.exe" "$1" && size "$work/s.exe"; }
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Machine: $(nproc) CPUs, $cpu, $(uname -sr), $("$WINE" --version); load average before the run: $load"
echo
echo "| Figure | pomuriko.exe | bare window | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
echo "| Size of the exe, bytes, stripped (as built, with debug information) | $(stripped "$build/pomuriko.exe") ($(size "$build/pomuriko.exe")) | $(stripped "$build/bench/win32/bench_bare_window_win32.exe") | | | |"
cat "$work/startup.md"
echo "| One click on the UI thread, \`click_count\` and \`DrawScene\`, µs, with the sound start ($click) and without it, in games taking turns ($floor); the sound start alone: $alone | p99 $(p99 "$click") | p99 $(p99 "$floor") (no sound) | +$sound_share µs | ≤ +50 µs | $sound_met |"
if [ -n "${BASELINE:-}" ]; then
    echo
    echo "Baseline, $BASELINE, in the same run:"
    echo
    echo "| Figure | baseline | bare window | ratio | goal | met |"
    echo "|---|---|---|---|---|---|"
    echo "| Size of the exe, bytes, stripped (as built) | $(stripped "$BASELINE") ($(size "$BASELINE")) | $(stripped "$build/bench/win32/bench_bare_window_win32.exe") | | | |"
    cat "$work/baseline.md"
fi
