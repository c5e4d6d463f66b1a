#!/bin/bash
# pomuriko.exe unzipped into a folder the player may not write, played under
# Wine on a private X server: a ranked game must land in the prefix's
# %LOCALAPPDATA%\pomuriko\pomuriko.ini, with no write error and nothing
# written beside the exe. (settings_read_only_exe checks that the bytes are
# those of a game beside the exe.)
#
# Wine holds Windows programs to the folder's Unix write bits, which root
# passes; so, run as root, Wine runs without the two capabilities that
# override them.
#
#   read_only_folder_wine.sh <pomuriko.exe> <Tools folder> <screenshot folder>
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SHOTS=$3
E2E_TAG=read-only-wine
mkdir -p "$SHOTS"
. "$HERE/../support/ranked_game.sh"
wine_work readonly-wine
GAME="$WORK/Program Files/pomuriko"
mkdir -p "$GAME"
cp "$1" "$GAME/pomuriko.exe"
cp -r "$2" "$GAME/Tools"
chmod -R a-w "$GAME"
BEFORE=$(cd "$GAME" && find . | sort)

start_xvfb
(cd "$GAME" && exec "${HELD[@]}" "$WINE" ./pomuriko.exe) >"$SHOTS/read-only-folder.log" 2>&1 &
GAME_PID=$!
wait_until 60 window_shown "$MAIN_TITLE" || fail "the main window did not open"
# An error report at the start comes before the main window, which waits
# behind it until it is answered (error_report_wine).
window_gone "$ERROR_TITLE" || fail "an error report opened at the start"

play_ranked_game wine
players_row() {
    PLAYERS=$(find "$WORK/prefix/drive_c/users" -path '*/AppData/Local/pomuriko/pomuriko.ini')
    has_row "$PLAYERS" wine
}
wait_until 5 players_row || fail "no row in the prefix's AppData/Local/pomuriko/pomuriko.ini"
# A write beside the exe that failed would be reported after the row landed.
never_within 1000 window_shown "$ERROR_TITLE" || fail "an error report opened after the game"
import -window root "$SHOTS/read-only-folder-ranked.png"
grep -q '^\[Check\]' "$PLAYERS" || fail "no check value beside the table"
[ "$(cd "$GAME" && find . | sort)" = "$BEFORE" ] || fail "written beside the exe: $(cd "$GAME" && find . | sort)"
log "the ranked game went to $PLAYERS"
finish
