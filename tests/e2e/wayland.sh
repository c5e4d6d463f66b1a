#!/bin/bash
# The game on a Wayland desktop, under weston. On a headless weston with
# XWayland: with DISPLAY and WAYLAND_DISPLAY both set the game's window is on
# the X server; an explicit QT_QPA_PLATFORM is honoured; an X server that
# cannot be reached leaves the game on Wayland; a compositor that goes away
# ends it with the game's own line and exit code 1. On a weston without
# XWayland, nested in a private X server so that xdotool can be its mouse
# and keyboard: the error report of a start without pictures, then a whole
# game played on Wayland itself, with clicks where Qt's own title bar has its
# minimize and maximize buttons on the error report, the main window and the
# name box, a name typed, the score box and the About box, the window closed
# with its close box, and exit code 0.
#
# What the game asks of the compositor is read from weston's protocol log,
# and where its windows stand from weston's scene graph (weston-debug).
# Screenshots of every stage land in the screenshot folder.
#
#   wayland.sh <pomuriko executable> <Tools folder> <screenshot folder>
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: $0 <pomuriko executable> <Tools folder> <screenshot folder>" >&2; exit 2; }
PROGRAM=$1 TOOLS=$2 SHOTS=$3

CLIENT_H=120
# Qt's own title bar on Wayland (its "bradient" decoration) is 30 pixels
# high, with its buttons 18 wide from the right edge: close, maximize and
# minimize, 5 apart, 8 from the edge.
QT_BAR_MIDDLE=15
QT_MAXIMIZE_FROM_RIGHT=$((8 + 18 + 5 + 9))
QT_MINIMIZE_FROM_RIGHT=$((8 + 2 * 18 + 2 * 5 + 9))

E2E_TAG=wayland
. "$(dirname "$0")/lib.sh"

need_tools weston weston-debug weston-screenshooter Xwayland Xvfb xdotool import iconv timeout
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
make_work "$PROGRAM" pomuriko
INI="$WORK/pomuriko.ini"
WESTON_PID=""
SOCKET=""
before_cleanup() { stop_pid "$WESTON_PID"; }

# A desktop to look at: no panel with its launchers, a plain background,
# and no screen saver.
cat >"$WORK/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff305070
locking=false
EOF

