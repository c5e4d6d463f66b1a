#!/bin/sh
# Times the Windows sound candidates under Wine against a private PulseAudio
# daemon with a null sink (Wine plays through PulseAudio), so that the figures
# do not depend on a sound card or on the machine's own sound server.
# Usage: bench/win32/sound.sh [CLICKS]   (after cmake --build --preset windows)
set -eu
cd "$(dirname "$0")/../.."
build=build-windows
[ -x "$build/bench/win32/sound_bench.exe" ] || { echo "build the windows preset first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-sound.XXXXXX")
pulse_pid=""
cleanup() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime" "$work/home"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --load=module-null-sink \
    --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" \
    --log-target=file:"$work/pulse.log" &
pulse_pid=$!
for _ in $(seq 50); do [ -S "$work/native" ] && break; sleep 0.1; done
[ -S "$work/native" ] || { echo "PulseAudio did not start:" >&2; cat "$work/pulse.log" >&2; exit 1; }

template="$build/wineprefix"
[ -f "$template/.pomuriko-ready" ] || tests/win32/wineprefix.sh "$template" >/dev/null
cp Tools/musha.wav "$work/musha.wav"
PULSE_SERVER="unix:$work/native" POMURIKO_WINE_TEMPLATE="$template" \
    tests/win32/wine-run.sh "$build/bench/win32/sound_bench.exe" "Z:$(echo "$work/musha.wav" | sed 's|/|\\|g')" "${1:-200}"
