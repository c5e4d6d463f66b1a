# Qt Test programs whose test functions are found by asking the program, as
# gtest_discover_tests does for GoogleTest: a function or a class that nobody
# lists here still runs, and each function is a CTest test of its own, so
# that a failure or a hang names itself.
#
#   pomuriko_add_qt_tests(<target> [CLASSES] [ENVIRONMENT var=value...]
#                         [TIMEOUT seconds] [LABELS label...]
#                         [TIMEOUT_OF function seconds]...)
#
# A program with one class (QTEST_MAIN) is asked with Qt Test's -functions.
# One with CLASSES runs several classes (tests/support/qt_tests.h): it names
# them with --classes and is then asked "<class> -functions" for each.
# The list is read when CTest starts, so it follows the program as built.
set(POMURIKO_QT_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/qt_tests_discover.cmake)

function(pomuriko_add_qt_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "CLASSES" "TIMEOUT" "ENVIRONMENT;LABELS;TIMEOUT_OF")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    string(REPLACE ";" "|" environment "${arg_ENVIRONMENT}")
    string(REPLACE ";" "|" labels "${arg_LABELS}")
    string(REPLACE ";" "|" timeouts "${arg_TIMEOUT_OF}")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qt_tests.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QT_TESTS_PROGRAM \"$<TARGET_FILE:${target}>\")
set(QT_TESTS_PREFIX \"${target}\")
set(QT_TESTS_CLASSES \"${arg_CLASSES}\")
set(QT_TESTS_ENVIRONMENT \"${environment}\")
set(QT_TESTS_TIMEOUT \"${arg_TIMEOUT}\")
set(QT_TESTS_LABELS \"${labels}\")
set(QT_TESTS_TIMEOUT_OF \"${timeouts}\")
set(QT_TESTS_CMAKE \"${CMAKE_COMMAND}\")
include(\"${POMURIKO_QT_TESTS_SCRIPT}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
