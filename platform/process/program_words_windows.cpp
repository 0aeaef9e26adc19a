#include "platform/process/program_words.h"

#include <windows.h>

#include "core/launch/command_line.h"
#include "core/text/wide_text.h"

namespace notarex {

std::vector<std::string> ProgramWords(int, char**) {
  std::vector<std::string> words = SplitCommandLine(Utf8FromWide(::GetCommandLineW()));
  if (!words.empty()) {
    words.erase(words.begin());
  }
  // SplitCommandLine gives no empty word; the rule is the one of ProgramArguments.
  std::erase_if(words, [](const std::string& word) { return word.empty(); });
  return words;
}

}  // namespace notarex
