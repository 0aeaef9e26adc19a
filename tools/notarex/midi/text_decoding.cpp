/*
 * Picks one encoding for a whole text by trying the strictest reading first and falling back to
 * Latin-1, which cannot fail. Utf8SequenceLength does the checking, one sequence at a time, for
 * IsValidUtf8. Empty and pure ASCII texts pass that check and are returned unchanged as UTF-8.
 */
#include "tools/notarex/midi/text_decoding.h"

#include <cstdint>

#include "tools/notarex/codepage/cp932.h"

namespace notarex::midi {

namespace {

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t used = 1;
    if (static_cast<std::uint8_t>(text[0]) >= 0x80) {
      used = Utf8SequenceLength(text);
      if (used == 0) {
        return false;
      }
    }
    text.remove_prefix(used);
  }
  return true;
}

std::string FromLatin1(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Two bytes hold any value from 0x80 to 0xFF: E9 becomes C3 A9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  std::uint32_t min = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
    code = lead & 0x07U;
  } else {
    return 0;
  }
  // Checked before the loop, which reads length bytes without looking at the size again.
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0U) != 0x80) {
      return 0;
    }
    code = (code << 6) | (byte & 0x3FU);
  }
  // Some bad forms show only in the finished code: E0 80 80 gives 0, below the 0x800 that three
  // bytes need.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

DecodedText DecodeText(std::string_view bytes) {
  DecodedText result;
  if (IsValidUtf8(bytes)) {
    result.utf8.assign(bytes);
    return result;
  }
  if (DecodeCp932(bytes, result.utf8)) {
    result.encoding = TextEncoding::ShiftJis;
    return result;
  }
  result.encoding = TextEncoding::Latin1;
  // The assignment replaces whatever the failed attempt above may have left in utf8.
  result.utf8 = FromLatin1(bytes);
  return result;
}

}  // namespace notarex::midi
