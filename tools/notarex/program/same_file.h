#pragma once

#include <string>

// Whether two paths name one existing file (the same file through different names,
// links included), as the system identifies files.

namespace notarex::program {

// True when both `a` and `b` exist and are the same file: the same device and inode on
// Linux, the same volume and file index on Windows.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace notarex::program
