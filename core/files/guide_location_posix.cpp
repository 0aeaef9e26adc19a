#include "core/files/guide_location.h"
#include "core/text/path_rules.h"

namespace notarex {

// An installed program lives in <prefix>/bin/ and its guide under <prefix>/share/doc/.
std::string InstalledGuidePath(const std::string& programPath) {
  std::string binFolder = ExtractFilePath(programPath);
  if (binFolder.empty()) {
    return std::string();
  }
  binFolder.pop_back();  // the trailing "/"
  const std::string prefix = binFolder.empty() ? std::string("/") : ExtractFilePath(binFolder);
  return prefix + "share/doc/notarex-runner/notarex-runner.html";
}

}  // namespace notarex
