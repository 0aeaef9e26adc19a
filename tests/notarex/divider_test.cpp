// Division by a divisor fixed in advance gives the exact quotient and remainder of every
// 64-bit number: near the divisor's multiples, at the ends of the range, and at random.

#include "tools/notarex/midi/divider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace notarex::midi {
namespace {

// One Divider is built for each divisor of a list and checked, number by number, against the
// language's own / and %. The random divisors and numbers come from fixed seeds, so a failure
// repeats.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::vector<std::uint64_t> Divisors() {
  std::vector<std::uint64_t> divisors = {1,          2,
                                         3,          7,
                                         10,         96,
                                         1000,       96000,
                                         480000,     32767000,
                                         131068,     255 * 131068,
                                         1U << 31,   0xFFFFFFFFU,
                                         1ULL << 32, (1ULL << 32) + 1,
                                         kMax / 3,   (1ULL << 63) - 1,
                                         1ULL << 63, (1ULL << 63) + 1,
                                         kMax - 1,   kMax};
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200; ++i) {
    // The shift spreads the divisors over many sizes, and the | 1, applied after it, keeps them
    // from being zero.
    divisors.push_back(random() >> (random() % 64) | 1);
  }
  return divisors;
}

TEST(Divider, GivesTheExactQuotientOfEveryNumber) {
  std::mt19937_64 random(42);
  for (const std::uint64_t d : Divisors()) {
    const Divider divider(d);
    std::vector<std::uint64_t> numbers = {0, 1, d - 1, d, kMax, kMax - 1, kMax - d + 1};
    // Above kMax / 2, 2 * d would wrap. kMax / d * d is the largest multiple that fits: for d = 10
    // it ends in 610, and the number just below it has a quotient one less.
    if (d <= kMax / 2) {
      numbers.insert(numbers.end(), {d + 1, 2 * d - 1, 2 * d, kMax / d * d, kMax / d * d - 1});
    }
    for (int i = 0; i < 500; ++i) {
      numbers.push_back(random() >> (random() % 64));
    }
    for (const std::uint64_t n : numbers) {
      const std::uint64_t q = divider.Quotient(n);
      ASSERT_EQ(q, n / d) << n << " / " << d;
      // Remainder is given the quotient already found, so the check above must come first.
      ASSERT_EQ(divider.Remainder(n, q), n % d) << n << " % " << d;
    }
  }
}

}  // namespace
}  // namespace notarex::midi
