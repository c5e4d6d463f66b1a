#!/bin/bash
# Plays the real program the way a player does, on a private X server with no
# window manager: a game at 20 and one at 100 clicks per second with their
# times checked against the clicks' spacing, a game of 29 quick clicks that
# must not end before the 30th, one played on Space hammered on after the 30th
# press with a name that the settings file can only partly store, the name
# box (typed name, Escape), the score
# and About boxes, a background chosen through the menu's mnemonics, the
# exit code, a second start, and finally the bytes of the settings file.
# Screenshots of every stage land in the screenshot folder.
#
#   play.sh <pomuriko executable> <Tools folder> <screenshot folder>
#
# POMURIKO_E2E_LAUNCHER, when set, is the command that starts the program
# (wine64 for the Windows build, which tests/win32/e2e_wine.sh sets up), and
# POMURIKO_E2E_FRAMED=1 says that the window's frame, caption and menu bar
# lie inside its X window, as Wine draws them when no window manager runs.
#
# Every wait has a deadline, and the trap ends every process this script
# started, also when a check fails or the test is interrupted.
set -uo pipefail

E2E_TAG=e2e
. "$(dirname "$0")/lib.sh"
scenario_arguments "$@"

LEFT=222
TOP=215
read -r -a LAUNCHER <<<"${POMURIKO_E2E_LAUNCHER:-}"
FRAMED=${POMURIKO_E2E_FRAMED:-0}
EXE=$(basename "$PROGRAM")

need_tools Xvfb xdotool xwininfo import convert iconv od timeout
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
[ -d "$TOOLS" ] || fail "no Tools folder at $TOOLS"
# A fresh folder: the sprites and the sound, the program beside which its
# settings file will appear, and no settings file yet.
make_work "$PROGRAM" "$EXE"
INI="$WORK/${EXE%.exe}.ini"

# The game reads the clock when it handles a click, so a first click handled
# late on a busy machine shortens the time it measures. Where allowed, the
# server and the program run ahead of other work (nice falls back to the
# normal priority, with a warning in the log, where it is not).
PRIORITY=(nice -n -10)
start_xvfb "${PRIORITY[@]}"
export QT_QPA_PLATFORM=xcb

# ------------------------------------------------------------ the program --

MAIN=""

start_program() {  # stage name
    (cd "$WORK" && exec "${PRIORITY[@]}" "${LAUNCHER[@]}" "./$EXE") >>"$SHOTS/pomuriko.log" 2>&1 &
    GAME_PID=$!
    wait_until 20 window_shown "$MAIN_TITLE" || fail "the main window \"$MAIN_TITLE\" did not appear"
    MAIN=$(find_window "$MAIN_TITLE")
    [ "$(echo "$MAIN" | wc -l)" -eq 1 ] || fail "more than one main window: $MAIN"
    check_caption "$MAIN" "$MAIN_TITLE" "main window"
    map_keys_on "$MAIN"

    local x y w h menu_h border=0
    read -r x y w h < <(geometry -id "$MAIN")
    log "main window $MAIN at $x,$y size ${w}x$h"
    [ "$x,$y" = "$LEFT,$TOP" ] || problem "main window opened at $x,$y, not at $LEFT,$TOP"
    if [ "$FRAMED" = 1 ]; then
        # The same frame on the left, the right and the bottom; above the
        # client area the caption and the menu bar, taken as one here.
        border=$(((w - CLIENT_W) / 2))
        x=$((x + border)) w=$((w - 2 * border)) h=$((h - border))
    fi
    [ "$w" -eq $CLIENT_W ] || problem "main window is $w wide, not $CLIENT_W"
    # The client area is exactly 120 high; the rest is the menu bar, one line of text.
    menu_h=$((h - CLIENT_H))
    [ $menu_h -ge 12 ] && [ $menu_h -le $((FRAMED == 1 ? 64 : 40)) ] || fail "window height $h leaves a menu bar of $menu_h (client must be $CLIENT_H)"
    # Where the window really is, so that a misplaced window still gets its clicks.
    local cx=$x cy=$((y + menu_h))
    CLIENT_X=$cx CLIENT_Y=$cy
    BUTTON_X=$((cx + 136)) BUTTON_Y=$((cy + 84))     # middle of "  ぽむりこ！" (104..169, 56..113)
    RESTART_X=$((cx + 144)) RESTART_Y=$((cy + 30))   # middle of "もっと食べる？" (104..185, 16..45)
    # Two scene pixels that no sprite, label or button covers in any state.
    BG1_X=$((cx + 2)) BG1_Y=$((cy + 2))
    BG2_X=$((cx + 2)) BG2_Y=$((cy + CLIENT_H - 3))
    shot "$1"
}

