#!/bin/bash
# Plays the real program with a Japanese input method left on, as most
# Japanese players keep it: ibus with the anthy engine in hiragana mode, on a
# private X server, session bus and ibus daemon with a settings store of
# their own. There, a Space in the name field is not a key but text that the
# input method commits (an ideographic space), so the presses that go on
# after the 30th reach the field by another way than the keys:
# - 29 clicks, then Space 16 times 70 ms apart: the name stays "ぼく";
# - 29 clicks, Space held down across the 30th click and for a while after:
#   the name stays "ぼく";
# - romaji typed into the field and committed with Space and Enter becomes a
#   Japanese name, and a blank typed after a pause is kept.
#
#   input_method.sh <pomuriko executable> <Tools folder> <screenshot folder>
#
# POMURIKO_E2E_LAUNCHER and POMURIKO_E2E_FRAMED as for play.sh: under Wine
# (tests/win32/e2e_wine.sh) the input method is the same engine
# through X's input method protocol, which Wine's own input method uses.
# There the game's window and buttons have no input method, but Wine hands
# every key of an X window to the protocol all the same and drops what comes
# back for a window without one, so the game is played by the mouse; Wine
# reports no key of a held Space either, only what the input method commits,
# so the held key is played on Linux alone.
#
# Every wait has a deadline, and the trap ends every process this script
# started, also when a check fails or the test is interrupted.
set -uo pipefail

E2E_TAG=ime
. "$(dirname "$0")/lib.sh"
scenario_arguments "$@"
read -r -a LAUNCHER <<<"${POMURIKO_E2E_LAUNCHER:-}"
FRAMED=${POMURIKO_E2E_FRAMED:-0}
EXE=$(basename "$PROGRAM")

BUS_PID=""
IBUS_PID=""
# A key left down would repeat into whatever comes next on this server.
before_cleanup() {
    [ -n "${DISPLAY:-}" ] && timeout 5 xdotool keyup space Return 2>/dev/null
    stop_pid "$GAME_PID"
    GAME_PID=""
    stop_pid "$IBUS_PID"
    stop_pid "$BUS_PID"
}

need_tools Xvfb xdotool xwininfo xset import iconv timeout md5sum dbus-daemon ibus-daemon ibus gsettings
[ -x /usr/libexec/ibus-engine-anthy ] || fail "ibus-anthy is not installed (scripts/setup.sh installs it)"
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
[ -d "$TOOLS" ] || fail "no Tools folder at $TOOLS"
make_work "$PROGRAM" "$EXE"
INI="$WORK/${EXE%.exe}.ini"
start_xvfb
export QT_QPA_PLATFORM=xcb
xset r on
xset q | grep -q 'auto repeat:  on' || fail "the X server's key auto-repeat is off"

# ------------------------------------------------- the input method --

# A home of the scenario's own, so that nothing of the machine's ibus or
# anthy settings takes part; the settings store is a key file there, which
# the daemon, the engine and gsettings below all read.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_DATA_HOME="$WORK/home/.local/share" GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
# The engine is a Python program of Debian's, for Debian's interpreter.
export PATH="/usr/bin:$PATH"

dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" >/dev/null 2>"$SHOTS/dbus.log" &
BUS_PID=$!
bus_ready() { [ -s "$WORK/bus" ]; }
wait_until 10 bus_ready || fail "the session bus gave no address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")

gsettings set org.freedesktop.ibus.general preload-engines "['anthy']" || fail "cannot set ibus's engines"
gsettings set org.freedesktop.ibus.general use-system-keyboard-layout true
# 0: hiragana, the mode a Japanese player leaves it in.
gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 || fail "cannot set anthy's input mode"

ibus-daemon --xim --panel=disable --emoji-extension=disable --config=disable --cache=none --replace >"$SHOTS/ibus.log" 2>&1 &
IBUS_PID=$!
# Setting the engine may answer with an error before the engine has started;
# what counts is the engine that ibus then names.
ibus_ready() { ibus engine anthy >/dev/null 2>&1; [ "$(ibus engine 2>/dev/null)" = anthy ]; }
wait_until 20 ibus_ready || fail "ibus did not take the anthy engine (see ibus.log)"
log "ibus $(ibus version | awk '{print $2}') with anthy, input mode $(gsettings get org.freedesktop.ibus.engine.anthy.common input-mode)"
export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus

# ------------------------------------------------------------- start --

