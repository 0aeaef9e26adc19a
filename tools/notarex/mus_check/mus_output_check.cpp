/*
 * Checks a .mus text line by line as it is written, and reports the first place where it breaks
 * the format. Write cuts the incoming bytes into lines, and CheckLine runs a state machine whose
 * state, expect_, names the line that must come next. The header lines set the format, division
 * and track count by which later lines are judged; CheckMapLine, CheckNote and CheckEnd compare
 * each line's values with running totals for the map or the track. The first error stops further
 * checking, and Finish returns it after looking for an unfinished text. An empty result means that
 * no error was found.
 */
#include "tools/notarex/mus_check/mus_output_check.h"

#include <array>
#include <limits>
#include <tuple>
#include <utility>

// The names of each style are kNoteNameStyles' (note_names.h), shared with the writer;
// the golden files and note_names_test.cpp hold them written out, and the test of this
// check compares the note-names lines it expects with docs/mus-format.md.

namespace notarex::midi {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

constexpr std::string_view kNoteColumnsLine =
    "note-columns: start start-seconds channel note duration-ticks duration-seconds velocity";

// A decimal number without sign or leading zeros that fits in 64 bits.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
  // Refusing leading zeros leaves one spelling for each number: "0" passes, "00" and "07" do not.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) {
    return false;
  }
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as unsigned overflow would wrap unnoticed. The largest value ends
    // in ...1615: after ...161 a digit 5 still fits and a digit 6 is refused.
    if (value > (kMax - digit) / 10) {
      return false;
    }
    value = value * 10 + digit;
  }
  return true;
}

// Both bounds are inclusive.
bool ParseNumberIn(std::string_view text, std::uint64_t low, std::uint64_t high,
                   std::uint64_t& value) {
  return ParseNumber(text, value) && value >= low && value <= high;
}

// Seconds with exactly three decimals, as milliseconds.
bool ParseSeconds(std::string_view text, std::uint64_t& millis) {
  const std::size_t dot = text.find('.');
  // The dot and three digits make four characters, so "1.5" and "1.5000" are refused and "12.345"
  // becomes 12345.
  if (dot == std::string_view::npos || text.size() - dot != 4) {
    return false;
  }
  std::uint64_t whole = 0;
  if (!ParseNumber(text.substr(0, dot), whole) || whole > kMax / 1000) {
    return false;
  }
  std::uint64_t fraction = 0;
  for (const char c : text.substr(dot + 1)) {
    if (c < '0' || c > '9') {
      return false;
    }
    fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The earlier limit on the whole part keeps the product in range; this one covers the last step,
  // where adding the fraction could still overflow. The result is stored after the last check, so
  // a failure leaves the caller's value alone.
  if (whole * 1000 > kMax - fraction) {
    return false;
  }
  millis = whole * 1000 + fraction;
  return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view text) {
  // Each lead byte sets the length, its own payload bits and the least code point that needs that
  // length. C3 A9 gives 3 * 64 + 41 = U+00E9.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2;
      code = b & 0x1F;
      least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      code = b & 0x0F;
      least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      code = b & 0x07;
      least = 0x10000;
    } else {
      return false;
    }
    // Checked before the loop, which reads up to the last byte of the sequence.
    if (text.size() - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (c & 0x3F);
    }
    // A code below the least for its length is an overlong form: C0 80 decodes to 0, which is less
    // than 0x80.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The code points that have to be written as \xNN. IsQuotedText also uses it to refuse needless
// escapes such as \x41.
bool IsEscapedCode(unsigned code) {
  return code <= 0x1F || (code >= 0x7F && code <= 0x9F);
}

// Lower-case digits give -1 too, so that \x1f is refused where \x1F is meant.
int UpperHexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// A text in double quotes: `\"`, `\\` and `\xNN` for the control characters; nothing
// else escaped, and no control character left bare. The line is valid UTF-8 already.
bool IsQuotedText(std::string_view text) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
    return false;
  }
  const std::string_view inside = text.substr(1, text.size() - 2);
  for (std::size_t i = 0; i < inside.size(); ++i) {
    const auto b = static_cast<unsigned char>(inside[i]);
    // A quote reached here has no backslash before it, as escaped ones are skipped together with
    // their backslash below.
    if (b == '"' || b < 0x20 || b == 0x7F) {
      return false;
    }
    // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < inside.size() && static_cast<unsigned char>(inside[i + 1]) <= 0x9F) {
      return false;
    }
    if (b != '\\') {
      continue;
    }
    // A backslash as the last character inside would be escaping the closing quote, so the text is
    // not closed.
    if (i + 1 >= inside.size()) {
      return false;
    }
    const char next = inside[i + 1];
    if (next == '"' || next == '\\') {
      // Steps over the escaped character, so that the second backslash of a pair does not start an
      // escape of its own.
      ++i;
      continue;
    }
    if (next != 'x' || i + 3 >= inside.size()) {
      return false;
    }
    const int high = UpperHexDigit(inside[i + 2]);
    const int low = UpperHexDigit(inside[i + 3]);
    if (high < 0 || low < 0 || !IsEscapedCode(static_cast<unsigned>(high * 16 + low))) {
      return false;
    }
    // Passes x and the two digits; the loop's own step passes the backslash.
    i += 3;
  }
  return true;
}

