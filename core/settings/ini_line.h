#pragma once

#include <string>
#include <string_view>

// Cutting the settings file's text into lines and classifying each line. The store
// (ini_store.h) decides what a classified line does to its content.

namespace notarex {

// True for the bytes that count as blanks around lines, names and values: 0x01 to 0x20.
constexpr bool IsIniBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

// Returns `text` without blanks at either end.
std::string_view StripIniBlanks(std::string_view text);

// Takes the next line off the front of `rest` and returns it without its line end.
// A line ends at CR, at LF, or at CR LF (one line end); the last line needs none.
// Call only while `rest` is not empty.
std::string_view TakeIniLine(std::string_view& rest);

// The text of a file's bytes that the store reads: everything before the first NUL.
std::string_view IniTextOf(std::string_view bytes);

enum class IniLineKind {
  kSkipped,        // empty line or comment (";" first)
  kSectionHeader,  // "[" ... "]"; `text` is the name between the brackets, stripped
  kKeyLine,        // holds "="; `text` is name "=" value, both stripped
  kPlainLine,      // anything else; `text` is the stripped line
};

struct IniLine {
  IniLineKind kind;
  std::string text;
};

// Classifies one line of the file (without its line end) by the first rule that fits.
IniLine ClassifyIniLine(std::string_view line);

}  // namespace notarex
