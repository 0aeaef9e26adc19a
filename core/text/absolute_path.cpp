/*
 * Joins a relative path to the current folder purely as text: "a/b" under "/home/u" becomes
 * "/home/u/a/b".
 */
#include "core/text/absolute_path.h"

#include "core/text/path_rules.h"

namespace notarex {

std::string MakeAbsolute(std::string_view path, std::string_view currentFolder) {
  if (path.empty() || path.front() == kPosixPaths.delimiter || currentFolder.empty()) {
    return std::string(path);
  }
  return IncludeTrailingDelimiter(currentFolder, kPosixPaths) + std::string(path);
}

}  // namespace notarex
