// The real converter in the user's language: the locale of the environment picks the
// catalog built beside it (<build>/locale/ja/LC_MESSAGES/notarex.mo); the C locale, and
// every locale for what scripts read, stays as it always was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/notarex/japanese_locale.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using ::testing::HasSubstr;
using testing::ReadFile;
using testing::RunOptions;
using testing::RunProgram;
using ::testing::StartsWith;
using testing::TempFolder;

// The built program itself, run as a separate process, so that each run starts with the locale its
// environment gives it.
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex";
constexpr const char* kJapanese = testing::kJapaneseLocale;

// What the tests here share: a way to set the locale for a run, and a folder the program runs in.
// googletest makes a new fixture for every test, so no test finds the files of another.
class Language : public ::testing::Test {
 protected:
  static RunOptions Locale(std::vector<std::pair<std::string, std::string>> set) {
    return testing::WithLocale(std::move(set));
  }
  TempFolder work_;
};

struct LocaleCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
  // Whether the message is expected in Japanese; if not, it has to be the English text.
  bool japanese;
};

// A failing row says which case it is.
void PrintTo(const LocaleCase& row, std::ostream* os) {
  *os << row.name;
}

// Language already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class LocaleChoice : public Language, public ::testing::WithParamInterface<LocaleCase> {};

constexpr const char* kEnglishError =
    "notarex: bad.mid: not a MIDI file (no \"MThd\" header)\n"
    "notarex: 1 file failed: bad.mid\n";
constexpr const char* kJapaneseError =
    "notarex: bad.mid: MIDI ファイルではありません (\"MThd\" ヘッダーがありません)\n"
    "notarex: 1 個のファイルの変換に失敗しました: bad.mid\n";

