/*
 * Builds the text of the notice from the counts of a run, and quotes texts for gdbus. With 1
 * converted and 2 failed the summary is "notarex: 1 file converted, 2 failed".
 */
#include "tools/notarex/desktop_notice.h"

#include <cstdint>

#include "tools/notarex/text_decoding.h"

namespace notarex::midi {

namespace {

std::string Files(int n) {
  return std::to_string(n) + (n == 1 ? " file" : " files");
}

}  // namespace

NoticeText NoticeFor(const RunOutcome& outcome) {
  NoticeText text;
  text.summary = "notarex: " + Files(outcome.converted) + " converted";
  if (outcome.failed > 0) {
    text.summary += ", " + std::to_string(outcome.failed) + " failed";
  }
  text.failed = outcome.failed > 0;
  text.body = "Output folder: " + outcome.folder;
  if (outcome.failed > 0) {
    text.body += "\nFirst failure: " + outcome.firstFailure;
  }
  return text;
}

std::string GVariantString(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string utf8 = DecodeText(text).utf8;
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace notarex::midi
