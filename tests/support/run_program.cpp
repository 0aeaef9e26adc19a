/*
 * Lists a folder through NamesIn, whose std::set gives the names sorted and without duplicates.
 */
#include "tests/support/run_program.h"

#include "tests/support/temp_folder.h"

namespace notarex::testing {

std::vector<std::string> ListFolder(const std::string& folder) {
  const std::set<std::string> names = NamesIn(folder);
  return {names.begin(), names.end()};
}

}  // namespace notarex::testing
