#include "tools/notarex/midi/note_lines.h"

#include <cassert>
#include <string>

namespace notarex::midi {

namespace {

template <std::size_t N>
std::uint8_t Fill(std::array<char, N>& text, const std::string& value) {
  assert(value.size() <= N);
  std::memcpy(text.data(), value.data(), value.size());
  return static_cast<std::uint8_t>(value.size());
}

}  // namespace

NoteLines::NoteLines(NoteNameStyle style) : style_(style), texts_(TextsOf(style)) {}

const NoteLines::StyleTexts& NoteLines::TextsOf(NoteNameStyle style) {
  switch (style) {
    case NoteNameStyle::Italian: {
      static const StyleTexts italian = MakeTexts(style);
      return italian;
    }
    case NoteNameStyle::German: {
      static const StyleTexts german = MakeTexts(style);
      return german;
    }
    case NoteNameStyle::English:
      break;
  }
  static const StyleTexts english = MakeTexts(NoteNameStyle::English);
  return english;
}

NoteLines::StyleTexts NoteLines::MakeTexts(NoteNameStyle style) {
  StyleTexts texts;
  for (std::size_t pitch = 0; pitch < kPitches; ++pitch) {
    // The longest name is "Sol#-1".
    const std::string name = NoteName(static_cast<int>(pitch), style) + " ";
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      Short& text = texts.channelAndName[channel * kPitches + pitch];
      text.length = Fill(text.text, std::to_string(channel + 1) + " " + name);
    }
  }
  for (std::size_t velocity = 0; velocity < texts.velocity.size(); ++velocity) {
    Short& text = texts.velocity[velocity];
    text.length = Fill(text.text, std::to_string(velocity) + "\n");
  }
  return texts;
}

NoteLines::Duration NoteLines::MakeDuration(std::uint64_t ticks, std::uint64_t milliseconds) {
  Duration duration;
  duration.ticks = ticks;
  duration.milliseconds = milliseconds;
  char* p = MusText::PutNumber(duration.text.data(), ticks);
  *p++ = ' ';
  p = MusText::PutSeconds(p, milliseconds);
  *p++ = ' ';
  duration.length = static_cast<std::uint8_t>(p - duration.text.data());
  return duration;
}

char* NoteLines::PutUnusualChannelAndName(char* p, const NoteDurations::Note& note) const {
  p = MusText::PutNumber(p, note.channel + 1U);
  *p++ = ' ';
  const std::string name = NoteName(note.pitch, style_);
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = ' ';
  return p;
}

void NoteLines::Restart() {
  lastStart_ = kNoTick;
  starts_ = {};
  ends_ = {};
}

}  // namespace notarex::midi
