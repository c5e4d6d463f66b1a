# The Debian package: cpack --preset deb gives pomuriko_<version>_<arch>.deb
# in the build folder, laid out by cmake/install.cmake under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pomuriko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${POMURIKO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "click 30 times as fast as you can and let the mouse eat the chestnut")
# Lines of at most 80 characters, for the terminals that show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Click the button 30 times as fast as you can. Every click munches; the mouse"
    "works its way down to the chestnut and eats it in six bites. Beat one of the"
    "five best times and your name goes into the table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The launcher entry is written with the final prefix, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${POMURIKO_HOMEPAGE})
# The game's own face is Japanese, and so are the default players' names:
# without a Japanese font they would be empty boxes. dpkg-shlibdeps adds the
# libraries after it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
# The libraries the program links, found by dpkg-shlibdeps. The sound
# libraries are opened at run time, when they are there, so they are only
# recommended: without them the game plays in silence.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (a field's menu) come in the game's language with its translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpulse0, libasound2, qt6-translations-l10n")
include(CPack)
