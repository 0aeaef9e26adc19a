# Run by `cmake --install` (cmake/Install.cmake): fills in the manual pages' version and
# the folders they name under the prefix of this install, compresses them (gzip -9n,
# reproducible) and installs them into <prefix>/<mandir>/man1 and <mandir>/ja/man1.
# In the pages' text:  @PROJECT_VERSION@  the project's version
#                      @NOTAREX_DOC_PATH@  the folder of the guide and the .mus format
#                      @NOTAREX_LOCALE_PATH@  the folder of the message catalogs

# A folder under the prefix, written for troff (a "-" in a path is "\-", so that it
# stays a hyphen that is neither broken nor turned into a dash).
function(notarex_man_path out folder)
  if(IS_ABSOLUTE "${folder}")
    set(path "${folder}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

notarex_man_path(doc_path "${NOTAREX_MAN_DOC_DIR}")
notarex_man_path(locale_path "${NOTAREX_MAN_LOCALE_DIR}")
if(IS_ABSOLUTE "${NOTAREX_MAN_MAN_DIR}")
  set(man_dir "${NOTAREX_MAN_MAN_DIR}")
else()
  set(man_dir "${CMAKE_INSTALL_PREFIX}/${NOTAREX_MAN_MAN_DIR}")
endif()

foreach(language_dir "" "ja/")
  set(pages)
  foreach(page notarex.1 notarex-runner.1)
    file(READ "${NOTAREX_MAN_SOURCE}/${language_dir}${page}" text)
    string(REPLACE "@PROJECT_VERSION@" "${NOTAREX_MAN_VERSION}" text "${text}")
    string(REPLACE "@NOTAREX_DOC_PATH@" "${doc_path}" text "${text}")
    string(REPLACE "@NOTAREX_LOCALE_PATH@" "${locale_path}" text "${text}")
    set(work "${NOTAREX_MAN_WORK}/${language_dir}${page}")
    file(WRITE "${work}" "${text}")
    execute_process(COMMAND "${NOTAREX_MAN_GZIP}" -9nf "${work}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${work}: ${status}")
    endif()
    list(APPEND pages "${work}.gz")
  endforeach()
  file(INSTALL DESTINATION "${man_dir}/${language_dir}man1" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES ${pages})
endforeach()