# A weston of the scenario's own, on a socket in its runtime folder; its log
# holds every request of its clients. --debug lets weston-debug and
# weston-screenshooter in.
start_weston() {  # socket log options...
    SOCKET=$1
    local log="$SHOTS/$2"
    shift 2
    weston --socket="$SOCKET" --config="$WORK/weston.ini" --debug --log="$log" -l log,proto "$@" \
        >"$log.out" 2>&1 &
    WESTON_PID=$!
    weston_up() { [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && grep -q 'launching .*weston-desktop-shell' "$log"; }
    wait_until 20 weston_up || fail "weston did not start (see $log)"
    WESTON_LOG=$log
    log "weston on $SOCKET"
}

stop_weston() {
    stop_pid "$WESTON_PID"
    WESTON_PID=""
}

# Starts the program in the environment given, on the current weston.
start_game() {  # log variable=value...
    local log="$SHOTS/$1"
    shift
    GAME_FROM=$(($(wc -l <"$WESTON_LOG") + 1))
    (cd "${GAME_DIR:-$WORK}" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SOCKET" "$@" ./pomuriko) \
        >"$log" 2>&1 &
    GAME_PID=$!
}

stop_game() {  # what: SIGTERM ends the game as "終了" does, with 0
    EXIT_ASKED=1
    kill -TERM "$GAME_PID" 2>/dev/null
    await_exit 10
    EXIT_ASKED=0
    [ "$RC" = 0 ] || problem "$1: SIGTERM ended the program with $RC, not 0"
}

# The game's requests in weston's protocol log, from the start of the game
# on: its clients are told apart by the windows they title.
GAME_FROM=1
since_game() { tail -n +"$GAME_FROM" "$WESTON_LOG"; }
asked_on_wayland() { since_game | grep -aq "xdg_toplevel@[0-9]*\.set_title(\"$1\")"; }
game_requests() {  # request: how often a client that titled the main window asked it
    local client
    client=$(since_game | grep -a "set_title(\"$MAIN_TITLE\")" | head -n1 | awk '{ print $4 }')
    [ -n "$client" ] || { echo 0; return; }
    since_game | grep -a "client $client rq " | grep -c "\.$1("
}

# Where a toplevel of the game stands on the nested weston: "left top right
# bottom", from weston's scene graph, or nothing while it is not shown.
view_of() {  # title
    WAYLAND_DISPLAY=$SOCKET timeout 10 weston-debug scene-graph 2>/dev/null | awk -v t="top-level window '$1' of pomuriko" '
        index($0, t) { found = 1; next }
        found && /position:/ { sub(/->/, " "); gsub(/[(),]/, " "); print $2, $3, $4, $5; exit }'
}
view_shown() { [ -n "$(view_of "$1")" ]; }
popup_shown() { WAYLAND_DISPLAY=$SOCKET timeout 10 weston-debug scene-graph 2>/dev/null | grep -q 'role xdg_popup'; }
view_gone() { [ -z "$(view_of "$1")" ]; }

weston_shot() {  # name: the headless weston's output
    STAGE=$((STAGE + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$SHOTS" "$STAGE" "$1")
    rm -f "$WORK"/wayland-screenshot-*.png
    (cd "$WORK" && WAYLAND_DISPLAY=$SOCKET timeout 10 weston-screenshooter) >/dev/null 2>&1 &&
        mv "$WORK"/wayland-screenshot-*.png "$file" 2>/dev/null
}

# --------------------------------------------------- the choice of platform --

start_weston headless headless-weston.log --backend=headless-backend.so --use-pixman --xwayland
XWAYLAND=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WESTON_LOG" | head -n1)
[ -n "$XWAYLAND" ] || fail "weston started no XWayland (see $WESTON_LOG)"
log "XWayland on $XWAYLAND"
on_xwayland() { [ -n "$(DISPLAY=$XWAYLAND xdo search --onlyvisible --name "^$MAIN_TITLE\$" 2>/dev/null)" ]; }

start_game both.log DISPLAY="$XWAYLAND"
wait_until 30 on_xwayland || problem "with DISPLAY and WAYLAND_DISPLAY set, no main window on the X server"
asked_on_wayland "$MAIN_TITLE" && problem "with DISPLAY and WAYLAND_DISPLAY set, the game also made a Wayland window"
weston_shot both
stop_game "on XWayland"

start_game asked.log DISPLAY="$XWAYLAND" QT_QPA_PLATFORM=wayland
wait_until 30 asked_on_wayland "$MAIN_TITLE" || problem "QT_QPA_PLATFORM=wayland: no window on Wayland"
on_xwayland && problem "QT_QPA_PLATFORM=wayland: the main window is on the X server"
weston_shot asked-for-wayland
stop_game "Wayland asked for"

# A DISPLAY whose server is gone (a stale variable): the game goes on to Wayland.
gone=99
while [ -e "/tmp/.X11-unix/X$gone" ] || [ -e "/tmp/.X$gone-lock" ]; do gone=$((gone + 1)); done
start_game unreachable.log DISPLAY=":$gone"
wait_until 30 asked_on_wayland "$MAIN_TITLE" || problem "DISPLAY=:$gone unreachable: no window on Wayland"
weston_shot unreachable-x
stop_game "an unreachable X server"

# The compositor goes away under a game on Wayland alone.
start_game lost.log
wait_until 30 asked_on_wayland "$MAIN_TITLE" || problem "on Wayland alone: no window on Wayland"
log "ending weston under the game"
EXIT_ASKED=1
stop_weston
await_exit 10
EXIT_ASKED=0
log "exit code $RC; stderr:"
cat "$SHOTS/lost.log"
[ "$RC" = 1 ] || problem "the lost compositor ended the program with $RC, not 1"
[ "$(wc -l <"$SHOTS/lost.log")" -eq 1 ] && grep -q '^pomuriko: lost the window system: ' "$SHOTS/lost.log" ||
    problem "the lost compositor is not told in the game's own one line"
[ ! -e "$INI" ] || problem "a settings file was written before any game"

# ----------------------------------------------- a game on Wayland itself --

# Where Qt's own title bar would maximize or minimize, nothing does.
click_at() {  # x y
    xdo mousemove "$1" "$2" && sleep 0.2 && xdo click 1
}
offers_nothing() {  # title what
    local l t r b
    read -r l t r b < <(view_of "$1")
    for spot in "maximize $((r - QT_MAXIMIZE_FROM_RIGHT))" "minimize $((r - QT_MINIMIZE_FROM_RIGHT))"; do
        click_at "${spot#* }" $((t + QT_BAR_MIDDLE)) || fail "$2: cannot click"
        # The pointer across the window, over its buttons: a window that took
        # a new state shows it in the frame it draws next.
        for step in 1 2 3 4 5 6 7 8; do
            xdo mousemove $((l + (r - l) * step / 9)) $((t + (b - t) * step / 9))
            sleep 0.1
        done
        sleep 0.5
        kill -0 "$GAME_PID" 2>/dev/null || { await_exit 1; fail "$2: a click where Qt offers ${spot% *} ended the program with $RC"; }
        view_shown "$1" || problem "$2: a click where Qt offers ${spot% *} took the window away"
        [ "$(view_of "$1")" = "$l $t $r $b" ] || problem "$2: the window is now at $(view_of "$1"), not $l $t $r $b"
    done
}

# The close box of the main window's own title bar ends the game with 0, and
# the game never asked the compositor for another state of a window.
close_main_window() {  # what
    local l t r b
    read -r l t r b < <(view_of "$MAIN_TITLE")
    EXIT_ASKED=1
    click_at $((r - 11)) $((t + 10)) || fail "$1: cannot click the close box"
    await_exit 10
    EXIT_ASKED=0
    [ "$RC" = 0 ] || problem "$1: the close box ended the program with $RC, not 0"
    local request n
    for request in set_maximized set_minimized set_fullscreen; do
        n=$(game_requests $request)
        [ "$n" -eq 0 ] || problem "$1: the game asked the compositor for $request $n times"
    done
}

start_xvfb
start_weston nested nested-weston.log --backend=x11-backend.so --use-pixman --width=800 --height=600
# xdotool's pointer moves reach weston once the pointer comes into its window.
xdo mousemove 1000 750

# Started without its pictures, the game reports it in the one box that is
# not a form of the game's own, and plays on.
mkdir "$WORK/bare" && cp "$PROGRAM" "$WORK/bare/pomuriko" || fail "cannot copy the program"
GAME_DIR="$WORK/bare" start_game bare.log
wait_until 30 view_shown "ぽむりこ" || fail "no error report for the missing pictures"
shot error-report
offers_nothing "ぽむりこ" "error report"
xdo key Return
wait_until 10 view_shown "$MAIN_TITLE" || fail "no main window after the error report"
close_main_window "without its pictures"

start_game play.log
wait_until 30 view_shown "$MAIN_TITLE" || fail "the main window did not appear on Wayland"
read -r left top right bottom < <(view_of "$MAIN_TITLE")
log "main window at $left,$top to $right,$bottom"
# The window is the title bar, the menu bar and the client area, which is
# the bottom 120 pixels; the button "  ぽむりこ！" is at 104..169, 56..113 in it.
BUTTON_X=$((left + 136)) BUTTON_Y=$((bottom - CLIENT_H + 84))
[ $((right - left)) -eq 189 ] || problem "the main window is $((right - left)) wide, not 189"
[ $((bottom - top)) -gt $CLIENT_H ] || problem "the main window is $((bottom - top)) high, no room for its bars"
shot main-window

offers_nothing "$MAIN_TITLE" "main window"

log "30 clicks on the button"
click_at $BUTTON_X $BUTTON_Y || fail "cannot click the button"
xdo click --repeat 29 --delay 40 1 || fail "cannot click the button"
wait_until 15 view_shown "$NAME_TITLE" || fail "no name box after the 30th click"
shot name-box
offers_nothing "$NAME_TITLE" "name box"
shot name-box-after-clicks

log "typing the name"
xdo key ctrl+a
xdo type --delay 40 "wayland"
xdo key Return
wait_until 10 view_gone "$NAME_TITLE" || fail "Enter did not close the name box"
# A quick game beats at least the slowest time of the default table.
# The box closes first, and the game writes the row after it.
stored_names() { for rank in 1 2 3 4 5; do ini_value $rank Name; done; }
name_stored() { grep -qx wayland <<<"$(stored_names)"; }
wait_until 10 name_stored || problem "the table holds no \"wayland\":" $(stored_names)
shot after-the-game

# The score box and the About box, opened from the menu bar's mnemonics and
# closed with Enter, to look at their title bars.
box_from_menu() {  # stage title keys...
    local stage=$1 title=$2 key
    shift 2
    read -r left top right bottom < <(view_of "$MAIN_TITLE")
    # A click on the scene, where nothing lies, gives the main window the keys.
    click_at $((left + 3)) $((bottom - 3)) || fail "$stage: cannot click the main window"
    # Right after a box closes, a window may miss its first key (as on X):
    # the mnemonic is sent again until what it opens is there.
    local opened=(view_shown "$title") attempt
    [ $# -gt 1 ] && opened=(popup_shown)
    for attempt in 1 2 3; do
        xdo key "$1"
        wait_until 3 "${opened[@]}" && break
    done
    shift
    # Each further key goes to the drop-down the one before opened.
    for key; do
        wait_until 10 popup_shown || fail "$stage: no drop-down opened"
        xdo key "$key"
    done
    wait_until 10 view_shown "$title" || fail "$stage: no box \"$title\""
    shot "$stage"
    xdo key Return
    wait_until 10 view_gone "$title" || fail "$stage: Enter did not close the box"
}
box_from_menu score-box "ぽむりこ" alt+s
box_from_menu about-box "バージョン情報" alt+h a

close_main_window "after the game"
shot closed
finish
