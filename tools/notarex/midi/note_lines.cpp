/*
 * Prepares the texts that NoteLines::Write strings together into a line. Channel, name and
 * velocity texts are built once per style and then shared read-only by all writers, while duration
 * texts are made on demand for each writer's own table. Restart makes a writer forget the last
 * start and its map hints.
 */
#include "tools/notarex/midi/note_lines.h"

#include <memory>
#include <mutex>
#include <string>

namespace notarex::midi {

namespace {

// The sizes are proven beside Short (note_lines.h).
template <std::size_t N>
std::uint8_t Fill(std::array<char, N>& text, const std::string& value) {
  std::memcpy(text.data(), value.data(), value.size());
  return static_cast<std::uint8_t>(value.size());
}

}  // namespace

NoteLines::NoteLines(NoteNameStyle style) : texts_(TextsOf(style)) {}

const NoteLines::StyleTexts& NoteLines::TextsOf(NoteNameStyle style) {
  // Each style's texts are made when a writer first asks for them (a run uses one).
  static std::array<std::once_flag, kNoteNameStyles.size()> made;
  static std::array<std::unique_ptr<const StyleTexts>, kNoteNameStyles.size()> texts;
  const auto index = static_cast<std::size_t>(style);
  // Writers constructed in several threads may ask at once: one builds, the others wait, and later
  // reads need no lock.
  std::call_once(made[index],
                 [&] { texts[index] = std::make_unique<const StyleTexts>(MakeTexts(style)); });
  return *texts[index];
}

NoteLines::StyleTexts NoteLines::MakeTexts(NoteNameStyle style) {
  StyleTexts texts;
  for (std::size_t pitch = 0; pitch < kPitches; ++pitch) {
    const std::string name = NoteName(static_cast<int>(pitch), style) + " ";
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
      // Write computes the same index: channel 9, pitch 60 is 9 * 128 + 60 = 1212, "10 C4 " in
      // English.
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
  // Write compares both values before reusing the text, since different durations share a slot:
  // 480 and 736 ticks, each of 500 ms, both land in 140.
  duration.ticks = ticks;
  duration.milliseconds = milliseconds;
  char* p = MusText::PutNumber(duration.text.data(), ticks);
  *p++ = ' ';
  p = MusText::PutSeconds(p, milliseconds);
  *p++ = ' ';
  duration.length = static_cast<std::uint8_t>(p - duration.text.data());
  return duration;
}

void NoteLines::Restart() {
  // Zero would not do here: a first note at tick 0 would match it and copy an old beginning.
  lastStart_ = kNoTick;
  starts_ = {};
  ends_ = {};
}

}  // namespace notarex::midi
