# Installing: the front-end and the converter side by side in <prefix>/bin, with the
# desktop launcher (it passes files dropped on the program's icon as arguments), the
# icons, the AppStream metadata, the manual pages and the documentation. Where the user
# may write <prefix>/bin (an install into ~/.local) the settings file lives beside the
# program; otherwise (the Debian package in /usr) in the user's configuration folder.
# The Debian package is built from the same rules (cmake/Package.cmake).
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(NOTAREX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/notarex-runner)
set(NOTAREX_APPSTREAM_ID invalid.notarex_runner.NotarexRunner)

install(TARGETS notarex-runner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# lintian's one hardening tag that does not apply (the file says why).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/notarex-runner.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME notarex-runner)
if(TARGET notarex)
  install(TARGETS notarex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The changelog and the metadata carry the project's version; the changelog is
# compressed as Debian expects (gzip -9n, reproducible).
set(NOTAREX_GENERATED ${CMAKE_BINARY_DIR}/install-files)
configure_file(${CMAKE_SOURCE_DIR}/resources/${NOTAREX_APPSTREAM_ID}.metainfo.xml
               ${NOTAREX_GENERATED}/${NOTAREX_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${NOTAREX_GENERATED}/changelog @ONLY)
add_custom_command(OUTPUT ${NOTAREX_GENERATED}/changelog.gz
                   COMMAND gzip -9nkf ${NOTAREX_GENERATED}/changelog
                   DEPENDS ${NOTAREX_GENERATED}/changelog
                   VERBATIM)
add_custom_target(notarex_install_files ALL DEPENDS ${NOTAREX_GENERATED}/changelog.gz)

# The manual pages (English, and Japanese in man/ja/ as Debian ships translated pages)
# carry the version and name the folders of the guide, the .mus format and the
# catalogs under the prefix they are installed into, which `cmake --install --prefix`
# may choose only then: they are filled in and compressed at install time
# (cmake/InstallManualPages.cmake).
find_program(NOTAREX_GZIP gzip REQUIRED)
install(CODE "
  set(NOTAREX_MAN_SOURCE \"${CMAKE_SOURCE_DIR}/man\")
  set(NOTAREX_MAN_WORK \"${NOTAREX_GENERATED}/man\")
  set(NOTAREX_MAN_VERSION \"${PROJECT_VERSION}\")
  set(NOTAREX_MAN_DOC_DIR \"${NOTAREX_DOC_DIR}\")
  set(NOTAREX_MAN_LOCALE_DIR \"${CMAKE_INSTALL_LOCALEDIR}\")
  set(NOTAREX_MAN_MAN_DIR \"${CMAKE_INSTALL_MANDIR}\")
  set(NOTAREX_MAN_GZIP \"${NOTAREX_GZIP}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/InstallManualPages.cmake\")
")
install(FILES ${CMAKE_SOURCE_DIR}/resources/notarex-runner.html
              ${CMAKE_SOURCE_DIR}/docs/mus-format.md
              ${CMAKE_SOURCE_DIR}/SECURITY.md
              ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${NOTAREX_GENERATED}/changelog.gz
        DESTINATION ${NOTAREX_DOC_DIR})
# The converter's message catalogs (po/CMakeLists.txt).
foreach(language ${NOTAREX_LANGUAGES})
  install(FILES ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/notarex.mo
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/notarex-runner.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NOTAREX_GENERATED}/${NOTAREX_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Everything the install rules take from the build folder: `cmake --build <build>
# --target notarex_installable` (scripts/setup-and-run.sh builds it) leaves a build that
# `cmake --install` installs whole.
add_custom_target(notarex_installable)
add_dependencies(notarex_installable notarex-runner notarex_install_files notarex_catalogs)
if(TARGET notarex)
  add_dependencies(notarex_installable notarex)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
