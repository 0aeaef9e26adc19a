# The portable folder of the Windows build: <build>/notarex-runner-<version>-windows-x64/,
# laid out as the user unpacks it, and its .zip beside it (target "portable"):
#   notarex-runner.exe, notarex.exe      the front-end and the converter
#   *.dll                                Qt and the MinGW-w64 runtime they import
#   platforms/ styles/ imageformats/     the Qt plugins the program loads
#   translations/                        Qt's Japanese texts (Qt's prefix is the program's folder)
#   locale/ja/LC_MESSAGES/notarex.mo     the converter's Japanese texts
#   notarex-runner.html, mus-format.md   the guide (opened by the help command) and the format
#   SECURITY.md                          how to report a security fault (linked from the guide)
#   README.txt, licenses/                the readme and the licences of everything shipped
# The two programs are made signable (scripts/pe-signable.py: removing a signature gives
# them back unchanged) and, with NOTAREX_SIGN on, signed (scripts/sign-windows.sh with the
# certificate and key named by NOTAREX_SIGN_CERT and NOTAREX_SIGN_KEY at build time).
# Included by cmake/Windows.cmake. The same file, run as a script (cmake -P) by the
# target, assembles the folder from the list of files written at generation time.

include(${CMAKE_CURRENT_LIST_DIR}/FileEntries.cmake)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(NOTAREX_PORTABLE_NAME notarex-runner-${PROJECT_VERSION}-windows-x64)
  set(NOTAREX_PORTABLE_DIR ${CMAKE_BINARY_DIR}/${NOTAREX_PORTABLE_NAME})
  set(NOTAREX_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/${NOTAREX_PORTABLE_NAME}.zip)
  set(NOTAREX_PACKAGING_WINDOWS ${CMAKE_SOURCE_DIR}/packaging/windows)
  find_program(NOTAREX_ZIP zip)
  find_program(NOTAREX_PYTHON python3 REQUIRED)
  option(NOTAREX_SIGN "Sign the Windows programs, the installer's uninstaller (scripts/sign-windows.sh)" OFF)
  set(NOTAREX_SIGN_SCRIPT)
  if(NOTAREX_SIGN)
    set(NOTAREX_SIGN_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/sign-windows.sh)
  endif()

  # The portable folder, as <source>|<path in the folder>: the programs, the runtime and
  # Qt's translations of cmake/Windows.cmake without the headless platform (a user's
  # Windows has a display), the documents and the licences.
  set(entries
      "$<TARGET_FILE:notarex-runner>|notarex-runner.exe"
      "$<TARGET_FILE:notarex>|notarex.exe")
  foreach(entry ${NOTAREX_WINDOWS_RUNTIME})
    if(NOT entry MATCHES "\\|platforms/qoffscreen\\.dll$")
      list(APPEND entries "${entry}")
    endif()
  endforeach()
  foreach(file ${NOTAREX_QT_JA_TRANSLATIONS})
    get_filename_component(name ${file} NAME)
    list(APPEND entries "${file}|translations/${name}")
  endforeach()
  # The converter's message catalogs, made by the build (po/CMakeLists.txt).
  foreach(language ${NOTAREX_LANGUAGES})
    list(APPEND entries "$<1:${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/notarex.mo>|locale/${language}/LC_MESSAGES/notarex.mo")
  endforeach()
  list(APPEND entries
       "${CMAKE_SOURCE_DIR}/resources/notarex-runner.html|notarex-runner.html"
       "${CMAKE_SOURCE_DIR}/docs/mus-format.md|mus-format.md"
       "${CMAKE_SOURCE_DIR}/SECURITY.md|SECURITY.md"
       "${NOTAREX_PACKAGING_WINDOWS}/README.txt|README.txt"
       "${NOTAREX_PACKAGING_WINDOWS}/licenses/README.txt|licenses/README.txt"
       "${NOTAREX_PACKAGING_WINDOWS}/licenses/notarex-runner.txt|licenses/notarex-runner.txt"
       "${NOTAREX_PACKAGING_WINDOWS}/licenses/Qt.txt|licenses/Qt.txt"
       "${NOTAREX_PACKAGING_WINDOWS}/licenses/MinGW-w64.txt|licenses/MinGW-w64.txt"
       "${NOTAREX_PACKAGING_WINDOWS}/qt-build.sh|licenses/qt-build.sh"
       "${NOTAREX_PACKAGING_WINDOWS}/mingw-w64-x86_64.cmake|licenses/mingw-w64-x86_64.cmake"
       # The full licence texts and Debian's copyright files of the sources the DLLs
       # and translations were built from (Debian 12, the build machine's own).
       "/usr/share/common-licenses/LGPL-3|licenses/LGPL-3.txt"
       "/usr/share/common-licenses/GPL-3|licenses/GPL-3.txt"
       "/usr/share/doc/libqt6core6/copyright|licenses/copyright-qt6-base.txt"
       "/usr/share/doc/qt6-translations-l10n/copyright|licenses/copyright-qt6-translations.txt"
       "/usr/share/doc/gcc-mingw-w64-base/copyright|licenses/copyright-gcc-mingw-w64.txt"
       "/usr/share/doc/mingw-w64-x86-64-dev/copyright|licenses/copyright-mingw-w64.txt")
  list(JOIN entries "\n" manifest)
  set(NOTAREX_PORTABLE_MANIFEST ${CMAKE_BINARY_DIR}/portable-files.txt)
  file(GENERATE OUTPUT ${NOTAREX_PORTABLE_MANIFEST} CONTENT "${manifest}\n")

  set(sources)
  foreach(entry ${entries})
    notarex_split_file_entry("${entry}" source target)
    if(NOT source MATCHES "^\\$<")
      if(NOT EXISTS ${source})
        message(FATAL_ERROR "Missing file of the portable folder: ${source}")
      endif()
      list(APPEND sources ${source})
    endif()
  endforeach()

  add_custom_command(
    OUTPUT ${NOTAREX_PORTABLE_ZIP}
    COMMAND ${CMAKE_COMMAND} -DNOTAREX_PORTABLE_MANIFEST=${NOTAREX_PORTABLE_MANIFEST}
            -DNOTAREX_PORTABLE_DIR=${NOTAREX_PORTABLE_DIR} -DNOTAREX_PORTABLE_ZIP=${NOTAREX_PORTABLE_ZIP}
            -DNOTAREX_ZIP=${NOTAREX_ZIP} -DNOTAREX_STRIP=${CMAKE_STRIP}
            -DNOTAREX_VERSION=${PROJECT_VERSION} -DNOTAREX_SOURCE_DATE_EPOCH=${NOTAREX_SOURCE_DATE_EPOCH}
            -DNOTAREX_PYTHON=${NOTAREX_PYTHON} -DNOTAREX_SIGNABLE=${CMAKE_SOURCE_DIR}/scripts/pe-signable.py
            -DNOTAREX_SIGN_SCRIPT=${NOTAREX_SIGN_SCRIPT}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS notarex-runner notarex ${NOTAREX_CATALOGS} ${sources} ${NOTAREX_PORTABLE_MANIFEST} ${CMAKE_CURRENT_LIST_FILE}
            ${CMAKE_CURRENT_LIST_DIR}/FileEntries.cmake
            ${CMAKE_SOURCE_DIR}/scripts/pe-signable.py ${CMAKE_SOURCE_DIR}/scripts/sign-windows.sh
    COMMENT "Portable folder and ${NOTAREX_PORTABLE_NAME}.zip"
    VERBATIM)
  add_custom_target(portable DEPENDS ${NOTAREX_PORTABLE_ZIP})
  return()
