/*
 * Both tests ask stat, which follows symbolic links; the empty path and a failed stat give false
 * in either.
 */
#include "core/files/file_exists.h"

#include <sys/stat.h>

namespace notarex {

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace notarex
