/*
 * Walks the text from the front and writes each piece escaped, unchanged or converted from
 * Latin-1, so the output is UTF-8 whatever the bytes are. Utf8SequenceLength decides, for a byte
 * of 0x80 or above, whether a whole sequence is copied or just that byte converted.
 */
#include "quoted_text.h"

#include <cstdint>

namespace notarex::midi {

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
  // `text` must not be empty. Leads 0xC0 and 0xC1 could only start overlong forms, and those above
  // 0xF4 only code points past U+10FFFF.
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  std::uint32_t min = 0;
  std::uint32_t code = 0;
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
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0U) != 0x80) {
      return 0;
    }
    // Each further byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
    code = (code << 6) | (byte & 0x3FU);
  }
  // `min` refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '"';
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    std::size_t used = 1;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (const std::size_t length = Utf8SequenceLength(text); length > 0) {
      out.append(text.substr(0, length));
      used = length;
    } else {
      // Latin-1: U+0080..U+00FF in two bytes.
      out += static_cast<char>(0xC0 | (byte >> 6));
      // 0xE9 becomes C3 A9. Only one byte is used up, so the next is judged afresh.
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    text.remove_prefix(used);
  }
  out += '"';
}

std::string Quoted(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

}  // namespace notarex::midi
