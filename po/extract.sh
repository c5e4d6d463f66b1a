#!/bin/sh
# Writes the template of the game's catalogue: every text of the sources that
# is looked up (i18n::Tr) or marked for it (i18n::Mark), with the comments
# for translators that stand right above it. The build runs this for the
# template it checks the catalogues against; `cmake --build build --target
# pot` writes po/pomuriko.pot and brings every po/<language>.po up to date.
#
#   po/extract.sh <source folder> <template out>
set -eu
if [ $# -ne 2 ]; then
    echo "usage: $0 <source folder> <template out>" >&2
    exit 2
fi
cd "$1"
# The folders of the game's own targets; tests, benchmarks and fuzzers show
# the player nothing. Sorted, so the template's order follows the files.
find app canvas framework game i18n ini scene scores sound \
    -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$2.files"
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=Mark \
    --add-comments=TRANSLATORS: --sort-by-file --no-wrap --package-name=pomuriko \
    --files-from="$2.files" --output="$2"
rm -f "$2.files"
