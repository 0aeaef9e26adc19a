#pragma once

#include <string>
#include <vector>

namespace notarex {

// What becomes of an empty word of the command line. The front-end drops them: an empty
// word names no file, and no shell drop or "Send To" gives one. The converter keeps them:
// an empty word is an input, or a switch, like any other, and reported as such ("" is no
// note-name switch; a file "" cannot be opened).
enum class EmptyWords { Dropped, Kept };

// The words of the program's command line after the program itself, in order, byte for
// byte, empty ones as `empty` says.
//  - Linux: the argument vector.
//  - Windows: the command line as the system holds it (GetCommandLineW, in UTF-8), split
//    by SplitCommandLine (core/launch/command_line.h, the rule the front-end quotes by).
//    The C runtime's own splitting into argv is not used: it treats a backslash before a
//    double quote as an escape, so that "C:\My Music\" would run on into the next word,
//    and it loses the names that the ANSI code page cannot hold; `argc` and `argv` are
//    not read.
std::vector<std::string> ProgramWords(int argc, const char* const* argv, EmptyWords empty);

// The rule ProgramWords applies on both systems: `words` without its first word (the
// program as invoked), empty words as `empty` says.
std::vector<std::string> WordsAfterProgram(std::vector<std::string> words, EmptyWords empty);

}  // namespace notarex
