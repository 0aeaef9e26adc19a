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

# Manual pages, the changelog and the metadata carry the project's version; the manual
# pages and the changelog are compressed as Debian expects (gzip -9n, reproducible).
set(NOTAREX_GENERATED ${CMAKE_BINARY_DIR}/install-files)
configure_file(${CMAKE_SOURCE_DIR}/resources/${NOTAREX_APPSTREAM_ID}.metainfo.xml
               ${NOTAREX_GENERATED}/${NOTAREX_APPSTREAM_ID}.metainfo.xml @ONLY)
set(NOTAREX_COMPRESSED)
foreach(page notarex.1 notarex-runner.1)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${NOTAREX_GENERATED}/${page} @ONLY)
  list(APPEND NOTAREX_COMPRESSED ${NOTAREX_GENERATED}/${page})
endforeach()
# The Japanese manual pages, as Debian ships translated pages (man/ja/).
foreach(page notarex.1 notarex-runner.1)
  configure_file(${CMAKE_SOURCE_DIR}/man/ja/${page} ${NOTAREX_GENERATED}/ja/${page} @ONLY)
  list(APPEND NOTAREX_COMPRESSED ${NOTAREX_GENERATED}/ja/${page})
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${NOTAREX_GENERATED}/changelog @ONLY)
list(APPEND NOTAREX_COMPRESSED ${NOTAREX_GENERATED}/changelog)
set(NOTAREX_COMPRESSED_OUTPUTS)
foreach(file ${NOTAREX_COMPRESSED})
  add_custom_command(OUTPUT ${file}.gz
                     COMMAND gzip -9nkf ${file}
                     DEPENDS ${file}
                     VERBATIM)
  list(APPEND NOTAREX_COMPRESSED_OUTPUTS ${file}.gz)
endforeach()
add_custom_target(notarex_install_files ALL DEPENDS ${NOTAREX_COMPRESSED_OUTPUTS})

install(FILES ${NOTAREX_GENERATED}/notarex.1.gz ${NOTAREX_GENERATED}/notarex-runner.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${NOTAREX_GENERATED}/ja/notarex.1.gz ${NOTAREX_GENERATED}/ja/notarex-runner.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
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

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
