// Runs the real notarex.exe as the front-end does on Windows: one command line with the
// note-name switch and the quoted paths (or "*.mid"), and a working folder, which
// receives the .mus files. Names are UTF-8 here and UTF-16 towards the system.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/notarex/midi_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tools/notarex/program/win32_error_text.h"

namespace notarex::program {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::ListFolder;
using testing::PathOf;
using testing::ProgramRun;
using testing::ReadFile;
using testing::RunProgram;
using testing::TempFolder;

// The directory is a macro that must be a string literal, since it is joined to the file name at
// compile time. Each child in these tests is started from this path, so the converter must be
// built there before they run.
const std::string kNotarex = NOTAREX_BUILD_DIR "/notarex.exe";

// The texts these tests expect are the converter's own English: the children get the C
// locale, whatever the language of the Wine session (the tests of the Japanese texts
// give theirs).
const bool kEnglishChildren = ::SetEnvironmentVariableW(L"LC_ALL", L"C") != 0;

// The system's English text of a missing file, as the converter writes it.
const std::string kNotFound = Win32ErrorText(ERROR_FILE_NOT_FOUND, SystemTextLanguage::kEnglish);

// The sample comes from the source tree by an absolute or build-given path, so the temporary work
// folder does not matter here. Tests copy the bytes into that folder under a name of their choice.
std::string Sample(const std::string& name) {
  return ReadFile(NOTAREX_SOURCE_DIR "/tests/data/" + name);
}

// Golden names carry the switch between stem and extension, as in "freedink-104.x1.mus", because
// the same sample gives different output for each note-name style.
std::string Golden(const std::string& name) {
  return ReadFile(NOTAREX_SOURCE_DIR "/tests/notarex/golden/" + name);
}

// Lines as the C runtime writes them to a redirected stream: CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  // An empty list gives an empty string, not a lone line end, so Lines({}) stands for no output at
  // all.
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with its own work
// folder. The exact folder listings depend on that: a file left by another test would break them.
// Rows of a table inside one test do share the folder.
class NotarexExe : public ::testing::Test {
 protected:
  // Runs notarex.exe with `parameters` as the words of its command line after the
  // program, each as it is (quotes included), in the work folder.
  ProgramRun Run(const std::vector<std::string>& parameters) {
    // The program comes first, then the parameters in their given order. No RunOptions are passed,
    // so the child gets this process's environment with LC_ALL=C. Tests of other languages or of a
    // special stdout call RunProgram themselves.
    std::vector<std::string> argv = {kNotarex};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    return RunProgram(argv, work_.Path());
  }
  // Joining a name with the / operator gives a UTF-8 path for ReadFile. Calls that need a
  // filesystem path or UTF-16 text wrap it in PathOf first.
  TempFolder work_;
};

// Covers the three note-name switches with one sample each and compares the result with committed
// bytes.
TEST_F(NotarexExe, WritesTheSamplesWithTheSameBytesAsTheLinuxBuild) {
  const struct {
    const char* sample;
    const char* noteNameSwitch;
    const char* golden;
  } rows[] = {
      {"freedink-104", "/x1", "freedink-104.x1.mus"},
      {"csound-midiChords", "/x0", "csound-midiChords.x0.mus"},
      {"openmsx-coconut_run2", "/x2", "openmsx-coconut_run2.x2.mus"},
  };
  for (const auto& row : rows) {
    const std::string input = std::string(row.sample) + ".mid";
    const std::string output = std::string(row.sample) + ".mus";
    work_.Write(input, Sample(input));
    // The quotes are part of the word, so the first row puts /x1 "freedink-104.mid" on the command
    // line.
    const ProgramRun run = Run({row.noteNameSwitch, "\"" + input + "\""});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Lines({input + " -> " + output}));
    // One converted file gives no summary on stderr; the count line is expected only from runs
    // with more inputs or with a failure.
    EXPECT_EQ(run.err, "");
    const std::string written = ReadFile(work_ / output);
    // The sizes are compared first so that a failure shows two numbers. The contents go through
    // EXPECT_TRUE because EXPECT_EQ would print both whole files.
    EXPECT_EQ(written.size(), Golden(row.golden).size()) << row.golden;
    EXPECT_TRUE(written == Golden(row.golden)) << row.golden;
  }
}