(cd "$WORK" && exec "${LAUNCHER[@]}" "./$EXE") >>"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 60 window_shown "$MAIN_TITLE" || fail "the main window did not appear"
MAIN=$(find_window "$MAIN_TITLE")
read -r CLIENT_X main_y main_w main_h < <(geometry -id "$MAIN")
# Wine's own frame lies inside the window, as wide on the left, the right and the bottom.
border=$([ "$FRAMED" = 1 ] && echo $(((main_w - CLIENT_W) / 2)) || echo 0)
CLIENT_X=$((CLIENT_X + border))
CLIENT_Y=$((main_y + main_h - border - CLIENT_H))
BUTTON_X=$((CLIENT_X + 136)) BUTTON_Y=$((CLIENT_Y + 84))   # middle of "  ぽむりこ！" (104..169, 56..113)
RESTART_X=$((CLIENT_X + 144)) RESTART_Y=$((CLIENT_Y + 30)) # middle of "もっと食べる？" (104..185, 16..45)
focus "$MAIN"
shot "start"

has_name() {  # name: some rank holds it
    local r
    for r in 1 2 3 4 5; do [ "$(ini_value $r Name)" = "$1" ] && return 0; done
    return 1
}
names() { local r; for r in 1 2 3 4 5; do printf '"%s" ' "$(ini_value $r Name)"; done; }

clicks() {  # count: that many quick clicks on the play button
    local i chain=()
    for ((i = 0; i < $1; i++)); do chain+=(mousedown 1 mouseup 1 sleep 0.06); done
    xdo mousemove $BUTTON_X $BUTTON_Y || fail "cannot move the pointer"
    xdo "${chain[@]}" || fail "xdotool could not click"
}

new_game() {  # stage
    local before
    focus "$MAIN"
    before=$(client_sum)
    xdo mousemove $RESTART_X $RESTART_Y click 1 || fail "$1: cannot click もっと食べる？"
    changed() { [ "$(client_sum)" != "$before" ]; }
    wait_until 5 changed || fail "$1: もっと食べる？ changed nothing"
    wait_scene_still
}

# Return for "OK": what the field then holds is stored for the game, which
# entered the table.
# The player stops hammering, and turns to the name box.
to_name_box() {  # stage
    wait_until 10 window_shown "$NAME_TITLE" || fail "$1: no name box after the 30th press"
    sleep 1
    shot "$1-name-box"
    focus "$(find_window "$NAME_TITLE")"
}

answer() {  # stage expected
    to_name_box "$1"
    xdo key Return
    wait_until 5 window_gone "$NAME_TITLE" || fail "$1: Return did not close the name box"
    wait_until 5 has_name "$2" || problem "$1: the name is not \"$2\": ranks hold $(names)"
    log "$1: ranks hold $(names)"
}

# ------------------------------------------- game 1: a burst of Space --

# Under Wine the 30th press is a click, and the Spaces come after it.
if [ "$FRAMED" = 1 ]; then clicks 30; else clicks 29 && wait_scene_still; fi
xdo key --delay 70 space space space space space space space space space space space space space space space space ||
    fail "xdotool could not send the Spaces"
answer "burst" "ぼく"

# ---------------------------------- game 2: Space held across the 30th --

if [ "$FRAMED" = 0 ]; then
    new_game "held"
    clicks 29
    xdo keydown space || fail "cannot press Space"
    xdo click 1 || fail "cannot click the 30th time"
    sleep 3
    xdo keyup space
    answer "held" "ぼく"
fi

# ------------------- game 3: a name typed in romaji, a blank kept --

# After a pause the keys are the player's: "boku" composes ぼく, Space turns
# it into kanji and Return commits it; then a blank and "kuri", committed as
# they are typed, and Return for "OK". Linux only: Wine's bridge to the input
# method hands a conversion's commit over after keys typed later have
# already reached the field, so at a typist's pace the order of the text is
# not the program's to keep there.
if [ "$FRAMED" = 0 ]; then
new_game "typed"
clicks 30
to_name_box "typed"
xdo key --delay 100 b o k u
sleep 0.3
shot "typed-composing"
xdo key space
sleep 0.3
shot "typed-converted"
xdo key Return
sleep 0.3
xdo key --delay 100 space k u r i
sleep 0.3
xdo key Return
sleep 0.3
shot "typed-committed"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "typed: Return did not close the name box"
# Anthy's first choice for ぼく without a dictionary of the player's own is a
# kanji; whichever it is, the name is Japanese, with the blank and くり after it.
log "typed: ranks hold $(names)"
typed=""
for r in 1 2 3 4 5; do
    case "$(ini_value $r Name)" in *"　くり") typed=$(ini_value $r Name) ;; esac
done
case "$typed" in
    "") problem "typed: no rank holds a name that ends in \"　くり\"" ;;
    "　くり" | *[a-z]* | ぼく*) problem "typed: \"boku\" and Space did not become kanji: \"$typed\"" ;;
esac
fi

finish
