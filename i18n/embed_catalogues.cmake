# Writes the compiled catalogues <FOLDER>/<language>.mo of LANGUAGES as
# byte arrays into OUTPUT, a C++ source of i18n::EmbeddedCatalogues().
set(arrays "")
set(entries "")
foreach(language IN LISTS LANGUAGES)
    file(READ ${FOLDER}/${language}.mo hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Lines of sixteen bytes, for a reader of the generated file.
    string(REPEAT "0x..," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(MAKE_C_IDENTIFIER "${language}" name)
    string(APPEND arrays "const unsigned char k_${name}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND entries "    {\"${language}\", k_${name}},\n")
endforeach()
if(entries STREQUAL "")
    set(list "return {};")
else()
    string(APPEND arrays "const EmbeddedCatalogue kCatalogues[] = {\n${entries}};\n\n")
    set(list "return kCatalogues;")
endif()
# Unchanged bytes keep the file's time, so nothing rebuilds.
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "// Made by the build from po/*.po; not to be edited.
#include \"i18n/catalogue.h\"

namespace i18n {

namespace {

${arrays}}  // namespace

std::span<const EmbeddedCatalogue> EmbeddedCatalogues() { ${list} }

}  // namespace i18n
")
