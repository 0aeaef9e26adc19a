#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/text/path_rules.h"

// Fits a path into a given width by replacing leading folders with "...", the way the
// output folder is shown in the main window's bottom line.

namespace notarex {

// Returns `path` shortened until `measure` of the result is at most `maxWidth`.
//
// The path is split into a drive (its first two characters when the second is the
// syntax's drive delimiter; never for a syntax without one), a folder part up to and
// including the last delimiter, and the name behind it. While the joined text is too
// wide and the drive or the folder part is not empty, one step shortens it:
//   - a folder part that is exactly "\...\" drops the drive and becomes "...\";
//   - an empty folder part drops the drive;
//   - otherwise the first remaining folder gives way to "..." (\a\b\c\ becomes
//     \...\b\c\, then \...\c\, then \...\), and a folder part that is only "\" or
//     "...\" becomes empty.
// The name is never shortened, so the result may still be too wide. "/" stands in
// for "\" with a POSIX syntax. The searches for delimiters never take the second byte
// of a double-byte character of the syntax's code page for one.
std::string ShortenPath(std::string_view path, int maxWidth,
                        const std::function<int(std::string_view)>& measure,
                        const PathSyntax& syntax = kNativePaths);

}  // namespace notarex