// The fields of `values`, separated by single blanks; false for an empty field (a
// leading, trailing or doubled blank).
bool SplitFields(std::string_view values, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = values.find(' ', start);
    // For the last field the length comes from npos and is far too large, which substr cuts to the
    // end of the text. After a trailing blank, start equals the size and the field is empty.
    const std::string_view field = values.substr(start, blank - start);
    if (field.empty()) {
      return false;
    }
    fields.push_back(field);
    if (blank == std::string_view::npos) {
      return true;
    }
    start = blank + 1;
  }
}

// Whether the decimal `digits` (no leading zero) is a power of two, 1 included.
bool IsPowerOfTwo(std::string_view digits) {
  if (digits.empty() || digits.size() > 78 || digits[0] == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  // The denominator can be far beyond 64 bits, so it is halved as a decimal text until "1" is left
  // or an odd number turns up: 8, 4, 2, 1 passes, while 12, 6, 3 fails.
  std::string number(digits);
  while (number != "1") {
    if (number.empty() || (number.back() - '0') % 2 != 0) {
      return false;
    }
    std::string half;
    int carry = 0;
    for (const char c : number) {
      // Long division by 2, one digit at a time. For "16" the 1 gives a quotient of 0, which is
      // dropped as a leading zero, and carries 1; then 16 / 2 gives "8".
      const int value = carry * 10 + (c - '0');
      if (!half.empty() || value / 2 != 0) {
        half.push_back(static_cast<char>('0' + value / 2));
      }
      carry = value % 2;
    }
    number = half;
  }
  return true;
}

bool IsNoteName(std::string_view text, NoteNameStyle style) {
  const auto& names = RowOf(style).pitchClassNames;
  // One name may begin another, so a match counts only if an octave is all that follows; otherwise
  // the next name is tried.
  for (std::size_t pitchClass = 0; pitchClass < names.size(); ++pitchClass) {
    if (!text.starts_with(names[pitchClass])) {
      continue;
    }
    const std::string_view octave = text.substr(names[pitchClass].size());
    int number = 0;
    if (octave == "-1") {
      number = -1;
    } else if (octave.size() == 1 && octave[0] >= '0' && octave[0] <= '9') {
      number = octave[0] - '0';
    } else {
      continue;
    }
    // The octaves run from -1 to 9, but MIDI notes end at 127. Octave 9 starts at 120, so it holds
    // pitch classes 0 to 7 only.
    return (number + 1) * 12 + static_cast<int>(pitchClass) <= 127;
  }
  return false;
}

}  // namespace

// Builds the one header line that is accepted for the style. CheckLine compares it whole, so each
// blank and comma counts. The name of pitch class 0 with octave 4 is note 60, as (4 + 1) * 12 = 60
// in IsNoteName.
std::string NoteNamesLine(NoteNameStyle style) {
  const NoteNameStyleRow& row = RowOf(style);
  // Appended piece by piece: MinGW's GCC 12 at -O3 warns falsely (-Wrestrict) on
  // "text" + std::string.
  std::string line = "note-names: ";
  line += row.headerWord;
  line += " (";
  for (std::size_t pitchClass = 0; pitchClass < row.pitchClassNames.size(); ++pitchClass) {
    if (pitchClass != 0) {
      line += ' ';
    }
    line += row.pitchClassNames[pitchClass];
  }
  line += "), scientific octaves, MIDI note 60 = ";
  line += row.pitchClassNames[0];
  line += '4';
  return line;
}

// The expected line is built once here, from the same style that the note names are checked
// against.
MusOutputCheck::MusOutputCheck(NoteNameStyle style)
    : style_(style), noteNamesLine_(NoteNamesLine(style)) {}

