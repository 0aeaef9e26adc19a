# Reproducible builds: two builds of one commit, in any two build folders at any two
# times, give the same bytes for the programs, the Debian package and the Windows zip.
#   NOTAREX_SOURCE_DATE_EPOCH  the one time the artefacts carry (the release time), the
#                              only place it is worked out: $SOURCE_DATE_EPOCH when set,
#                              else the date of the commit checked out, else (sources
#                              without git's history, such as `git archive HEAD | tar -x`)
#                              the time of the top CMakeLists.txt, with a warning: a source
#                              archive of a commit gives its files that commit's date, so
#                              such a build makes the same bytes as one from the checkout.
#                              Every artefact takes this variable (the programs' links,
#                              rcc, the package, the zip, the installer), none its own.
# - no absolute path of the source or the build folder reaches an object file
#   (-ffile-prefix-map: file names in debugging information and __FILE__);
# - the linker writes the PE header's time stamp from the epoch (binutils' ld takes it
#   from SOURCE_DATE_EPOCH, as the launcher below passes it);
# - rcc records the epoch as the time of every resource (ui/CMakeLists.txt);
# - the package and the zip give every file the epoch's time and a fixed order
#   (cmake/Package.cmake, cmake/Portable.cmake).
# scripts/check-reproducible.sh builds twice and compares.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(NOTAREX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  # Only the sources' own history counts: an archive unpacked inside another checkout
  # (CI's work folder) must not take that checkout's commit.
  set(git_result 1)
  if(EXISTS ${CMAKE_SOURCE_DIR}/.git)
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE NOTAREX_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_result
                    ERROR_QUIET)
  endif()
  if(NOT git_result EQUAL 0 OR NOT NOTAREX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${CMAKE_SOURCE_DIR}/CMakeLists.txt NOTAREX_SOURCE_DATE_EPOCH "%s" UTC)
    message(WARNING "Neither SOURCE_DATE_EPOCH nor a git commit: the artefacts carry the "
                    "time of CMakeLists.txt, ${NOTAREX_SOURCE_DATE_EPOCH} (a guess; set "
                    "SOURCE_DATE_EPOCH to the release's time)")
  endif()
endif()
if(NOT NOTAREX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, is \"${NOTAREX_SOURCE_DATE_EPOCH}\"")
endif()

# The build folder may lie inside the source folder (./build): the more specific map is
# given last, which GCC tries first.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

# Every link sees the epoch (a linker launcher: the environment of a build tool does not
# reach it otherwise). The link of a Linux program ignores it.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${NOTAREX_SOURCE_DATE_EPOCH})
