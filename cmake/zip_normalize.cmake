# Run by CPack once it has written the Windows zip (CPACK_POST_BUILD_SCRIPTS),
# with CPACK_PACKAGE_FILES set: Debian's strip-nondeterminism puts the members
# in the order of their names, dates them all with one time (the commit's for
# a release, SOURCE_DATE_EPOCH, else now), names no owner and leaves the
# modes 644 and 755, so that one commit gives one zip wherever and by whom it
# is built.
find_program(STRIP_NONDETERMINISM strip-nondeterminism)
if(NOT STRIP_NONDETERMINISM)
    message(FATAL_ERROR "strip-nondeterminism is needed for the zip: scripts/setup.sh windows installs it")
endif()
string(TIMESTAMP seconds "%s" UTC)
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${STRIP_NONDETERMINISM} --type zip --timestamp ${seconds} ${zip}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "strip-nondeterminism failed on ${zip}")
    endif()
endforeach()