// Takes pieces cut at arbitrary places: a line that is incomplete at the end of one piece waits in
// pending_ for the rest. Returns true even after an error, which is reported by Finish alone.
bool MusOutputCheck::Write(std::string_view bytes) {
  // Counted after an error as well; Finish uses it to tell an empty output from one that has
  // lines.
  size_ += bytes.size();
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      if (error_.empty()) {
        pending_.append(bytes);
      }
      break;
    }
    if (error_.empty()) {
      // A line that lies whole in the piece is checked in place, without a copy.
      if (pending_.empty()) {
        CheckLine(bytes.substr(0, end));
      } else {
        pending_.append(bytes.substr(0, end));
        CheckLine(pending_);
        // Cleared after the check, since the line and its fields are views into this buffer while
        // CheckLine runs.
        pending_.clear();
      }
    }
    bytes.remove_prefix(end + 1);
  }
  return true;
}

// Must follow the last Write, as the end of the text is judged here: the last line needs its line
// feed, the last track its end line, and the number of tracks must match the header.
std::string MusOutputCheck::Finish() {
  if (error_.empty()) {
    if (size_ == 0) {
      error_ = "nothing written";
    } else if (!pending_.empty()) {
      // The unfinished line was not passed to CheckLine, so it is counted here for the message to
      // name it.
      ++lineNumber_;
      Fail("the last line does not end in a line feed");
    } else if (expect_ != Expect::AfterEnd) {
      Fail("the text ends before its last track is complete");
    } else if (tracksSeen_ != declaredTracks_) {
      Fail("tracks: says " + std::to_string(declaredTracks_) + ", the text holds " +
           std::to_string(tracksSeen_));
    }
  }
  return error_;
}

// Keeps the first message and drops later ones, so callers may carry on after a failure without
// hiding its cause. Returns false so that a check can return the call itself.
bool MusOutputCheck::Fail(std::string message) {
  if (error_.empty()) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + std::move(message);
  }
  return false;
}

bool MusOutputCheck::ParsePosition(std::string_view text, Position& position) const {
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) {
    return false;
  }
  // With SMPTE division the text is frame:tick, both from 0, and minor is left as the caller set
  // it. A second colon fails in ParseNumber, as it is not a digit.
  if (smpte_) {
    return ParseNumber(text.substr(0, first), position.major) &&
           ParseNumber(text.substr(first + 1), position.tick);
  }
  // Otherwise bar and beat count from 1 and the tick from 0, as in 3:1:0.
  const std::size_t second = text.find(':', first + 1);
  return second != std::string_view::npos &&
         ParseNumberIn(text.substr(0, first), 1, kMax, position.major) &&
         ParseNumberIn(text.substr(first + 1, second - first - 1), 1, kMax, position.minor) &&
         ParseNumber(text.substr(second + 1), position.tick);
}

