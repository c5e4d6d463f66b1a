#!/bin/bash
# Plays pomuriko.exe under Wine with the Linux end-to-end scenario
# (tests/e2e/play.sh), which expects the same settings bytes as on Linux: a
# Wine prefix of its own in a temporary folder, with the Japanese fonts
# mapped; its Wine server is ended and the folder removed at the end.
#
#   e2e_wine.sh <pomuriko.exe> <Tools folder> <screenshot folder>
#
# POMURIKO_E2E_SCENARIO names another scenario of tests/e2e/ to play so.
set -u
here=$(cd "$(dirname "$0")" && pwd)
E2E_TAG=e2e-wine
SHOTS=$3
. "$here/../e2e/lib.sh"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pomuriko-e2e-wine.XXXXXX")
before_cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null
    rm -rf "$prefix"
}
wine_prefix "$prefix" || fail "no Wine prefix"

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export POMURIKO_E2E_LAUNCHER="$WINE"
export POMURIKO_E2E_FRAMED=1
"$here/../e2e/${POMURIKO_E2E_SCENARIO:-play.sh}" "$@"
