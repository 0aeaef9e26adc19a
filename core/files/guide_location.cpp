#include "core/files/guide_location.h"

#include "core/files/file_exists.h"
#include "core/text/path_rules.h"

namespace notarex {

namespace {

// Whether programs are installed in <prefix>/bin/ with their documents under
// <prefix>/share/doc/: on Linux, not on Windows, where a program is unpacked with its
// guide beside it (the build chooses, core/files/CMakeLists.txt).
constexpr bool kDocumentsUnderPrefix = NOTAREX_DOCUMENTS_UNDER_PREFIX != 0;

}  // namespace

std::string InstalledGuidePath(const std::string& programPath) {
  std::string binFolder = ExtractFilePath(programPath);
  if (!kDocumentsUnderPrefix || binFolder.empty()) {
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
  // An empty installed path fails FileExists, so the result falls back to `beside`, which need not
  // exist.
  return FileExists(installed) ? installed : beside;
}

}  // namespace notarex