// Handles both kinds of change. A tempo line has tick, position, seconds, microseconds per quarter
// note and beats per minute; a time-signature line has tick, position and the signature. Each kind
// keeps its own last tick and line count, as the two lists are sorted separately.
bool MusOutputCheck::CheckMapLine(std::string_view key,
                                  const std::vector<std::string_view>& fields) {
  const bool tempo = key == "tempo";
  std::uint64_t tick = 0;
  Position position;
  std::uint64_t millis = 0;
  if (tempo ? fields.size() != 5 || !ParseSeconds(fields[2], millis) : fields.size() != 3) {
    return Fail(std::string(key) + ": not the fields of its kind");
  }
  if (!ParseNumber(fields[0], tick) || !ParsePosition(fields[1], position)) {
    return Fail(std::string(key) + ": no tick and position");
  }
  std::uint64_t& lastTick = tempo ? lastTempoTick_ : lastSignatureTick_;
  std::uint64_t& lines = tempo ? tempoLines_ : signatureLines_;
  // The first line of a kind must be at tick 0 and each later one at a higher tick, so two changes
  // at one tick are refused.
  if (lines == 0 ? tick != 0 : tick <= lastTick) {
    return Fail(std::string(key) + ": the changes are not sorted by tick from tick 0");
  }
  // Tick 0 is position 1:1:0, or 0:0 with SMPTE division, at 0.000 seconds. Time-signature lines
  // carry no seconds, so millis is still 0 for them.
  if (tick == 0 && (millis != 0 || position.major != (smpte_ ? 0u : 1u) ||
                    position.minor != (smpte_ ? 0u : 1u) || position.tick != 0)) {
    return Fail(std::string(key) + ": tick 0 is not at the start");
  }
  if (tempo) {
    // Equal times pass, since two changes at different ticks can round to the same millisecond.
    if (millis < lastMapMillis_) {
      return Fail("tempo: the time goes back");
    }
    lastMapMillis_ = millis;
    std::uint64_t microseconds = 0;
    std::uint64_t bpmThousandths = 0;
    // The beats per minute are recomputed in thousandths, rounded to the nearest: 500000 gives
    // 120000, written 120.000, and 700000 gives 85714, written 85.714. The lower limit of 1 is
    // tested first, which keeps the division from having a zero divisor.
    if (!ParseNumberIn(fields[3], 1, 0xFFFFFF, microseconds) ||
        !ParseSeconds(fields[4], bpmThousandths) ||
        bpmThousandths != (60000000000u + microseconds / 2) / microseconds) {
      return Fail("tempo: the tempo and its beats per minute do not agree");
    }
  } else {
    // The denominator is 2 to the power of a byte: up to 78 digits.
    const std::string_view signature = fields[2];
    const std::size_t slash = signature.find('/');
    std::uint64_t numerator = 0;
    const std::string_view denominator =
        slash == std::string_view::npos ? std::string_view() : signature.substr(slash + 1);
    if (slash == std::string_view::npos ||
        !ParseNumberIn(signature.substr(0, slash), 0, 255, numerator) ||
        !IsPowerOfTwo(denominator)) {
      return Fail("time-signature: not numerator/denominator, a power of two");
    }
  }
  // Both names refer to the members of this line's kind, and they change after a line has passed
  // its checks.
  lastTick = tick;
  ++lines;
  return true;
}

// Checks one note by itself, then against the notes before it, and gathers the latest end and the
// longest length that CheckEnd needs.
bool MusOutputCheck::CheckNote(const std::vector<std::string_view>& fields) {
  Position start;
  std::uint64_t startMillis = 0;
  std::uint64_t channel = 0;
  std::uint64_t ticks = 0;
  std::uint64_t durationMillis = 0;
  std::uint64_t velocity = 0;
  if (fields.size() != 7 || !ParsePosition(fields[0], start) ||
      !ParseSeconds(fields[1], startMillis) || !ParseNumberIn(fields[2], 1, 16, channel) ||
      !ParseNumber(fields[4], ticks) || !ParseSeconds(fields[5], durationMillis) ||
      !ParseNumberIn(fields[6], 1, 127, velocity)) {
    return Fail(
        "note: fields are not start, seconds, channel 1-16, note, ticks, seconds, "
        "velocity 1-127");
  }
  if (!IsNoteName(fields[3], style_)) {
    return Fail("note: \"" + std::string(fields[3]) + "\" is not a note name of this style");
  }
  // Reported at the first surplus note, without waiting for the end line; too few notes show up in
  // CheckEnd.
  if (++notesSeen_ > notesDeclared_) {
    return Fail("note: more notes than notes: says");
  }
  // Starts may be equal, as in a chord, but must not go back, either in seconds or in position.
  // The positions are compared by bar, then beat, then tick.
  if (notesSeen_ > 1 && (startMillis < lastStartMillis_ ||
                         std::tie(start.major, start.minor, start.tick) <
                             std::tie(lastStart_.major, lastStart_.minor, lastStart_.tick))) {
    return Fail("note: the notes are not in the order of their starts");
  }
  // Tested by subtraction, so that the sum formed below cannot wrap.
  if (durationMillis > kMax - startMillis) {
    return Fail("note: the note's end overflows");
  }
  lastStart_ = start;
  lastStartMillis_ = startMillis;
  latestNoteEndMillis_ = std::max(latestNoteEndMillis_, startMillis + durationMillis);
  // A note line gives its start as a position, not as an absolute tick, so the length alone is
  // kept. CheckEnd uses it as a lower bound for the track's end tick.
  longestNoteTicks_ = std::max(longestNoteTicks_, ticks);
  return true;
}

