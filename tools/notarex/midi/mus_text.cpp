/*
 * Manages the buffer behind MusText: text collects in one growable block, and Hand empties it into
 * the sink, remembering a failure so that later flushes return false without writing.
 */
#include "tools/notarex/midi/mus_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/notarex/midi/quoted_text.h"

namespace notarex::midi {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

MusText::MusText(ByteSink& sink)
    : sink_(sink),
      buffer_(LineAligned<char>().allocate(kFlushSize + 4096)),
      capacity_(kFlushSize + 4096) {}

MusText& MusText::Quote(std::string_view bytes) {
  return *this << Quoted(bytes);
}

void MusText::Grow(std::size_t bytes) {
  // Doubling keeps repeated appends cheap; the other operand covers a single text larger than
  // that. Pointers and views into the old block are invalid afterwards.
  const std::size_t capacity = std::max(capacity_ * 2, length_ + bytes);
  std::unique_ptr<char[], Release> grown(LineAligned<char>().allocate(capacity));
  std::memcpy(grown.get(), buffer_.get(), length_);
  buffer_ = std::move(grown);
  capacity_ = capacity;
}

bool MusText::Hand() {
  if (failed_) {
    return false;
  }
  if (length_ > 0 && !sink_.Write(std::string_view(buffer_.get(), length_))) {
    failed_ = true;
    return false;
  }
  length_ = 0;
  return true;
}

bool MusText::FlushWhenFull() {
  // Below 65536 bytes nothing is written, and the result only tells whether an earlier write
  // failed.
  return length_ < kFlushSize ? !failed_ : Hand();
}

bool MusText::FlushAll() {
  return Hand();
}

}  // namespace notarex::midi
