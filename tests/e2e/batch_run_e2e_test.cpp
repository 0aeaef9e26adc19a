// The real front-end started with files as arguments, as a drop on its icon starts it,
// with a recording program standing in for the converter.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/e2e/record_fields.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

// Gives each test its own copy of the front-end with a settings file beside it, so that the tests
// neither read nor change the settings of an installed one.
class BatchRunEndToEndTest : public ::testing::Test {
 protected:
  // The folder must exist before the copy. Scale=2 is what the tests later find as /x2 on the
  // converter's command line.
  BatchRunEndToEndTest() {
    std::filesystem::create_directories(temp / "app");
    std::filesystem::copy_file(NOTAREX_RUNNER, runner);
    settingsText =
        "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) + "\r\nScale=2\r\n\r\n";
    temp.Write("app/notarex-runner.ini", settingsText);
  }

  // Returns the front-end's exit status. The child inherits the current folder, which belongs to
  // the whole test process, so it is switched just for the run and put back afterwards.
  int Run(const std::vector<std::string>& arguments, const std::string& workingFolder = "") {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "RECORD_ARGS_OUT=" + record};
    if (workingFolder.empty()) {
      return RunProcess(runner, arguments, env);
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder);
    const int status = RunProcess(runner, arguments, env);
    std::filesystem::current_path(previous);
    return status;
  }

  // Must stay the first member: the paths below are built from it, and members are initialized in
  // the order of their declaration.
  TempFolder temp;
  const std::string runner = temp / "app/notarex-runner";
  const std::string settings = temp / "app/notarex-runner.ini";
  const std::string record = temp / "record";
  // Kept so that tests can compare the file with it afterwards: a batch run must leave the
  // settings file byte for byte as it was.
  std::string settingsText;
};

// The text file is dropped, while the capital extension .RMI is accepted. Both files go to one
// launch, although they lie in different folders.
TEST_F(BatchRunEndToEndTest, ConvertsTheAcceptedFilesInTheFirstArgumentsFolder) {
  const std::string a = temp.Write("music/a b.mid");
  const std::string b = temp.Write("other/日本語.RMI");
  const std::string text = temp.Write("music/notes.txt");
  LaunchWitness launches(record);
  ASSERT_EQ(Run({a, text, b}), 0);
  EXPECT_TRUE(launches.SawLaunch());  // the converter started before the front-end ended
  // The end of the front-end does not prove that the converter has finished writing its record, so
  // wait before reading it.
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  // Five fields come before the converter's command line. From index 5 on stand the program, /x2
  // and the two files, hence 5 + 4.
  ASSERT_EQ(fields.size(), 5u + 4u);
  EXPECT_EQ(fields[3], temp.Path() + "music");  // the working folder
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.end()),
            (std::vector<std::string>{NOTAREX_RECORD_ARGS, "/x2", a, b}));
  EXPECT_EQ(ReadFile(settings), settingsText);
}

TEST_F(BatchRunEndToEndTest, NonMidiFirstArgumentGivesItsFolder) {
  const std::string text = temp.Write("docs/readme.txt");
  const std::string a = temp.Write("music/a.mid");
  ASSERT_EQ(Run({text, a}), 0);
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  ASSERT_EQ(fields.size(), 5u + 3u);
  EXPECT_EQ(fields[3], temp.Path() + "docs");
  EXPECT_EQ(fields[7], a);
}

TEST_F(BatchRunEndToEndTest, RelativeArgumentsAreTakenFromTheCurrentFolder) {
  temp.Write("music/sub/a.mid");
  ASSERT_EQ(Run({"sub/a.mid"}, temp / "music"), 0);
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  ASSERT_EQ(fields.size(), 5u + 3u);
  // Both the folder and the file arrive as absolute paths, resolved against the folder the
  // front-end was started in.
  EXPECT_EQ(fields[3], temp.Path() + "music/sub");
  EXPECT_EQ(fields[7], temp.Path() + "music/sub/a.mid");
}

// No record can be waited for here, so the witness has to tell that no launch took place.
TEST_F(BatchRunEndToEndTest, NothingAcceptedLaunchesNothingAndEndsWithZero) {
  LaunchWitness launches(record);
  const std::string text = temp.Write("docs/readme.txt");
  ASSERT_EQ(Run({text, temp / "docs/song.kar"}), 0);
  EXPECT_FALSE(launches.SawLaunch());
  EXPECT_EQ(ReadFile(settings), settingsText);
}

