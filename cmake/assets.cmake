# The files the program reads at run time from its Tools/ folder: the nine
# sprites in the order the scene names them, then the munching sound. The
# install rules, the Windows zip, the art generator and the tests all take
# them from here, so a file added to the game is added once.
set(POMURIKO_TOOLS_DIR ${PROJECT_SOURCE_DIR}/Tools)
set(POMURIKO_ASSETS
    mouse1.bmp mouse2.bmp mouse3.bmp
    kuri1.bmp kuri2.bmp kuri3.bmp kuri4.bmp kuri5.bmp kuri6.bmp
    musha.wav)
set(POMURIKO_ASSET_FILES ${POMURIKO_ASSETS})
list(TRANSFORM POMURIKO_ASSET_FILES PREPEND ${POMURIKO_TOOLS_DIR}/)

# Hands the folder and the list to a test or a tool as the string macros
# POMURIKO_TOOLS_DIR and POMURIKO_ASSETS, the names separated by commas.
function(pomuriko_use_assets target)
    string(REPLACE ";" "," names "${POMURIKO_ASSETS}")
    target_compile_definitions(${target} PRIVATE
        POMURIKO_TOOLS_DIR="${POMURIKO_TOOLS_DIR}" POMURIKO_ASSETS="${names}")
endfunction()
