# Sourced by the benchmarks that show windows: start_private_x starts Xvfb on
# the first free display, with any further options given, keeps its process
# id in $xvfb and exports DISPLAY. The caller owns $work (the server's
# display number and log go there) and ends the server.
start_private_x() {  # [Xvfb option...]
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 200); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "$0: the X server did not start" >&2; exit 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}
