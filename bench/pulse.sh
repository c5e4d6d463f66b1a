# Sourced by the bench scripts: a private PulseAudio daemon with a null sink
# named "bench", as a desktop has a sound server, in $work/pulse. Sets $pulse
# to its process id for the caller's cleanup and exports PULSE_SERVER, so that
# every program the caller starts plays into it.
start_private_pulse() {
    mkdir -p "$work/pulse"
    XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse" HOME="$work/pulse" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --log-target=file:"$work/pulse.log" -L "module-null-sink sink_name=bench" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" </dev/null &
    pulse=$!
    export PULSE_SERVER="unix:$work/pulse/native"
    for _ in $(seq 200); do
        HOME="$work/pulse" pactl info >/dev/null 2>&1 && return 0
        sleep 0.05
    done
}
