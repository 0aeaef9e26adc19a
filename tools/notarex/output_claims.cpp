/*
 * Keeps different inputs from sharing an output name: the first claim is recorded, and a later one
 * gets the earlier input back unless both are the same file.
 */
#include "tools/notarex/output_claims.h"

#include <sys/stat.h>

namespace notarex::midi {

namespace {

// Same path, or both name one existing file.
bool SameInput(const std::string& a, const std::string& b) {
  if (a == b) {
    return true;
  }
  struct stat sa {};
  struct stat sb {};
  // Inode numbers are unique only within a device, so both must match.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::optional<std::string> OutputClaims::Claim(const std::string& input,
                                               const std::string& outputName) {
  const auto [it, fresh] = inputOf_.try_emplace(outputName, input);
  if (fresh || SameInput(it->second, input)) {
    return std::nullopt;
  }
  return it->second;
}

}  // namespace notarex::midi
