#pragma once

#include <string>

namespace notarex {

// True only for an existing file (a symbolic link is followed); false for a folder,
// for a path that names nothing and for the empty path.
bool FileExists(const std::string& path);

// True for an existing folder.
bool FolderExists(const std::string& path);

}  // namespace notarex
