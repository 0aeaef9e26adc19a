# The Windows installer <build>/notarex-runner-<version>-setup.exe (target "installer"),
# made by NSIS's makensis from packaging/windows/installer.nsi and the files of the
# portable folder (cmake/Portable.cmake), so that both ship the same files. Included by
# cmake/Windows.cmake after Portable.cmake. The same file, run as a script (cmake -P) by
# the target, stages the files and runs makensis.
#
# The setup.exe depends on its inputs only: the staged files carry the release time
# (NOTAREX_SOURCE_DATE_EPOCH, cmake/Reproducible.cmake), NSIS stores that time, and the
# list of files is sorted.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  find_program(NOTAREX_MAKENSIS makensis)
  set(NOTAREX_INSTALLER ${CMAKE_BINARY_DIR}/notarex-runner-${PROJECT_VERSION}-setup.exe)
  set(script ${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi)
  add_custom_command(
    OUTPUT ${NOTAREX_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -DNOTAREX_MAKENSIS=${NOTAREX_MAKENSIS}
            -DNOTAREX_PORTABLE_DIR=${NOTAREX_PORTABLE_DIR}
            -DNOTAREX_STAGE_DIR=${CMAKE_BINARY_DIR}/installer-files
            -DNOTAREX_INSTALLER=${NOTAREX_INSTALLER} -DNOTAREX_NSIS_SCRIPT=${script}
            -DNOTAREX_ICON=${CMAKE_SOURCE_DIR}/resources/mainicon.ico
            -DNOTAREX_SOURCE_DIR=${CMAKE_SOURCE_DIR} -DNOTAREX_VERSION=${PROJECT_VERSION}
            -DNOTAREX_PYTHON=${NOTAREX_PYTHON} -DNOTAREX_SIGN_SCRIPT=${NOTAREX_SIGN_SCRIPT}
            -DNOTAREX_SOURCE_DATE_EPOCH=${NOTAREX_SOURCE_DATE_EPOCH}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${NOTAREX_PORTABLE_ZIP} ${script} ${CMAKE_SOURCE_DIR}/resources/mainicon.ico
            ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_SOURCE_DIR}/scripts/pe-signable.py
    COMMENT "Installer notarex-runner-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(installer DEPENDS ${NOTAREX_INSTALLER})
  return()
endif()

# Script mode.
if(NOT NOTAREX_MAKENSIS)
  message(FATAL_ERROR "makensis is missing (scripts/install-deps.sh windows installs nsis)")
endif()

# The fixed time of the packed files: the release time, given by the build.
if(NOT NOTAREX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No release time given (NOTAREX_SOURCE_DATE_EPOCH)")
endif()
set(epoch ${NOTAREX_SOURCE_DATE_EPOCH})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

# A copy of the portable folder, every file and folder at that time.
file(REMOVE_RECURSE ${NOTAREX_STAGE_DIR})
file(COPY ${NOTAREX_PORTABLE_DIR}/ DESTINATION ${NOTAREX_STAGE_DIR})
execute_process(COMMAND find ${NOTAREX_STAGE_DIR} -exec touch -h -d @${epoch} {} +
                COMMAND_ERROR_IS_FATAL ANY)

# The list of files for the script: the installation's File lines and the uninstaller's
# Delete and RMDir lines for every folder made, those that hold no file directly
# included (deepest folders first: a folder sorts before the folders in it).
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${NOTAREX_STAGE_DIR} ${NOTAREX_STAGE_DIR}/*)
list(SORT files)
set(install "!macro NOTAREX_INSTALL_FILES\n")
set(uninstall "!macro NOTAREX_UNINSTALL_FILES\n")
set(folders)
set(current_folder "-")
foreach(file ${files})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder)
    set(current_folder "${folder}")
    if(folder)
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      # The folder and every folder on the way to it, which SetOutPath makes as well.
      set(step "${folder}")
      while(step)
        string(REPLACE "/" "\\" windows_step "${step}")
        list(APPEND folders "${windows_step}")
        get_filename_component(step "${step}" DIRECTORY)
      endwhile()
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    endif()
  endif()
  string(APPEND install "  File \"${NOTAREX_STAGE_DIR}/${file}\"\n")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
  string(APPEND uninstall "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND uninstall "!macroend\n")
set(list_file ${NOTAREX_STAGE_DIR}.nsh)
file(WRITE ${list_file} "${install}${uninstall}")

string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" version3 "${NOTAREX_VERSION}")
file(REMOVE ${NOTAREX_INSTALLER})
# With signing on (NOTAREX_SIGN, cmake/Portable.cmake), the uninstaller that the installer
# writes is signed by the script's !uninstfinalize.
set(sign_define)
if(NOTAREX_SIGN_SCRIPT)
  set(sign_define -DNOTAREX_SIGN_SCRIPT=${NOTAREX_SIGN_SCRIPT})
endif()
execute_process(
  COMMAND ${NOTAREX_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${sign_define} -DNOTAREX_VERSION=${NOTAREX_VERSION}
          -DNOTAREX_VERSION4=${version3}.0 -DNOTAREX_FILES=${list_file} -DNOTAREX_ICON=${NOTAREX_ICON}
          -DNOTAREX_OUTFILE=${NOTAREX_INSTALLER} ${NOTAREX_NSIS_SCRIPT}
  COMMAND_ERROR_IS_FATAL ANY)
# Signable: removing a later signature gives these bytes back (scripts/pe-signable.py).
execute_process(COMMAND ${NOTAREX_PYTHON} ${NOTAREX_SOURCE_DIR}/scripts/pe-signable.py ${NOTAREX_INSTALLER}
                COMMAND_ERROR_IS_FATAL ANY)
