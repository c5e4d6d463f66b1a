#!/bin/sh
# Wine as a Windows whose user reads it in Japanese, for the tests that
# expect the game's Japanese texts. Wine takes the interface language from
# the locale's messages, and the C locale would make it an English Windows.
# Only that category changes, so the ANSI code page stays as in every other
# test, and only for the Wine process: the scripts' own tools keep their
# locale. The Japanese locale is compiled once into a folder of our own,
# since the machine need not have it.
set -eu
locales="${TMPDIR:-/tmp}/pomuriko-locales-$(id -u)"
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
    mkdir -p "$locales"
    fresh=$(mktemp -d "$locales/.ja_JP.XXXXXX")
    localedef -i ja_JP -f UTF-8 "$fresh/ja_JP.UTF-8" >/dev/null 2>&1 ||
        { echo "japanese_wine.sh: localedef cannot make ja_JP.UTF-8 (the locales package)" >&2; exit 1; }
    # Whichever test comes first puts it in place; the others' copies go.
    mv -T "$fresh/ja_JP.UTF-8" "$locales/ja_JP.UTF-8" 2>/dev/null || true
    rm -rf "$fresh"
fi
export LOCPATH="$locales" LC_MESSAGES=ja_JP.UTF-8
exec /usr/lib/wine/wine64 "$@"
