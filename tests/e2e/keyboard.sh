#!/bin/bash
# Plays the real program from the keyboard, on a private X server with its
# key auto-repeat on: a Space held for two seconds and a held Return each
# push the play button once, keypad Enter and Space taps push it once each,
# and the presses that go on after the 30th leave the name box at "ぼく".
# Then a name typed with a character that code page 932 cannot hold, which
# the field refuses; the name box belongs to the main window; and after a new
# game, by the button or the menu, Space plays at once.
#
#   keyboard.sh <pomuriko executable> <Tools folder> <screenshot folder>
#
# Every wait has a deadline, and the trap ends every process this script
# started, also when a check fails or the test is interrupted.
set -uo pipefail

E2E_TAG=keys
. "$(dirname "$0")/lib.sh"
scenario_arguments "$@"

# A key left down would repeat into whatever comes next on this server.
before_cleanup() { [ -n "${DISPLAY:-}" ] && timeout 5 xdotool keyup space Return KP_Enter 2>/dev/null; }

need_tools Xvfb xdotool xwininfo xprop xset import iconv timeout md5sum
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
[ -d "$TOOLS" ] || fail "no Tools folder at $TOOLS"
make_work "$PROGRAM" pomuriko
INI="$WORK/pomuriko.ini"
start_xvfb
export QT_QPA_PLATFORM=xcb

# The held keys below are only a test with the server's auto-repeat on.
xset r on
xset q | grep -q 'auto repeat:  on' || fail "the X server's key auto-repeat is off"

has_name() {  # name: some rank holds it
    local r
    for r in 1 2 3 4 5; do [ "$(ini_value $r Name)" = "$1" ] && return 0; done
    return 1
}
taps() {  # key count: the key pressed and released that many times, 60 ms apart
    local i args=()
    for ((i = 0; i < $2; i++)); do args+=("$1"); done
    xdo key --delay 60 "${args[@]}" || fail "xdotool could not send $2 x $1"
}

# The mouse's picture, which changes with every press that counts while the
# chestnut is still whole.
mouse_sum() { region_sum 84 56 $((CLIENT_X + 16)) "$CLIENT_Y"; }
mouse_moved() { [ "$(mouse_sum)" != "$1" ]; }
# A key held down for a while, as a player holds it, while the server repeats
# it. Space pushes the play button as it comes up, Return as it goes down;
# none of its repeats pushes it again.
hold() {  # key milliseconds
    local before
    before=$(mouse_sum)
    xdo keydown "$1" || fail "xdotool could not press $1"
    if [ "$1" = Return ]; then
        wait_until 5 mouse_moved "$before" || problem "a Return going down did not push the play button"
        before=$(mouse_sum)
    fi
    never_within "$2" mouse_moved "$before" || problem "$1 held down pushed the play button (again) before it came up"
    xdo keyup "$1" || fail "xdotool could not let go of $1"
}

# The finished game shows "ぽむりこぅ!" on its white ground, where the
# running game shows the scene's background; or its name box is open.
clear_label_shown() { pixel_is $((CLIENT_X + 5)) $((CLIENT_Y + 18)) ffffff; }
finished() { window_shown "$NAME_TITLE" || clear_label_shown; }

# After every press sent so far has been handled, the game must still run.
not_finished() {  # presses stage
    wait_scene_still
    finished && fail "$2: the game ended within $1 presses (a press counted more than once)"
    shot "$1-presses"
}

# ------------------------------------------------------------- start --

(cd "$WORK" && exec ./pomuriko) >>"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 20 window_shown "$MAIN_TITLE" || fail "the main window did not appear"
MAIN=$(find_window "$MAIN_TITLE")
read -r CLIENT_X CLIENT_Y < <(timeout 10 xwininfo -id "$MAIN" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } /^ *Height:/ { h = $2 }
    END { print x, y + h - 120 }')
map_keys_on "$MAIN"
shot "start"

# ---------------------------------------- game 1: Enter, the burst --

# The play button has the focus from the start. Space, Return and keypad
# Enter each push it once a tap; a press counted twice would end the game
# before the 30th. The game must stay under 7 s to enter the table, so it
# is played without waiting for the scene in between.
taps space 10
taps Return 10
taps KP_Enter 9
never_within 300 finished || fail "29 taps of Space, Return and keypad Enter ended the game (a press counted more than once)"
# The 30th press, and four more hammered after it as a player does.
xdo key --delay 40 space space space space space
wait_until 10 window_shown "$NAME_TITLE" || fail "no name box after the 30th press (a press lost?)"
BOX=$(find_window "$NAME_TITLE")
pause_after_burst window_gone "$NAME_TITLE" || fail "a press after the 30th closed the name box"
shot "name-box-after-burst"
# The box belongs to the main window, so a window manager keeps the two together.
owner=$(xprop -id "$BOX" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
[ -n "$owner" ] && [ $((owner)) -eq $((MAIN)) ] || problem "the name box is not transient for the main window (WM_TRANSIENT_FOR: ${owner:-none})"
focus "$BOX"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "Return did not close the name box"
wait_until 5 has_name "ぼく" || problem "the presses after the 30th reached the name: no rank holds \"ぼく\""
for r in 1 2 3 4 5; do log "rank $r: \"$(ini_value $r Name)\" $(ini_value $r Time)"; done

# -------------------------- game 2: a new game by the button, a name --

focus "$MAIN"
xdo mousemove $((CLIENT_X + 144)) $((CLIENT_Y + 30)) click 1 || fail "cannot click もっと食べる？"
wait_scene_still
# Space plays at once: all 30 presses reach the play button.
taps space 30
wait_until 10 window_shown "$NAME_TITLE" ||
    fail "no name box after もっと食べる？ and 30 presses of Space (the play button without the focus?)"
BOX=$(find_window "$NAME_TITLE")
focus "$BOX"
# The chestnut has no place in code page 932: the field refuses it, and says
# so on the line below the field, blank until then.
read -r box_x box_y _ < <(geometry -id "$BOX")
hint_line() { region_sum 244 14 $((box_x + 8)) $((box_y + 52)); }
blank_hint=$(hint_line)
hint_shown() { [ "$(hint_line)" != "$blank_hint" ]; }
xdo type --delay 80 "🌰くり" || fail "cannot type the name"
wait_until 5 hint_shown || problem "the name box took the chestnut, or refused it without a word"
shot "name-refused"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "Return did not close the name box"
wait_until 5 has_name "くり" || problem "the name was not stored as \"くり\" without the chestnut"
for r in 1 2 3 4 5; do log "rank $r: \"$(ini_value $r Name)\" $(ini_value $r Time)"; done

# ------------------------ game 3: a new game by the menu, held keys --

menu "new-game" f g
wait_scene_still
# Right after ファイル → 再ゲーム the play button has the focus. A Space held
# for two seconds repeats about 35 times on the server: it is one press,
# made when the key comes up. A Return held for one second is another.
before=$(mouse_sum)
hold space 2000
wait_until 5 mouse_moved "$before" || problem "after ファイル → 再ゲーム Space did not press the play button"
shot "held-space"
hold Return 1000
taps space 27
not_finished 29 "a held Space, a held Return and 27 taps"
taps space 1
wait_until 10 finished || problem "the 30th press after the held keys did not end the game (a press lost?)"
shot "held-keys-game-finished"
if window_shown "$NAME_TITLE"; then
    focus "$(find_window "$NAME_TITLE")"
    xdo key Escape
    wait_until 5 window_gone "$NAME_TITLE" || fail "Escape did not close the name box"
fi

# ----------------------------------------------------------------- end --

exit_through_menu "exit"
finish
