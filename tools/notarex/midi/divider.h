#pragma once

#include <bit>
#include <cstdint>

// Division of any 64-bit number by one divisor fixed in advance, as a multiplication and
// shifts instead of a division instruction (several times slower), with the exact
// quotient: the method of Granlund and Montgomery, "Division by invariant integers using
// multiplication" (1994), figure 4.1.

namespace notarex::midi {

class Divider {
 public:
  // `divisor` at least 1.
  explicit Divider(std::uint64_t divisor = 1) : divisor_(divisor) {
    // l = ceil(log2(divisor)); m = floor(2^64 * (2^l - divisor) / divisor) + 1.
    const int l = divisor <= 1 ? 0 : 64 - std::countl_zero(divisor - 1);
    const unsigned __int128 power = static_cast<unsigned __int128>(1) << l;
    multiplier_ = static_cast<std::uint64_t>(((power - divisor) << 64) / divisor + 1);
    shift1_ = l < 1 ? l : 1;
    shift2_ = l > 1 ? l - 1 : 0;
  }

  std::uint64_t divisor() const { return divisor_; }

  std::uint64_t Quotient(std::uint64_t n) const {
    const auto t1 =
        static_cast<std::uint64_t>((static_cast<unsigned __int128>(multiplier_) * n) >> 64);
    return (t1 + ((n - t1) >> shift1_)) >> shift2_;
  }
  std::uint64_t Remainder(std::uint64_t n, std::uint64_t quotient) const {
    return n - quotient * divisor_;
  }

 private:
  std::uint64_t divisor_;
  std::uint64_t multiplier_ = 0;
  int shift1_ = 0;
  int shift2_ = 0;
};

}  // namespace notarex::midi
