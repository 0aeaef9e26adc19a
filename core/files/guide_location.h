#pragma once

#include <string>

// Where the user guide is: beside the program, or in the documentation folder of the
// prefix that the program is installed in.

namespace notarex {

// The installed guide of a program in <prefix>/bin/:
// <prefix>/share/doc/notarex-runner/notarex-runner.html. Empty for a program path
// without a folder, and on Windows, where the guide sits beside the program.
std::string InstalledGuidePath(const std::string& programPath);

// The guide that the help command opens: the program's path with the extension ".html"
// when that file exists (a build folder, a copy with its guide beside it), otherwise
// the installed guide when that exists, otherwise the path beside the program.
std::string GuidePathFor(const std::string& programPath);

}  // namespace notarex
