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

# Every Wine process start costs a second or more, and listing the tests of a
# program would start it at build time, so a test program runs as one CTest
# test under Wine, with the properties its folder asks for.
function(gtest_discover_tests target)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    target_compile_options(${target} PRIVATE -include ${POMURIKO_WIN32_TEST_SHIM})
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 300)
    if(ARG_PROPERTIES)
        set_tests_properties(${target} PROPERTIES ${ARG_PROPERTIES})
    endif()
    set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT
        POMURIKO_WINE_TEMPLATE=${POMURIKO_WINE_TEMPLATE} WINE=${POMURIKO_WINE})
endfunction()
