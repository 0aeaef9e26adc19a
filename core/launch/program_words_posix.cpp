/*
 * Copies argv up to argc or the first null entry, whichever comes first, and leaves the rest to
 * WordsAfterProgram.
 */
#include "core/launch/program_words.h"

namespace notarex {

std::vector<std::string> ProgramWords(int argc, const char* const* argv, EmptyWords empty) {
  std::vector<std::string> words;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
    words.emplace_back(argv[i]);
  }
  return WordsAfterProgram(std::move(words), empty);
}

}  // namespace notarex
