#pragma once

#include <string>
#include <string_view>

// Makes a path given relative to the current folder absolute, so that it still names
// the same file when the converter runs in another working folder.

namespace notarex {

// `path` joined to `currentFolder` with one "/" between them when `path` is relative.
// An absolute path and the empty text come back unchanged, byte for byte, and so does
// every path when `currentFolder` is empty (unknown). Nothing is normalised: "." and
// ".." stay, and no symbolic link is resolved.
std::string MakeAbsolute(std::string_view path, std::string_view currentFolder);

}  // namespace notarex
