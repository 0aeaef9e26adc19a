#include "core/text/path_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_rules.h"

namespace notarex {
namespace {

struct PathCase {
  const char* name;
  PathSyntax syntax;
  std::string path;
  std::string folder;
  std::string fileName;
  std::string extension;
};

// A failing row says which case it is.
void PrintTo(const PathCase& row, std::ostream* os) {
  *os << row.name;
}

// Shift-JIS "表" (0x95 0x5C) and "ソ" (0x83 0x5C): the second byte looks like "\".
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";

class PathPartsTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, SplitsFolderNameAndExtension) {
  const PathCase& c = GetParam();
  EXPECT_EQ(ExtractFilePath(c.path, c.syntax), c.folder);
  EXPECT_EQ(ExtractFileName(c.path, c.syntax), c.fileName);
  // The extension includes its dot and is searched for in the name part alone: "name." gives ".",
  // and "C:\dir.mid\song" gives nothing.
  EXPECT_EQ(ExtractFileExt(c.path, c.syntax), c.extension);
  // The folder part and the name part always rebuild the path.
  EXPECT_EQ(ExtractFilePath(c.path, c.syntax) + ExtractFileName(c.path, c.syntax), c.path);
}

// Under Windows rules the colon also ends the folder part, so "D:y.rmi" splits into "D:" and
// "y.rmi"; under POSIX rules colon and backslash are ordinary characters. In the Shift-JIS rows, a
// bytewise search for the last backslash would stop at the trail byte 0x5C, cut the character in
// two and leave ".mid" as the whole name.
INSTANTIATE_TEST_SUITE_P(
    Rules, PathPartsTest,
    testing::Values(
        PathCase{"WindowsFile", kWindowsPaths, "C:\\a b\\x.mid", "C:\\a b\\", "x.mid", ".mid"},
        PathCase{"WindowsDotInFolder", kWindowsPaths, "C:\\dir.mid\\song", "C:\\dir.mid\\", "song",
                 ""},
        PathCase{"WindowsFolderOnly", kWindowsPaths, "C:\\docs\\", "C:\\docs\\", "", ""},
        PathCase{"WindowsDriveRelative", kWindowsPaths, "D:y.rmi", "D:", "y.rmi", ".rmi"},
        PathCase{"WindowsNoFolder", kWindowsPaths, "song.MID", "", "song.MID", ".MID"},
        PathCase{"WindowsTrailingDot", kWindowsPaths, "C:\\x\\name.", "C:\\x\\", "name.", "."},
        PathCase{"ShiftJisTrailByteIsNoDelimiter", kWindowsPaths, "C:\\" + kHyo + ".mid", "C:\\",
                 kHyo + ".mid", ".mid"},
        PathCase{"ShiftJisFolderEndingInTrailByte", kWindowsPaths, "C:\\" + kSo + "\\a",
                 "C:\\" + kSo + "\\", "a", ""},
        PathCase{"PosixFile", kPosixPaths, "/home/u/a b/x.mid", "/home/u/a b/", "x.mid", ".mid"},
        PathCase{"PosixColonIsOrdinary", kPosixPaths, "/m/C:x.mid", "/m/", "C:x.mid", ".mid"},
        PathCase{"PosixBackslashIsOrdinary", kPosixPaths, "/m/a\\b.rmi", "/m/", "a\\b.rmi", ".rmi"},
        PathCase{"PosixDotInFolder", kPosixPaths, "/m/dir.mid/song", "/m/dir.mid/", "song", ""},
        PathCase{"PosixJapanese", kPosixPaths, "/m/表ソ/曲.mid", "/m/表ソ/", "曲.mid", ".mid"},
        PathCase{"Empty", kPosixPaths, "", "", "", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(PathRulesTest, ChangeFileExtReplacesOrAppends) {
  EXPECT_EQ(ChangeFileExt("/m/a.mid", ".mus", kPosixPaths), "/m/a.mus");
  EXPECT_EQ(ChangeFileExt("/m/a", ".mus", kPosixPaths), "/m/a.mus");
  EXPECT_EQ(ChangeFileExt("/m.d/a", ".ini", kPosixPaths), "/m.d/a.ini");
  // Only the last extension is replaced, so ".tar" stays.
  EXPECT_EQ(ChangeFileExt("/m/a.tar.gz", ".ini", kPosixPaths), "/m/a.tar.ini");
  EXPECT_EQ(ChangeFileExt("C:\\dir.mid\\song", ".mus", kWindowsPaths), "C:\\dir.mid\\song.mus");
}

TEST(PathRulesTest, OutputNameIsFileNameWithMusExtension) {
  // The new extension is lower case whatever the old one was, and the folder is dropped, so inputs
  // of the same name from different folders share one output name.
  EXPECT_EQ(OutputNameOf("/a/b/song.MID", kPosixPaths), "song.mus");
  EXPECT_EQ(OutputNameOf("/a/b/noext", kPosixPaths), "noext.mus");
  EXPECT_EQ(OutputNameOf("C:\\a\\x.rmi", kWindowsPaths), "x.mus");
  EXPECT_EQ(OutputNameOf("D:y.midi", kWindowsPaths), "y.mus");
}

// The paths of the running system: "\" and ":" with UTF-8 strings on Windows, "/" elsewhere.
TEST(PathRulesTest, NativePathsAreTheSystems) {
#ifdef _WIN32
  EXPECT_EQ(ExtractFilePath("C:\\音楽\\a.mid"), "C:\\音楽\\");
  EXPECT_EQ(OutputNameOf("D:曲.midi"), "曲.mus");
  EXPECT_EQ(IncludeTrailingDelimiter("C:\\x"), "C:\\x\\");
  // UTF-8 bytes are never taken for Shift-JIS lead bytes: "あ" is E3 81 82, and 82
  // would hide the "\" after it.
  EXPECT_EQ(ExtractFileName("C:\\あ\\表.mid"), "表.mid");
#else
  // Only the slash delimits here, so the drive-like "C:" and the backslash both belong to the
  // name.
  EXPECT_EQ(ExtractFilePath("/m/C:a\\b.mid"), "/m/");
  EXPECT_EQ(IncludeTrailingDelimiter("/x"), "/x/");
#endif
}

TEST(PathRulesTest, TrailingDelimiterAddedOnce) {
  // An empty text becomes the delimiter alone, which names the root and not the current folder. A
  // caller that may hold an empty folder has to tell the two apart before the call.
  const struct {
    PathSyntax syntax;
    std::string in, out;
  } cases[] = {
      {kPosixPaths, "/home/u/out", "/home/u/out/"},
      {kPosixPaths, "/home/u/out/", "/home/u/out/"},
      {kPosixPaths, "/", "/"},
      {kPosixPaths, "", "/"},
      {kWindowsPaths, "D:\\", "D:\\"},
      {kWindowsPaths, "D:\\midi", "D:\\midi\\"},
      {kWindowsPaths, "C:\\" + kSo, "C:\\" + kSo + "\\"},  // trail byte 0x5C is no delimiter
      {kWindowsPaths, "", "\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncludeTrailingDelimiter(c.in, c.syntax), c.out) << c.in;
  }
}

// The folder the converter works in, as the start of the names of its files.
TEST(PathRulesTest, FolderPrefixEndsInADelimiter) {
  const struct {
    PathSyntax syntax;
    std::string in, out;
  } cases[] = {
      {kPosixPaths, "/home/u/out", "/home/u/out/"},
      {kPosixPaths, "/home/u/out/", "/home/u/out/"},
      {kPosixPaths, "/", "/"},
      {kPosixPaths, "out", "out/"},
      {kPosixPaths, "/m/C:", "/m/C:/"},  // ":" is an ordinary character here
      {kPosixPaths, "", ""},             // the current folder
      {kWindowsPaths, "C:\\out", "C:\\out\\"},
      {kWindowsPaths, "C:\\out\\", "C:\\out\\"},
      {kWindowsPaths, "C:\\out/", "C:\\out/"},
      {kWindowsPaths, "C:", "C:"},  // the current folder of drive C
      {kWindowsPaths, "\\\\server\\share", "\\\\server\\share\\"},
      {kWindowsPaths, "C:\\" + kSo, "C:\\" + kSo + "\\"},  // trail byte 0x5C is no delimiter
      {kWindowsPaths, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPrefixForNames(c.in, c.syntax), c.out) << c.in;
  }
}

TEST(TextRulesTest, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(AsciiLowerCase("SONG.MID"), "song.mid");
  EXPECT_EQ(AsciiUpperCase("[window] Top"), "[WINDOW] TOP");
  EXPECT_EQ(AsciiLowerCase("ÄÖ曲.MID"), "ÄÖ曲.mid");
  // Shift-JIS "ズ" is 0x83 0x59 and "ゼ" 0x83 0x5A: their trail bytes are "Y" and "Z".
  EXPECT_EQ(AsciiLowerCase("\x83\x5A.MID", CodePage::ShiftJis), "\x83\x5A.mid");
  // UTF-8 has no lead bytes of this kind, so 0x5A is the letter "Z" and is folded.
  EXPECT_EQ(AsciiLowerCase("\x83\x5A", CodePage::Utf8), "\x83z");
  EXPECT_FALSE(SameTextAscii("\x83\x59", "\x83\x79", CodePage::ShiftJis));
  // After a double-byte character, letters fold again; a text's lead bytes are its own.
  EXPECT_TRUE(SameTextAscii("\x83\x59y", "\x83\x59Y", CodePage::ShiftJis));
  EXPECT_FALSE(SameTextAscii("\x83\x59y", "a\x59Y", CodePage::ShiftJis));
  // The pair that differs in Shift-JIS is the same text here, because 0x59 and 0x79 are "Y" and
  // "y".
  EXPECT_TRUE(SameTextAscii("\x83\x59", "\x83\x79", CodePage::Utf8));
  EXPECT_TRUE(SameTextAscii("Window", "wINDOW"));
  EXPECT_FALSE(SameTextAscii("Window", "Windows"));
  EXPECT_FALSE(SameTextAscii("ä", "Ä"));
}

}  // namespace
}  // namespace notarex
