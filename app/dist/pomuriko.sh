#!/bin/sh
# Starts the game from its own folder, where it finds its Tools/.
here=$(dirname "$(readlink -f "$0")")
cd "$here/../lib/pomuriko" || exit 1
exec ./pomuriko "$@"
