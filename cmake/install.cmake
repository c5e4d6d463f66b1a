# A player's copy and the Debian package, one layout under any prefix:
#   lib/pomuriko/            the program with Tools/ beside it; the sprites are
#                            read relative to the working directory
#   games/pomuriko           a launcher on the path that starts it from there
#   share/applications/      the launcher entry, naming the program's folder
#   share/icons/hicolor/     the icon, 16 to 256 pixels
#   share/metainfo/          the AppStream description
#   share/man/man6/, share/doc/pomuriko/
# For example, cmake --install build --prefix ~/.local, or cpack --preset deb
# for /usr. The scores stay beside the program where that folder or file may
# be written, else go to the player's own data folder.

# The game's folder is one of its own, the same on every architecture.
set(POMURIKO_INSTALL_DIR lib/pomuriko)

set(POMURIKO_HOMEPAGE "https://pomuriko.example/" CACHE STRING
    "Where the game is published; the AppStream screenshot is <homepage>screenshots/pomuriko.png")
set(POMURIKO_APP_ID example.pomuriko.pomuriko)
set(POMURIKO_SCREENSHOT ${PROJECT_SOURCE_DIR}/app/dist/screenshot.png)
set(POMURIKO_MAINTAINER "Pomuriko maintainers <maintainers@users.noreply.c-seed-27f40c0c.example>")
# A packager's umask does not reach the folders of the layout.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS pomuriko RUNTIME DESTINATION ${POMURIKO_INSTALL_DIR})
install(FILES ${POMURIKO_ASSET_FILES} DESTINATION ${POMURIKO_INSTALL_DIR}/Tools)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/app/dist/pomuriko.sh DESTINATION games RENAME pomuriko)

# The icon in the hicolor sizes, each a whole multiple or part of the 32 x 32 one.
set(icon_sizes 16 32 64 128 256)
add_executable(pomuriko_icon_sizes ${PROJECT_SOURCE_DIR}/Tools/gen/icon_sizes.cpp)
target_link_libraries(pomuriko_icon_sizes PRIVATE Qt6::Gui)
set(icon_outputs ${icon_sizes})
list(TRANSFORM icon_outputs REPLACE "(.+)" "${CMAKE_BINARY_DIR}/icons/\\1x\\1/apps/pomuriko.png")
add_custom_command(OUTPUT ${icon_outputs}
    # In the sanitizer builds the tool is instrumented too; what Qt keeps
    # until the process ends is no fault of the build.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:pomuriko_icon_sizes> ${PROJECT_SOURCE_DIR}/app/icon/pomuriko.png ${CMAKE_BINARY_DIR}/icons
            ${icon_sizes}
    DEPENDS pomuriko_icon_sizes ${PROJECT_SOURCE_DIR}/app/icon/pomuriko.png
    COMMENT "Scaling the icon to the hicolor sizes" VERBATIM)

# The AppStream file, the man page and the changelog, the last two
# compressed as Debian wants them. The releases, the man page's date and the
# changelog come from CHANGELOG.md.
include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
pomuriko_read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} "${POMURIKO_MAINTAINER}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/dist/changelog CONTENT "@POMURIKO_DEBIAN_CHANGELOG@" @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/app/dist/pomuriko.6.in ${CMAKE_BINARY_DIR}/dist/pomuriko.6 @ONLY)
# The copyright file is the tree's own machine-readable one, which every file
# is checked against, with the text of the licence it names.
file(READ ${PROJECT_SOURCE_DIR}/.reuse/dep5 copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "^MIT License\n\nCopyright [^\n]*\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE is not the MIT licence with its copyright line")
endif()
string(REGEX REPLACE "\n\n" "\n.\n" license "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " license "${license}")
string(APPEND copyright "\nLicense: MIT\n ${license}\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/dist/copyright CONTENT "@copyright@" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/.reuse/dep5 ${PROJECT_SOURCE_DIR}/LICENSE)
# The screenshot's size, from its PNG header: the signature, then the IHDR
# chunk with the width and the height as 32-bit big-endian numbers.
file(READ ${POMURIKO_SCREENSHOT} screenshot_header LIMIT 24 HEX)
if(NOT screenshot_header MATCHES "^89504e470d0a1a0a0000000d49484452(........)(........)$")
    message(FATAL_ERROR "${POMURIKO_SCREENSHOT} is no PNG picture")
endif()
math(EXPR POMURIKO_SCREENSHOT_WIDTH "0x${CMAKE_MATCH_1}")
math(EXPR POMURIKO_SCREENSHOT_HEIGHT "0x${CMAKE_MATCH_2}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${POMURIKO_SCREENSHOT})
configure_file(${PROJECT_SOURCE_DIR}/app/dist/pomuriko.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${POMURIKO_APP_ID}.metainfo.xml @ONLY)
set(dist_gz ${CMAKE_BINARY_DIR}/dist/pomuriko.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
add_custom_command(OUTPUT ${dist_gz}
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/dist/pomuriko.6 > ${CMAKE_BINARY_DIR}/dist/pomuriko.6.gz
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/dist/changelog > ${CMAKE_BINARY_DIR}/dist/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/dist/pomuriko.6 ${CMAKE_BINARY_DIR}/dist/changelog
    COMMENT "Compressing the man page and the changelog")
add_custom_target(pomuriko_dist ALL DEPENDS ${icon_outputs} ${dist_gz})

foreach(size IN LISTS icon_sizes)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/pomuriko.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/dist/${POMURIKO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/pomuriko.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz ${CMAKE_BINARY_DIR}/dist/copyright
        DESTINATION share/doc/pomuriko)

# The launcher entry names absolute paths, so it is written at install time,
# when the final prefix is known; cmake/desktop_entry.cmake escapes them.
install(CODE "
    set(DIR \"\${CMAKE_INSTALL_PREFIX}/${POMURIKO_INSTALL_DIR}\")
    set(TEMPLATE \"${PROJECT_SOURCE_DIR}/app/dist/pomuriko.desktop.in\")
    set(STAGE \"${CMAKE_BINARY_DIR}/dist\")
    set(DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
")
