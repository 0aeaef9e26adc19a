// The .mus bytes of committed samples, compared byte for byte with the files in
// tests/notarex/golden, which the Linux build wrote: every system must write the same
// bytes for the same input. The samples cover a tempo map with many changes, all three
// note-name styles and track names that are decoded as Shift-JIS.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_name.h"
#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/program/file_bytes.h"

namespace notarex::midi {

using program::FileBytes;
using program::ReadFileBytes;

namespace {

struct GoldenCase {
  const char* sample;  // in tests/data
  NoteNameStyle style;
  const char* golden;  // in tests/notarex/golden
};

// A failing row says which case it is.
void PrintTo(const GoldenCase& row, std::ostream* os) {
  *os << row.golden;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The index and line of the first byte where `a` and `b` differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) {
    ++i;
  }
  const std::size_t lineStart = a.rfind('\n', i == 0 ? 0 : i - 1);
  const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
  return "first difference at byte " + std::to_string(i) + ", in the line beginning \"" +
         a.substr(from, std::min<std::size_t>(a.find('\n', from) - from, 80)) + "\"";
}

class MusGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MusGolden, WritesTheSameBytesAsTheLinuxBuild) {
  const GoldenCase& c = GetParam();
  const FileBytes input =
      ReadFileBytes(std::string(NOTAREX_SOURCE_DIR "/tests/data/") + c.sample, &CheckMidiSignature);
  ASSERT_TRUE(input.ok) << input.error;
  const ReadResult midi = ReadMidiFile(input.bytes());
  ASSERT_TRUE(midi.ok) << midi.error;
  MusOptions options;
  options.sourceName = c.sample;
  options.style = c.style;
  StringSink sink;
  ASSERT_TRUE(WriteMus(midi.file, options, sink).ok);
  const std::string golden =
      Contents(std::string(NOTAREX_SOURCE_DIR "/tests/notarex/golden/") + c.golden);
  ASSERT_FALSE(golden.empty()) << c.golden;
  EXPECT_EQ(sink.text.size(), golden.size());
  EXPECT_TRUE(sink.text == golden) << FirstDifference(sink.text, golden);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, MusGolden,
    ::testing::Values(GoldenCase{"freedink-104.mid", NoteNameStyle::English, "freedink-104.x1.mus"},
                      GoldenCase{"csound-midiChords.mid", NoteNameStyle::Italian,
                                 "csound-midiChords.x0.mus"},
                      GoldenCase{"openmsx-coconut_run2.mid", NoteNameStyle::German,
                                 "openmsx-coconut_run2.x2.mus"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
      return notarex::testing::AsTestName(info.param.golden);
    });

}  // namespace
}  // namespace notarex::midi
