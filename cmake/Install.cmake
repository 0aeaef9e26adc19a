# Installing: the front-end and the converter side by side in <prefix>/bin, so that the
# settings file (beside the program) lives there too; install into a prefix the user
# can write to, such as ~/.local. The desktop launcher passes files dropped on the
# program's icon as arguments.
include(GNUInstallDirs)

install(TARGETS notarex-runner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET notarex)
  install(TARGETS notarex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/resources/notarex-runner.html DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/notarex-runner.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
