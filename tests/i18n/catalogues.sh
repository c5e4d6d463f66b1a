#!/bin/sh
# The catalogues against the sources: each one well formed as msgfmt
# --check reads it (its header, and blanks like %s the same in a
# translation as in the original), the template in po/ holding exactly the
# texts the sources look up, and each language translating every one of
# them, none left empty or fuzzy.
#
#   catalogues.sh <source folder> <work folder>
set -u
. "$(dirname "$0")/checks.sh"
arguments 2 "<source folder> <work folder>" "$@"
SOURCE=$1 WORK=$2
mkdir -p "$WORK"

for catalogue in "$SOURCE"/po/*.po "$SOURCE"/po/pomuriko.pot; do
    msgfmt --check -o /dev/null "$catalogue" || problem "msgfmt --check refuses $catalogue"
done

"$SOURCE/po/extract.sh" "$SOURCE" "$WORK/sources.pot" || { echo "FAIL: cannot extract the sources' texts" >&2; exit 1; }
msgcmp --use-untranslated "$SOURCE/po/pomuriko.pot" "$WORK/sources.pot" ||
    problem "po/pomuriko.pot lacks texts of the sources: cmake --build build --target pot"
msgcmp --use-untranslated "$WORK/sources.pot" "$SOURCE/po/pomuriko.pot" ||
    problem "po/pomuriko.pot holds texts the sources no longer have: cmake --build build --target pot"
for po in "$SOURCE"/po/*.po; do
    msgcmp "$po" "$WORK/sources.pot" || problem "$(basename "$po") does not translate every text of the sources"
done
exit $status
