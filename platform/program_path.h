#pragma once

#include <string>

namespace notarex {

// The program's own full path as the system reports it (the file behind
// /proc/self/exe, whatever name it was started by); empty when the system does not say.
std::string ProgramPath();

// A command-line argument as the converter needs it: a relative path is joined to the
// current folder; an absolute path and the empty text stay unchanged byte for byte.
// Left unchanged as well when the current folder cannot be read (it was removed).
std::string MakeAbsoluteArgument(const std::string& arg);

}  // namespace notarex
