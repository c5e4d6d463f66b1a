# The version's history has one source, CHANGELOG.md at the root, written for
# people; the Debian package's changelog, the AppStream file's releases and
# the man page's date are made from it. A version there is a heading
#   ## <version> - <YYYY-MM-DD>
# newest first, followed by its changes as a list: an item starts with "- "
# and goes on in lines indented by two blanks. Text before the first heading
# is the file's introduction and is left out.
#
#   pomuriko_read_changelog(<CHANGELOG.md> <version> <maintainer>)
# sets in the caller's scope
#   POMURIKO_RELEASE_DATE        the date of the newest version
#   POMURIKO_DEBIAN_CHANGELOG    the Debian changelog, every version
#   POMURIKO_METAINFO_RELEASES   the AppStream <release> elements
# and stops the configuration when the newest version there is not <version>:
# a release raises the project's version and adds its entry at the top.

# What a text must become inside an XML element.
function(pomuriko_xml_text value out)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(pomuriko_read_changelog file version maintainer)
    file(READ ${file} text)
    # CMake's lists are split at semicolons, which a change may well contain:
    # they travel as a control character and come back at the end.
    string(ASCII 31 semicolon)
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(debian "")
    set(releases "")
    set(entry_version "")
    set(item_lines "")     # the open item's lines, as Debian shows them
    set(item_text "")      # the same item in one line, for AppStream
    set(newest_version "")
    set(newest_date "")
    set(number 0)
    # The loop's last pass is a heading of its own that closes the last entry.
    list(APPEND lines "## end")
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        set(heading OFF)
        if(line MATCHES "^## ")
            set(heading ON)
        endif()
        # An item ends at the next item, a blank line or a heading.
        if(NOT item_text STREQUAL "" AND (heading OR line MATCHES "^- " OR line STREQUAL ""))
            string(APPEND debian "${item_lines}")
            pomuriko_xml_text("${item_text}" xml)
            string(APPEND releases "          <li>${xml}</li>\n")
            set(item_lines "")
            set(item_text "")
        endif()
        if(heading)
            if(NOT entry_version STREQUAL "")
                if(NOT has_items)
                    message(FATAL_ERROR "${file}: version ${entry_version} lists no change")
                endif()
                string(APPEND debian "\n -- ${maintainer}  ${entry_stamp}\n")
                string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
            endif()
            if(line STREQUAL "## end")
                break()
            endif()
            if(NOT line MATCHES "^## ([0-9]+(\\.[0-9]+)*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
                message(FATAL_ERROR "${file}:${number}: a version's heading is \"## <version> - <YYYY-MM-DD>\", not \"${line}\"")
            endif()
            set(entry_version ${CMAKE_MATCH_1})
            set(entry_date ${CMAKE_MATCH_3})
            # The Debian changelog wants the day as RFC 5322 says it.
            execute_process(COMMAND date -u -R -d "${entry_date}" OUTPUT_VARIABLE entry_stamp
                            OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "${file}:${number}: ${entry_date} is no date")
            endif()
            if(newest_version STREQUAL "")
                set(newest_version ${entry_version})
                set(newest_date ${entry_date})
            endif()
            if(NOT debian STREQUAL "")
                string(APPEND debian "\n")
            endif()
            string(APPEND debian "pomuriko (${entry_version}) unstable; urgency=medium\n\n")
            string(APPEND releases "    <release version=\"${entry_version}\" date=\"${entry_date}\">\n"
                                   "      <description>\n        <ul>\n")
            set(has_items OFF)
        elseif(entry_version STREQUAL "" OR line STREQUAL "")
            # The introduction, and the blank lines between items.
        elseif(line MATCHES "^- (.+)$")
            set(item_lines "  * ${CMAKE_MATCH_1}\n")
            set(item_text "${CMAKE_MATCH_1}")
            set(has_items ON)
        elseif(NOT item_text STREQUAL "" AND line MATCHES "^  ([^ ].*)$")
            string(APPEND item_lines "    ${CMAKE_MATCH_1}\n")
            string(APPEND item_text " ${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "${file}:${number}: under a version, a line is a change (\"- \"), "
                                "its continuation (two blanks) or blank, not \"${line}\"")
        endif()
    endforeach()

    if(NOT newest_version STREQUAL version)
        message(FATAL_ERROR "${file} starts with version \"${newest_version}\", but the project's is ${version}: "
                            "a release raises the version in CMakeLists.txt and adds its entry at the top")
    endif()
    string(REPLACE "${semicolon}" ";" debian "${debian}")
    string(REPLACE "${semicolon}" ";" releases "${releases}")
    set(POMURIKO_RELEASE_DATE ${newest_date} PARENT_SCOPE)
    set(POMURIKO_DEBIAN_CHANGELOG "${debian}" PARENT_SCOPE)
    set(POMURIKO_METAINFO_RELEASES "${releases}" PARENT_SCOPE)
endfunction()
