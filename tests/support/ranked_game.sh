# One ranked game of the real program on a private X server without a window
# manager, for the tests that install or unpack the game somewhere and check
# where its score lands. Built on the end-to-end library (tests/e2e/lib.sh):
# the caller sets E2E_TAG and SHOTS before it sources this file and WORK, a
# folder removed at the end, after it (wine_work makes it for the Windows
# tests); it may define before_cleanup.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# An error report is captioned with the program's title.
ERROR_TITLE=$APP_TITLE

# For a Windows test: WORK with a Wine prefix of its own in it, whose server
# is ended and whose read-only folders are made writable again at the end.
# HELD runs a command without the two capabilities that let root past a
# folder's write bits, which Wine holds Windows programs to. Wine renames
# files in the prefix's server, so a test that starts other Windows programs
# before the game starts each of them so (held_wine): whichever comes first
# starts the server, and with it what a rename may do.
wine_work() {  # name
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-$1.XXXXXX") || fail "no temp folder"
    before_cleanup() {
        WINEPREFIX="$WORK/prefix" "$WINESERVER" -k 2>/dev/null || true
        chmod -R u+w "$WORK" 2>/dev/null || true
    }
    wine_prefix "$WORK/prefix" || fail "no Wine prefix"
    export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    HELD=()
    if [ "$(id -u)" -eq 0 ]; then HELD=(setpriv --bounding-set -dac_override,-dac_read_search); fi
}
held_wine() { "${HELD[@]}" "$WINE" "$@"; }

# Thirty clicks on ぽむりこ！ in the main window, and the wait for the name
# box that follows. Under Wine the window's frame and menu bar lie inside its
# X window: the same frame left, right and below the 189 x 120 scene, the
# rest above it.
click_through_game() {  # main window
    local border
    eval "$(xdo getwindowgeometry --shell "$1")"
    border=$(((WIDTH - 189) / 2))
    xdo mousemove $((X + border + 136)) $((Y + HEIGHT - border - 120 + 84))
    # One xdotool for the thirty clicks: a start of it for each click took
    # the game past the slowest stored time on a busy machine.
    xdo click --repeat 30 --delay 120 1
    wait_until 10 window_shown "$NAME_TITLE" || fail "no name box titled $NAME_TITLE after 30 clicks"
}

# A whole game and the name typed into the box that follows.
play_ranked_game() {  # name
    local main box
    main=$(find_window "$MAIN_TITLE" | head -n 1)
    [ -n "$main" ] || fail "no main window"
    click_through_game "$main"
    box=$(find_window "$NAME_TITLE" | head -n 1)
    # Qt types into the focused window, Wine into the one under the pointer:
    # the name is typed once the box has both.
    eval "$(xdo getwindowgeometry --shell "$box")"
    local at="x:$((X + WIDTH / 2)) y:$((Y + HEIGHT / 2))"
    box_takes_keys() {
        [ "$(xdo getmouselocation 2>/dev/null | cut -d" " -f1-2)" = "$at" ] &&
            [ "$(xdo getwindowfocus 2>/dev/null)" = "$box" ]
    }
    xdo mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdo windowfocus "$box" 2>/dev/null
    wait_until 5 box_takes_keys || fail "the name box has neither the pointer nor the keyboard focus"
    xdo type --delay 40 "$1"
    xdo key Return
    wait_until 5 window_gone "$NAME_TITLE" || fail "the name box did not close"
}

# The row of |name| in a settings file (code page 932).
has_row() {  # file name
    [ -f "$1" ] && iconv -f CP932 -t UTF-8 "$1" | tr -d '\r' | grep -qx "Name=$2"
}
