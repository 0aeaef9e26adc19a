#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whole numbers as the settings file holds them.

namespace notarex {

// Reads `value` in full as a 32-bit whole number, or nothing when it does not read.
// A value longer than two characters that begins with "0x"/"0X" is read as if those
// two characters were "$". Then the value is either an optional "+"/"-" and decimal
// digits within -2147483648..2147483647, or "$", "x" or "X" and hexadecimal digits
// (either case) whose value fits in 32 bits, taken as a two's-complement pattern
// ("$FFFFFFFF" is -1). Empty values, blanks, letters, trailing characters and numbers
// out of range do not read.
std::optional<std::int32_t> ReadIniInteger(std::string_view value);

// Writes `number` in decimal: "-" before a negative number, no sign otherwise, no
// leading zeros.
std::string FormatIniInteger(std::int32_t number);

}  // namespace notarex
