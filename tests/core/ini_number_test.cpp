/*
 * Checks the conversion between INI value text and 32-bit integers in both directions. Table rows
 * go through one parameterized test that compares optional results, so a refusal is expected as
 * exactly as a number. The writer is held to literal decimal text, and its output is fed back to
 * the reader.
 */
#include "core/settings/ini_number.h"

#include <gtest/gtest.h>

#include <optional>

namespace notarex {
namespace {

struct NumberRow {
  const char* name;
  const char* value;
  std::optional<std::int32_t> expected;  // nothing: does not read
};

void PrintTo(const NumberRow& row, std::ostream* os) {
  *os << row.name;
}

class ReadIniIntegerTest : public testing::TestWithParam<NumberRow> {};

TEST_P(ReadIniIntegerTest, ReadsTheWholeValueOrNothing) {
  EXPECT_EQ(ReadIniInteger(GetParam().value), GetParam().expected) << "value: " << GetParam().value;
}

// Decimal text must fit the signed range, while hexadecimal text fills 32 bits: $FFFFFFFF is -1
// and 0x80000000 is INT32_MIN. Leading zeros do not count towards the width, so $000000001 is 1
// but $100000000 gives nothing. Signs go with decimal digits alone, and blanks are not stripped
// here.
const NumberRow kNumberRows[] = {
    {"Decimal", "20", 20},
    {"PlusSign", "+20", 20},
    {"MinusSign", "-20", -20},
    {"MinusZero", "-0", 0},
    {"LeadingZeros", "000012", 12},
    {"Int32Max", "2147483647", 2147483647},
    {"Int32Min", "-2147483648", INT32_MIN},
    {"AboveInt32Max", "2147483648", std::nullopt},
    {"BelowInt32Min", "-2147483649", std::nullopt},
    {"ManyDigits", "99999999999999999999", std::nullopt},
    {"ZeroXPrefix", "0x20", 32},
    {"ZeroUpperXPrefix", "0X1f", 31},
    {"DollarPrefix", "$20", 32},
    {"XPrefix", "x20", 32},
    {"UpperXPrefix", "XfF", 255},
    {"HexAllOnesIsMinusOne", "$FFFFFFFF", -1},
    {"HexSignBit", "0x80000000", INT32_MIN},
    {"HexLeadingZerosFit", "$000000001", 1},
    {"HexTooWide", "$100000000", std::nullopt},
    {"ZeroXAloneIsNoNumber", "0x", std::nullopt},
    {"ZeroAlone", "0", 0},
    {"DollarAlone", "$", std::nullopt},
    {"XAlone", "x", std::nullopt},
    {"SignBeforeHex", "-$20", std::nullopt},
    {"SignBeforeZeroX", "-0x20", std::nullopt},
    {"DoubleHexPrefix", "0x$20", std::nullopt},
    {"Empty", "", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"Letters", "abc", std::nullopt},
    {"TrailingUnit", "20px", std::nullopt},
    {"TrailingHexGarbage", "$2G", std::nullopt},
    {"LeadingBlank", " 20", std::nullopt},
    {"TrailingBlank", "20 ", std::nullopt},
    {"DecimalPoint", "2.0", std::nullopt},
    {"DoubleSign", "+-2", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReadIniIntegerTest, testing::ValuesIn(kNumberRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatIniIntegerTest, WritesPlainDecimalAndReadsBack) {
  // INT32_MIN has no positive counterpart in 32 bits, so a writer that negated first would
  // overflow on it.
  const std::pair<std::int32_t, const char*> rows[] = {
      {0, "0"}, {503, "503"}, {-5, "-5"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [number, text] : rows) {
    EXPECT_EQ(FormatIniInteger(number), text);
    EXPECT_EQ(ReadIniInteger(FormatIniInteger(number)), number);
  }
}

}  // namespace
}  // namespace notarex
