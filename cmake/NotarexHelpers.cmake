# Small helpers shared by the subfolders.

# notarex_warnings: the warning flags every target of the project builds with; with
# NOTAREX_WERROR on (as in CI) a warning fails the build.
add_library(notarex_warnings INTERFACE)
target_compile_options(notarex_warnings INTERFACE -Wall -Wextra $<$<BOOL:${NOTAREX_WERROR}>:-Werror>)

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

# notarex_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable registered with CTest (one CTest entry per test).
function(notarex_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} notarex_test_support GTest::gtest
                                        GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    NOTAREX_BUILD_DIR="${CMAKE_BINARY_DIR}"
    NOTAREX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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