check_centred() {  # window what: the boxes of the score board open in the middle of the screen
    local x y w h sw sh
    read -r x y w h < <(geometry -id "$1")
    read -r _ _ sw sh < <(geometry -root)
    local dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh))
    # Under Wine with no window manager a box's X window is its client area
    # alone, and its frame and caption (undrawn) lie around it: the client
    # area stands lower than the middle by half the caption's height.
    [ "$FRAMED" = 1 ] && [ $dy -ge 0 ] && [ $dy -le 48 ] && dy=0
    [ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] ||
        problem "$2 at $x,$y size ${w}x$h is not centred on the ${sw}x$sh screen"
}

background_is() { pixel_is $BG1_X $BG1_Y "$1" && pixel_is $BG2_X $BG2_Y "$1"; }

expect_background() {  # rrggbb what
    wait_until 5 background_is "$1" ||
        problem "$2: scene background is $(pixel $BG1_X $BG1_Y)/$(pixel $BG2_X $BG2_Y), expected $1"
}

no_error_box() {  # what: an error report is a box with the application title
    window_gone "$APP_TITLE" || fail "$1: a box \"$APP_TITLE\" is open (an error report?)"
}

# Moves the pointer and waits until the server has it there (xdotool's own
# --sync waits forever when the pointer is there already).
pointer_to() {  # x y
    at() { [ "$(xdo getmouselocation 2>/dev/null | cut -d" " -f1-2)" = "x:$1 y:$2" ]; }
    xdo mousemove "$1" "$2" >/dev/null && wait_until 5 at "$1" "$2" || fail "cannot move the pointer to $1,$2"
}

# Opens a modal box with the keys given, checks it and closes it with Enter.
modal_box() {  # stage title centred|placed keys...
    local stage=$1 title=$2 place=$3 box
    shift 3
    menu "$stage" "$@"
    wait_until 5 window_shown "$title" || fail "$stage: no box \"$title\" appeared"
    box=$(find_window "$title")
    check_caption "$box" "$title" "$stage"
    [ "$place" = centred ] && check_centred "$box" "$stage"
    shot "$stage"
    focus "$box"
    xdo key Return
    wait_until 5 window_gone "$title" || fail "$stage: Enter did not close the box"
}

# The score table as it must stand, rank 1 first, kept beside the program's.
TABLE_NAMES=("パパ" "ママ" "あに" "あね" "じい")
TABLE_TIMES=(3000 4000 5000 6000 7000)

enter_row() {  # name time: RANK becomes the rank it takes (0: none), rows below move down
    local name=$1 time=$2 r s
    for r in 0 1 2 3 4; do
        if [ "${TABLE_TIMES[r]}" -gt "$time" ]; then
            for ((s = 4; s > r; s--)); do
                TABLE_NAMES[s]=${TABLE_NAMES[s - 1]}
                TABLE_TIMES[s]=${TABLE_TIMES[s - 1]}
            done
            TABLE_NAMES[r]=$name
            TABLE_TIMES[r]=$time
            RANK=$((r + 1))
            return
        fi
    done
    RANK=0
}

