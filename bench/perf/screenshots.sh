#!/bin/bash
# Takes the windows of a program with ImageMagick's import, on a private X
# server with no window manager, so that two builds can be compared pixel for
# pixel (compare -metric AE): the main window as it opens (main.png) and after
# the first click (playing.png), with the mouse over its menu bar (hover.png),
# with the file menu open (menu.png) and its background submenu open
# (submenu.png), the score box (score.png), the About box (about.png) and the
# name box after a quick game (name.png). The open menus are taken from the
# screen, as they are windows of their own. The program
# starts from a copy in a folder of its own, with the current folder's Tools/
# and no settings file, so that every run shows the same default table.
#
#   bench/perf/screenshots.sh program folder
set -eu
[ $# -eq 2 ] || { echo "usage: $0 program folder" >&2; exit 2; }
program=$1
out=$2
mkdir -p "$out"

. "$(dirname "$0")/../../tests/e2e/captions.sh"
. "$(dirname "$0")/private_x.sh"

cp "$program" "$work/program"
ln -s "$(pwd)/Tools" "$work/Tools"
(cd "$work" && exec ./program) >"$work/program.log" 2>&1 </dev/null &
child=$!

window() {  # caption: the program's window that shows it, once it has painted
    for _ in $(seq 200); do
        id=$(xdotool search --all --onlyvisible --pid "$child" --name "^$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            sleep 0.7
            echo "$id"
            return
        fi
        sleep 0.05
    done
    echo "$0: no window \"$1\"" >&2
    exit 1
}

main=$(window "$MAIN_TITLE")
import -window "$main" "$out/main.png"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The main window and room below it for the menus that open from its bar.
screen_area="$((WIDTH + 160))x$((HEIGHT + 200))+$X+$Y"
xdotool mousemove $((X + 70)) $((Y + 8))
sleep 0.4
import -window "$main" "$out/hover.png"
xdotool mousemove $((X + WIDTH + 100)) $((Y + HEIGHT + 100))
xdotool windowfocus --sync "$main" key alt+f
sleep 0.5
import -window root -crop "$screen_area" "$out/menu.png"
xdotool key Down Right
sleep 0.5
import -window root -crop "$screen_area" "$out/submenu.png"
xdotool key Escape Escape Escape
sleep 0.3
xdotool windowfocus --sync "$main" key alt+s
box=$(window "$APP_TITLE")
import -window "$box" "$out/score.png"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$main" key alt+h
sleep 0.3
xdotool key a
box=$(window "$ABOUT_TITLE")
import -window "$box" "$out/about.png"
xdotool key Return
sleep 0.5
# The play button's middle, below the menu bar.
xdotool mousemove $((X + 136)) $((Y + HEIGHT - 120 + 84))
sleep 0.2
xdotool click 1
sleep 0.7
import -window "$main" "$out/playing.png"
xdotool click --repeat 29 --delay 40 1
box=$(window "$NAME_TITLE")
import -window "$box" "$out/name.png"
xdotool key Escape