TEST_F(NotarexExe, ExpandsTheMidPatternInTheWorkingFolderInByteOrder) {
  // Every committed sample, in names of any letter case, among names that do not match:
  // "x.midi" (whose short 8.3 name ends in ".MID"), a folder and other extensions.
  const std::vector<std::string> samples = {"csound-MIDIpad.mid",
                                            "csound-midiChords.mid",
                                            "csound-midichn_advanced.mid",
                                            "csound-pgmassign_advanced.mid",
                                            "csound-polyaft.mid",
                                            "freedink-104.mid",
                                            "freedink-12.mid",
                                            "freedink-2.mid",
                                            "openmsx-coconut_run2.mid",
                                            "openmsx-train_filled_with_cash.mid",
                                            "planetblupi-music003.mid"};
  std::vector<std::string> inputs;
  for (const std::string& name : samples) {
    // One input gets an upper-case name, while Sample still reads it by its committed name. It
    // proves that the pattern ignores letter case, and that the name is listed as the folder
    // spells it.
    inputs.push_back(name == "freedink-12.mid" ? "FREEDINK-12.MID" : name);
    work_.Write(inputs.back(), Sample(name));
  }
  // The content is a real sample, so a wrong match would convert it and show up as a twelfth file
  // and an extra x.mus.
  work_.Write("x.midi", Sample("freedink-12.mid"));
  work_.Write("notes.txt", "not music");
  // This name fits the pattern but belongs to a folder, so it must be neither converted nor
  // reported as a failure.
  std::filesystem::create_directories(PathOf(work_ / "folder.mid"));
  const ProgramRun run = Run({"/x1", "*.mid"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, Lines({"notarex: 11 files converted"}));
  // std::string compares bytes as unsigned values, so capitals come before small letters:
  // "FREEDINK-12.MID" is first, and "csound-MIDIpad.mid" precedes "csound-midiChords.mid". A sort
  // that ignores case would give another order and fail the check of stdout.
  std::sort(inputs.begin(), inputs.end());
  std::vector<std::string> listed;
  // These three must survive without an output beside them. With 11 inputs and 11 outputs the
  // folder ends with 25 names.
  std::vector<std::string> after = {"folder.mid", "notes.txt", "x.midi"};
  for (const std::string& input : inputs) {
    // Dropping four characters works for either case of the extension: "FREEDINK-12.MID" becomes
    // "FREEDINK-12.mus", with the stem kept and the new extension in small letters.
    const std::string output = input.substr(0, input.size() - 4) + ".mus";
    listed.push_back(input + " -> " + output);
    after.push_back(input);
    after.push_back(output);
    EXPECT_THAT(ReadFile(work_ / output), HasSubstr("source: \"" + input + "\"\n"));
  }
  EXPECT_EQ(run.out, Lines(listed));
  // Inputs and outputs were added in pairs, so the list must be sorted again before it can equal
  // the result of ListFolder.
  std::sort(after.begin(), after.end());
  EXPECT_EQ(ListFolder(work_.Path()), after);
  // A file reached through the pattern must have the same bytes as one named on the command line,
  // so the golden file of the single-file test serves here too.
  EXPECT_TRUE(ReadFile(work_ / "freedink-104.mus") == Golden("freedink-104.x1.mus"));
}

// An unmatched "*.mid" is refused with status 2 before any conversion. Other patterns without a
// match are kept as file names and end in status 1, as the test of other patterns expects.
TEST_F(NotarexExe, RefusesAMidPatternThatMatchesNothingAsTheLinuxSideDoes) {
  work_.Write("b.midi", Sample("freedink-12.mid"));
  std::filesystem::create_directories(PathOf(work_ / "folder.mid"));
  const ProgramRun run = Run({"/x0", "*.mid"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Lines({"notarex: *.mid matches no file in the working folder"}));
  EXPECT_THAT(ListFolder(work_.Path()), ElementsAre("b.midi", "folder.mid"));
}

TEST_F(NotarexExe, SpeaksTheLanguageOfTheLocaleElseOfTheUsersInterface) {
  // Without LC_ALL=C in this process the last check below would get the session's language, so a
  // failed setting stops the test here.
  ASSERT_TRUE(kEnglishChildren);
  work_.Write("bad.mid", "not MIDI");
  const std::string japanese =
      "notarex: bad.mid: MIDI ファイルではありません (\"MThd\" ヘッダーがありません)";
  const std::string japaneseSummary = "notarex: 1 個のファイルの変換に失敗しました: bad.mid";
  testing::RunOptions byLocale;
  // This replaces the inherited LC_ALL=C for this one child only; the environment of the test
  // process stays as it was.
  byLocale.setEnv = {{"LC_ALL", "ja_JP.UTF-8"}};
  EXPECT_EQ(RunProgram({kNotarex, "/x1", "bad.mid"}, work_.Path(), byLocale).err,
            Lines({japanese, japaneseSummary}));
  // Without a locale in the environment, the user's interface language decides: the
  // tests run in a Japanese Wine session (scripts/wine-run.sh).
  testing::RunOptions byInterface;
  // LC_ALL has to be removed although this test never sets it, because the child would otherwise
  // inherit the C locale from this process and speak English.
  byInterface.unsetEnv = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  EXPECT_EQ(RunProgram({kNotarex, "/x1", "bad.mid"}, work_.Path(), byInterface).err,
            Lines({japanese, japaneseSummary}));
  EXPECT_EQ(Run({"/x1", "bad.mid"}).err,
            Lines({"notarex: bad.mid: not a MIDI file (no \"MThd\" header)",
                   "notarex: 1 file failed: bad.mid"}));
}

// LC_ALL before LC_MESSAGES before LANG, each set to a language the others are not: a
// variable read out of its turn picks the other language. ("C.UTF-8" names no catalog.)
TEST_F(NotarexExe, ReadsLcAllBeforeLcMessagesBeforeLang) {
  work_.Write("bad.mid", "not MIDI");
  const std::string japanese =
      "notarex: bad.mid: MIDI ファイルではありません (\"MThd\" ヘッダーがありません)";
  const std::string english = "notarex: bad.mid: not a MIDI file (no \"MThd\" header)";
  const std::string japaneseSummary = "notarex: 1 個のファイルの変換に失敗しました: bad.mid";
  const std::string englishSummary = "notarex: 1 file failed: bad.mid";
  // The second and third rows guard LC_ALL from the other side: reading LC_MESSAGES or LANG first
  // would give Japanese where English is expected.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;
    bool japanese;
  } rows[] = {
      {"AllOverridesMessages", {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C.UTF-8"}}, true},
      {"AllOverridesJapaneseMessages",
       {{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
       false},
      {"AllOverridesJapaneseLang", {{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, false},
      {"MessagesOverrideJapaneseLang",
       {{"LC_MESSAGES", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
       false},
      {"MessagesOverrideLang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C.UTF-8"}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::RunOptions options;
    options.setEnv = row.set;
    // A variable the row does not set is removed from the child. For "MessagesOverrideLang" that
    // is LC_ALL and LANGUAGE; if the inherited LC_ALL=C stayed, it would decide before LC_MESSAGES
    // and the row would get English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
      if (std::none_of(row.set.begin(), row.set.end(),
                       [name](const auto& variable) { return variable.first == name; })) {
        options.unsetEnv.emplace_back(name);
      }
    }
    EXPECT_EQ(RunProgram({kNotarex, "/x1", "bad.mid"}, work_.Path(), options).err,
              row.japanese ? Lines({japanese, japaneseSummary}) : Lines({english, englishSummary}));
  }
}

TEST_F(NotarexExe, GivesTheSystemsTextsInTheLanguageOfItsOwnTexts) {
  ASSERT_TRUE(kEnglishChildren);
  // The expected text is asked from the system in this process, not written out, so the test does
  // not depend on the exact wording of the Windows or Wine message.
  const std::string japanese = Win32ErrorText(ERROR_FILE_NOT_FOUND, SystemTextLanguage::kJapanese);
  // The last row sets LC_ALL to Japanese and still expects English: LANGUAGE comes first, and a
  // language without a catalog falls back to the converter's own texts, with the system's text
  // following it.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> setEnv;
    std::vector<std::string> unsetEnv;
    std::string text;
  } rows[] = {
      {"the Japanese locale", {{"LC_ALL", "ja_JP.UTF-8"}}, {}, japanese},
      // The tests run in a Japanese Wine session (scripts/wine-run.sh).
      {"the user's interface language",
       {},
       {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"},
       japanese},
      {"the C locale", {{"LC_ALL", "C"}}, {}, kNotFound},
      {"a language without a catalog",
       {{"LC_ALL", "ja_JP.UTF-8"}, {"LANGUAGE", "de"}},
       {},
       kNotFound},
  };
  for (const auto& row : rows) {
    testing::RunOptions options;
    options.setEnv = row.setEnv;
    options.unsetEnv = row.unsetEnv;
    const ProgramRun run = RunProgram({kNotarex, "/x1", "missing.mid"}, work_.Path(), options);
    EXPECT_EQ(run.exitCode, 1) << row.name;
    // Only the first line is compared, which leaves out the summary. If there is no line end, find
    // gives npos, npos + 1 wraps to 0 and the empty result fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "notarex: missing.mid: " + row.text + "\r\n")
        << row.name;
  }
  // If the system had the same text for both languages, the rows above could not tell them apart
  // and would prove nothing.
  EXPECT_NE(japanese, kNotFound);
  // A write error: the system's own code of a Win32 call (the read-only output).
  work_.Write("song.mid", Sample("freedink-12.mid"));
  work_.Write("song.mus", "the previous output\n");
  // The read-only mark makes replacing the output fail with ERROR_ACCESS_DENIED. The second half
  // of the message then comes from the system, and must be Japanese like the converter's half.
  ASSERT_TRUE(::SetFileAttributesW(PathOf(work_ / "song.mus").c_str(), FILE_ATTRIBUTE_READONLY));
  testing::RunOptions inJapanese;
  inJapanese.setEnv = {{"LC_ALL", "ja_JP.UTF-8"}};
  const ProgramRun locked = RunProgram({kNotarex, "/x1", "song.mid"}, work_.Path(), inJapanese);
  EXPECT_EQ(locked.exitCode, 1);
  EXPECT_THAT(
      locked.err,
      HasSubstr("notarex: song.mid: song.mus を置き換えられません: " +
                Win32ErrorText(ERROR_ACCESS_DENIED, SystemTextLanguage::kJapanese) + "\r\n"));
}

TEST_F(NotarexExe, ExpandsOtherPatternsAsALinuxShellWould) {
  // The contents are the same throughout because only the names matter. "song10.mid" has two
  // characters where the pattern allows one, and "c.mid" has another extension than its
  // neighbours.
  for (const char* name : {"song1.mid", "Song2.MID", "song10.mid", "sub dir\\a.rmi",
                           "sub dir\\b.RMI", "sub dir\\c.mid"}) {
    work_.Write(name, Sample("csound-polyaft.mid"));
  }
  // "song3.mid" fits "song?.mid" in every character, so only its being a folder keeps it out of
  // the list.
  std::filesystem::create_directories(PathOf(work_ / "song3.mid"));
  // "Song2.MID" is listed before "song1.mid" because 'S' (0x53) sorts before 's' (0x73). Inputs in
  // "sub dir" still give outputs in the working folder, so "sub dir\a.rmi" becomes plain "a.mus".
  // In the last row the unmatched pattern fails as a missing file, yet the input after it is
  // converted.
  const struct {
    const char* name;
    std::vector<std::string> parameters;
    int exitCode;
    std::vector<std::string> listed;
    std::string err;
  } rows[] = {
      {"? is one character, folders are left out",
       {"/x1", "song?.mid"},
       0,
       {"Song2.MID -> Song2.mus", "song1.mid -> song1.mus"},
       "notarex: 2 files converted\r\n"},
      {"a pattern in a folder keeps the folder as given",
       {"/x1", "\"sub dir\\*.rmi\""},
       0,
       {"sub dir\\a.rmi -> a.mus", "sub dir\\b.RMI -> b.mus"},
       "notarex: 2 files converted\r\n"},
      {"a forward slash too", {"/x1", "\"sub dir/?.mid\""}, 0, {"sub dir\\c.mid -> c.mus"}, ""},
      {"a pattern that matches nothing stays as it is",
       {"/x1", "x*.rmi", "song1.mid"},
       1,
       {"song1.mid -> song1.mus"},
       "notarex: x*.rmi: " + kNotFound +
           "\r\n"
           "notarex: 1 file converted, 1 failed: x*.rmi\r\n"},
  };
  for (const auto& row : rows) {
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.err;
    EXPECT_EQ(run.out, Lines(row.listed)) << row.name;
    EXPECT_EQ(run.err, row.err) << row.name;
  }
}

TEST_F(NotarexExe, ConvertsNamesInAnyScriptUnderTheirOwnNames) {
  // Japanese (in code page 932), Korean and an emoji (in no ANSI code page of Japan).
  const std::vector<std::string> stems = {
      "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E\xE6\x9B\xB2",               // ピアノ曲
      "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\x85\xB8\xEB\x9E\x98",  // 한국어 노래
      "\xF0\x9F\x8E\xB5song",                                           // 🎵song
  };
  std::vector<std::string> parameters = {"/x1"};
  std::vector<std::string> listed;
  std::vector<std::string> after;
  for (const std::string& stem : stems) {
    work_.Write(stem + ".mid", Sample("csound-midiChords.mid"));
    parameters.push_back("\"" + stem + ".mid\"");
    listed.push_back(stem + ".mid -> " + stem + ".mus");
    after.push_back(stem + ".mid");
    after.push_back(stem + ".mus");
  }
  const ProgramRun run = Run(parameters);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Lines(listed));
  std::sort(after.begin(), after.end());
  EXPECT_EQ(ListFolder(work_.Path()), after);
  for (const std::string& stem : stems) {
    // The name is also written inside the output and must be the same UTF-8 bytes there, not a
    // code page version with question marks.
    EXPECT_THAT(ReadFile(work_ / (stem + ".mus")), HasSubstr("source: \"" + stem + ".mid\"\n"));
  }
  // The same names through the pattern, listed in UTF-8 byte order.
  for (const std::string& stem : stems) {
    // The outputs of the first run must go, or the last folder listing would pass even if the
    // second run wrote nothing. remove returns false for a missing file, so this also confirms
    // that each output existed.
    ASSERT_TRUE(std::filesystem::remove(PathOf(work_ / (stem + ".mus"))));
  }
  const ProgramRun expanded = Run({"/x1", "*.mid"});
  EXPECT_EQ(expanded.exitCode, 0) << expanded.err;
  // Named inputs are listed in the order of the command line, but matches of a pattern in byte
  // order, so the expected lines are sorted for this run.
  std::vector<std::string> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(expanded.out, Lines(sorted));
  EXPECT_EQ(ListFolder(work_.Path()), after);
}

TEST_F(NotarexExe, SplitsItsCommandLineByTheFrontEndsRuleNotTheCRuntimes) {
  // This is the full path as UTF-8 text. It serves both as a parameter and as the expected
  // listing, since an absolute input is listed in full.
  const std::string folder = work_ / "in folder\\sub dir";
  work_.Write("in folder\\sub dir\\My Song.mid", Sample("freedink-12.mid"));
  work_.Write("plain.mid", Sample("csound-polyaft.mid"));
  // In the second row the word is built from three stretches: the quoted "in folder\sub dir\", the
  // bare My and the quoted " Song.mid". Together they give in folder\sub dir\My Song.mid. The row
  // with /X0 also shows that the switch may be a capital letter, and the last row puts a tab and a
  // blank between two words.
  const struct {
    const char* name;
    std::vector<std::string> parameters;
    std::string input;   // as listed
    std::string output;  // in the working folder
  } rows[] = {
      {"an absolute quoted path with blanks",
       {"/x2", "\"" + folder + "\\My Song.mid\""},
       folder + "\\My Song.mid",
       "My Song.mus"},
      // No escape character: a backslash before a quote is a backslash, and touching
      // stretches form one word (the C runtime would read \" as a quote).
      {"a backslash before a quote",
       {"/x1", "\"in folder\\sub dir\\\"My\" Song.mid\""},
       "in folder\\sub dir\\My Song.mid",
       "My Song.mus"},
      {"a forward slash is a folder delimiter",
       {"/x1", "\"in folder/sub dir/My Song.mid\""},
       "in folder\\sub dir\\My Song.mid",
       "My Song.mus"},
      // Two quotes where a word would begin give no word (the C runtime: an empty one).
      {"an empty pair of quotes", {"/X0", "\"\"", "plain.mid"}, "plain.mid", "plain.mus"},
      {"blanks and tabs between words", {"/x1\t", " plain.mid"}, "plain.mid", "plain.mus"},
  };
  for (const auto& row : rows) {
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
    EXPECT_EQ(run.out, Lines({row.input + " -> " + row.output})) << row.name;
    EXPECT_FALSE(ReadFile(work_ / row.output).empty()) << row.name;
    // The first three rows write the same "My Song.mus". Without the removal, an output left by
    // one row would satisfy the check of the next.
    std::filesystem::remove(PathOf(work_ / row.output));
  }
}

TEST_F(NotarexExe, ExitsWithTheStatusOfTheRun) {
  work_.Write("good.mid", Sample("freedink-12.mid"));
  work_.Write("bad.mid", "not MIDI at all\n");
  // Status 0 means that nothing failed, 1 that at least one input failed, and 2 that the command
  // line was refused. In the row with failures the good file comes last, which shows that two
  // failed inputs before it do not stop the run.
  const struct {
    const char* name;
    std::vector<std::string> parameters;
    int exitCode;
    std::string out;
    std::string err;
  } rows[] = {
      {"no parameters", {}, 0, "usage: notarex [--workers=N] /x<style>", ""},
      {"version", {"--version"}, 0, "notarex " NOTAREX_PROJECT_VERSION "\r\n", ""},
      {"all converted", {"/x1", "good.mid"}, 0, "good.mid -> good.mus", ""},
      {"some failed",
       {"/x1", "missing.mid", "bad.mid", "good.mid"},
       1,
       "good.mid -> good.mus",
       "notarex: missing.mid: " + kNotFound +
           "\r\n"
           "notarex: bad.mid: not a MIDI file (no \"MThd\" header)\r\n"},
      {"a wrong switch", {"/x3", "good.mid"}, 2, "", "the note-name switch /x0, /x1 or /x2"},
      {"no inputs", {"/x1"}, 2, "", "notarex: no input files after /x1\r\n"},
  };
  for (const auto& row : rows) {
    const ProgramRun run = Run(row.parameters);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.err;
    EXPECT_THAT(run.out, HasSubstr(row.out)) << row.name;
    // Every string contains the empty one, so HasSubstr would accept any message for a row that
    // expects silence. That case needs an exact comparison.
    if (row.err.empty()) {
      EXPECT_EQ(run.err, "") << row.name;
    } else {
      EXPECT_THAT(run.err, HasSubstr(row.err)) << row.name;
    }
  }
}

TEST_F(NotarexExe, KeepsThePreviousOutputWhenTheNewOneCannotBeWritten) {
  const std::string previous = "the previous output\n";
  work_.Write("locked.mid", Sample("freedink-12.mid"));
  work_.Write("locked.mus", previous);
  // The first of three obstacles: the output exists and is read-only, so the failure comes when
  // the finished file should take its place.
  ASSERT_TRUE(::SetFileAttributesW(PathOf(work_ / "locked.mus").c_str(), FILE_ATTRIBUTE_READONLY));
  work_.Write("shadowed.mid", Sample("freedink-12.mid"));
  // The second obstacle is a folder that bears the output's name. The file put inside it shows
  // afterwards that the folder was not emptied or replaced.
  std::filesystem::create_directories(PathOf(work_ / "shadowed.mus"));
  work_.Write("shadowed.mus\\inside.txt", previous);
  // The third obstacle lies in the input. The second track holds a zero delta time and then 0x40,
  // a data byte with no status byte before it; the 0x90 of the first track does not carry over to
  // the next track.
  work_.Write("broken.mid", testing::AsString(testing::Concat({testing::Header(1, 2, 96),
                                                               testing::Track({0x00, 0x90, 60, 1}),
                                                               testing::Track({0x00, 0x40})})));
  work_.Write("broken.mus", previous);
  work_.Write("good.mid", Sample("csound-midiChords.mid"));

  // The good file comes last, so its output proves that the run went on after three different
  // failures.
  const ProgramRun run = Run({"/x1", "locked.mid", "shadowed.mid", "broken.mid", "good.mid"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, Lines({"good.mid -> good.mus"}));
  EXPECT_THAT(run.err, HasSubstr("notarex: locked.mid: cannot replace locked.mus: "));
  EXPECT_THAT(run.err, HasSubstr("notarex: shadowed.mid: cannot replace shadowed.mus: "));
  // Offset 35 counts from the start of the file: 14 bytes of header chunk, 12 of the first track
  // (8 of chunk header and 4 of data), 8 of the second track's chunk header and 1 of delta time.
  EXPECT_THAT(run.err, HasSubstr("notarex: broken.mid: track 2: data byte 0x40 without a "
                                 "running status at offset 35\r\n"));
  // A read-only file is not replaced on Windows (on Linux the folder's rights decide).
  EXPECT_EQ(ReadFile(work_ / "locked.mus"), previous);
  EXPECT_EQ(ReadFile(work_ / "shadowed.mus\\inside.txt"), previous);
  EXPECT_EQ(ReadFile(work_ / "broken.mus"), previous);
  // No temporary file is left behind.
  EXPECT_THAT(ListFolder(work_.Path()),
              ElementsAreArray({"broken.mid", "broken.mus", "good.mid", "good.mus", "locked.mid",
                                "locked.mus", "shadowed.mid", "shadowed.mus"}));
}

TEST_F(NotarexExe, LeavesAnOutputThatAnotherProgramHoldsOpenAsItWas) {
  const std::string previous = "the previous output\n";
  work_.Write("song.mid", Sample("freedink-12.mid"));
  work_.Write("song.mus", previous);
  // An editor that has the file open and lets others only read it.
  const HANDLE held = ::CreateFileW(PathOf(work_ / "song.mus").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure by this value and not by a null handle. Stopping here leaves
  // nothing to close, and without the open file the run below would simply succeed.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The handle has to stay open until the child has ended, and is closed before the checks so that
  // the work folder can be deleted afterwards. Sharing only for reading denies others both writing
  // and deleting, which replacing the file would need.
  const ProgramRun run = Run({"/x1", "song.mid"});
  ::CloseHandle(held);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("notarex: song.mid: cannot replace song.mus: "));
  EXPECT_EQ(ReadFile(work_ / "song.mus"), previous);
  EXPECT_THAT(ListFolder(work_.Path()), ElementsAre("song.mid", "song.mus"));
}

TEST_F(NotarexExe, GoesOnWhenTheReaderOfItsOutputIsGone) {
  std::vector<std::string> argv = {kNotarex, "/x1"};
  std::vector<std::string> expected;
  // Numbers from 100 to 139 keep the names equally long, 50 characters without the extension. Each
  // listing line then takes 54 + 4 + 54 characters and a CR LF, 114 bytes, and 40 lines make 4560,
  // more than a 4096-byte buffer holds.
  for (int i = 0; i < 40; ++i) {
    const std::string stem =
        "a-rather-long-file-name-for-a-midi-file-number-" + std::to_string(100 + i);
    work_.Write(stem + ".mid", Sample("csound-midiChords.mid"));
    argv.push_back(stem + ".mid");
    expected.push_back(stem + ".mid");
    expected.push_back(stem + ".mus");
  }
  testing::RunOptions closedPipe;
  // The child's stdout is a pipe that nobody reads, so writing the list of converted files fails
  // while the conversions themselves can go on.
  closedPipe.stdoutTo = testing::StdoutTo::PipeWithoutReader;
  const ProgramRun run = RunProgram(argv, work_.Path(), closedPipe);
  // Lost output lines do not count as failed conversions. As stdout cannot be checked here, the
  // folder listing is the proof: 40 inputs and 40 outputs, 80 names.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListFolder(work_.Path()), expected);
}

}  // namespace
}  // namespace notarex::program
