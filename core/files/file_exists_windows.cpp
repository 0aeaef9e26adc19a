/*
 * Both tests rest on a single attribute lookup, in which the empty path fails like a missing one.
 */
#include <windows.h>

#include "core/files/file_exists.h"
#include "core/text/wide_text.h"

namespace notarex {

namespace {

DWORD AttributesOf(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(WideFromUtf8(path).c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it is ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace notarex
