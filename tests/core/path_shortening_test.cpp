/*
 * Checks how a path is shortened to a given width by replacing leading folders with an ellipsis.
 * The measuring function is passed in, so the tests count bytes or characters instead of needing a
 * font. One test walks the width down and up again, one records which candidates are measured, and
 * a table covers drives, roots, file names and multi-byte text. Candidates are tried from longest
 * to shortest in content, and the first that fits is the result.
 */
#include "core/text/path_shortening.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace notarex {
namespace {

// One width unit per byte: a double-byte Shift-JIS character is as wide as two ASCII
// characters, much as on a real screen.
int BytesWide(std::string_view text) {
  return static_cast<int>(text.size());
}

// One width unit per UTF-8 character (continuation bytes are not counted).
int Utf8CharsWide(std::string_view text) {
  int width = 0;
  for (const char c : text) {
    // Continuation bytes have 10 as their top two bits. The three bytes of "曲", E6 9B B2,
    // therefore count once, at E6.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++width;
    }
  }
  return width;
}

// The Windows example of the main window's label: as the window narrows the output
// folder passes through each shorter form, and widening brings them back.
TEST(ShortenPathTest, WindowsFolderNarrowsStepByStepAndWidensBack) {
  const std::string path = "C:\\Music\\MIDI\\Songs\\";
  // Each threshold is the byte length of the form it returns: 20 for the whole path, 18 once
  // "Music" has become "...", then 13, 7 and 4. Width 19 thus already gives the 18-byte form.
  const auto expectedAt = [](int width) -> std::string {
    if (width >= 20)
      return "C:\\Music\\MIDI\\Songs\\";
    if (width >= 18)
      return "C:\\...\\MIDI\\Songs\\";
    if (width >= 13)
      return "C:\\...\\Songs\\";
    if (width >= 7)
      return "C:\\...\\";
    if (width >= 4)
      return "...\\";
    return "";
  };
  std::vector<int> widths;
  // The walk goes below zero to show that a zero or negative width gives the empty text.
  for (int w = 24; w >= -1; --w)
    widths.push_back(w);
  for (int w = -1; w <= 24; ++w)
    widths.push_back(w);
  std::vector<std::string> seen;
  for (const int width : widths) {
    const std::string shown = ShortenPath(path, width, BytesWide, kWindowsPaths);
    EXPECT_EQ(shown, expectedAt(width)) << "width " << width;
    // Neighbouring widths often give the same form, so only changes are recorded.
    if (seen.empty() || seen.back() != shown)
      seen.push_back(shown);
  }
  // Every form appears on the way down and again on the way back up.
  const std::vector<std::string> forms = {"C:\\Music\\MIDI\\Songs\\",
                                          "C:\\...\\MIDI\\Songs\\",
                                          "C:\\...\\Songs\\",
                                          "C:\\...\\",
                                          "...\\",
                                          ""};
  std::vector<std::string> roundTrip = forms;
  // The empty form is the turning point and is recorded once, so the way back starts one step
  // after it: six forms down and five up.
  roundTrip.insert(roundTrip.end(), forms.rbegin() + 1, forms.rend());
  EXPECT_EQ(seen, roundTrip);
}

TEST(ShortenPathTest, MeasuresOnlyWhatItNeedsAndStopsAtTheFirstFit) {
  std::vector<std::string> measured;
  const auto measure = [&measured](std::string_view text) {
    // The text is copied because the view may point into a buffer that changes after the call.
    measured.emplace_back(text);
    return BytesWide(text);
  };
  EXPECT_EQ(ShortenPath("C:\\Music\\MIDI\\Songs\\", 13, measure, kWindowsPaths),
            "C:\\...\\Songs\\");
  // The candidates are 20, 18 and 13 bytes wide; the third fits exactly, so the two shorter forms
  // must not be measured.
  const std::vector<std::string> expected = {"C:\\Music\\MIDI\\Songs\\", "C:\\...\\MIDI\\Songs\\",
                                             "C:\\...\\Songs\\"};
  EXPECT_EQ(measured, expected);
}

struct ShortenCase {
  const char* name;
  std::string path;
  int width;
  PathSyntax syntax;
  int (*measure)(std::string_view);
  std::string expected;
};

void PrintTo(const ShortenCase& c, std::ostream* os) {
  *os << c.name;
}

class ShortenPathCaseTest : public testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenPathCaseTest, GivesTheExpectedForm) {
  const ShortenCase& c = GetParam();
  EXPECT_EQ(ShortenPath(c.path, c.width, c.measure, c.syntax), c.expected);
}

