#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/line_aligned.h"
#include "tools/notarex/midi/timing_map.h"

// The .mus text as it is written: numbers in decimal, times as seconds with three
// decimals, positions, quoted texts. The text collects in a buffer of its own and goes
// to the sink in pieces of about 64 KB.

namespace notarex::midi {

class MusText {
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

 public:
  explicit MusText(ByteSink& sink);

  MusText& operator<<(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    length_ += s.size();
    return *this;
  }
  MusText& operator<<(char c) {
    *Room(1) = c;
    ++length_;
    return *this;
  }
  MusText& Number(std::uint64_t value) {
    Commit(PutNumber(Room(kMaxNumber), value));
    return *this;
  }
  // Milliseconds as seconds with three decimals: 1234 as "1.234".
  MusText& Seconds(std::uint64_t milliseconds) {
    Commit(PutSeconds(Room(kMaxSeconds), milliseconds));
    return *this;
  }
  // A text from the file, decoded and quoted (quoted_text.h).
  MusText& Quote(std::string_view bytes);
  // The position of `tick`: bar:beat:tick, or frame:tick with SMPTE division.
  MusText& At(const TimingMap& map, std::uint64_t tick) { return Write(map, map.PositionAt(tick)); }

  // A line written at once, without a check of the room at each part: Reserve room for
  // at most `bytes`, write from the pointer it returns (the Put functions each return
  // the end of what they wrote), and Commit the end.
  static constexpr std::size_t kMaxNumber = 20;
  static constexpr std::size_t kMaxSeconds = kMaxNumber + 4;
  static constexpr std::size_t kMaxPosition = 3 * kMaxNumber + 2;
  char* Reserve(std::size_t bytes) { return Room(bytes); }
  void Commit(const char* end) { length_ = static_cast<std::size_t>(end - buffer_.get()); }

  // Always in line: a note line has up to six numbers, and the calls showed in profiles.
  [[gnu::always_inline]] static char* PutNumber(char* at, std::uint64_t value) {
    // Most numbers have at most eight digits (bars, seconds and ticks of files of hours
    // included): written in line, by pairs of digits.
    if (value < 10000) {
      return at + UpToFourDigits(at, static_cast<unsigned>(value));
    }
    if (value < 100000000) {
      const auto v = static_cast<unsigned>(value);
      const std::size_t high = UpToFourDigits(at, v / 10000);
      FourDigits(at + high, v % 10000);
      return at + high + 4;
    }
    return std::to_chars(at, at + kMaxNumber, value).ptr;
  }
  static char* PutSeconds(char* at, std::uint64_t milliseconds) {
    at = PutNumber(at, milliseconds / 1000);
    const auto ms = static_cast<unsigned>(milliseconds % 1000);
    at[0] = '.';
    at[1] = static_cast<char>('0' + ms / 100);
    std::memcpy(at + 2, kDigitPairs + 2 * (ms % 100), 2);
    return at + 4;
  }
  static char* PutPosition(char* at, const TimingMap& map, const Position& p) {
    at = PutNumber(at, p.bar);
    *at++ = ':';
    if (!map.smpte()) {
      at = PutNumber(at, p.beat);
      *at++ = ':';
    }
    return PutNumber(at, p.tick);
  }

  // Hands the collected text to the sink once it is large enough; false once the sink
  // has failed.
  bool FlushWhenFull();
  // Hands all the collected text to the sink.
  bool FlushAll();
  // Forgets the collected text, to collect anew.
  void Clear() { length_ = 0; }

  std::size_t length() const { return length_; }
  // The text from `offset` (below length()) on; the room reserved after length() may
  // be read too.
  const char* TextAt(std::size_t offset) const { return buffer_.get() + offset; }

 private:
  char* Room(std::size_t bytes) {
    if (length_ + bytes > capacity_) [[unlikely]] {
      Grow(bytes);
    }
    return buffer_.get() + length_;
  }
  // `value` (below 10000) in 1 to 4 digits at `at`; the number of digits.
  static std::size_t UpToFourDigits(char* at, unsigned value) {
    if (value < 10) {
      *at = static_cast<char>('0' + value);
      return 1;
    }
    if (value < 100) {
      std::memcpy(at, kDigitPairs + 2 * value, 2);
      return 2;
    }
    if (value < 1000) {
      at[0] = static_cast<char>('0' + value / 100);
      std::memcpy(at + 1, kDigitPairs + 2 * (value % 100), 2);
      return 3;
    }
    FourDigits(at, value);
    return 4;
  }
  // `value` (below 10000) in exactly 4 digits at `at`, with leading zeros.
  static void FourDigits(char* at, unsigned value) {
    std::memcpy(at, kDigitPairs + 2 * (value / 100), 2);
    std::memcpy(at + 2, kDigitPairs + 2 * (value % 100), 2);
  }
  MusText& Write(const TimingMap& map, const Position& p) {
    Commit(PutPosition(Room(kMaxPosition), map, p));
    return *this;
  }
  void Grow(std::size_t bytes);
  bool Hand();

  ByteSink& sink_;
  struct Release {
    void operator()(char* bytes) const noexcept { LineAligned<char>().deallocate(bytes, 0); }
  };
  // Not filled in advance: only the first length_ bytes hold text.
  std::unique_ptr<char[], Release> buffer_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
  bool failed_ = false;
};

}  // namespace notarex::midi
