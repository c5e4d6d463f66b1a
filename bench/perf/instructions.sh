#!/bin/sh
# Counts the instructions that programs run from exec until they sit idle
# with their first frame on screen, under callgrind, on a private X server.
# Instruction counts do not depend on the machine's load, so two runs of the
# same program agree closely and a ratio between programs means something
# even on a busy machine.
#
#   bench/perf/instructions.sh [--runs N] name=program [name=program ...]
#
# Each program is started from the current folder (which should hold Tools/)
# N times (default 2), the programs taking turns. A program counts as idle
# once one of its windows is mapped and its CPU time has not moved for a
# second; callgrind then writes its counts, and the program is ended. The
# first program named is the one measured, the last the yardstick. Prints a
# Markdown table on stdout: every run's count, the spread between runs and
# the ratio of the medians to the yardstick's.
set -eu
# Both programs start with a session bus, as on a desktop: without one the
# bare window's D-Bus library starts a bus of its own through dbus-launch on
# its first start, and talks to it at every start, while the game keeps off a
# bus that does not exist, so the two would not start alike.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- "$0" "$@"; fi
runs=2
if [ "${1:-}" = "--runs" ]; then runs=$2; shift 2; fi
[ $# -ge 2 ] || { echo "usage: $0 [--runs N] name=program ... yardstick=program" >&2; exit 2; }

. "$(dirname "$0")/private_x.sh"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo gone; }

# Prints the instructions one start of $1 runs until it is idle.
count_once() {
    out="$work/callgrind.out"
    rm -f "$out" "$out".*
    valgrind --tool=callgrind --callgrind-out-file="$out" --dump-instr=no --dump-line=no \
        "$1" >"$work/program.log" 2>&1 </dev/null &
    child=$!
    deadline=$(( $(date +%s) + 300 ))
    until xdotool search --onlyvisible --pid "$child" >/dev/null 2>&1; do
        kill -0 "$child" 2>/dev/null || { cat "$work/program.log" >&2; echo "$0: $1 ended before its window showed" >&2; exit 1; }
        [ "$(date +%s)" -lt "$deadline" ] || { echo "$0: $1 never showed a window" >&2; exit 1; }
        sleep 0.2
    done
    still=0
    last=$(cpu_ticks "$child")
    while [ "$still" -lt 4 ]; do
        sleep 0.25
        now=$(cpu_ticks "$child")
        if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
        [ "$(date +%s)" -lt "$deadline" ] || { echo "$0: $1 never came to rest" >&2; exit 1; }
    done
    callgrind_control --dump "$child" >/dev/null 2>&1
    until [ -s "$out.1" ] && grep -q '^totals:' "$out.1"; do
        kill -0 "$child" 2>/dev/null || { echo "$0: $1 ended before its counts were written" >&2; exit 1; }
        sleep 0.1
    done
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
    child=""
    sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out.1"
}

# One warm-up start of each program fills the font and file caches.
for spec in "$@"; do count_once "${spec#*=}" >/dev/null; done

names=""
for spec in "$@"; do names="$names ${spec%%=*}"; done
for round in $(seq "$runs"); do
    # Alternate the order from round to round.
    if [ $((round % 2)) -eq 1 ]; then order="$*"; else order=$(printf '%s\n' "$@" | tac | tr '\n' ' '); fi
    for spec in $order; do
        name=${spec%%=*}
        count_once "${spec#*=}" >>"$work/counts.$name"
    done
done

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
yardstick=""
for n in $names; do yardstick=$n; done
base=$(median "$work/counts.$yardstick")
echo "| Program | instructions, each run | spread | ratio to $yardstick |"
echo "|---|---|---|---|"
for n in $names; do
    each=$(tr '\n' ' ' <"$work/counts.$n" | sed 's/ $//; s/ /, /g')
    spread=$(sort -n "$work/counts.$n" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f %%", lo ? (hi - lo) * 100 / lo : 0 }')
    ratio=$(awk -v a="$(median "$work/counts.$n")" -v b="$base" 'BEGIN { printf "%.3f", a / b }')
    echo "| $n | $each | $spread | $ratio |"
done
