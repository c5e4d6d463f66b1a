#!/bin/sh
# The game's texts in four systems' languages, as face_texts writes them
# down after one game: a Japanese system, C and a language without a
# catalogue (German) show exactly the Japanese of faces/ja.txt; English
# shows faces/en.txt, in which nothing but the names of the score table is
# Japanese. The settings file that the game leaves has the same bytes in all four.
#
#   faces.sh <face_texts program> <faces folder> <work folder>
set -u
. "$(dirname "$0")/checks.sh"
arguments 3 "<face_texts program> <faces folder> <work folder>" "$@"
PROGRAM=$1 FACES=$2 WORK=$3
mkdir -p "$WORK"

for case in ja:ja_JP.UTF-8 ja:C ja:de_DE.UTF-8 en:en_US.UTF-8; do
    face=${case%%:*} locale=${case#*:}
    texts="$WORK/texts-$locale.txt" settings="$WORK/settings-$locale.ini"
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" QT_QPA_PLATFORM=offscreen \
        "$PROGRAM" "$texts" "$settings" 2>"$WORK/log-$locale.txt" ||
        { problem "face_texts failed with LANG=$locale"; continue; }
    diff -u "$FACES/$face.txt" "$texts" || problem "LANG=$locale does not show the texts of $face.txt"
    cmp "$WORK/settings-ja_JP.UTF-8.ini" "$settings" ||
        problem "the settings file with LANG=$locale differs from the one with LANG=ja_JP.UTF-8"
done

# The stored names (the default table's and the name box's offer) are data;
# every other character of the English face is ASCII.
others=$(sed -e 's/パパ\|ママ\|あに\|あね\|じい\|ぼく//g' "$FACES/en.txt" | grep -n -P '[^\x00-\x7F]')
[ -z "$others" ] || problem "the English face shows Japanese: $others"
exit $status
