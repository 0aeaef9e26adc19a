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
foreach(size 32 64 128)
  if(EXISTS ${CMAKE_SOURCE_DIR}/resources/icons/notarex-runner-${size}.png)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/notarex-runner-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME notarex-runner.png)
  endif()
endforeach()
