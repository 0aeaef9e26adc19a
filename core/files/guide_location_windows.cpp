#include "core/files/guide_location.h"

namespace notarex {

// A Windows program is unpacked with its guide beside it; there is no shared prefix.
std::string InstalledGuidePath(const std::string&) {
  return std::string();
}

}  // namespace notarex
