// Compares the channel events the reader finds in the committed real MIDI files with
// those that midicsv (an independent implementation) prints for them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/track_event_reader.h"
#include "tools/notarex/program/file_bytes.h"

namespace notarex::midi {

using program::FileBytes;
using program::ReadFileBytes;

namespace {

// Turns the channel events of each committed MIDI file into lines of text in midicsv's notation
// and compares them, in order, with the lines midicsv prints. One side goes through ReadMidiFile
// and TrackEventReader, the other through a child process whose output is filtered to channel
// events. Each file is a test case of its own, skipped where midicsv is not installed.
constexpr const char* kMidicsv = "/usr/bin/midicsv";

std::vector<std::string> RealFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(NOTAREX_SOURCE_DIR "/tests/data")) {
    if (entry.path().extension() == ".mid") {
      files.push_back(entry.path().filename().string());
    }
  }
  // Directory order is unspecified; sorting keeps the order of the test cases stable.
  std::sort(files.begin(), files.end());
  return files;
}

// One line per channel event, in midicsv's words: "track, tick, kind, channel, a[, b]".
std::string Describe(std::size_t track, const MidiEvent& e) {
  // Indexed by the value of EventKind, so the order must match the enum's, and only kinds below
  // SysEx may come here; OurEvents filters for that.
  static constexpr const char* kKinds[] = {"Note_off_c",  "Note_on_c", "Poly_aftertouch_c",
                                           "Control_c",   "Program_c", "Channel_aftertouch_c",
                                           "Pitch_bend_c"};
  std::ostringstream line;
  line << track << ", " << e.tick << ", " << kKinds[static_cast<int>(e.kind)] << ", "
       << int{e.channel} << ", ";
  switch (e.kind) {
    case EventKind::ProgramChange:
    case EventKind::ChannelPressure:
      line << int{e.data1};
      break;
    case EventKind::PitchBend:
      // Two 7-bit halves, data2 the high one: data1 0 and data2 64 give 64 * 128 = 8192, the
      // centre.
      line << ((int{e.data2} << 7) | e.data1);
      break;
    default:
      line << int{e.data1} << ", " << int{e.data2};
  }
  return line.str();
}

std::vector<std::string> OurEvents(const std::string& path, std::size_t& notes) {
  const FileBytes bytes = ReadFileBytes(path);
  EXPECT_TRUE(bytes.ok) << bytes.error;
  const ReadResult read = ReadMidiFile(bytes.bytes());
  EXPECT_TRUE(read.ok) << read.error;
  std::vector<std::string> lines;
  notes = 0;
  for (std::size_t t = 0; t < read.file.tracks.size(); ++t) {
    TrackEventReader reader(read.file.tracks[t]);
    MidiEvent e;
    while (reader.Next(e)) {
      if (e.kind < EventKind::SysEx) {
        // midicsv numbers tracks from 1, the vector from 0.
        lines.push_back(Describe(t + 1, e));
        notes += IsNoteStart(e) ? 1 : 0;
      }
    }
    // Next also ends the loop on a malformed event, so the reader is asked whether it failed.
    EXPECT_FALSE(reader.failed()) << reader.error();
  }
  return lines;
}

std::vector<std::string> MidicsvEvents(const std::string& path) {
  const testing::ProgramRun run = testing::RunProgram({kMidicsv, path}, "/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    // midicsv ends the names of channel records in _c; tempo, text and other records are left out,
    // as on our side.
    if (line.find("_c, ") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

class MidicsvDifference : public ::testing::TestWithParam<std::string> {};

TEST_P(MidicsvDifference, ChannelEventsEqualThoseMidicsvPrints) {
  if (::access(kMidicsv, X_OK) != 0) {
    GTEST_SKIP() << kMidicsv << " is not installed (Debian package midicsv)";
  }
  const std::string path = NOTAREX_SOURCE_DIR "/tests/data/" + GetParam();
  std::size_t notes = 0;
  const std::vector<std::string> ours = OurEvents(path, notes);
  const std::vector<std::string> theirs = MidicsvEvents(path);
  // Two empty lists would compare equal, so the file must hold at least one note.
  EXPECT_GT(notes, 0U);
  // Must stop the test on a difference, because the loop indexes both lists by the size of ours.
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i], theirs[i]) << "event " << i;
  }
}

// Drops the four characters of ".mid", which RealFiles guarantees: "freedink-12.mid" becomes
// "freedink-12" before AsTestName.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  return notarex::testing::AsTestName(
      std::string_view(info.param).substr(0, info.param.size() - 4));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, MidicsvDifference, ::testing::ValuesIn(RealFiles()), TestName);

// Fails when the data folder loses its files, which would otherwise only shrink the comparison; it
// needs no midicsv.
TEST(RealFiles, AreCommitted) {
  EXPECT_GE(RealFiles().size(), 10U);
}

}  // namespace
}  // namespace notarex::midi
