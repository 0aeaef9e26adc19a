#include "core/launch/command_line.h"

namespace notarex {

namespace {

bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text, CodePage codePage) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Appends the character at i (one or two bytes) to `word` and steps past it.
  auto takeCharacter = [&](std::string& word) {
    const bool doubleByte = IsLeadByte(codePage, static_cast<unsigned char>(text[i])) && i + 1 < n;
    const std::size_t length = doubleByte ? 2 : 1;
    word.append(text.substr(i, length));
    i += length;
  };

  while (true) {
    // Skip blanks, and empty quote pairs where a word would begin.
    while (true) {
      while (i < n && IsBlank(text[i])) {
        ++i;
      }
      if (i + 1 < n && text[i] == '"' && text[i + 1] == '"') {
        i += 2;
      } else {
        break;
      }
    }
    if (i >= n) {
      break;
    }
    std::string word;
    while (i < n && !IsBlank(text[i])) {
      if (text[i] == '"') {
        ++i;
        while (i < n && text[i] != '"') {
          takeCharacter(word);
        }
        if (i < n) {
          ++i;  // the closing quote
        }
      } else {
        takeCharacter(word);
      }
    }
    if (word.empty()) {
      break;  // a lone quote at the end: nothing follows
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace notarex
