/*
 * Folds, compares and searches texts byte by byte, independent of the locale. Bytes of 0x80 and
 * above are never folded, so the multi-byte characters of UTF-8 stay whole.
 */
#include "text_rules.h"

#include <algorithm>

namespace notarex {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string AsciiLowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
  return result;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
  return result;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  // The sizes must match first, because std::equal reads as many bytes from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::size_t SubstringPos(std::string_view needle, std::string_view haystack) {
  // find() reports an empty needle at index 0, which would come out below as position 1.
  if (needle.empty()) {
    return 0;
  }
  const std::size_t at = haystack.find(needle);
  // "b" in "abc" is found at index 1 and gives 2, which leaves 0 free to mean not found.
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace notarex
