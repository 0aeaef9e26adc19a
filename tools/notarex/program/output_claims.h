#pragma once

#include <optional>
#include <string>
#include <unordered_map>

// The output names of one run: the first input whose output name is N gets N; a later
// input with the same output name is refused, unless it is the same file as that first
// input (the same file given twice is converted again, to the same bytes).

namespace notarex::program {

class OutputClaims {
 public:
  // Claims `outputName` for `input`. Returns the earlier input that holds the name,
  // when it is another file; nothing when the claim stands.
  std::optional<std::string> Claim(const std::string& input, const std::string& outputName);

 private:
  std::unordered_map<std::string, std::string> inputOf_;  // output name -> first input
};

}  // namespace notarex::program
