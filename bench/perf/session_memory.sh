#!/bin/bash
# Plays a session the way a player does, on a private X server with no window
# manager, and prints how much memory the program holds at each checkpoint:
# its private memory (USS: the private clean and dirty pages of
# /proc/PID/smaps_rollup), the anonymous part of it (the heap and the
# threads' stacks, which no other process can share, so that it does not move
# when other programs start or end) and its resident set (RSS), in KiB.
#
#   bench/perf/session_memory.sh [--games N,N...] [--boxes N,N...] program
#
# Games are 30 clicks of xdotool on the play button, the name box closed with
# Escape when it comes, and the next game started by the restart button; the
# figures are printed after each number of games listed. Boxes are the score
# box opened from the menu bar and closed with Enter, after the games. A
# program without a name box (the bare window) is clicked alike. The program
# starts from the current folder, which should hold Tools/.
set -eu
# The captions of the windows it waits for.
. "$(dirname "$0")/../../tests/e2e/captions.sh"
games="" boxes=""
while [ $# -gt 1 ]; do
    case $1 in
        --games) games=$2; shift 2 ;;
        --boxes) boxes=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || { echo "usage: $0 [--games N,N...] [--boxes N,N...] program" >&2; exit 2; }
program=$1

. "$(dirname "$0")/private_x.sh"

# The program's settings file goes beside a copy of it, not beside the build.
cp "$program" "$work/program"
ln -s "$(pwd)/Tools" "$work/Tools"
(cd "$work" && exec ./program) >"$work/program.log" 2>&1 </dev/null &
child=$!

shown() { xdotool search --all --onlyvisible --pid "$child" --name "^$1" 2>/dev/null | head -n 1; }
wait_for() {  # title: waits until a window of the program with that caption shows
    for _ in $(seq 200); do
        [ -n "$(shown "$1")" ] && return 0
        sleep 0.05
    done
    echo "$0: no window \"$1\"" >&2
    exit 1
}
wait_gone() {
    for _ in $(seq 200); do [ -z "$(shown "$1")" ] && return 0; sleep 0.05; done
    echo "$0: window \"$1\" stayed" >&2
    exit 1
}
for _ in $(seq 200); do
    main=$(xdotool search --onlyvisible --pid "$child" 2>/dev/null | head -n 1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || { echo "$0: $program showed no window" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_height=$((HEIGHT - 120))
play_x=$((X + 136)) play_y=$((Y + menu_height + 84))
restart_x=$((X + 144)) restart_y=$((Y + menu_height + 30))

memory() {  # what: one line of figures
    awk -v what="$1" '/^Rss:/ { rss = $2 } /^Private_(Clean|Dirty):/ { uss += $2 } /^Anonymous:/ { anon = $2 }
        END { printf "| %s | %d | %d | %d |\n", what, uss, anon, rss }' "/proc/$child/smaps_rollup"
}

echo "| after | USS, KiB | anonymous, KiB | RSS, KiB |"
echo "|---|---|---|---|"
memory "start"
played=0
for target in ${games//,/ }; do
    while [ "$played" -lt "$target" ]; do
        xdotool mousemove "$play_x" "$play_y" click --repeat 30 --delay 10 1
        sleep 0.2
        if [ -n "$(shown "$NAME_TITLE")" ]; then
            xdotool key Escape
            wait_gone "$NAME_TITLE"
        fi
        xdotool mousemove "$restart_x" "$restart_y" click 1
        played=$((played + 1))
    done
    sleep 0.5
    memory "$played games"
done
opened=0
for target in ${boxes//,/ }; do
    while [ "$opened" -lt "$target" ]; do
        xdotool windowfocus --sync "$main" key alt+s
        wait_for "$APP_TITLE"
        xdotool key Return
        wait_gone "$APP_TITLE"
        opened=$((opened + 1))
    done
    sleep 0.5
    memory "$opened boxes"
done
