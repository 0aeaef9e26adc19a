#pragma once

#include <string>

namespace notarex {

// The program's own full path as the system reports it (Linux: the file behind
// /proc/self/exe, whatever name it was started by; Windows: GetModuleFileNameW, in
// UTF-8); empty when the system does not say.
std::string ProgramPath();

// A command-line argument as the converter needs it: a relative path is made absolute
// from the current folder; an absolute path and the empty text stay unchanged byte for
// byte. Left unchanged as well when the system cannot say.
//  - Linux: a path not beginning with "/" is joined to the current folder with one "/";
//    nothing is normalised. Unchanged when the current folder cannot be read (removed).
//  - Windows: a path that is neither "X:\..." (or "X:/...") nor "\\server\..." (two
//    leading delimiters of either kind) is completed by GetFullPathNameW, which also
//    resolves "\a" and "X:a" against the current drive and folder, turns "/" into "\"
//    and folds "." and ".." steps.
std::string MakeAbsoluteArgument(const std::string& arg);

}  // namespace notarex