TEST_P(LocaleChoice, PicksTheLanguageAsGettextDoes) {
  const LocaleCase& c = GetParam();
  // Eleven ways to set the locale share this one input: it lacks the "MThd" header, so the run
  // ends in a message that the catalog translates.
  work_.Write("bad.mid", "not a MIDI file at all");
  const testing::ProgramRun run =
      RunProgram({kNotarex, "/x1", "bad.mid"}, work_.Path(), Locale(c.env));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // Compares the whole message, so a text that is only partly translated fails too.
  EXPECT_EQ(run.err, c.japanese ? kJapaneseError : kEnglishError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocaleChoice,
    ::testing::Values(
        LocaleCase{"JapaneseLang", {{"LANG", kJapanese}}, true},
        LocaleCase{"CLang", {{"LANG", "C"}}, false}, LocaleCase{"NoLocaleAtAll", {}, false},
        LocaleCase{"CUtf8Lang", {{"LANG", "C.UTF-8"}}, false},
        LocaleCase{"AllOverridesLang", {{"LANG", kJapanese}, {"LC_ALL", "C"}}, false},
        LocaleCase{"MessagesOverrideLang", {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", kJapanese}}, true},
        LocaleCase{"LanguageIgnoredUnderC", {{"LANG", "C"}, {"LANGUAGE", "ja"}}, false},
        LocaleCase{"LanguageBeforeTheLocale", {{"LANG", kJapanese}, {"LANGUAGE", "en"}}, false},
        LocaleCase{"LanguageListFallsThrough", {{"LANG", kJapanese}, {"LANGUAGE", "fr:ja"}}, true},
        LocaleCase{"LocaleNotInstalled", {{"LANG", "ja_ZZ.UTF-8"}}, false},
        LocaleCase{"CharacterSetNotUtf8", {{"LC_MESSAGES", kJapanese}, {"LC_CTYPE", "C"}}, false},
        // LC_ALL before LC_MESSAGES before LANG, each set to a language the others are not:
        // a variable read out of its turn picks the other language.
        LocaleCase{
            "AllOverridesMessages", {{"LC_ALL", kJapanese}, {"LC_MESSAGES", "C.UTF-8"}}, true},
        LocaleCase{"AllOverridesJapaneseMessages",
                   {{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", kJapanese}},
                   false},
        LocaleCase{"AllOverridesJapaneseLang", {{"LC_ALL", "C.UTF-8"}, {"LANG", kJapanese}}, false},
        LocaleCase{"MessagesOverrideJapaneseLang",
                   {{"LC_MESSAGES", "C.UTF-8"}, {"LANG", kJapanese}},
                   false},
        LocaleCase{"AllOverridesMessagesAndLang",
                   {{"LC_ALL", kJapanese}, {"LC_MESSAGES", "C.UTF-8"}, {"LANG", "C.UTF-8"}},
                   true},
        // The character set likewise: LC_ALL before LC_CTYPE before LANG.
        LocaleCase{"AllOverridesCharacterSet", {{"LC_ALL", kJapanese}, {"LC_CTYPE", "C"}}, true},
        LocaleCase{"CharacterSetOverridesLang",
                   {{"LC_MESSAGES", kJapanese}, {"LC_CTYPE", "C"}, {"LANG", kJapanese}},
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Language, ThePrintedUsageIsJapanese) {
  const testing::ProgramRun run =
      RunProgram({kNotarex, "--help"}, work_.Path(), Locale({{"LANG", kJapanese}}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.out,
              StartsWith("notarex - Standard MIDI File を .mus 形式の音符リストに変換します\n"));
  EXPECT_THAT(
      run.out,
      HasSubstr(
          "終了コード: 0 すべて変換 (警告があっても)、1 一部が失敗、2 コマンドラインの誤り。\n"));
}

TEST_F(Language, TheSwitchesAndTheLimitsReadInJapanese) {
  const testing::ProgramRun help =
      RunProgram({kNotarex, "--help"}, work_.Path(), Locale({{"LANG", kJapanese}}));
  EXPECT_THAT(help.out,
              HasSubstr("\n"
                        "  /x0  イタリア式の音名  (Do Do# Re ... Si)\n"
                        "  /x1  英米式の音名      (C C# D ... B)\n"
                        "  /x2  ドイツ式の音名    (C Cis D ... B H)\n"
                        "  --workers=N  N 個のファイルを同時に変換します (1 から 256。既定: "
                        "コア数と同じ)。\n"
                        "               受け持つファイルのないワーカーは変換中のファイルを手伝い"
                        "ます。\n"
                        "               一つのファイルに使うスレッドは最大 8 個です "
                        "(大きなファイル一つでも)。\n"));
  const testing::ProgramRun wrong =
      RunProgram({kNotarex, "/x3", "a.mid"}, work_.Path(), Locale({{"LANG", kJapanese}}));
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.err,
            "notarex: 最初の引数は音名の指定 /x0、/x1、/x2 のいずれかでなければなりません "
            "(\"/x3\" が指定されました)\n");
}

TEST_F(Language, NumberedArgumentsFollowTheTranslationsOrder) {
  // A track whose event begins with a data byte and no running status before it.
  const std::string midi =
      std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + std::string("MTrk\0\0\0\4\0\x40\x40\x40", 12);
  work_.Write("data.mid", midi);
  const testing::ProgramRun english =
      RunProgram({kNotarex, "/x1", "data.mid"}, work_.Path(), Locale({{"LANG", "C"}}));
  const testing::ProgramRun japanese =
      RunProgram({kNotarex, "/x1", "data.mid"}, work_.Path(), Locale({{"LANG", kJapanese}}));
  EXPECT_EQ(english.err,
            "notarex: data.mid: track 1: data byte 0x40 without a running status at offset 23\n"
            "notarex: 1 file failed: data.mid\n");
  EXPECT_EQ(japanese.err,
            "notarex: data.mid: トラック 1: オフセット 23 にランニングステータスのないデータバイト "
            "0x40 があります\n"
            "notarex: 1 個のファイルの変換に失敗しました: data.mid\n");
}

struct SystemTextCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
  const char* error;  // the message of a missing input
};

// A failing row says which case it is.
void PrintTo(const SystemTextCase& row, std::ostream* os) {
  *os << row.name;
}

class SystemErrorTexts : public Language, public ::testing::WithParamInterface<SystemTextCase> {};

TEST_P(SystemErrorTexts, SpeakTheLanguageOfTheConvertersOwnTexts) {
  const SystemTextCase& c = GetParam();
  const testing::ProgramRun run =
      RunProgram({kNotarex, "/x1", "missing.mid"}, work_.Path(), Locale(c.env));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            std::string("notarex: missing.mid: ") + c.error + "\n");
}

// The C library's Japanese texts come with the package locales (libc-l10n).
INSTANTIATE_TEST_SUITE_P(
    Table, SystemErrorTexts,
    ::testing::Values(SystemTextCase{"Japanese",
                                     {{"LANG", kJapanese}},
                                     "そのようなファイルやディレクトリはありません"},
                      SystemTextCase{"JapaneseMessagesOnly",
                                     {{"LANG", "C.UTF-8"}, {"LC_MESSAGES", kJapanese}},
                                     "そのようなファイルやディレクトリはありません"},
                      SystemTextCase{"English", {{"LANG", "C.UTF-8"}}, "No such file or directory"},
                      // English texts of the converter keep the system's in English too.
                      SystemTextCase{"CharacterSetNotUtf8",
                                     {{"LC_MESSAGES", kJapanese}, {"LC_CTYPE", "C"}},
                                     "No such file or directory"},
                      SystemTextCase{"NoCatalogForTheLanguage",
                                     {{"LANG", kJapanese}, {"LANGUAGE", "de"}},
                                     "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Language, WritesTheSameOutputsAndProgressLinesInEveryLanguage) {
  std::vector<std::string> outputs;
  std::vector<std::string> lines;
  for (const char* locale : {"C", kJapanese}) {
    // A new folder for each round, so the second run cannot pass on the song.mus that the first
    // one left.
    TempFolder work;
    work.Write("song.mid", ReadFile(NOTAREX_SOURCE_DIR "/tests/data/freedink-12.mid"));
    // LC_ALL is set as well as LANG, so other LC_ variables cannot change the language of the run.
    const testing::ProgramRun run = RunProgram({kNotarex, "/x0", "song.mid"}, work.Path(),
                                               Locale({{"LANG", locale}, {"LC_ALL", locale}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    outputs.push_back(ReadFile(work / "song.mus"));
    lines.push_back(run.out);
  }
  EXPECT_EQ(lines[0], "song.mid -> song.mus\n");
  EXPECT_EQ(lines[1], lines[0]);
  // Two empty outputs would be equal, so the comparison below means something only after this.
  EXPECT_FALSE(outputs[0].empty());
  // Compared inside EXPECT_TRUE, so a difference prints this one sentence and not both files in
  // full.
  EXPECT_TRUE(outputs[1] == outputs[0]) << "the .mus differs between the C and the Japanese locale";
}

}  // namespace
}  // namespace notarex::program