# The rank that holds the name where the file no longer matches the table
# before the game. A new time may equal one already stored (then it goes
# below it), so the row is told apart by its place, not by its time.
new_row_rank() {  # name
    local r
    for r in 1 2 3 4 5; do
        [ "$(ini_value $r Name)" = "$1" ] || continue
        [ "$1" = "${TABLE_NAMES[r - 1]}" ] && [ "$(ini_value $r Time)" = "${TABLE_TIMES[r - 1]}" ] && continue
        echo $r
        return 0
    done
    return 1
}

stored_names() {  # the names of ranks 1 to 5 as the settings file holds them, each in quotes
    local r
    for r in 1 2 3 4 5; do printf ' "%s"' "$(ini_value $r Name)"; done
}

check_table() {  # what
    local r
    for r in 1 2 3 4 5; do
        [ "$(ini_value $r Name)" = "${TABLE_NAMES[r - 1]}" ] && [ "$(ini_value $r Time)" = "${TABLE_TIMES[r - 1]}" ] ||
            problem "$1: rank $r holds \"$(ini_value $r Name)\" $(ini_value $r Time), expected \"${TABLE_NAMES[r - 1]}\" ${TABLE_TIMES[r - 1]}"
    done
}

# The end of a game: the name box, the name typed (or the box cancelled with
# Escape, which gives ぼく) and the new row in the settings file, which holds
# the name as typed unless another is given.
answer_name_box() {  # stage name|"" (Escape) [stored name]
    local stage=$1 name=$2 stored_name=${3:-$2} box
    wait_until 10 window_shown "$NAME_TITLE" ||
        fail "$stage: no name box after the 30th click (a click lost, or the time did not enter the table)"
    box=$(find_window "$NAME_TITLE")
    check_caption "$box" "$NAME_TITLE" "$stage: name box"
    check_centred "$box" "$stage: name box"
    shot "$stage-namebox"
    focus "$box"
    if [ -n "$name" ]; then
        xdo type --delay 40 "$name" || fail "$stage: cannot type the name"
        shot "$stage-typed"
        xdo key Return
        name=$stored_name
    else
        name="ぼく"
        xdo key Escape
    fi
    wait_until 5 window_gone "$NAME_TITLE" || fail "$stage: the name box did not close"
    wait_until 5 new_row_rank "$name" >/dev/null ||
        fail "$stage: no new row \"$name\" in the settings file, whose ranks hold$(stored_names)"
    local rank stored
    rank=$(new_row_rank "$name")
    stored=$(ini_value "$rank" Time)
    [[ "$stored" =~ ^[0-9]+$ ]] || fail "$stage: stored time \"$stored\" is not a number"
    enter_row "$name" "$stored"
    [ "$rank" = "$RANK" ] || problem "$stage: $stored ms entered at rank $rank, expected rank $RANK"
    no_error_box "$stage"
    check_table "$stage"
    shot "$stage-finished"
    STORED=$stored
}

click_chain() {  # count spacing_ms: the xdotool commands for the clicks
    local i sleep_s
    sleep_s=$(printf '0.%03d' "$2")
    # Press and release at once, then wait: consecutive clicks come closer than
    # the double-click time, so every second click reaches Qt as a double-click.
    for ((i = 1; i <= $1; i++)); do
        printf '%s\n' mousedown 1 mouseup 1
        [ $i -lt $1 ] && printf '%s\n' sleep "$sleep_s"
    done
}

