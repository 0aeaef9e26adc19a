#pragma once

// Reading what the recording program (tests/platform_process/record_args) wrote about how it was
// started.

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace notarex::testing {

// The record's NUL-ended fields: pid, ppid, sid, working folder, descriptors, argv...
inline std::vector<std::string> RecordFields(const std::string& path) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : ReadFile(path)) {
    if (c == '\0') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

}  // namespace notarex::testing
