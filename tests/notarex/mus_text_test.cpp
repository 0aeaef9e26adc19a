/*
 * Checks how MusText turns 64-bit numbers into text, as plain decimal digits and as seconds with
 * three decimals. Each row of one table goes through both forms into a string, with brackets to
 * show where the first one ends.
 */
#include "tools/notarex/midi/mus_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace notarex::midi {
namespace {

struct NumberCase {
  std::string name;
  std::uint64_t value;
  std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class MusTextNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(MusTextNumber, WritesTheDecimalDigitsAndNothingElse) {
  StringSink sink;
  {
    MusText out(sink);
    out << '[';
    out.Number(GetParam().value) << ']';
    out.Seconds(GetParam().value);
    // The text has to be flushed before the sink is read; what MusText still holds back would be
    // missing from the comparison.
    ASSERT_TRUE(out.FlushAll());
  }
  const std::string& digits = GetParam().text;
  // The value counts thousandths, so the last three digits go behind the point and short numbers
  // are filled up with zeros: 9 gives "0.009", 905 gives "0.905", 1000 gives "1.000".
  const std::string seconds =
      digits.size() > 3
          ? digits.substr(0, digits.size() - 3) + "." + digits.substr(digits.size() - 3)
          : "0." + std::string(3 - digits.size(), '0') + digits;
  EXPECT_EQ(sink.text, "[" + digits + "]" + seconds);
}

// The rows sit on both sides of places where the number of digits grows, such as 9999 and 10000,
// and have zeros inside, which must not be dropped. The largest has 20 digits.
INSTANTIATE_TEST_SUITE_P(
    Digits, MusTextNumber,
    ::testing::Values(NumberCase{"zero", 0, "0"}, NumberCase{"nine", 9, "9"},
                      NumberCase{"ten", 10, "10"}, NumberCase{"ninety_nine", 99, "99"},
                      NumberCase{"hundred", 100, "100"}, NumberCase{"with_inner_zeros", 905, "905"},
                      NumberCase{"nine_hundred_ninety_nine", 999, "999"},
                      NumberCase{"thousand", 1000, "1000"},
                      NumberCase{"inner_zero_pair", 1007, "1007"},
                      NumberCase{"four_nines", 9999, "9999"},
                      NumberCase{"ten_thousand", 10000, "10000"},
                      NumberCase{"ten_thousand_and_five", 10005, "10005"},
                      NumberCase{"million", 1000000, "1000000"},
                      NumberCase{"zeros_in_the_low_half", 12300045, "12300045"},
                      NumberCase{"eight_nines", 99999999, "99999999"},
                      NumberCase{"hundred_million", 100000000, "100000000"},
                      NumberCase{"largest", UINT64_MAX, "18446744073709551615"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace notarex::midi
