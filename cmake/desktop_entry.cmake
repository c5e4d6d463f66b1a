# Writes the launcher entry at install time, when the final folder is known.
# Run by the install step with DIR (the program's folder, absolute), TEMPLATE,
# STAGE (a folder of the build) and DESTINATION (the entry's folder) set.
#
# The values follow the Desktop Entry rules, so that any folder name works:
# - Exec is one argument, quoted: inside the quotes ", `, $ and \ take a
#   backslash; a % is a field code's start, so a literal one is written %%;
# - every value is then a string value, in which a backslash is written \\
#   and a leading blank \s.

# A string value of the entry.
function(desktop_string value out)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    if(value MATCHES "^ ")
        string(REGEX REPLACE "^ " "\\\\s" value "${value}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# One quoted argument of Exec, before the string escapes.
function(desktop_exec_argument value out)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    string(REPLACE "%" "%%" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# GLib looks for the program that Exec names before it turns %% into %, so a
# program path with a % in it is never found there; such a folder is handed
# to env as an argument instead, where the %% is expanded.
if(DIR MATCHES "%")
    desktop_exec_argument("${DIR}" folder)
    set(exec "env -C ${folder} ./pomuriko")
else()
    desktop_exec_argument("${DIR}/pomuriko" exec)
endif()
desktop_string("${exec}" exec)
desktop_string("${DIR}" path)
# Written in the build, then installed as every other file is, so that the
# entry and its folder get the same modes as the rest of the layout whatever
# the template's mode and the umask.
configure_file("${TEMPLATE}" "${STAGE}/pomuriko.desktop" @ONLY)
file(INSTALL "${STAGE}/pomuriko.desktop" DESTINATION "${DESTINATION}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