// Closes a track by comparing its end with the totals that CheckNote gathered.
bool MusOutputCheck::CheckEnd(const std::vector<std::string_view>& fields) {
  std::uint64_t tick = 0;
  Position position;
  std::uint64_t millis = 0;
  if (fields.size() != 3 || !ParseNumber(fields[0], tick) || !ParsePosition(fields[1], position) ||
      !ParseSeconds(fields[2], millis)) {
    return Fail("end: fields are not tick, position, seconds");
  }
  if (notesSeen_ != notesDeclared_) {
    return Fail("end: notes: says " + std::to_string(notesDeclared_) + ", the track holds " +
                std::to_string(notesSeen_));
  }
  // A track without notes has nothing to compare, and its end may be at tick 0.
  if (notesSeen_ > 0) {
    if (millis < latestNoteEndMillis_ || tick < longestNoteTicks_) {
      return Fail("end: a note lasts past the end of its track");
    }
    if (std::tie(position.major, position.minor, position.tick) <
        std::tie(lastStart_.major, lastStart_.minor, lastStart_.tick)) {
      return Fail("end: the track ends before its last note starts");
    }
  }
  return true;
}

void MusOutputCheck::CheckLine(std::string_view line) {
  // Counted before the checks, so that messages number lines from 1.
  ++lineNumber_;
  if (!IsValidUtf8(line)) {
    Fail("not valid UTF-8");
    return;
  }
  if (line.find('\r') != std::string_view::npos) {
    Fail("a carriage return");
    return;
  }
  // The first line has no key, so it is handled before the split at the colon.
  if (expect_ == Expect::Magic) {
    if (line != "notarex-mus 1") {
      Fail("the first line is not \"notarex-mus 1\"");
    }
    expect_ = Expect::Source;
    return;
  }
  if (line.empty()) {
    // An empty line may follow the header's time signatures, the per-track tempo-map line or a
    // track's end. In a format-2 track it may not follow the time signatures, since tracksSeen_ is
    // above 0 there and the notes must come first.
    if (expect_ != Expect::Blank && expect_ != Expect::AfterEnd &&
        !(expect_ == Expect::TimeSignature && tracksSeen_ == 0)) {
      Fail("an empty line that does not stand before a track");
    }
    expect_ = Expect::Track;
    return;
  }
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos || colon == 0) {
    Fail("not \"key: values\"");
    return;
  }
  const std::string_view key = line.substr(0, colon);
  const std::string_view values = line.substr(colon + 2);
  // A member reused from line to line, which saves an allocation for each. Its views are valid
  // while this line is being checked.
  std::vector<std::string_view>& fields = fields_;
  // Quoted texts may hold blanks in a row, so they are not split. The states that read the fields
  // test the key first, so those left from an earlier line are not used.
  const bool quoted = key == "source" || key == "name";
  if (!quoted && !SplitFields(values, fields)) {
    Fail("values not separated by single blanks");
    return;
  }
  std::uint64_t number = 0;
  // Reports a wrong key and returns false. Joined to a value check with &&, it skips that check,
  // and the line is reported once.
  const auto expectKey = [&](std::string_view wanted) {
    if (key == wanted) {
      return true;
    }
    // Appended piece by piece: MinGW's GCC 12 at -O3 warns falsely (-Wrestrict) on
    // a literal joined to a temporary string.
    std::string message = "\"";
    message.append(wanted).append(":\" expected, not \"").append(key).append(":\"");
    return Fail(message);
  };
  switch (expect_) {
    case Expect::Magic:
      break;
    case Expect::Source:
      if (expectKey("source") && !IsQuotedText(values)) {
        Fail("source: not a quoted text");
      }
      // The state moves on even after a failure, which does no harm: Write passes on no more lines
      // once there is an error.
      expect_ = Expect::Format;
      return;
    case Expect::Format:
      if (expectKey("format") && !ParseNumberIn(values, 0, 2, format_)) {
        Fail("format: not 0, 1 or 2");
      }
      expect_ = Expect::Division;
      return;
    case Expect::Division: {
      if (!expectKey("division")) {
        return;
      }
      std::uint64_t ticks = 0;
      // The blanks have already split the phrase, so it is compared word by word: "480 ticks per
      // quarter note" is five fields. The result, smpte_, decides how the positions line and later
      // positions are read.
      if (fields.size() == 5 && fields[1] == "ticks" && fields[2] == "per" &&
          fields[3] == "quarter" && fields[4] == "note" &&
          ParseNumberIn(fields[0], 1, 0x7FFF, ticks)) {
        smpte_ = false;
      } else if (fields.size() == 9 && fields[0] == "SMPTE" &&
                 (fields[1] == "24" || fields[1] == "25" || fields[1] == "29.97" ||
                  fields[1] == "30") &&
                 fields[2] == "frames" && fields[3] == "per" && fields[4] == "second," &&
                 ParseNumberIn(fields[5], 1, 255, ticks) && fields[6] == "ticks" &&
                 fields[7] == "per" && fields[8] == "frame") {
        smpte_ = true;
      } else {
        Fail("division: neither ticks per quarter note nor SMPTE");
      }
      expect_ = Expect::Tracks;
      return;
    }
    case Expect::Tracks:
      if (expectKey("tracks") && !ParseNumberIn(values, 1, 0xFFFF, declaredTracks_)) {
        Fail("tracks: not a number of tracks");
      }
      expect_ = Expect::NoteNames;
      return;
    case Expect::NoteNames:
      if (line != noteNamesLine_) {
        Fail("not the note-names line of this style");
      }
      expect_ = Expect::Positions;
      return;
    case Expect::Positions:
      if (line != (smpte_ ? "positions: frame:tick" : "positions: bar:beat:tick")) {
        Fail("not the positions line of this division");
      }
      expect_ = Expect::NoteColumns;
      return;
    case Expect::NoteColumns:
      if (line != kNoteColumnsLine) {
        Fail("not the note-columns line");
      }
      // Formats 0 and 1 have one map in the header, while in format 2 each track carries its own
      // after its notes line.
      expect_ = format_ == 2 ? Expect::TempoMap : Expect::Tempo;
      return;
    case Expect::TempoMap:
      if (line != "tempo-map: per track") {
        Fail("format 2 without \"tempo-map: per track\"");
      }
      expect_ = Expect::Blank;
      return;
    case Expect::Tempo:
      // The first time signature ends the tempo list, but not before at least one tempo has been
      // read. This line is already part of the next list, so it is checked here.
      if (key == "time-signature" && tempoLines_ > 0) {
        expect_ = Expect::TimeSignature;
        CheckMapLine(key, fields);
      } else if (expectKey("tempo")) {
        CheckMapLine(key, fields);
      }
      return;
    case Expect::TimeSignature:
      if (key == "time-signature") {
        CheckMapLine(key, fields);
        return;
      }
      // In the header the time signatures can be followed by an empty line alone, which was dealt
      // with above.
      if (tracksSeen_ == 0) {
        Fail("\"" + std::string(key) + ":\" among the header's changes");
        return;
      }
      // A format-2 track's own map is complete: its notes follow.
      expect_ = Expect::NoteOrEnd;
      // Leaves the switch instead of returning, so that this same line is checked as the track's
      // first note or its end.
      break;
    case Expect::Blank:
      Fail("no empty line before the track");
      return;
    case Expect::Track:
      // Tracks are numbered from 1 without gaps: after two tracks the next must be 3.
      if (expectKey("track") && (!ParseNumber(values, number) || number != tracksSeen_ + 1)) {
        Fail("track: not the next track's number");
      }
      ++tracksSeen_;
      expect_ = Expect::Name;
      return;
    case Expect::Name:
      if (expectKey("name") && !IsQuotedText(values)) {
        Fail("name: not a quoted text");
      }
      expect_ = Expect::Notes;
      return;
    case Expect::Notes:
      if (expectKey("notes") && !ParseNumber(values, notesDeclared_)) {
        Fail("notes: not a number");
      }
      // The totals belong to one track, so they start afresh at its notes line.
      notesSeen_ = 0;
      lastStart_ = Position{};
      lastStartMillis_ = 0;
      latestNoteEndMillis_ = 0;
      longestNoteTicks_ = 0;
      if (format_ == 2) {
        // With the line counts at 0, the track's first changes must again be at tick 0. The last
        // ticks need no reset, as they are not read while the count is 0.
        tempoLines_ = signatureLines_ = 0;
        lastMapMillis_ = 0;
        expect_ = Expect::Tempo;
      } else {
        expect_ = Expect::NoteOrEnd;
      }
      return;
    case Expect::NoteOrEnd:
      break;
    case Expect::AfterEnd:
      Fail("a line after the track's end: line other than an empty one");
      return;
  }
  // Expect::NoteOrEnd.
  if (key == "note") {
    // The state stays as it is, so notes may follow one another until the end line.
    CheckNote(fields);
  } else if (expectKey("end")) {
    CheckEnd(fields);
    expect_ = Expect::AfterEnd;
  }
}

// Checks a text already held in one piece; an empty result means that it passed.
std::string CheckMusOutput(std::string_view text, NoteNameStyle style) {
  MusOutputCheck check(style);
  check.Write(text);
  return check.Finish();
}

}  // namespace notarex::midi
