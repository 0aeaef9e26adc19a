/*
 * Gives each output name to the first input that asks for it, and tells a later, different input
 * who holds the name.
 */
#include "tools/notarex/program/output_claims.h"

#include "tools/notarex/program/same_file.h"

namespace notarex::program {

namespace {

// Same path, or both name one existing file.
bool SameInput(const std::string& a, const std::string& b) {
  return a == b || SameFile(a, b);
}

}  // namespace

std::optional<std::string> OutputClaims::Claim(const std::string& input,
                                               const std::string& outputName) {
  // try_emplace keeps the first input of a held name, so a refused claim changes nothing.
  const auto [it, fresh] = inputOf_.try_emplace(outputName, input);
  if (fresh || SameInput(it->second, input)) {
    return std::nullopt;
  }
  return it->second;
}

}  // namespace notarex::program
