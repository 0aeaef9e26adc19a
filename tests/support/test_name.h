#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A table row's text as a test name: its letters and digits, every other byte as "_".

namespace notarex::testing {

inline std::string AsTestName(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (const char c : text) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

}  // namespace notarex::testing
