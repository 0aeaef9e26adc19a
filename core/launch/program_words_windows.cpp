/*
 * Passes the system's command line through UTF-8 conversion, then SplitCommandLine, then
 * WordsAfterProgram, which removes the program itself.
 */
#include <windows.h>

#include "core/launch/command_line.h"
#include "core/launch/program_words.h"
#include "core/text/wide_text.h"

namespace notarex {

std::vector<std::string> ProgramWords(int, const char* const*, EmptyWords empty) {
  return WordsAfterProgram(SplitCommandLine(Utf8FromWide(::GetCommandLineW())), empty);
}

}  // namespace notarex
