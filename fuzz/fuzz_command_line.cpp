// Splitting command-line texts: no crash, no empty word, and a text rebuilt from the
// words by quoting each one splits back into the same words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch/command_line.h"

namespace {

// True when the last character of `word` is a lead byte standing alone: quoting the
// word would then put the closing quote in its second place.
bool EndsInLoneLeadByte(const std::string& word, notarex::CodePage codePage) {
  bool lone = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    lone = false;
    if (notarex::IsLeadByte(codePage, static_cast<unsigned char>(word[i]))) {
      if (i + 1 == word.size()) {
        lone = true;
      }
      ++i;
    }
  }
  return lone;
}

void Check(std::string_view text, notarex::CodePage codePage) {
  const std::vector<std::string> words = notarex::SplitCommandLine(text, codePage);
  std::string rebuilt;
  bool quotable = true;
  for (const std::string& word : words) {
    if (word.empty()) {
      std::abort();
    }
    if (word.find('\0') != std::string::npos) {
      std::abort();
    }
    if (word.find('"') != std::string::npos || EndsInLoneLeadByte(word, codePage)) {
      quotable = false;
    }
    if (!rebuilt.empty()) {
      rebuilt += ' ';
    }
    rebuilt += '"' + word + '"';
  }
  if (quotable && notarex::SplitCommandLine(rebuilt, codePage) != words) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, notarex::CodePage::Utf8);
  Check(text, notarex::CodePage::ShiftJis);
  return 0;
}
