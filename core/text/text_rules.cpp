#include "core/text/text_rules.h"

namespace notarex {

namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Applies `fold` to every single-byte character of `text`; double-byte characters
// are copied unchanged.
template <typename Fold>
std::string FoldCase(std::string_view text, CodePage codePage, Fold fold) {
  std::string result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (IsLeadByte(codePage, static_cast<unsigned char>(result[i]))) {
      ++i;
    } else {
      result[i] = fold(result[i]);
    }
  }
  return result;
}

}  // namespace

std::string AsciiLowerCase(std::string_view text, CodePage codePage) {
  return FoldCase(text, codePage, AsciiLower);
}

std::string AsciiUpperCase(std::string_view text, CodePage codePage) {
  return FoldCase(text, codePage, AsciiUpper);
}

// As AsciiUpperCase(a) == AsciiUpperCase(b), without making the two texts: each text's
// double-byte characters are found on their own, and neither they nor any byte of 0x80
// and above are folded. (The settings' lookups compare every name they pass.)
bool SameTextAscii(std::string_view a, std::string_view b, CodePage codePage) {
  if (a.size() != b.size()) {
    return false;
  }
  bool aTrail = false;
  bool bTrail = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char ca = aTrail ? a[i] : AsciiUpper(a[i]);
    const char cb = bTrail ? b[i] : AsciiUpper(b[i]);
    if (ca != cb) {
      return false;
    }
    aTrail = !aTrail && IsLeadByte(codePage, static_cast<unsigned char>(a[i]));
    bTrail = !bTrail && IsLeadByte(codePage, static_cast<unsigned char>(b[i]));
  }
  return true;
}

}  // namespace notarex
