/*
 * Turns raw bytes into one quoted string, decoding them first so that the escaping loop can rely
 * on valid UTF-8 sequences.
 */
#include "tools/notarex/midi/quoted_text.h"

#include <cstdint>

#include "tools/notarex/midi/text_decoding.h"

namespace notarex::midi {

namespace {

// Takes codes up to 0xFF, as each half indexes the 16 digits: 0x1F becomes \x1F.
void AppendEscape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[code >> 4];
  out += kHex[code & 0x0F];
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view bytes) {
  const std::string text = DecodeText(bytes).utf8;
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // 0 stands for the end of the text and cannot match the C1 range below.
    const auto next = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendEscape(out, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // C1: U+0080..U+009F
      // After 0xC2 the second byte equals the code point: C2 85 is U+0085, written \x85.
      AppendEscape(out, next);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
}

std::string Quoted(std::string_view bytes) {
  std::string out;
  AppendQuoted(out, bytes);
  return out;
}

}  // namespace notarex::midi