# One game at full speed: 30 clicks the given spacing apart.
timed_game() {  # spacing_ms name stage
    local spacing=$1 name=$2 stage=$3 chain t0 wall
    mapfile -t chain < <(click_chain 30 "$spacing")
    pointer_to $BUTTON_X $BUTTON_Y
    window_gone "$NAME_TITLE" || fail "$stage: a name box is open before the game"
    t0=$(now_ms)
    xdo "${chain[@]}" || fail "$stage: xdotool could not send the clicks"
    wall=$(($(now_ms) - t0))
    log "$stage: 30 clicks, ${spacing} ms apart, sent in $wall ms"
    answer_name_box "$stage" "$name"

    # The clock is read at the first and the 30th click. Every gap between
    # the clicks is at least the spacing, so about 29 gaps must come out. A
    # busy machine may hand the first click over late, which shortens the
    # time a little, so one gap (at least 30 ms) is allowed for that; a click
    # counted twice would end the game after about 15 clicks and still fail.
    # The upper bound allows for the delay of the last click.
    local slack=$((spacing > 30 ? spacing : 30))
    local low=$((29 * spacing - slack)) high=$((wall + 150))
    log "$stage: stored time $STORED ms, allowed $low..$high"
    [ "$STORED" -ge $low ] ||
        problem "$stage: stored time $STORED ms is shorter than 29 x $spacing ms (a click counted twice, or the first one late)"
    [ "$STORED" -le $high ] ||
        problem "$stage: stored time $STORED ms is longer than the $wall ms the clicks took (+150)"
}

# 29 quick clicks must leave the game running, however many of them Qt
# reports as double-clicks; the 30th ends it.
counted_game() {  # spacing_ms stage
    local spacing=$1 stage=$2 chain
    mapfile -t chain < <(click_chain 29 "$spacing")
    pointer_to $BUTTON_X $BUTTON_Y
    xdo "${chain[@]}" || fail "$stage: xdotool could not send the clicks"
    wait_scene_still
    shot "$stage-29-clicks"
    if window_shown "$NAME_TITLE"; then
        problem "$stage: the game ended before the 30th click (a click counted twice)"
    else
        xdo click 1
    fi
    answer_name_box "$stage" ""
}

# A game played on Space alone, 30 ms apart, and hammered on for 1.2 s after
# the 30th press as a player does: those presses belong to the game and never
# reach the name box. The name then typed holds characters that the settings
# file cannot store; the box refuses them, and the name is stored without them.
hammered_game() {  # typed stored stage
    local typed=$1 stored=$2 stage=$3 presses=() i
    for ((i = 0; i < 70; i++)); do presses+=(space); done
    focus "$MAIN"
    xdo key --delay 30 "${presses[@]}" || fail "$stage: xdotool could not send the presses"
    wait_until 10 window_shown "$NAME_TITLE" || fail "$stage: no name box after 70 presses of Space"
    # Typed as a player who has stopped hammering and starts on the name;
    # no press of the burst pushes a button of the box meanwhile.
    pause_after_burst window_gone "$NAME_TITLE" ||
        fail "$stage: a press of the burst after the 30th closed the name box"
    answer_name_box "$stage" "$typed" "$stored"
}

# After a game the button that shows, もっと食べる？, holds the focus: Space
# starts the next game at once, with no Tab first.
space_after_game() {  # stage
    local before
    focus "$MAIN"
    pointer_to $((CLIENT_X + 5)) $((CLIENT_Y + 5))
    wait_scene_still
    before=$(client_sum)
    xdo key space || fail "$1: xdotool could not send Space"
    changed() { [ "$(client_sum)" != "$before" ]; }
    wait_until 5 changed || problem "$1: Space after the game did not press もっと食べる？ (no button had the focus)"
    wait_scene_still
    shot "$1"
}

new_game_by_restart() {
    local before
    before=$(client_sum)
    pointer_to $RESTART_X $RESTART_Y
    xdo click 1 || fail "cannot click \"もっと食べる？\""
    changed() { [ "$(client_sum)" != "$before" ]; }
    wait_until 5 changed || fail "\"もっと食べる？\" changed nothing on the window"
    wait_scene_still
    shot "restart"
}

# ------------------------------------------------------------- first start --

