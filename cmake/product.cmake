# What the Windows build says of the game: the exe's version resource and the
# installer both take these names, so that Explorer's properties of the exe,
# the installed programs' list and the Start menu agree. The version is the
# project's, the same as the Debian package's.
set(POMURIKO_PRODUCT_NAME "ぽむりこ")
set(POMURIKO_PUBLISHER "ぽむりこ制作チーム")
# The About box's line.
set(POMURIKO_COPYRIGHT "Copyright (C) ぽむりこ制作チーム")
# The main window's caption says what the game is.
set(POMURIKO_DESCRIPTION "ポムリコ連打で、くりを食おう！")
# Windows Installer finds an older copy of the game by this code, so it never
# changes: a new one would install the next version beside the old.
set(POMURIKO_UPGRADE_CODE "BCBB9A52-9DD4-4DC5-8C39-F9AB00120A0D")

# Windows wants four numbers where the project has two or three.
function(pomuriko_version_numbers out version)
    string(REPLACE "." ";" parts "${version}")
    list(LENGTH parts count)
    while(count LESS 4)
        list(APPEND parts 0)
        math(EXPR count "${count} + 1")
    endwhile()
    list(SUBLIST parts 0 4 parts)
    set(${out} ${parts} PARENT_SCOPE)
endfunction()
