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

. "$(dirname "$0")/../x_server.sh"
start_private_x
