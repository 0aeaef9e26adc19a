#include "core/guide_location.h"

#include "core/file_exists.h"
#include "core/path_rules.h"

namespace notarex {

std::string InstalledGuidePath(const std::string& programPath) {
#ifdef _WIN32
  // A Windows program is unpacked with its guide beside it; there is no shared prefix.
  static_cast<void>(programPath);
  return std::string();
#endif
  std::string binFolder = ExtractFilePath(programPath);
  if (binFolder.empty()) {
    return std::string();
  }
  binFolder.pop_back();  // the trailing "/"
  const std::string prefix = binFolder.empty() ? std::string("/") : ExtractFilePath(binFolder);
  return prefix + "share/doc/notarex-runner/notarex-runner.html";
}

std::string GuidePathFor(const std::string& programPath) {
  const std::string beside = ChangeFileExt(programPath, ".html");
  if (FileExists(beside)) {
    return beside;
  }
  const std::string installed = InstalledGuidePath(programPath);
  return FileExists(installed) ? installed : beside;
}

}  // namespace notarex