// Every non-empty word of the command line is an argument, as given: empty words are
// none, and words that look like options are file paths like any other.
struct WordsCase {
  const char* name;
  std::vector<std::string> words;  // "A" and "B" stand for the two MIDI files
  std::string folder;              // the working folder below the temporary folder
  std::vector<std::string> files;  // as the converter gets them, below the temporary folder
};

// A failing row says which case it is.
void PrintTo(const WordsCase& row, std::ostream* os) {
  *os << row.name;
}

// Qt itself knows -session, -style, -reverse and -platform and would take them, some with the word
// after them, out of the arguments. Here they must survive: as a first argument, -style is a path
// in cwd and so makes cwd the working folder. An empty first word is skipped instead, and A gives
// music.
const WordsCase kWordsCases[] = {
    {"EmptyWordIsNoArgument", {"", "A"}, "music", {"music/a.mid"}},
    {"EmptyWordsAroundFiles", {"", "A", "", "B", ""}, "music", {"music/a.mid", "other/b.mid"}},
    {"SessionTakesNoFile", {"A", "-session", "B"}, "music", {"music/a.mid", "other/b.mid"}},
    {"StyleTakesNoFile", {"-style", "A", "B"}, "cwd", {"music/a.mid", "other/b.mid"}},
    {"ReverseIsTheFirstArgument", {"-reverse", "A"}, "cwd", {"music/a.mid"}},
    {"PlatformIsAFileName", {"-platform", "x.mid"}, "cwd", {"cwd/x.mid"}},
};

// The base fixture is already a GoogleTest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CommandLineWordsEndToEndTest : public BatchRunEndToEndTest,
                                     public ::testing::WithParamInterface<WordsCase> {};

TEST_P(CommandLineWordsEndToEndTest, ReachTheArgumentList) {
  const WordsCase& c = GetParam();
  const std::string a = temp.Write("music/a.mid");
  const std::string b = temp.Write("other/b.mid");
  std::filesystem::create_directories(temp / "cwd");
  std::vector<std::string> words;
  // The real paths are known only once the temporary folder exists, so the table's placeholders
  // are replaced here.
  for (const std::string& word : c.words) {
    words.push_back(word == "A" ? a : word == "B" ? b : word);
  }
  ASSERT_EQ(Run(words, temp / "cwd"), 0);
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  // Enough for the accesses below; the comparison of the whole command line checks the exact
  // number of files.
  ASSERT_GE(fields.size(), 7u);
  EXPECT_EQ(fields[3], temp / c.folder);
  std::vector<std::string> expected = {NOTAREX_RECORD_ARGS, "/x2"};
  for (const std::string& file : c.files) {
    expected.push_back(temp / file);
  }
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.end()), expected);
  EXPECT_EQ(ReadFile(settings), settingsText);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineWordsEndToEndTest, ::testing::ValuesIn(kWordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole system: the front-end's batch run with the real converter on real files.
TEST_F(BatchRunEndToEndTest, RealConverterWritesTheMusFilesBesideTheFirstArgument) {
  // Replaces the fixture's settings, which name the recording program. Updating settingsText as
  // well keeps the final comparison valid.
  settingsText =
      "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_CONVERTER) + "\r\nScale=1\r\n\r\n";
  temp.Write("app/notarex-runner.ini", settingsText);
  std::filesystem::create_directories(temp / "music");
  std::filesystem::create_directories(temp / "other");
  const std::string first = temp / "music/104.mid";
  const std::string second = temp / "other/coconut run.MID";
  std::filesystem::copy_file(NOTAREX_SOURCE_DIR "/tests/data/freedink-104.mid", first);
  std::filesystem::copy_file(NOTAREX_SOURCE_DIR "/tests/data/openmsx-coconut_run2.mid", second);
  ASSERT_EQ(Run({first, second}), 0);
  // Both outputs go to the first argument's folder.
  ASSERT_TRUE(WaitForFile(temp / "music/104.mus"));
  ASSERT_TRUE(WaitForFile(temp / "music/coconut run.mus"));
  // Checked after both outputs have appeared, so the absence is not merely a matter of a converter
  // still at work.
  EXPECT_FALSE(std::filesystem::exists(temp / "other/coconut run.mus"));
  const std::string mus = ReadFile(temp / "music/104.mus");
  EXPECT_NE(mus.find("note-names: English"), std::string::npos) << mus.substr(0, 300);
  EXPECT_EQ(ReadFile(settings), settingsText);
}

}  // namespace
}  // namespace notarex::testing
