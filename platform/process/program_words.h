#pragma once

#include <string>
#include <vector>

namespace notarex {

// The program's arguments, the words of its command line after the program itself, in
// order, none of them empty.
//  - Linux: the argument vector, ProgramArguments(argc, argv).
//  - Windows: the command line as the system holds it (GetCommandLineW, in UTF-8), split
//    by SplitCommandLine; the first word, the program as invoked, is skipped. The C
//    runtime's own splitting into argv is not used: it treats a backslash before a
//    double quote as an escape, so that "C:\My Music\" would run on into the next
//    argument, and it loses the names that the ANSI code page cannot hold; `argc` and
//    `argv` are not read.
std::vector<std::string> ProgramWords(int argc, char** argv);

}  // namespace notarex
