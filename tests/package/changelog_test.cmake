# What cmake/changelog.cmake makes of a CHANGELOG.md, and the changelogs it
# refuses, each read by a cmake of its own since a refusal ends the script:
#   cmake -DMODULE=<cmake/changelog.cmake> -DWORK=<folder> -P changelog_test.cmake
if(DEFINED CHANGELOG)
    # One case: print what the module makes of the file.
    include(${MODULE})
    pomuriko_read_changelog(${CHANGELOG} ${VERSION} "A Maintainer <a@example.org>")
    file(WRITE ${CHANGELOG}.debian "${POMURIKO_DEBIAN_CHANGELOG}")
    file(WRITE ${CHANGELOG}.releases "${POMURIKO_METAINFO_RELEASES}")
    file(WRITE ${CHANGELOG}.date "${POMURIKO_RELEASE_DATE}")
    return()
endif()

set(failures 0)
# Reads <text> as CHANGELOG.md of version <version>; sets ok, said and, when
# it was read, debian, releases and date.
function(read_case name version text)
    set(file ${WORK}/${name}.md)
    file(WRITE ${file} "${text}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DCHANGELOG=${file} -DVERSION=${version}
                            -P ${CMAKE_CURRENT_LIST_FILE}
                    RESULT_VARIABLE failed ERROR_VARIABLE said OUTPUT_QUIET)
    # CMake wraps a message's lines where it likes.
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    set(said "${said}" PARENT_SCOPE)
    if(failed)
        set(ok OFF PARENT_SCOPE)
        return()
    endif()
    set(ok ON PARENT_SCOPE)
    foreach(part debian releases date)
        file(READ ${file}.${part} content)
        set(${part} "${content}" PARENT_SCOPE)
    endforeach()
endfunction()
function(expect what got want)
    if(NOT got STREQUAL want)
        message(SEND_ERROR "${what}:\n--- got\n${got}\n--- want\n${want}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

# Two versions, newest first; the introduction left out; a change on two
# lines; a semicolon, which CMake's lists split at, and the characters that
# XML escapes.
read_case(two_versions 1.1 [[
# Changelog

Introduction, with a line that is no change.

## 1.1 - 2027-02-01

- The table shows the date; and the time.
- A <b> & a "quote", on a change that goes on
  over a second line.

## 1.0 - 2026-12-15

- The first release.
]])
expect("two versions are read" "${ok}" ON)
expect("the Debian changelog" "${debian}" [[
pomuriko (1.1) unstable; urgency=medium

  * The table shows the date; and the time.
  * A <b> & a "quote", on a change that goes on
    over a second line.

 -- A Maintainer <a@example.org>  Mon, 01 Feb 2027 00:00:00 +0000

pomuriko (1.0) unstable; urgency=medium

  * The first release.

 -- A Maintainer <a@example.org>  Tue, 15 Dec 2026 00:00:00 +0000
]])
expect("the AppStream releases" "${releases}" [[
    <release version="1.1" date="2027-02-01">
      <description>
        <ul>
          <li>The table shows the date; and the time.</li>
          <li>A &lt;b&gt; &amp; a "quote", on a change that goes on over a second line.</li>
        </ul>
      </description>
    </release>
    <release version="1.0" date="2026-12-15">
      <description>
        <ul>
          <li>The first release.</li>
        </ul>
      </description>
    </release>
]])
expect("the newest date" "${date}" 2027-02-01)

# Changelogs that are refused, with what the refusal must name: case, the
# project's version, the file's text, a piece of the message.
set(refused
    "version_not_raised|1.1|## 1.0 - 2026-12-15\n\n- The first release.\n|starts with version \"1.0\""
    "entry_not_added|1.1|# Changelog\n|starts with version \"\""
    "heading_without_date|1.0|## 1.0\n\n- The first release.\n|a version's heading"
    "date_out_of_the_calendar|1.0|## 1.0 - 2026-13-45\n\n- The first release.\n|is no date"
    "text_that_is_no_change|1.0|## 1.0 - 2026-12-15\n\nThe first release.\n|not \"The first release.\""
    "version_without_changes|1.0|## 1.0 - 2026-12-15\n\n## 0.9 - 2026-12-01\n\n- A test.\n|lists no change")
foreach(case IN LISTS refused)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 version)
    list(GET fields 2 text)
    list(GET fields 3 message)
    read_case(${name} ${version} "${text}")
    expect("${name} is refused" "${ok}" OFF)
    string(FIND "${said}" "${message}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "${name}: the refusal does not say \"${message}\": ${said}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} fault(s)")
endif()
