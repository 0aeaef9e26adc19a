/*
 * Compares device and inode, since inode numbers repeat across devices; a path that stat cannot
 * read matches nothing, not even itself.
 */
#include "tools/notarex/program/same_file.h"

#include <sys/stat.h>

namespace notarex::program {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace notarex::program
