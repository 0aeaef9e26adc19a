#include "tools/notarex/midi/mus_text.h"

#include <algorithm>
#include <string>

#include "tools/notarex/midi/quoted_text.h"

namespace notarex::midi {

namespace {

constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

MusText::MusText(ByteSink& sink) : sink_(sink), buffer_(kFlushSize + 4096) {}

MusText& MusText::Quote(std::string_view bytes) {
  return *this << Quoted(bytes);
}

void MusText::Grow(std::size_t bytes) {
  buffer_.resize(std::max(buffer_.size() * 2, length_ + bytes));
}

bool MusText::Hand() {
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
  return length_ < kFlushSize ? !failed_ : Hand();
}

bool MusText::FlushAll() {
  return Hand();
}

}  // namespace notarex::midi
