# Small helpers shared by the subfolders.

# notarex_warnings: the warning flags every target of the project builds with; with
# NOTAREX_WERROR on (as in CI) a warning fails the build.
add_library(notarex_warnings INTERFACE)
target_compile_options(notarex_warnings INTERFACE -Wall -Wextra $<$<BOOL:${NOTAREX_WERROR}>:-Werror>)

# notarex_glob_sources(<var> <folder> [HEADERS])
# The sources of <folder> (a folder of the source tree), and with HEADERS its headers too,
# for the system being built: a file whose name ends in "_posix.cpp" is built only for
# Linux and the other POSIX systems, one ending in "_windows.cpp" only for Windows, every
# other file everywhere.
function(notarex_glob_sources var folder)
  cmake_parse_arguments(ARG "HEADERS" "" "" ${ARGN})
  set(patterns ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(ARG_HEADERS)
    list(APPEND patterns ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# notarex_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>)
# Lets <target> (and, unless PRIVATE, its users) include the headers of <folder>, a
# folder of the source tree, as "<folder>/name.h" and nothing else of the tree: the
# include root is a build folder holding only a link to <folder>.
function(notarex_include_root target scope folder)
  string(MAKE_C_IDENTIFIER "${folder}" root_name)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${root_name})
  get_filename_component(link_parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# notarex_test_sources(<var> [WINDOWS <files...>])
# The test sources of the calling folder for the system being built. Linux builds every
# *_test.cpp but those ending in "_windows_test.cpp"; Windows builds the files named
# after WINDOWS (the tests that hold on both systems) and every *_windows_test.cpp.
function(notarex_test_sources var)
  cmake_parse_arguments(ARG "" "" "WINDOWS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(WIN32)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_windows_test.cpp)
    foreach(file ${ARG_WINDOWS})
      list(APPEND sources ${folder}/${file})
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    list(FILTER sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# notarex_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable registered with CTest (one CTest entry per test).
function(notarex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} notarex_test_support notarex_test_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Under Wine the build machine's files are on drive Z:.
  set(drive "")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(drive "Z:")
  endif()
  target_compile_definitions(${name} PRIVATE
    NOTAREX_BUILD_DIR="${drive}${CMAKE_BINARY_DIR}"
    NOTAREX_SOURCE_DIR="${drive}${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# notarex_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer executable, built only with NOTAREX_FUZZ=ON (clang), placed in <build>/fuzz.
function(notarex_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT NOTAREX_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} notarex_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# notarex_add_source_check(<name> <script> <self-test name>)
# A Python check of the source tree (<script> of the calling folder, given the tree's
# root), registered as <name>, and its own self-test (the same script with --self-test,
# which plants the faults the check must report) as <self-test name>.
function(notarex_add_source_check name script self_test_name)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME ${name}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${CMAKE_SOURCE_DIR})
  add_test(NAME ${self_test_name}
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${CMAKE_SOURCE_DIR}
                   --self-test)
endfunction()

# notarex_write_link_graph(<file>)
# Writes <file> once the whole project is configured: one line a library or program,
# "<target>|<its folder, relative to the source tree>|<what it links directly>", the
# links as CMake gives them (";"-separated). tests/docs/layer_links_test.py holds it
# against the layers that docs/architecture.md allows.
function(notarex_write_link_graph file)
  # A deferred call's arguments are read when it runs: the name goes in as a literal.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _notarex_write_link_graph [[${file}]])")
endfunction()

function(_notarex_write_link_graph file)
  set(text "")
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      elseif(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        get_target_property(links ${target} LINK_LIBRARIES)
      else()
        continue()
      endif()
      if(NOT links)
        set(links "")
      endif()
      string(APPEND text "${target}|${relative}|${links}\n")
    endforeach()
  endwhile()
  file(WRITE ${file} "${text}")
endfunction()

# notarex_windows_resources(<target> <name> <rc var> [MANIFEST])
# A Windows program's resources, built into <target>: resources/<name>.rc.in (the program
# icon MAINICON and the version record; with MANIFEST also the application manifest
# resources/<name>.manifest, filled in beside it) filled in with the project's version
# as <name>.rc in the calling folder's build folder, whose path <rc var> is set to. A
# macro: enable_language() takes effect only at a folder's scope.
macro(notarex_windows_resources target name rc_var)
  cmake_parse_arguments(_NOTAREX_RC "MANIFEST" "" "" ${ARGN})
  enable_language(RC)
  set(NOTAREX_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
  set(_notarex_rc_tweak 0)
  if(NOT "${PROJECT_VERSION_TWEAK}" STREQUAL "")
    set(_notarex_rc_tweak ${PROJECT_VERSION_TWEAK})
  endif()
  set(_notarex_rc_version ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR}
                          ${PROJECT_VERSION_PATCH} ${_notarex_rc_tweak})
  list(JOIN _notarex_rc_version "," NOTAREX_FILE_VERSION_COMMAS)
  list(JOIN _notarex_rc_version "." NOTAREX_FILE_VERSION_DOTS)
  set(_notarex_rc_depends ${NOTAREX_RESOURCES_DIR}/mainicon.ico)
  if(_NOTAREX_RC_MANIFEST)
    set(NOTAREX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${NOTAREX_RESOURCES_DIR}/${name}.manifest ${NOTAREX_MANIFEST} @ONLY)
    list(APPEND _notarex_rc_depends ${NOTAREX_MANIFEST})
  endif()
  set(${rc_var} ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${NOTAREX_RESOURCES_DIR}/${name}.rc.in ${${rc_var}} @ONLY)
  # windres sees the icon and the manifest as dependencies only through this.
  set_source_files_properties(${${rc_var}} PROPERTIES OBJECT_DEPENDS "${_notarex_rc_depends}")
  target_sources(${target} PRIVATE ${${rc_var}})
endmacro()
