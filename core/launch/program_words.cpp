/*
 * Removes the first word before filtering, so an empty program name cannot cost the first real
 * argument its place.
 */
#include "core/launch/program_words.h"

#include <algorithm>

namespace notarex {

std::vector<std::string> WordsAfterProgram(std::vector<std::string> words, EmptyWords empty) {
  if (!words.empty()) {
    words.erase(words.begin());
  }
  if (empty == EmptyWords::Dropped) {
    std::erase_if(words, [](const std::string& word) { return word.empty(); });
  }
  return words;
}

}  // namespace notarex
