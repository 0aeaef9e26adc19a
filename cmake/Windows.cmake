# The Windows build (cross-built with MinGW-w64, see scripts/build-windows.sh): the
# runtime the programs need beside them, and GoogleTest built from Debian's sources.

# The folder of Qt for Windows (the one holding bin/, lib/ and plugins/).
get_filename_component(NOTAREX_QT_WIN_ROOT "${Qt6_DIR}/../../.." ABSOLUTE)
set(NOTAREX_MINGW_GCC_DLLS /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
set(NOTAREX_MINGW_DLLS /usr/x86_64-w64-mingw32/lib)

include(${CMAKE_CURRENT_LIST_DIR}/FileEntries.cmake)

# The DLLs the programs load, as <source>|<path in the program's folder>.
set(NOTAREX_WINDOWS_RUNTIME
  "${NOTAREX_QT_WIN_ROOT}/bin/Qt6Core.dll|Qt6Core.dll"
  "${NOTAREX_QT_WIN_ROOT}/bin/Qt6Gui.dll|Qt6Gui.dll"
  "${NOTAREX_QT_WIN_ROOT}/bin/Qt6Widgets.dll|Qt6Widgets.dll"
  "${NOTAREX_MINGW_GCC_DLLS}/libstdc++-6.dll|libstdc++-6.dll"
  "${NOTAREX_MINGW_GCC_DLLS}/libgcc_s_seh-1.dll|libgcc_s_seh-1.dll"
  "${NOTAREX_MINGW_DLLS}/libwinpthread-1.dll|libwinpthread-1.dll"
  "${NOTAREX_QT_WIN_ROOT}/plugins/platforms/qwindows.dll|platforms/qwindows.dll"
  "${NOTAREX_QT_WIN_ROOT}/plugins/platforms/qoffscreen.dll|platforms/qoffscreen.dll"
  "${NOTAREX_QT_WIN_ROOT}/plugins/styles/qwindowsvistastyle.dll|styles/qwindowsvistastyle.dll"
  "${NOTAREX_QT_WIN_ROOT}/plugins/imageformats/qico.dll|imageformats/qico.dll")
# The hardened build's stack protector and checked functions (cmake/Hardening.cmake).
if(NOTAREX_HARDENED)
  list(APPEND NOTAREX_WINDOWS_RUNTIME "${NOTAREX_MINGW_GCC_DLLS}/libssp-0.dll|libssp-0.dll")
endif()

# notarex_copy_windows_runtime(<folder>)
# Puts the runtime into <folder> (at configure time: the files never change).
function(notarex_copy_windows_runtime folder)
  foreach(entry ${NOTAREX_WINDOWS_RUNTIME})
    notarex_split_file_entry("${entry}" source target)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "Missing runtime file for the Windows build: ${source}")
    endif()
    configure_file(${source} ${folder}/${target} COPYONLY)
  endforeach()
endfunction()

# The programs (and the tests, in <build>/tests) run from the build folder.
notarex_copy_windows_runtime(${CMAKE_BINARY_DIR})
if(NOTAREX_TESTS)
  notarex_copy_windows_runtime(${CMAKE_BINARY_DIR}/tests)
endif()

# GoogleTest and GoogleMock for Windows, from Debian's googletest sources, under the
# same names that find_package(GTest) gives on Linux.
macro(notarex_windows_googletest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # The sources name their targets GTest::gtest, GTest::gmock, ... themselves.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Tests are listed when CTest runs them, under Wine (the cross-compiling emulator).
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endmacro()

# Qt's Japanese translations, which Qt for Windows does not bring (Debian's
# qt6-translations-l10n has them), in the folder "translations" beside the programs,
# where the program looks first.
set(NOTAREX_QT_JA_TRANSLATIONS
  /usr/share/qt6/translations/qtbase_ja.qm
  /usr/share/qt6/translations/qt_ja.qm)
foreach(file ${NOTAREX_QT_JA_TRANSLATIONS})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${CMAKE_BINARY_DIR}/translations/${name} COPYONLY)
  if(NOTAREX_TESTS)
    configure_file(${file} ${CMAKE_BINARY_DIR}/tests/translations/${name} COPYONLY)
  endif()
endforeach()

# The portable folder of the programs with this runtime and these translations, and its
# .zip (target "portable").
include(${CMAKE_CURRENT_LIST_DIR}/Portable.cmake)

# The installer of the same files (target "installer").
include(${CMAKE_CURRENT_LIST_DIR}/Installer.cmake)
