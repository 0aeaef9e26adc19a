/*
 * Pins how settings are saved to and loaded from an INI file, with each case run on a real file in
 * a fresh temporary folder. SaveSettings gets tables of the text before, the settings and the
 * exact bytes after. LoadSettings gets tables of a text and the values read from it, with window
 * sizes the file lacks filled in by WithWindowSize. A round trip joins the two, and a further
 * table covers texts that cannot be stored on one line. The expected values start from one set of
 * first-start settings and its matching INI sections, so a changed default has to be changed in
 * both.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "tests/core/settings_test_support.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using namespace std::string_literals;
using testing::NamesIn;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// WithWindowSize supplies these two where the file holds no readable Height or Width. kWindow
// spells the same numbers as text, so the three change together.
constexpr std::int32_t kOuterHeight = 246;
constexpr std::int32_t kOuterWidth = 299;
// LoadSettings takes this as the program's folder and returns it as OutputFolder when that key is
// missing. The final "/" is part of the expected value.
const std::string kProgramFolder = "/opt/notarex/";

// What a start without a settings file shows, and so what its first close saves.
Settings FirstStart() {
  Settings s;
  s.top = 100;
  s.left = 100;
  s.height = kOuterHeight;
  s.width = kOuterWidth;
  s.outputFolder = kProgramFolder;
  s.notarexPath = "";
  s.stayOnTop = false;
  s.autoClose = true;
  s.iconCnv = true;
  s.scale = 0;
  return s;
}

// Each call starts from a fresh FirstStart(), so a row names just the fields in which it differs
// and cannot affect another row.
Settings FirstStartWith(const std::function<void(Settings&)>& change) {
  Settings s = FirstStart();
  change(s);
  return s;
}

// The program's sections as the first close writes them.
const std::string kSoftware = "[Software]\r\nVersion=503\r\n\r\n";
const std::string kWindow = "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n";
// Kept apart from its header because some rows expect these lines after keys that already stand in
// [Setting], e.g. after "Foo=1". The order is the one in which missing keys are appended.
const std::string kSettingLines =
    "OutputFolder=/opt/notarex/\r\nnotarexPath=\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\n"
    "Scale=0\r\n";
// Strings at namespace scope are built in the order they are defined, so this has to follow
// kSettingLines, and the row tables have to follow both.
const std::string kSetting = "[Setting]\r\n" + kSettingLines + "\r\n";

// ---------------------------------------------------------------------------------------
// Saving: {file before, settings saved, file after}, compared byte for byte.

struct SaveRow {
  const char* name;
  // Not the same as an empty string, which creates a file of zero bytes. Both must lead to the
  // same saved text.
  std::optional<std::string> before;  // nothing: no file
  Settings saved;
  // Lines end in CR LF whatever the old file used, and a blank line closes each section, the last
  // one included.
  std::string after;
};

// GoogleTest finds this overload through the row's type and uses it in failure messages, which
// would otherwise dump the members of the row.
void PrintTo(const SaveRow& row, std::ostream* os) {
  *os << row.name;
}

class SaveSettingsGoldenTest : public ::testing::TestWithParam<SaveRow> {};

TEST_P(SaveSettingsGoldenTest, WritesExactlyTheseBytes) {
  const SaveRow& row = GetParam();
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  if (row.before) {
    WriteFile(path, *row.before);
  }
  // An empty message is the sign of a complete save. Comparing it, rather than a flag, puts the
  // error text into the test's output.
  EXPECT_EQ(SaveSettings(path, row.saved).message, "");
  EXPECT_EQ(ReadFile(path), row.after);
  // The folder must hold the settings file and nothing else, so a save that leaves a helper file
  // behind fails here.
  EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"notarex-runner.ini"});
}

// Sections and keys already in the file keep their places; missing ones are appended, sections in
// the order Software, Window, Setting. With "Foo=1, Scale=1, Bar=2" and scale 2, the second line
// becomes "Scale=2" in place and the other keys follow Bar. Of duplicates the last is rewritten,
// since loading reads the last: "Top=10, Top=20" saved with 7 gives "Top=10, Top=7". Text the
// reader does not take in is lost on saving: comments, lines before the first recognised header,
// and whatever follows a NUL byte.
const SaveRow kSaveRows[] = {
    {"FirstCloseWithoutFile", std::nullopt, FirstStart(), kSoftware + kWindow + kSetting},
    {"EmptyFile", "", FirstStart(), kSoftware + kWindow + kSetting},
    {"OwnFileRewrittenUnchanged", kSoftware + kWindow + kSetting, FirstStart(),
     kSoftware + kWindow + kSetting},
    {"EveryFieldChanged", kSoftware + kWindow + kSetting, FirstStartWith([](Settings& s) {
       // The values go by position: top, left, height, width, outputFolder, notarexPath,
       // stayOnTop, autoClose, iconCnv, scale. The two INT32 limits show that the full range is
       // written in decimal, here as Left=2147483647 and Height=-2147483648.
       s = Settings{-5,   INT32_MAX, INT32_MIN, 0, "/home/ユーザー/出力", "/usr/local/bin/notarex",
                    true, false,     false,     2};
     }),
     kSoftware +
         "[Window]\r\nTop=-5\r\nLeft=2147483647\r\nHeight=-2147483648\r\nWidth=0\r\n\r\n"
         "[Setting]\r\nOutputFolder=/home/ユーザー/出力\r\nnotarexPath=/usr/local/bin/notarex\r\n"
         "StayOnTop=1\r\nAutoClose=0\r\nIconCnv=0\r\nScale=2\r\n\r\n"},
    {"SectionKeepsItsCaseKeyTakesTheWriters", "[window]\r\ntop = 5\r\n[SETTING]\r\nSCALE=1\r\n",
     FirstStartWith([](Settings& s) { s.top = 7; }),
     "[window]\r\nTop=7\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n"
     "[SETTING]\r\nScale=0\r\nOutputFolder=/opt/notarex/\r\nnotarexPath=\r\nStayOnTop=0\r\n"
     "AutoClose=1\r\nIconCnv=1\r\n\r\n" +
         kSoftware},
    {"DuplicateKeyReplacesTheLast", "[Window]\r\nTop=10\r\nTop=20\r\n",
     FirstStartWith([](Settings& s) { s.top = 7; }),
     "[Window]\r\nTop=10\r\nTop=7\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n" + kSoftware +
         kSetting},
    {"DuplicateSectionsWrittenToTheLast",
     "[Window]\r\nTop=1\r\n[Setting]\r\nFoo=1\r\n[Window]\r\nLeft=2\r\n",
     FirstStartWith([](Settings& s) { s.top = 7; }),
     "[Window]\r\nTop=1\r\n\r\n[Setting]\r\nFoo=1\r\n" + kSettingLines +
         "\r\n[Window]\r\nLeft=100\r\nTop=7\r\nHeight=246\r\nWidth=299\r\n\r\n" + kSoftware},
    {"CommentsBlanksAndLinesBeforeTheFirstHeaderGo",
     ";note\r\n  \r\nbefore header\r\nkey=before\r\n[Setting]\r\n; comment\r\n\r\n"
     "  Foo  =  1  \r\n\tplain line \r\n\t[ Extra ]\t\r\nx = y\r\n",
     FirstStart(),
     "[Setting]\r\nFoo=1\r\nplain line\r\n" + kSettingLines + "\r\n[Extra]\r\nx=y\r\n\r\n" +
         kSoftware + kWindow},
    {"UnknownKeysAndSectionsStayInPlace",
     "[Extra]\r\nz=1\r\n[Setting]\r\nFoo=1\r\nScale=1\r\nBar=2\r\n[More]\r\n",
     FirstStartWith([](Settings& s) { s.scale = 2; }),
     "[Extra]\r\nz=1\r\n\r\n[Setting]\r\nFoo=1\r\nScale=2\r\nBar=2\r\nOutputFolder=/opt/notarex/"
     "\r\nnotarexPath=\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\n\r\n[More]\r\n\r\n" +
         kSoftware + kWindow},
    {"ValueHoldingEquals", "[Extra]\r\na=b=c\r\n = \r\n", FirstStart(),
     "[Extra]\r\na=b=c\r\n=\r\n\r\n" + kSoftware + kWindow + kSetting},
    {"PlainLineNeverMatchesAKey", "[Window]\r\nTop\r\n", FirstStart(),
     "[Window]\r\nTop\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n" + kSoftware +
         kSetting},
    {"LfOnlyWrittenBackWithCrLf", "[Extra]\nk=v\n\n[Window]\nTop=5\n", FirstStart(),
     "[Extra]\r\nk=v\r\n\r\n" + kWindow + kSoftware + kSetting},
    {"CrOnlyAndNoFinalLineEnd", "[Extra]\rk=v\r[Other]\rq=1", FirstStart(),
     "[Extra]\r\nk=v\r\n\r\n[Other]\r\nq=1\r\n\r\n" + kSoftware + kWindow + kSetting},
    {"ByteOrderMarkHidesTheFirstHeader",
     "\xEF\xBB\xBF[Window]\r\nTop=5\r\nk=1\r\n[Extra]\r\nk=v\r\n", FirstStart(),
     "[Extra]\r\nk=v\r\n\r\n" + kSoftware + kWindow + kSetting},
    {"NulByteEndsTheText", "[Extra]\r\nk=v\r\n\0[Window]\r\nTop=5\r\n"s, FirstStart(),
     "[Extra]\r\nk=v\r\n\r\n" + kSoftware + kWindow + kSetting},
    {"EmptySectionName", "[]\r\nk=v\r\n", FirstStart(),
     "[]\r\nk=v\r\n\r\n" + kSoftware + kWindow + kSetting},
    {"ShiftJisBytesKeptAsTheyAre", "[Extra]\r\n\x95\x5C=\x83\x5C\r\n",
     FirstStartWith([](Settings& s) { s.outputFolder = "C:\\\x95\x5C\\"; }),
     "[Extra]\r\n\x95\x5C=\x83\x5C\r\n\r\n" + kSoftware + kWindow +
         "[Setting]\r\nOutputFolder=C:\\\x95\x5C\\\r\nnotarexPath=\r\nStayOnTop=0\r\n"
         "AutoClose=1\r\nIconCnv=1\r\nScale=0\r\n\r\n"},
};

// The row's name becomes part of the test's name, so it must be unique within its table and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, SaveSettingsGoldenTest, ::testing::ValuesIn(kSaveRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Loading: {file, settings read}.

struct LoadRow {
  const char* name;
  std::optional<std::string> file;  // nothing: no file
  // Fields the file leaves out, or whose number cannot be read, are expected to hold their
  // first-start values.
  Settings expected;
};

void PrintTo(const LoadRow& row, std::ostream* os) {
  *os << row.name;
}

class LoadSettingsTest : public ::testing::TestWithParam<LoadRow> {};

TEST_P(LoadSettingsTest, ReadsTheseValues) {
  const LoadRow& row = GetParam();
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  if (row.file) {
    WriteFile(path, *row.file);
  }
  // The size is merged in after loading and must not replace one from the file: "Height=300" stays
  // 300, while "Height=abc" gives 246.
  EXPECT_EQ(LoadSettings(path, kProgramFolder).WithWindowSize(kOuterHeight, kOuterWidth),
            row.expected);
  // A load never writes: no file appears, and an existing one keeps its bytes.
  EXPECT_EQ(std::filesystem::exists(path), row.file.has_value());
  if (row.file) {
    EXPECT_EQ(ReadFile(path), *row.file);
  }
}

// A number counts only if the whole value can be read and fits 32 bits: "20px" and 99999999999
// both give the default instead of 20 or a wrapped value. Scale is also limited to 0 to 2, and 3
// or -1 gives 0. An empty OutputFolder is a value of its own and stays empty; only a missing key
// brings the default.
const LoadRow kLoadRows[] = {
    {"NoFileGivesDefaults", std::nullopt, FirstStart()},
    {"OwnFile",
     "[Window]\r\nTop=-5\r\nLeft=7\r\nHeight=300\r\nWidth=400\r\n[Setting]\r\n"
     "OutputFolder=/srv/mus/\r\nnotarexPath=/usr/bin/notarex\r\nStayOnTop=1\r\nAutoClose=0\r\n"
     "IconCnv=0\r\nScale=1\r\n",
     Settings{-5, 7, 300, 400, "/srv/mus/", "/usr/bin/notarex", true, false, false, 1}},
    {"HexForms", "[Window]\nTop=0x20\nLeft=$20\nHeight=x20\nWidth=X1f\n",
     FirstStartWith([](Settings& s) {
       // "0x", "$", "x" and "X" all introduce hexadecimal digits: 20 is 2 * 16 = 32, and 1f is 16
       // + 15 = 31.
       s.top = 32;
       s.left = 32;
       s.height = 32;
       s.width = 31;
     })},
    {"UnreadableNumbersGiveDefaults", "[Window]\nTop=20px\nLeft=\nHeight=abc\nWidth=99999999999\n",
     FirstStart()},
    {"NamesFoldedAndBlanksStripped",
     "\t[ wINDOW ]\x01\r\n\x1f TOP \x0b=\x0c 5 \r\n[setting]\r\nNOTAREXPATH = /x y/n \r\n",
     FirstStartWith([](Settings& s) {
       // Control bytes such as 0x01, 0x0B and 0x1F are stripped like blanks around headers, keys
       // and values. The blank inside "/x y/n" belongs to the value and stays.
       s.top = 5;
       s.notarexPath = "/x y/n";
     })},
    {"LastSectionOfTheName", "[Window]\nLeft=1\nTop=1\n[window]\nTop=10\nTop=20\n",
     FirstStartWith([](Settings& s) { s.top = 20; })},
    {"FlagsAnyNonZeroIsOn", "[Setting]\nStayOnTop=2\nAutoClose=0\nIconCnv=$0\n",
     FirstStartWith([](Settings& s) {
       // Flags are read as numbers, so 2 is on and "$0" is off. The last two are on by default,
       // which makes their zeros visible in the result.
       s.stayOnTop = true;
       s.autoClose = false;
       s.iconCnv = false;
     })},
    {"FlagsNegativeIsOn", "[Setting]\nStayOnTop=-1\n",
     FirstStartWith([](Settings& s) { s.stayOnTop = true; })},
    {"FlagsUnreadableGiveDefaults", "[Setting]\nStayOnTop=yes\nAutoClose=no\nIconCnv=\n",
     FirstStart()},
    {"EmptyOutputFolderIsNoDefault", "[Setting]\nOutputFolder=\n",
     FirstStartWith([](Settings& s) { s.outputFolder = ""; })},
    {"OutputFolderUsedUnchanged", "[Setting]\nOutputFolder=/tmp/out\n",
     FirstStartWith([](Settings& s) { s.outputFolder = "/tmp/out"; })},
    {"ScaleInRange", "[Setting]\nScale=$2\n", FirstStartWith([](Settings& s) { s.scale = 2; })},
    {"ScaleAboveRangeGivesZero", "[Setting]\nScale=3\n", FirstStart()},
    {"ScaleBelowRangeGivesZero", "[Setting]\nScale=-1\n", FirstStart()},
    {"ByteOrderMarkHidesTheFirstHeader", "\xEF\xBB\xBF[Window]\nTop=5\n", FirstStart()},
    {"NulByteEndsTheText", "[Window]\nTop=5\n\0\nTop=6\n"s,
     FirstStartWith([](Settings& s) { s.top = 5; })},
    {"MixedLineEndsNoFinalOne", "[Window]\rTop=5\r\nLeft=6\nHeight=7",
     FirstStartWith([](Settings& s) {
       // One text mixes CR, CR LF and LF, and its last line has no end at all, yet Height=7 is
       // still read. Width is missing and so becomes 299.
       s.top = 5;
       s.left = 6;
       s.height = 7;
     })},
    {"KeyBeforeAnyHeaderIgnored", "Top=5\n[Window]\nLeft=6\n",
     FirstStartWith([](Settings& s) { s.left = 6; })},
};

INSTANTIATE_TEST_SUITE_P(Rows, LoadSettingsTest, ::testing::ValuesIn(kLoadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSettingsTest, FolderBearingTheNameCountsAsNoFile) {
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  // A path that exists but cannot be read as a file must give the defaults, not an error.
  std::filesystem::create_directory(path);
  EXPECT_EQ(LoadSettings(path, kProgramFolder).WithWindowSize(kOuterHeight, kOuterWidth),
            FirstStart());
}

TEST(SettingsRoundTripTest, SaveThenLoadGivesTheSameSettings) {
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  // With two [Window] sections, saving and loading must pick the same one, or the old Top would
  // come back.
  WriteFile(path, "[Window]\r\nTop=1\r\n[Window]\r\nTop=2\r\n");
  // Picked for values that are easily lost: an empty folder must not turn into the default, the
  // path must be split from its key at the first "=", and a negative width from the file must not
  // be replaced by the outer width.
  const Settings saved{-1, 0, 1, INT32_MIN, "", "/a=b/n", true, false, true, 2};
  EXPECT_EQ(SaveSettings(path, saved).message, "");
  EXPECT_EQ(LoadSettings(path, kProgramFolder).WithWindowSize(kOuterHeight, kOuterWidth), saved);
}

// A text with a line end would come back cut short, and the rest of it would be read
// as lines of their own, e.g. another converter path. Such a field keeps the line it had
// (or stays missing), every other field is saved, and the message names the field.
struct UnstorableTextRow {
  const char* name;
  // Always written, so an empty string here means an empty file, not a missing one.
  std::string before;
  std::string outputFolder;
  // The row with a NUL inside needs the "s" suffix on its literal; a string built from a plain
  // literal would end before the NUL, and the row would test an ordinary path.
  std::string notarexPath;
  std::string after;
  std::string fields;  // as the message names them
};

void PrintTo(const UnstorableTextRow& row, std::ostream* os) {
  *os << row.name;
}

class UnstorableTextTest : public ::testing::TestWithParam<UnstorableTextRow> {};

TEST_P(UnstorableTextTest, SavesEverythingElseAndNamesTheField) {
  const UnstorableTextRow& row = GetParam();
  TempFolder folder;
  const std::string path = folder / "notarex-runner.ini";
  WriteFile(path, row.before);
  Settings s = FirstStart();
  // These three differ from the first start, so the expected text shows that a refused field does
  // not hold back the others.
  s.top = 7;
  s.scale = 2;
  s.stayOnTop = true;
  s.outputFolder = row.outputFolder;
  s.notarexPath = row.notarexPath;

  const SettingsSaveResult saved = SaveSettings(path, s);

  // The file counts as written although the message is not empty, so a caller has to look at both
  // to notice a partly saved file.
  EXPECT_TRUE(saved.written);
  EXPECT_EQ(saved.message, "ファイル " + path + " に " + row.fields +
                               " を保存できません (改行文字または NUL 文字が含まれています)");
  EXPECT_EQ(ReadFile(path), row.after);
  EXPECT_EQ(NamesIn(folder.Folder()), std::set<std::string>{"notarex-runner.ini"});
}

// kWindow with the Top=7 that the test sets.
const std::string kMovedWindow = "[Window]\r\nTop=7\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n";
// Holds just the two text keys. A refused field therefore has an old line to keep, and the flags
// and Scale are appended below. Where the old file is empty, the refused key is left out, and a
// later load would give its default.
const std::string kOldSetting =
    "[Setting]\r\nOutputFolder=/old/\r\nnotarexPath=/old/notarex\r\n\r\n";

// The program's other sections follow the old file's [Setting] section.
const UnstorableTextRow kUnstorableTextRows[] = {
    {"LineFeedKeepsTheOldLine", kOldSetting, "/tmp/a\nnotarexPath=/bin/evil/", "/bin/notarex",
     "[Setting]\r\nOutputFolder=/old/\r\nnotarexPath=/bin/notarex\r\nStayOnTop=1\r\n"
     "AutoClose=1\r\nIconCnv=1\r\nScale=2\r\n\r\n" +
         kSoftware + kMovedWindow,
     "OutputFolder"},
    {"CarriageReturnInANewFileLeavesTheKeyOut", "", "/tmp/a\r/", "",
     kSoftware + kMovedWindow +
         "[Setting]\r\nnotarexPath=\r\nStayOnTop=1\r\nAutoClose=1\r\nIconCnv=1\r\nScale=2\r\n\r\n",
     "OutputFolder"},
    {"NulInTheConverterPath", kOldSetting, "/out/", "/bin/nota\0rex"s,
     "[Setting]\r\nOutputFolder=/out/\r\nnotarexPath=/old/notarex\r\nStayOnTop=1\r\n"
     "AutoClose=1\r\nIconCnv=1\r\nScale=2\r\n\r\n" +
         kSoftware + kMovedWindow,
     "notarexPath"},
    {"BothFieldsAreNamedInOneMessage", kOldSetting, "/a\n/", "/b\r\n",
     "[Setting]\r\nOutputFolder=/old/\r\nnotarexPath=/old/notarex\r\nStayOnTop=1\r\n"
     "AutoClose=1\r\nIconCnv=1\r\nScale=2\r\n\r\n" +
         kSoftware + kMovedWindow,
     "OutputFolder と notarexPath"},
};

INSTANTIATE_TEST_SUITE_P(Rows, UnstorableTextTest, ::testing::ValuesIn(kUnstorableTextRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The settings file's path.

TEST(SettingsPathForTest, ProgramFileWithItsExtensionChangedToIni) {
  // Only the last extension of the file name is replaced: "runner.x.y" becomes "runner.x.ini". A
  // dot in a folder's name does not count, so "/opt/v1.2/runner" gets ".ini" appended and is not
  // cut at "v1".
  const std::pair<const char*, const char*> rows[] = {
      {"/opt/notarex/notarex-runner", "/opt/notarex/notarex-runner.ini"},
      {"/opt/notarex/runner.exe", "/opt/notarex/runner.ini"},
      {"/opt/v1.2/runner", "/opt/v1.2/runner.ini"},
      {"/opt/a.b/runner.x.y", "/opt/a.b/runner.x.ini"},
  };
  for (const auto& [program, settings] : rows) {
    EXPECT_EQ(SettingsPathFor(program), settings) << program;
  }
}

}  // namespace
}  // namespace notarex
