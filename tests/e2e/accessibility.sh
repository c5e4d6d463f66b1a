#!/bin/bash
# What a player who cannot see the window learns of the game, read over the
# accessibility bus (AT-SPI) as a screen reader reads it: the role and name
# of every control of the main window, the About box and the name box, the
# scene named by the chestnut's stage, the time announced within a second of
# the 30th click of a mouse game, and the score box's rank and table as
# plain text.
#
#   accessibility.sh <pomuriko executable> <Tools folder> <screenshot folder>
#
# It runs in a session bus of its own, on which the accessibility bus starts
# when the program asks for it; the trap ends every process it started.
set -uo pipefail

if [ -z "${POMURIKO_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
    POMURIKO_A11Y_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

E2E_TAG=a11y
. "$(dirname "$0")/lib.sh"
scenario_arguments "$@"

need_tools Xvfb xdotool xwininfo import timeout dbus-update-activation-environment
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
make_work "$PROGRAM" pomuriko
INI="$WORK/pomuriko.ini"
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
start_xvfb
export QT_QPA_PLATFORM=xcb
# The accessibility bus is started by the session bus when its first client
# asks, with the session bus's environment: it must have this run's folders
# and display, or its socket would lie in the folder that every run without
# them shares, and two runs at once would read each other's programs.
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME DISPLAY ||
    fail "cannot hand the session bus this run's environment"
PROBE=(/usr/bin/python3 "$(dirname "$0")/atspi_probe.py")
"${PROBE[0]}" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed (scripts/setup.sh installs it)"
# Qt joins the accessibility bus when a screen reader is on; here none is.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

LISTENER_PID=""
before_cleanup() {
    [ -n "$LISTENER_PID" ] && touch "$WORK/events.stop" && stop_pid "$LISTENER_PID"
    [ -f "$WORK/events" ] && cp "$WORK/events" "$SHOTS/events.log"
    return 0
}

(cd "$WORK" && exec ./pomuriko) >>"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 20 window_shown "$MAIN_TITLE" || fail "the main window did not appear"
MAIN=$(find_window "$MAIN_TITLE")
read -r x y w h < <(geometry -id "$MAIN")
CLIENT_X=$x CLIENT_Y=$((y + h - CLIENT_H))
BUTTON_X=$((CLIENT_X + 136)) BUTTON_Y=$((CLIENT_Y + 84))
shot "start"

# The program's objects as "window<TAB>role<TAB>name<TAB>shown|hidden".
tree() { timeout 30 "${PROBE[@]}" tree "$GAME_PID"; }

# Every line expected must be in the tree; the tree is kept for the docs.
expect_tree() {  # what file expected-line...
    local what=$1 file=$2 line
    shift 2
    for line; do
        grep -qxF "$line" "$file" || problem "$what: no \"${line//	/ | }\" on the bus"
    done
}

# A control that shows and has no name is one a screen reader can only call
# by its role. Only the containers (the window's client area, the menu bar
# and the drop-downs) go without one.
expect_all_named() {  # what file
    local nameless
    nameless=$(awk -F'\t' '$4 == "shown" && $3 == "" && $2 !~ /^(filler|menu bar|popup menu)$/' "$2")
    [ -z "$nameless" ] || problem "$1: shown without a name: $nameless"
}

T=$'\t'
M="$MAIN_TITLE"
tree >"$SHOTS/tree-start.txt" || fail "cannot read the program's objects over AT-SPI"
expect_tree "main window at the start" "$SHOTS/tree-start.txt" \
    "$M${T}frame${T}$M${T}shown" \
    "$M${T}image${T}ねずみと、まるごとのくり、背景はコンクリート${T}shown" \
    "$M${T}push button${T}ぽむりこ！${T}shown" \
    "$M${T}push button${T}もっと食べる？${T}hidden" \
    "$M${T}label${T}お食事中 !${T}hidden" \
    "$M${T}label${T}ぽむりこぅ!${T}hidden" \
    "$M${T}notification${T}0.00s${T}hidden" \
    "$M${T}menu item${T}ファイル(F)${T}shown" \
    "$M${T}menu item${T}再ゲーム(G)${T}hidden" \
    "$M${T}menu item${T}雪(W)${T}hidden" \
    "$M${T}menu item${T}終了(X)${T}hidden" \
    "$M${T}menu item${T}スコア(S)${T}shown" \
    "$M${T}menu item${T}バージョン情報(A)${T}hidden"
expect_all_named "main window at the start" "$SHOTS/tree-start.txt"

# ------------------------------------------------------------ a mouse game --

"${PROBE[@]}" listen "$GAME_PID" "$WORK/events" 2>>"$SHOTS/listener.log" &
LISTENER_PID=$!
listening() { grep -qx ready "$WORK/events" 2>/dev/null; }
wait_until 20 listening || fail "the event listener did not start"

# The first key whose keysym xdotool maps on the fly may be lost; one on
# the main window, which takes no characters, gets that behind us before
# the name is typed.
focus "$MAIN"
xdo type "ぽ"
xdo mousemove "$BUTTON_X" "$BUTTON_Y" >/dev/null
xdo click --repeat 30 --delay 40 1 || fail "the clicks failed"
LAST_CLICK_MS=$(($(date +%s%N) / 1000000))
wait_until 10 window_shown "$NAME_TITLE" || fail "no name box after the 30th click"
shot "name-box"

# The window as the game ended; checked once the settings file tells the time.
tree >"$SHOTS/tree-finished.txt"

# ------------------------------------------------------- name and scores --

# The name box: the question, the field named by it, and its two buttons.
tree >"$SHOTS/tree-name.txt"
N="$NAME_TITLE"
RANK_QUESTION=$(awk -F'\t' -v n="$N" '$1 == n && $2 == "label" && $3 ~ /^歴代[1-5]位です$/ { print $3; exit }' \
    "$SHOTS/tree-name.txt")
[ -n "$RANK_QUESTION" ] || problem "name box: no question 歴代N位です on the bus"
expect_tree "name box" "$SHOTS/tree-name.txt" \
    "$N${T}dialog${T}$N${T}shown" \
    "$N${T}text${T}$RANK_QUESTION${T}shown" \
    "$N${T}push button${T}OK${T}shown" \
    "$N${T}push button${T}キャンセル${T}shown"
expect_all_named "name box" "$SHOTS/tree-name.txt"

focus "$(find_window "$NAME_TITLE")"
xdo type "reader"
xdo key Return
wait_until 5 window_gone "$NAME_TITLE" || fail "Enter did not close the name box"

# The time the game measured, as the label writes it below 10 s (whole
# seconds and hundredths, cut), from the new row in the settings file.
reader_ms() {
    local rank
    for rank in 1 2 3 4 5; do
        [ "$(ini_value "$rank" Name)" = "reader" ] && { ini_value "$rank" Time; return 0; }
    done
    return 1
}
wait_until 5 reader_ms >/dev/null || fail "no row of reader in the settings file"
MS=$(reader_ms)
[ "$MS" -lt 10000 ] || fail "the game took $MS ms; this test expects under 10 s"
TIME=$(printf '%d.%02ds' $((MS / 1000)) $((MS % 1000 / 10)))
log "time measured: $TIME"
expect_tree "after the game" "$SHOTS/tree-finished.txt" \
    "$M${T}notification${T}$TIME${T}shown" \
    "$M${T}image${T}くりを食べおえたねずみ、背景はコンクリート${T}shown" \
    "$M${T}label${T}ぽむりこぅ!${T}shown" \
    "$M${T}push button${T}もっと食べる？${T}shown"
expect_all_named "after the game" "$SHOTS/tree-finished.txt"

# The scene told of every bite as it went.
for stage in ひとくち ふたくち みくち よくち いつくち; do
    grep -qF "${T}image${T}ねずみと、${stage}食べられたくり、背景はコンクリート${T}" "$WORK/events" ||
        problem "the scene was never named \"ねずみと、${stage}食べられたくり\""
done

# An announcement of the time, or the time's notification showing, is what a
# screen reader speaks; a name change alone it keeps to itself.
AT=$(awk -F'\t' -v t="$TIME" '
    ($2 == "object:announcement" && $6 == t) ||
    ($2 == "object:state-changed:showing" && $3 == 1 && $4 == "notification" && $5 == t) { print $1; exit }' \
    "$WORK/events")
if [ -z "$AT" ]; then
    problem "the time $TIME was never announced (events in events.log)"
else
    DELAY=$((AT - LAST_CLICK_MS))
    log "announced ${DELAY} ms after the 30th click"
    [ "$DELAY" -le 1000 ] || problem "the time was announced $DELAY ms after the 30th click, not within a second"
fi

focus "$MAIN"
xdo key alt+s
wait_until 5 window_shown "$APP_TITLE" || fail "no score box"
shot "score-box"
box_text() { timeout 30 "${PROBE[@]}" text "$GAME_PID" "$APP_TITLE"; }
box_text >"$SHOTS/score-box.txt" || problem "cannot read the score box"
tree >"$SHOTS/tree-score.txt"
log "score box reads: $(tr '\n' '|' <"$SHOTS/score-box.txt")"
# The five rows, the new one among them, each a line of its own.
for rank in 1 2 3 4 5; do
    grep -qE "^${rank}位 [0-9]+\.[0-9]{2}s  .+\$" "$SHOTS/score-box.txt" ||
        problem "the score box does not read rank $rank as a line of plain text"
done
grep -qE "^[1-5]位 [0-9]+\.[0-9]{2}s  .*reader\$" "$SHOTS/score-box.txt" ||
    problem "the score box does not read the new row of reader"
focus "$(find_window "$APP_TITLE")"
xdo key Return
wait_until 5 window_gone "$APP_TITLE" || fail "Enter did not close the score box"

# ------------------------------------------------------------ About box --

# The drop-down is a window of its own; "a" goes to it once it shows.
shown_count() { xdo search --onlyvisible --classname pomuriko 2>/dev/null | wc -l; }
more_shown() { [ "$(shown_count)" -gt "$1" ]; }
key_until "$MAIN" alt+h more_shown "$(shown_count)" || fail "the help menu did not open"
xdo key a
wait_until 5 window_shown "$ABOUT_TITLE" || fail "no About box"
tree >"$SHOTS/tree-about.txt"
A="$ABOUT_TITLE"
expect_tree "About box" "$SHOTS/tree-about.txt" \
    "$A${T}dialog${T}$A${T}shown" \
    "$A${T}panel${T}$A${T}shown" \
    "$A${T}image${T}ぽむりこのアイコン${T}shown" \
    "$A${T}label${T}ぽむりこ Version　1.0${T}shown" \
    "$A${T}label${T}Version　1.0${T}shown" \
    "$A${T}label${T}Copyright (C) ぽむりこ制作チーム${T}shown" \
    "$A${T}label${T}All rights reserved.${T}shown" \
    "$A${T}push button${T}OK${T}shown"
awk -F'\t' -v a="$A" '$1 == a' "$SHOTS/tree-about.txt" >"$WORK/about-only"
expect_all_named "About box" "$WORK/about-only"
focus "$(find_window "$ABOUT_TITLE")"
xdo key Return
wait_until 5 window_gone "$ABOUT_TITLE" || problem "Enter did not close the About box"

finish
