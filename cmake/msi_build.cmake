# Builds one Windows Installer package from the WiX source that
# cmake/msi.cmake writes:
#   cmake -DSETTINGS=<build>/msi/settings.cmake -DVERSION=<x.y[.z]>
#         -DEXE=<pomuriko.exe> -DOUTPUT=<file.msi> -P cmake/msi_build.cmake
# The product code follows from the version: a second package of a version
# that is installed is refused, and each newer version replaces the older.
foreach(var SETTINGS VERSION EXE OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "msi_build.cmake needs -D${var}=...")
    endif()
endforeach()
include(${SETTINGS})
if(NOT WIXL OR NOT MSIBUILD OR NOT PYTHON)
    message(FATAL_ERROR "wixl, msibuild and /usr/bin/python3 are needed: scripts/setup.sh windows installs them")
endif()

string(UUID product_code NAMESPACE ${POMURIKO_UPGRADE_CODE} NAME "${VERSION}" TYPE SHA1 UPPER)
pomuriko_version_numbers(numbers ${VERSION})
list(JOIN numbers "." file_version)

# The size the installed programs' list shows, in KiB.
set(bytes 0)
foreach(file IN ITEMS ${EXE} ${LICENSE} LISTS ASSET_FILES)
    file(SIZE ${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

get_filename_component(wxs_dir ${WXS} DIRECTORY)
get_filename_component(exe ${EXE} ABSOLUTE)
file(RELATIVE_PATH exe ${wxs_dir} ${exe})

# The package's one time: the commit's for a release (SOURCE_DATE_EPOCH),
# else now. The cabinet keeps each file's time, and the exe was just built.
string(TIMESTAMP seconds "%s" UTC)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND touch -d @${seconds} ${EXE} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not date ${EXE}")
    endif()
endif()

set(part ${OUTPUT}.part)
file(REMOVE ${part})
execute_process(
    COMMAND ${WIXL} -a x64 -D Version=${VERSION} -D ProductCode=${product_code} -D Exe=${exe} -D Size=${kib}
            -o ${part} ${WXS}
    # It looks in the working folder first, then in the source's.
    WORKING_DIRECTORY ${wxs_dir}
    RESULT_VARIABLE failed ERROR_VARIABLE said OUTPUT_VARIABLE said)
# wixl goes on past an element or attribute it does not know and says so:
# that part of the source is missing from the package.
if(failed OR said)
    message(FATAL_ERROR "wixl failed on ${WXS}:\n${said}")
endif()

# Every Japanese text wixl wrote is empty; the database takes code page 932
# first, then the texts.
get_filename_component(part_dir ${part} DIRECTORY)
set(idt_dir ${part_dir}/msi-codepage)
file(MAKE_DIRECTORY ${idt_dir})
file(WRITE ${idt_dir}/_ForceCodepage.idt "\r\n\r\n932\t_ForceCodepage\r\n")
set(queries "")
foreach(text IN LISTS TEXTS)
    string(REPLACE "|" ";" fields "${text}")
    list(POP_FRONT fields table column key_column key)
    list(JOIN fields "|" value)
    list(APPEND queries -q "UPDATE `${table}` SET `${column}` = '${value}' WHERE `${key_column}` = '${key}'")
endforeach()
# The exe's version in the File table, so that Windows Installer treats it as
# the versioned file it is.
list(APPEND queries -q "UPDATE `File` SET `Version` = '${file_version}', `Language` = '1041' WHERE `File` = 'pomuriko.exe'")
execute_process(COMMAND ${MSIBUILD} ${part} -i ${idt_dir}/_ForceCodepage.idt RESULT_VARIABLE failed)
if(NOT failed)
    execute_process(COMMAND ${MSIBUILD} ${part} ${queries} RESULT_VARIABLE failed)
endif()
# The summary: wixl names the product's maker as its author, in UTF-8, and
# English as the language. Windows Installer takes two packages with one
# package code for the same file: a release's follows from its version and
# commit, so that one commit gives one package, and any other build gets one
# of its own, since its tree may hold changes that no commit has.
if(SOURCE_COMMIT)
    set(salt "${VERSION} ${SOURCE_COMMIT}")
else()
    string(RANDOM LENGTH 32 salt)
endif()
string(UUID package_code NAMESPACE ${product_code} NAME "${salt}" TYPE SHA1 UPPER)
if(NOT failed)
    execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/msi_summary.py ${part}
                            "pomuriko ${VERSION}" "${AUTHOR}" "x64;1041" "{${package_code}}" ${seconds}
                    RESULT_VARIABLE failed)
endif()
file(REMOVE_RECURSE ${idt_dir})
if(failed)
    file(REMOVE ${part})
    message(FATAL_ERROR "msibuild could not set the package's code page and names, or msi_summary.py its summary "
                        "(scripts/setup.sh windows installs gir1.2-libmsi-1.0 and python3-gi)")
endif()
file(RENAME ${part} ${OUTPUT})
