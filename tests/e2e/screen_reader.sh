#!/bin/bash
# What a blind player hears, from the screen reader itself: Debian's Orca,
# speaking through speech-dispatcher and espeak-ng into a sound server with
# a null sink, follows a game played by keyboard only, and its debug log is
# read utterance by utterance. Orca stops speech at every key press, so what
# the player hears once the keys stop is what Orca spoke after its last
# interruption; every check below waits for that with a deadline:
# - 30 presses: the time and the name box's question, once;
# - 33 presses (a player who cannot see the count presses on): the box's
#   question again after the time, once the presses stop;
# - the score box: its five rows;
# - the About box: the program's name and version as it opens;
# - a background chosen from the menu: spoken, and in the scene's name;
# - the scene's name, which changes every fifth press, is not spoken.
#
#   screen_reader.sh <pomuriko executable> <Tools folder> <log folder>
#
# It runs in a session bus of its own, with a home folder, a sound server and
# a speech server of its own; the trap ends every process it started.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <pomuriko executable> <Tools folder> <log folder>" >&2
    exit 2
fi
if [ -z "${POMURIKO_READER_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
    POMURIKO_READER_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
PROGRAM=$1
TOOLS=$2
SHOTS=$3

E2E_TAG=reader
. "$(dirname "$0")/lib.sh"

# One language for every program here, whatever the machine's: the game in
# its own, Japanese, and Orca's words (roles, key names) in English, which the
# checks below read; a locale that every system has.
export LC_ALL=C.UTF-8
unset LANGUAGE LC_MESSAGES

# Debian's own Python: Orca and its bindings are installed for it alone.
PYTHON=/usr/bin/python3
need_tools Xvfb xdotool xwininfo import timeout iconv pulseaudio speech-dispatcher dbus-update-activation-environment
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
make_work "$PROGRAM" pomuriko
INI="$WORK/pomuriko.ini"
ORCA_LOG="$SHOTS/orca.log"
rm -f "$ORCA_LOG" "$SHOTS"/heard-*.txt "$SHOTS"/tree-*.txt

# A home of the session's own: Orca's preferences, speech-dispatcher's
# configuration and whatever else a desktop program writes stay in it.
export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

start_xvfb
export QT_QPA_PLATFORM=xcb
# The accessibility bus is started by the session bus when its first client
# asks, with the session bus's environment: it must have this run's folders
# and display, or its socket would lie in the folder that every run without
# them shares.
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME DISPLAY ||
    fail "cannot hand the session bus this run's environment"
"$PYTHON" -c 'import orca, pyatspi, speechd' 2>/dev/null ||
    fail "Orca or its speech client is not installed for $PYTHON (scripts/setup.sh installs them)"

PULSE_PID="" SPEECH_PID="" ORCA_PID=""
before_cleanup() {
    stop_pid "$ORCA_PID"
    stop_pid "$SPEECH_PID"
    stop_pid "$PULSE_PID"
    cp "$WORK"/speech/*.log "$SHOTS/" 2>/dev/null
    return 0
}

# The sound server, with a null sink: speech is played in real time, to no one.
mkdir -p "$WORK/pulse"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$SHOTS/pulse.log" \
    -L "module-null-sink sink_name=quiet" \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$WORK/pulse/native" &
PULSE_PID=$!
wait_until 10 test -S "$WORK/pulse/native" || fail "the private sound server did not start"
export PULSE_SERVER="unix:$WORK/pulse/native"

# The speech server in the foreground, on a socket of its own, so that Orca
# finds this one and none of another session.
mkdir -p "$WORK/speech"
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$WORK/speech/speechd.sock" --pid-file "$WORK/speech/speechd.pid" \
    --log-dir "$WORK/speech" >"$SHOTS/speech-dispatcher.out" 2>&1 &
SPEECH_PID=$!
wait_until 10 test -S "$WORK/speech/speechd.sock" || fail "speech-dispatcher did not start"
export SPEECHD_ADDRESS="unix_socket:$WORK/speech/speechd.sock"

"$PYTHON" "$(dirname "$0")/orca_session.py" "$WORK/orca" "$ORCA_LOG" >"$SHOTS/orca.out" 2>&1 &
ORCA_PID=$!

# ------------------------------------------------------ what Orca says --

# Each utterance of the log after line <from> that no interruption has cut
# off since, one a line: what the player hears once the keys stop. An
# utterance of several lines (the score box's table) comes as one, its line
# breaks written " / ".
heard() {  # from
    awk -v from="$1" '
        NR <= from { next }
        /DEFAULT: Interrupting presentation/ { n = 0; open = 0; next }
        open { line = $0; sub(/^ +/, "", line); text = text " / " line }
        !open && index($0, "SPEECH OUTPUT: \x27") { text = substr($0, index($0, "SPEECH OUTPUT: \x27") + 16); open = 1 }
        open && match(text, /\x27 ?\{.*\}$/) { said[n++] = substr(text, 1, RSTART - 1); open = 0 }
        END { for (i = 0; i < n; i++) print said[i] }' "$ORCA_LOG"
}
# Every utterance after line <from>, whether cut off or not.
spoken() {  # from
    awk -v from="$1" 'NR > from && index($0, "SPEECH OUTPUT: \x27") { print substr($0, index($0, "SPEECH OUTPUT: \x27") + 16) }' "$ORCA_LOG"
}
log_mark() { wc -l <"$ORCA_LOG"; }
# A box closed. With no window manager here nobody hands the keyboard focus
# back to the main window, as a desktop would; once it has it, Orca reads
# the button that holds the focus, and the player goes on from there.
back_to_main() {  # what
    local mark attempt
    mark=$(log_mark)
    for attempt in 1 2 3; do
        focus "$MAIN"
        wait_until 3 hears "$mark" " push button\\.?$" && return 0
    done
    fail "$1: Orca never read the main window again"
}
# Whether the player hears, after line <from>, an utterance matching each
# extended regular expression given.
hears() {  # from regex...
    local from=$1 said
    said=$(heard "$from")
    shift
    for regex; do grep -qE -- "$regex" <<<"$said" || return 1; done
}
# Waits until the player hears each regex, and keeps what was heard.
expect_heard() {  # what from seconds regex...
    local what=$1 from=$2 seconds=$3
    shift 3
    if wait_until "$seconds" hears "$from" "$@"; then
        heard "$from" >"$SHOTS/heard-$what.txt"
        return 0
    fi
    heard "$from" >"$SHOTS/heard-$what.txt"
    problem "$what: the player does not hear all of: $* (heard: $(tr '\n' '|' <"$SHOTS/heard-$what.txt"))"
    return 1
}

orca_ready() { grep -q "ORCA: Starting registry" "$ORCA_LOG" 2>/dev/null; }
wait_until 30 orca_ready || fail "Orca did not start (see orca.out and orca.log)"
log "Orca is listening"

# ------------------------------------------------------------ the game --

MARK=$(log_mark)
(cd "$WORK" && exec ./pomuriko) >>"$SHOTS/pomuriko.log" 2>&1 &
GAME_PID=$!
wait_until 20 window_shown "$MAIN_TITLE" || fail "the main window did not appear"
MAIN=$(find_window "$MAIN_TITLE")
focus "$MAIN"
expect_heard start "$MARK" 20 "^ぽむりこ！ push button" || fail "Orca never read the play button"
shot "start"

presses() {  # count: Space pressed and released that many times, 60 ms apart
    local i args=()
    for ((i = 0; i < $1; i++)); do args+=(space); done
    focus "$MAIN"
    xdo key --delay 60 "${args[@]}" || fail "xdotool could not send $1 presses"
}
TIME_HEARD='^notification [0-9]+\.[0-9]{2}s\.?$'
QUESTION_HEARD='歴代[1-5]位です'
REPEATED_HEARD='[0-9]+\.[0-9]{2}s、歴代[1-5]位です'
# The time heard, on its own or before the question.
heard_time() { heard "$1" | grep -oE "$TIME_HEARD|$REPEATED_HEARD" | grep -oE '[0-9]+\.[0-9]{2}s' | head -n 1; }

# The time the game measured as the label writes it below 10 s, from the
# row of <name> in the settings file.
stored_time() {  # name
    local rank ms
    for rank in 1 2 3 4 5; do
        if [ "$(ini_value "$rank" Name)" = "$1" ]; then
            ms=$(ini_value "$rank" Time)
            printf '%d.%02ds\n' $((ms / 1000)) $((ms % 1000 / 10))
            return 0
        fi
    done
    return 1
}

# A game of <count> presses, up to its name box; PLAYED marks the log as the
# presses began.
play() {  # count
    PLAYED=$(log_mark)
    presses "$1"
    wait_until 10 window_shown "$NAME_TITLE" || fail "$1 presses: no name box"
}
# The name box answered: <typed> (none: its "ぼく" stays) goes in with Enter,
# and the time the player heard, if any, must be the time stored under <name>.
answer() {  # count typed name
    local count=$1 typed=$2 name=$3 box heard_at stored
    heard_at=$(heard_time "$PLAYED")
    shot "$count-presses"
    box=$(find_window "$NAME_TITLE")
    focus "$box"
    [ -z "$typed" ] || xdo type --delay 40 "$typed"
    # An Enter that comes on the heels of the presses belongs to their burst
    # and stays out of the box; a player presses it again.
    key_until "$box" Return window_gone "$NAME_TITLE" || fail "$count presses: Enter did not close the name box"
    back_to_main "$count presses"
    wait_until 5 stored_time "$name" >/dev/null || fail "$count presses: no row of $name in the settings file"
    stored=$(stored_time "$name")
    log "$count presses: $stored stored, ${heard_at:-no time} heard"
    [ -z "$heard_at" ] || [ "$heard_at" = "$stored" ] ||
        problem "$count presses: the player heard $heard_at, the game stored $stored"
}

# Exactly 30: the 30th press's own key echo is all that interrupts, and the
# time, the box and its question follow it.
play 30
expect_heard 30-presses "$PLAYED" 10 "$TIME_HEARD" "$QUESTION_HEARD"
# No press was kept out of the box, so nothing was cut off, and the box does
# not say it all again.
never_within 1000 hears "$PLAYED" "$REPEATED_HEARD" || problem "30 presses: the box repeated the time unasked"
answer 30 reader reader

# The scene's name changes every fifth press; Orca keeps that to itself, the
# munching sound being what the player hears of each press.
spoken "$MARK" | grep -F "食べられたくり" && problem "the scene's name was spoken during the game"

# The focus is on "もっと食べる？": Space starts the next game and hands the
# focus to the play button, which Orca reads.
MARK=$(log_mark)
focus "$MAIN"
xdo key space
expect_heard new-game "$MARK" 10 "^ぽむりこ！ push button" || fail "no new game"

# ------------------------------------------------------------ the score box --

MARK=$(log_mark)
focus "$MAIN"
xdo key alt+s
wait_until 5 window_shown "$APP_TITLE" || fail "no score box"
rows=()
for rank in 1 2 3 4 5; do rows+=("${rank}位 [0-9]+\.[0-9]{2}s  "); done
expect_heard score-box "$MARK" 10 "${rows[@]}" "[1-5]位 [0-9]+\.[0-9]{2}s  [^/]*reader"
shot "score-box"
focus "$(find_window "$APP_TITLE")"
xdo key Return
wait_until 5 window_gone "$APP_TITLE" || fail "Enter did not close the score box"
back_to_main "score box"

# ------------------------------------------------------- 33 presses --

# A player who cannot see the count presses on: the 31st press cuts off the
# time, the next ones the box. Once they stop, the box says its question
# again after the time.
play 33
expect_heard 33-presses "$PLAYED" 10 "$REPEATED_HEARD"
answer 33 "" ぼく

# ------------------------------------------------------------ About box --

MARK=$(log_mark)
menu about h a
wait_until 5 window_shown "$ABOUT_TITLE" || fail "no About box"
# The box is read as it opens: its caption, its lines and its button.
expect_heard about "$MARK" 10 "^$ABOUT_TITLE dialog" "(^| )ぽむりこ( |\.?$)" "(^| )Version　1\.0( |\.?$)"
shot "about-box"
focus "$(find_window "$ABOUT_TITLE")"
xdo key Return
wait_until 5 window_gone "$ABOUT_TITLE" || fail "Enter did not close the About box"
back_to_main "About box"

# ----------------------------------------------------------- background --

MARK=$(log_mark)
menu background f c a
background_stored() { [ "$(ini_value Color Num)" = 1 ]; }
wait_until 5 background_stored || problem "choosing 水中 stored no background 1"
# Spoken as it is chosen, and the scene's name says it from then on.
expect_heard background "$MARK" 10 "、背景は水中"
tree() { timeout 30 "$PYTHON" "$(dirname "$0")/atspi_probe.py" tree "$GAME_PID" 2>>"$SHOTS/probe.log"; }
tree >"$SHOTS/tree-background.txt" || problem "cannot read the program's objects over AT-SPI"
grep -qE "^$MAIN_TITLE	image	.*、背景は水中	shown\$" "$SHOTS/tree-background.txt" ||
    problem "the scene's name does not say its background 水中 (see tree-background.txt)"
shot "background"

finish
