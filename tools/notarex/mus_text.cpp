/*
 * Formats output text into a growable buffer and hands it to a byte sink through FlushWhenFull and
 * FlushAll, whose result tells callers whether a write has failed.
 */
#include "mus_text.h"

#include <algorithm>
#include <string>

#include "quoted_text.h"

namespace notarex::midi {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

MusText::MusText(ByteSink& sink) : sink_(sink), buffer_(kFlushSize + 4096) {}

MusText& MusText::Seconds(std::uint64_t milliseconds) {
  Number(milliseconds / 1000);
  const auto ms = static_cast<unsigned>(milliseconds % 1000);
  char* p = Room(4);
  p[0] = '.';
  p[1] = static_cast<char>('0' + ms / 100);
  p[2] = static_cast<char>('0' + ms / 10 % 10);
  p[3] = static_cast<char>('0' + ms % 10);
  length_ += 4;
  return *this;
}

MusText& MusText::Quote(std::string_view bytes) {
  return *this << Quoted(bytes);
}

MusText& MusText::At(const Position& p, bool smpte) {
  Number(p.bar) << ':';
  if (!smpte) {
    Number(p.beat) << ':';
  }
  return Number(p.tick);
}

void MusText::Grow(std::size_t bytes) {
  buffer_.resize(std::max(buffer_.size() * 2, length_ + bytes));
}

bool MusText::Hand() {
  // A failure is final: later calls return false without reaching the sink again, and the unsent
  // text stays in the buffer.
  if (failed_) {
    return false;
  }
  if (length_ > 0 && !sink_.Write(std::string_view(buffer_.data(), length_))) {
    failed_ = true;
    return false;
  }
  length_ = 0;
  return true;
}

bool MusText::FlushWhenFull() {
  // Below the threshold nothing is written, yet an earlier failure is still reported.
  return length_ < kFlushSize ? !failed_ : Hand();
}

bool MusText::FlushAll() {
  return Hand();
}

}  // namespace notarex::midi
