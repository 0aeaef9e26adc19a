/*
 * Chooses the guide's path by probing the disk, the place beside the program first.
 */
#include "core/files/guide_location.h"

#include "core/files/file_exists.h"
#include "core/text/path_rules.h"

namespace notarex {

// InstalledGuidePath is per system: guide_location_posix.cpp, guide_location_windows.cpp.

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