log "working in $WORK"
start_program "start"
# First start without a settings file: concrete (silver) background, no error report.
expect_background c0c0c0 "first start"
# The scene fills the client area from its first row down: the row above it
# belongs to the menu bar.
pixel_is $BG1_X $CLIENT_Y c0c0c0 && pixel_is $BG1_X $((CLIENT_Y + CLIENT_H - 1)) c0c0c0 &&
    ! pixel_is $BG1_X $((CLIENT_Y - 1)) c0c0c0 ||
    problem "the scene does not fill rows $CLIENT_Y..$((CLIENT_Y + CLIENT_H - 1)) below the menu bar"
no_error_box "first start"

timed_game 50 "e2e" "game-20-per-s"
SLOW_TIME=$STORED
new_game_by_restart
timed_game 10 "ぽむ太" "game-100-per-s"
FAST_TIME=$STORED
menu "new-game" f g
wait_scene_still
counted_game 20 "game-50-per-s-29-plus-1"
new_game_by_restart
hammered_game "A🌰Bé€" "AB" "game-space-hammered"
space_after_game "space-after-game"

modal_box "scorebox" "$APP_TITLE" centred s
modal_box "aboutbox" "$ABOUT_TITLE" placed h a

menu "background" f c a
wait_until 5 shown_count_is 1 || fail "水中(&A) did not close the menus"
expect_background 00ffff "after 水中(&A)"
[ "$(ini_value Color Num)" = "1" ] || problem "Color/Num is \"$(ini_value Color Num)\" after 水中(&A), not 1"
shot "background-aqua"

exit_through_menu "exit"

# ------------------------------------------------------------ second start --

cp "$INI" "$WORK/after-first-run.ini"
start_program "second-start"
expect_background 00ffff "second start"
no_error_box "second start"
# The score box rewrites the default rows when the check value does not
# match the stored times: the file must come out of it unchanged.
modal_box "second-scorebox" "$APP_TITLE" centred s
exit_through_menu "second-exit"
cmp -s "$INI" "$WORK/after-first-run.ini" ||
    problem "the score box changed the settings file: its check value did not match the stored times"
check_table "second start"

# ------------------------------------------------------- the settings file --

# Built in UTF-8 and turned into CP932. The sections stand in the order of
# their first writing: the first game moved the four default rows down
# (5, 4, 3, 2) and wrote rank 1, then the check value; the background came last.
check=$(ini_value Check Num)
[[ "$check" =~ ^-?[0-9]+$ ]] || fail "Check/Num is \"$check\", not an integer"
{
    for r in 5 4 3 2 1; do
        printf '%s\r\n' "[$r]" "Name=${TABLE_NAMES[r - 1]}" "Time=${TABLE_TIMES[r - 1]}"
    done
    printf '%s\r\n' "[Check]" "Num=$check" "[Color]" "Num=1"
} | iconv -f UTF-8 -t CP932 >"$WORK/expected.ini" || fail "iconv cannot write CP932"
# Blank lines between sections are allowed; every other byte must match.
grep -a -v -x -e $'\r' -e '' "$INI" >"$WORK/actual.ini"
if ! cmp -s "$WORK/expected.ini" "$WORK/actual.ini"; then
    log "expected settings file (CP932, shown as UTF-8):"
    iconv -f CP932 -t UTF-8 "$WORK/expected.ini" | sed 's/\r$/<CR>/'
    log "actual settings file:"
    iconv -f CP932 -t UTF-8 "$INI" | sed 's/\r$/<CR>/'
    od -c "$INI" | head -40
    problem "the settings file does not hold the expected bytes"
fi
# Each line ends in CR LF, the last one included.
[ "$(grep -a -c $'\r$' "$INI")" -eq "$(wc -l <"$INI")" ] && [ "$(tail -c1 "$INI" | od -An -tx1 | tr -d ' ')" = "0a" ] ||
    problem "the settings file has a line that does not end in CR LF"
for r in 1 2 3 4 5; do
    log "rank $r: $(ini_value $r Name) $(ini_value $r Time)"
done
log "check value $check; 20/s game $SLOW_TIME ms, 100/s game $FAST_TIME ms"
finish