// Shift-JIS: "ソ" is 83 5C and "表" is 95 5C, both with a trail byte equal to "\".
#define SJIS_SO "\x83\x5C"
// These are macros so that they join neighbouring literals at compile time. A hex escape ends with
// its own literal, so a following hex digit is not drawn into it.
#define SJIS_FUTO "\x83\x74\x83\x67"
#define SJIS_HYOU "\x95\x5C"

// Folders go from the left, then the root or drive, and the ellipsis last. A file name is never
// cut: at width 3 "song.mid" still comes back whole with its 8 bytes. A candidate can be longer
// than the path it replaces: "C:a\bb\c\" has 9 bytes and "C:...\bb\c\" has 11, so width 8 passes
// over both and takes "C:...\c\". POSIX paths have no drive, so "C:" is the first folder there and
// is replaced like one.
const ShortenCase kCases[] = {
    {"FitsWholeAtItsOwnWidth", "C:\\Music\\", 9, kWindowsPaths, BytesWide, "C:\\Music\\"},
    {"FileNameKeptWhileFoldersGo", "C:\\Music\\MIDI\\song.mid", 17, kWindowsPaths, BytesWide,
     "C:\\...\\song.mid"},
    {"FileNameKeptAfterDriveGoes", "C:\\Music\\MIDI\\song.mid", 12, kWindowsPaths, BytesWide,
     "...\\song.mid"},
    {"FileNameNeverShortenedEvenIfTooWide", "C:\\Music\\MIDI\\song.mid", 3, kWindowsPaths,
     BytesWide, "song.mid"},
    {"DriveRelativeNameLosesTheDrive", "C:song.mid", 9, kWindowsPaths, BytesWide, "song.mid"},
    {"PathWithoutFolderStaysWhole", "song.mid", 2, kWindowsPaths, BytesWide, "song.mid"},
    {"RelativeFoldersWithoutRoot", "C:a\\bb\\c\\", 8, kWindowsPaths, BytesWide, "C:...\\c\\"},
    {"RelativeFoldersVanishBeforeTheDrive", "C:a\\b\\c\\", 2, kWindowsPaths, BytesWide, "C:"},
    {"DriveGoesLast", "C:a\\b\\c\\", 1, kWindowsPaths, BytesWide, ""},
    {"UncStyleRootKeepsOneDelimiter", "\\\\server\\share\\midi\\", 12, kWindowsPaths, BytesWide,
     "\\...\\midi\\"},
    {"PosixFirstFolderGoes", "/home/user/music/", 16, kPosixPaths, BytesWide, "/.../user/music/"},
    {"PosixDownToRootMark", "/home/user/music/", 10, kPosixPaths, BytesWide, "/.../"},
    {"PosixRootMarkLosesItsRoot", "/home/user/music/", 4, kPosixPaths, BytesWide, ".../"},
    {"PosixEmptyAtLast", "/home/user/music/", 3, kPosixPaths, BytesWide, ""},
    {"PosixFileNameKept", "/home/user/music/song.mid", 12, kPosixPaths, BytesWide, ".../song.mid"},
    {"PosixHasNoDrive", "C:/x/y/", 6, kPosixPaths, BytesWide, ".../y/"},
    {"DotFolderIsAnOrdinaryFolder", "/.config/music/midi/", 16, kPosixPaths, BytesWide,
     "/.../music/midi/"},
    {"SjisTrailByteIsNoDelimiterWhenCutting", "C:\\" SJIS_SO SJIS_FUTO "\\" SJIS_HYOU "\\MIDI\\",
     17, kWindowsPaths, BytesWide, "C:\\...\\" SJIS_HYOU "\\MIDI\\"},
    {"SjisNextFolderCut", "C:\\" SJIS_SO SJIS_FUTO "\\" SJIS_HYOU "\\MIDI\\", 14, kWindowsPaths,
     BytesWide, "C:\\...\\MIDI\\"},
    {"SjisNameEndingInTrailByteIsKept", "C:\\a\\b\\" SJIS_HYOU, 8, kWindowsPaths, BytesWide,
     "...\\" SJIS_HYOU},
    {"SjisFolderEndingInTrailByte", "C:\\a\\" SJIS_HYOU "\\x", 8, kWindowsPaths, BytesWide,
     "C:\\...\\x"},
    {"Utf8JapaneseFolders", "/home/ユーザー/音楽/曲/", 10, kPosixPaths, Utf8CharsWide,
     "/.../音楽/曲/"},
    {"Utf8JapaneseLastFolder", "/home/ユーザー/音楽/曲/", 9, kPosixPaths, Utf8CharsWide,
     "/.../曲/"},
    {"Utf8JapaneseFileName", "/home/音楽/曲.mid", 9, kPosixPaths, Utf8CharsWide, ".../曲.mid"},
};

INSTANTIATE_TEST_SUITE_P(Table, ShortenPathCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ShortenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace notarex
