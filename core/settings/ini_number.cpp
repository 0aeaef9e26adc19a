/*
 * Picks the base from the prefix in ReadIniInteger and hands the remaining digits to ReadHexDigits
 * or ReadDecimal. Both give up on the whole text at the first unfit character, so a partly read
 * number is never returned.
 */
#include "core/settings/ini_number.h"

namespace notarex {

namespace {

std::optional<int> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return std::nullopt;
}

// Hexadecimal digits, at least one, whose value fits in 32 bits.
std::optional<std::int32_t> ReadHexDigits(std::string_view digits) {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : digits) {
    const std::optional<int> digit = HexDigitValue(c);
    // Checked before the shift: above 0x0FFFFFFF the top four bits are in use and would be lost.
    // Leading zeros do no harm, since the value is limited and not the digit count.
    if (!digit || value > 0x0FFFFFFFu) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<std::uint32_t>(*digit);
  }
  return static_cast<std::int32_t>(value);
}

// Decimal digits, at least one, with an optional sign, within the int32 range.
std::optional<std::int32_t> ReadDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  // The negative side reaches one further. Testing after each digit also keeps the 64-bit
  // magnitude far from overflow, however long the text.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) {
      return std::nullopt;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> ReadIniInteger(std::string_view value) {
  // "0x1F" gives 31; a bare "0x" falls through to ReadDecimal, which refuses the "x".
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    return ReadHexDigits(value.substr(2));
  }
  if (!value.empty() && (value.front() == '$' || value.front() == 'x' || value.front() == 'X')) {
    return ReadHexDigits(value.substr(1));
  }
  return ReadDecimal(value);
}

std::string FormatIniInteger(std::int32_t number) {
  return std::to_string(number);
}

}  // namespace notarex
