# GoogleTest for the Windows build, built from the sources Debian ships in
# /usr/src/googletest, since no cross-built copy of it is packaged. It names
# its own GTest::gtest and GTest::gtest_main.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The compiler's win32 thread flavour lacks what GoogleTest's Notification is
# built on; the header gives it one of its own.
target_compile_options(gtest PUBLIC "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/win32/gtest_notification.h")

# The test programs include a few POSIX calls (mkdtemp, chmod) that Windows
# spells differently; this header gives them their Windows meaning.
# The Wine prefix that every test process starts from a copy of (tests/win32).
set(POMURIKO_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wineprefix)
# The tests run the game on a Windows read in Japanese, whose texts they expect.
set(POMURIKO_WINE ${CMAKE_SOURCE_DIR}/tests/win32/japanese_wine.sh)

set(POMURIKO_WIN32_TEST_SHIM ${CMAKE_SOURCE_DIR}/tests/win32/posix_shim.h)

# A test that runs Windows programs under Wine, each in a copy of the prefix
# that wine_prefix makes first, on a Windows read in Japanese. A test that
# chooses the language itself takes OWN_LANGUAGE: Wine then reads the locale
# of its environment. SERIAL for those whose pace wants a machine that is not
# busy with other tests.
#
#   pomuriko_wine_test(<name> TIMEOUT <seconds> [SERIAL] [OWN_LANGUAGE]
#                      [LABELS <label>...] [ENVIRONMENT <variable=value>...]
#                      COMMAND <command>...)
function(pomuriko_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "SERIAL;OWN_LANGUAGE" "TIMEOUT" "LABELS;ENVIRONMENT;COMMAND")
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set(environment ${ARG_ENVIRONMENT} POMURIKO_WINE_TEMPLATE=${POMURIKO_WINE_TEMPLATE})
    if(NOT ARG_OWN_LANGUAGE)
        list(APPEND environment WINE=${POMURIKO_WINE})
    endif()
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment}")
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    if(ARG_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()

# Every Wine process start costs a second or more, and listing the tests of a
# program would start it at build time, so a test program runs as one CTest
# test under Wine, with the properties its folder asks for.
function(gtest_discover_tests target)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    target_compile_options(${target} PRIVATE -include ${POMURIKO_WIN32_TEST_SHIM})
    pomuriko_wine_test(${target} TIMEOUT 300 COMMAND ${target} --gtest_brief=1)
    if(ARG_PROPERTIES)
        set_tests_properties(${target} PROPERTIES ${ARG_PROPERTIES})
    endif()
endfunction()
