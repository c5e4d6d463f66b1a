# Sourced by the benchmarks that run programs on a private X server: a work
# folder, the server on the first free display, and the end of both and of
# the program measured ($child) however the script ends.
work=$(mktemp -d)
xvfb=""
child=""
# The script's own result stands: what the ends of the processes give is
# not a failure of the script.
cleanup() {
    if [ -n "$child" ]; then kill -KILL "$child" 2>/dev/null && wait "$child" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "$0: the X server did not start" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