endif()

# Script mode: make the folder anew from the list, then the .zip of it.
if(NOT NOTAREX_ZIP)
  message(FATAL_ERROR "The zip program is missing (scripts/install-deps.sh windows installs it)")
endif()
# The strip below writes the PE headers' time stamps from the build's one time too.
set(ENV{SOURCE_DATE_EPOCH} ${NOTAREX_SOURCE_DATE_EPOCH})
file(REMOVE_RECURSE ${NOTAREX_PORTABLE_DIR})
file(REMOVE ${NOTAREX_PORTABLE_ZIP})
file(STRINGS ${NOTAREX_PORTABLE_MANIFEST} entries)
foreach(entry ${entries})
  notarex_split_file_entry("${entry}" source target)
  get_filename_component(folder ${NOTAREX_PORTABLE_DIR}/${target} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(target MATCHES "\\.txt$")
    # Texts read on Windows: the version filled in, lines ending in CR LF.
    file(READ ${source} text)
    string(REPLACE "@PROJECT_VERSION@" "${NOTAREX_VERSION}" text "${text}")
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${NOTAREX_PORTABLE_DIR}/${target} "${text}")
  else()
    file(COPY_FILE ${source} ${NOTAREX_PORTABLE_DIR}/${target})
  endif()
  # The programs and DLLs without their debugging information (the MinGW-w64 runtime
  # comes with it).
  if(target MATCHES "\\.(exe|dll)$" AND NOTAREX_STRIP)
    execute_process(COMMAND ${NOTAREX_STRIP} --strip-unneeded ${NOTAREX_PORTABLE_DIR}/${target}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  # The programs: signable, and signed when signing is on.
  if(target MATCHES "^notarex(-runner)?\\.exe$")
    execute_process(COMMAND ${NOTAREX_PYTHON} ${NOTAREX_SIGNABLE} ${NOTAREX_PORTABLE_DIR}/${target}
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOTAREX_SIGN_SCRIPT)
      execute_process(COMMAND bash ${NOTAREX_SIGN_SCRIPT} ${NOTAREX_PORTABLE_DIR}/${target}
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
endforeach()
# The same bytes from every build of one commit: every file with the same mode and the
# build's one time, the files in sorted order, no directory entries, no owner or extra
# times (-X), and the times stored in UTC (zip writes local times).
get_filename_component(parent ${NOTAREX_PORTABLE_DIR} DIRECTORY)
get_filename_component(name ${NOTAREX_PORTABLE_DIR} NAME)
file(CHMOD_RECURSE ${NOTAREX_PORTABLE_DIR}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${parent} ${NOTAREX_PORTABLE_DIR}/*)
list(APPEND files ${name})
list(SORT files)
execute_process(COMMAND touch -h -d @${NOTAREX_SOURCE_DATE_EPOCH} ${files}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${parent} ${NOTAREX_PORTABLE_DIR}/*)
list(SORT files)
list(JOIN files "\n" names)
set(name_list ${parent}/${name}.files)
file(WRITE ${name_list} "${names}\n")
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
execute_process(COMMAND ${NOTAREX_ZIP} -q -X -D -@ ${NOTAREX_PORTABLE_ZIP}
                INPUT_FILE ${name_list} WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${name_list})
