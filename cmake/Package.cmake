# The Debian package, built by CPack's DEB generator from the install rules of
# cmake/Install.cmake:  cd <build folder> && cpack
# (scripts/package.sh does it in one step). dpkg-shlibdeps computes the libraries the
# two programs need; the font and Qt's translations are named here, since nothing
# links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME notarex-runner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "notarex-runner developers")
set(CPACK_PACKAGE_CONTACT "notarex-runner developers <developers@notarex-runner.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end for the MIDI to .mus converter notarex")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop program with a Japanese user interface (notarex実行ツール)
that collects Standard MIDI Files in a list and converts them all at once with
the converter notarex, into .mus note lists in Italian, English/American or
German note names. Files dropped on its icon are converted without a window.
.
The package holds both programs, the desktop launcher, the manual pages and
the user guide.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://notarex-runner.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
# The help menu and double-clicked list rows open files through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Every member of the package and of its archives carries the build's one time
# (cmake/Reproducible.cmake): CPack reads SOURCE_DATE_EPOCH, set here when cpack loads
# its configuration. The members' order is CPack's sorted one; scripts/package.sh runs
# cpack under umask 022, since the ar members' modes come from its temporary files.
set(NOTAREX_CPACK_PROJECT_CONFIG ${CMAKE_BINARY_DIR}/NotarexCPackConfig.cmake)
file(WRITE ${NOTAREX_CPACK_PROJECT_CONFIG}
     "set(ENV{SOURCE_DATE_EPOCH} \"${NOTAREX_SOURCE_DATE_EPOCH}\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${NOTAREX_CPACK_PROJECT_CONFIG})
include(CPack)
