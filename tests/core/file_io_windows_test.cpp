// The core's file functions on Windows: wide names, the settings file's ANSI code page,
// and the whole-file replacement with its failures. Run under a Japanese code page (932).

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/files/atomic_file_replace.h"
#include "core/files/file_exists.h"
#include "core/files/temporary_file_names.h"
#include "core/settings/settings.h"
#include "core/settings/settings_location_probe.h"
#include "core/settings/settings_text.h"
#include "core/text/wide_text.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

using testing::TempFolder;

// The names in the folder, in order.
std::vector<std::string> Names(const TempFolder& folder) {
  const std::set<std::string> names = testing::NamesIn(folder.Path());
  return {names.begin(), names.end()};
}

std::string Read(const std::string& path) {
  return testing::ReadFile(path);
}

void Write(const std::string& path, const std::string& bytes) {
  testing::WriteFile(path, bytes);
}

TEST(WindowsCodePageTest, RunsUnderTheJapaneseCodePage) {
  // The code page tests below mean something only here.
  ASSERT_EQ(::GetACP(), 932U);
}

struct NameCase {
  const char* name;
  std::string fileName;
};

// A failing row says which case it is.
void PrintTo(const NameCase& row, std::ostream* os) {
  *os << row.name;
}

class WideNameTest : public ::testing::TestWithParam<NameCase> {};

// Names that the Japanese code page holds and names it does not are written, found and
// replaced under their own name.
TEST_P(WideNameTest, FilesKeepTheirNames) {
  const TempFolder folder;
  const std::string path = folder.Path() + GetParam().fileName;
  ASSERT_FALSE(FileExists(path));
  ASSERT_TRUE(ReplaceFileContents(path, "one").ok());
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FolderExists(path));
  EXPECT_TRUE(FolderExists(folder.Path()));
  ASSERT_TRUE(ReplaceFileContents(path, "two").ok());
  EXPECT_EQ(Read(path), "two");
  EXPECT_EQ(Names(folder), std::vector<std::string>{GetParam().fileName});
}

INSTANTIATE_TEST_SUITE_P(Table, WideNameTest,
                         ::testing::Values(NameCase{"Ascii", "settings.ini"},
                                           NameCase{"Japanese", "設定 表.ini"},
                                           NameCase{"Korean", "음악.ini"},
                                           NameCase{"Emoji", "\xF0\x9F\x8E\xB5.ini"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsReplaceTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  const TempFolder folder;
  const std::string readOnly = folder.Path() + "ro.ini";
  Write(readOnly, "old");
  ASSERT_TRUE(::SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const FileReplaceResult refused = ReplaceFileContents(readOnly, "new");
  EXPECT_EQ(refused.failure, FileReplaceResult::Failure::kCreate);
  EXPECT_EQ(Read(readOnly), "old");

  const std::string folderName = folder.Path() + "sub";
  fs::create_directory(fs::path(WideFromUtf8(folderName)));
  EXPECT_EQ(ReplaceFileContents(folderName, "new").failure, FileReplaceResult::Failure::kCreate);

  EXPECT_EQ(ReplaceFileContents(folder.Path() + "missing\\x.ini", "new").failure,
            FileReplaceResult::Failure::kCreate);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"ro.ini", "sub"}));
}

// A file held open without sharing (a program that has it open) cannot be replaced; the
// failure says so and leaves it whole.
TEST(WindowsReplaceTest, FileInUseIsReportedAndKept) {
  const TempFolder folder;
  const std::string path = folder.Path() + "busy.ini";
  Write(path, "old");
  HANDLE busy = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReplaceFileContents(path, "new").ok());
  ::CloseHandle(busy);
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"busy.ini"});
}

// A temporary file of a process that is gone is removed by the next replacement of the
// same name; one that its writer still holds open stays.
TEST(WindowsReplaceTest, AbandonedTemporaryFilesGoLiveOnesStay) {
  const TempFolder folder;
  const std::string stem = TemporaryNameStem("a.ini");
  // Process ids are multiples of 4 on Windows: 3 never names a process.
  const std::string abandoned = TemporaryFileName(stem, 3, 0);
  const std::string live = TemporaryFileName(stem, 3, 1);
  Write(folder.Path() + abandoned, "left behind");
  Write(folder.Path() + live, "being written");
  HANDLE writer = ::CreateFileW(WideFromUtf8(folder.Path() + live).c_str(), GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ReplaceFileContents(folder.Path() + "a.ini", "new").ok());
  ::CloseHandle(writer);
  std::vector<std::string> names = Names(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{live, "a.ini"}));
}

// The settings file is text in the system's ANSI code page: a file in Shift-JIS reads
// as the program's UTF-8 and writes back byte for byte.
TEST(WindowsSettingsTextTest, ShiftJisFileReadsAndWritesBackUnchanged) {
  const TempFolder folder;
  const std::string path = folder.Path() + "notarex.ini";
  // 音楽 is 89 B9 8A 79 and 表 is 95 5C in Shift-JIS.
  const std::string shiftJisFile =
      "[Software]\r\nVersion=503\r\n\r\n"
      "[Window]\r\nTop=100\r\nLeft=100\r\nHeight=246\r\nWidth=299\r\n\r\n"
      "[Setting]\r\nOutputFolder=C:\\\x89\xb9\x8a\x79\\\r\n"
      "notarexPath=C:\\\x95\x5c\\notarex.exe\r\nStayOnTop=0\r\nAutoClose=1\r\nIconCnv=1\r\n"
      "Scale=0\r\n\r\n";
  Write(path, shiftJisFile);
  const Settings loaded = LoadSettings(path, "C:\\").WithWindowSize(1, 1);
  EXPECT_EQ(loaded.outputFolder, "C:\\音楽\\");
  EXPECT_EQ(loaded.notarexPath, "C:\\表\\notarex.exe");
  ASSERT_TRUE(SaveSettings(path, loaded).written);
  EXPECT_EQ(Read(path), shiftJisFile);
}

// A path the code page cannot hold is stored as its short name, which every reader of
// the file understands, and reads back as its long name; the file stays in Shift-JIS.
TEST(WindowsSettingsTextTest, PathOutsideTheCodePageIsStoredAsItsShortName) {
  const TempFolder folder;
  const std::string path = folder.Path() + "notarex.ini";
  const std::string korean = folder.Path() + "음악\\";
  fs::create_directory(fs::path(WideFromUtf8(korean)));
  Write(path, "[Setting]\r\nnotarexPath=C:\\\x95\x5c\\notarex.exe\r\n");
  Settings settings = LoadSettings(path, "C:\\").WithWindowSize(246, 299);
  settings.outputFolder = korean;
  const SettingsSaveResult saved = SaveSettings(path, settings);
  ASSERT_TRUE(saved.written);
  EXPECT_EQ(saved.message, "");
  const std::string bytes = Read(path);
  EXPECT_NE(bytes.find("notarexPath=C:\\\x95\x5c\\notarex.exe\r\n"), std::string::npos) << bytes;
  const std::size_t line = bytes.find("OutputFolder=");
  ASSERT_NE(line, std::string::npos);
  const std::string stored = bytes.substr(line + 13, bytes.find('\r', line) - line - 13);
  EXPECT_NE(stored.find('~'), std::string::npos) << stored;
  EXPECT_TRUE(std::all_of(stored.begin(), stored.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  })) << stored;
  EXPECT_EQ(LoadSettings(path, "C:\\").WithWindowSize(1, 1), settings);
}

// A path that has no short name (it does not exist) is not stored in a lossy form: its
// key keeps its old line, everything else is saved, and the message says why.
TEST(WindowsSettingsTextTest, PathWithoutAnyStorableFormIsLeftOut) {
  const TempFolder folder;
  const std::string path = folder.Path() + "notarex.ini";
  Write(path, "[Setting]\r\nOutputFolder=C:\\old\\\r\n");
  Settings settings = LoadSettings(path, "C:\\").WithWindowSize(246, 299);
  settings.outputFolder = "C:\\없는 폴더\\";
  settings.scale = 2;
  const SettingsSaveResult saved = SaveSettings(path, settings);
  EXPECT_TRUE(saved.written);
  EXPECT_EQ(saved.message, "ファイル " + path +
                               " に OutputFolder を保存できません "
                               "(システムの文字コードで表せない文字が含まれています)");
  const Settings reloaded = LoadSettings(path, "C:\\").WithWindowSize(1, 1);
  EXPECT_EQ(reloaded.outputFolder, "C:\\old\\");
  EXPECT_EQ(reloaded.scale, 2);
}

// A short name that a user wrote stays as written when its long name fits the code page.
TEST(WindowsSettingsTextTest, HandWrittenShortNameStays) {
  const TempFolder folder;
  const std::string longFolder = folder.Path() + "a long folder name\\";
  fs::create_directory(fs::path(WideFromUtf8(longFolder)));
  std::wstring buffer(MAX_PATH, L'\0');
  const DWORD length =
      ::GetShortPathNameW(WideFromUtf8(longFolder).c_str(), buffer.data(), MAX_PATH);
  ASSERT_GT(length, 0U);
  buffer.resize(length);
  const std::string shortName = Utf8FromWide(buffer);
  ASSERT_NE(shortName, longFolder);
  EXPECT_EQ(PathFromStoredText(shortName), shortName);
}

TEST(WindowsSettingsTextTest, ConversionsHoldOnlyExactTexts) {
  EXPECT_EQ(SystemTextFromProgramText("C:\\表"), "C:\\\x95\x5c"s);
  EXPECT_EQ(ProgramTextFromSystemText("C:\\\x95\x5c"), "C:\\表");
  EXPECT_EQ(SystemTextFromProgramText("음악"), std::nullopt);
  // No best-fit stand-in: "é" has none in code page 932.
  EXPECT_EQ(SystemTextFromProgramText("caf\xC3\xA9"), std::nullopt);
}

// The settings sit beside a program in a folder the user may write.
TEST(WindowsSettingsLocationTest, WritableFolderKeepsTheSettingsBesideTheProgram) {
  const TempFolder folder;
  const SettingsLocation location = LocateSettings(folder.Path() + "notarex-runner.exe");
  EXPECT_EQ(location.settingsPath, folder.Path() + "notarex-runner.ini");
  EXPECT_EQ(location.defaultOutputFolder, folder.Path());
  EXPECT_FALSE(location.perUser);
  EXPECT_EQ(location.defaultConverterPath, "");
  // The probe leaves nothing behind.
  EXPECT_TRUE(Names(folder).empty());
}

// Something bearing the settings file's name keeps the settings beside the program, also
// a file that another program holds open without sharing: its failures are reported
// there, never moved to %APPDATA%.
TEST(WindowsSettingsLocationTest, FileHeldOpenWithoutSharingKeepsTheSettingsBeside) {
  const TempFolder folder;
  const std::string settings = folder.Path() + "notarex-runner.ini";
  Write(settings, "[Setting]\r\n");
  const HANDLE held = ::CreateFileW(WideFromUtf8(settings).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const SettingsLocation location = LocateSettings(folder.Path() + "notarex-runner.exe");
  ::CloseHandle(held);
  EXPECT_EQ(location.settingsPath, settings);
  EXPECT_FALSE(location.perUser);
}

TEST(WindowsSettingsLocationTest, FolderBearingTheNameKeepsTheSettingsBeside) {
  const TempFolder folder;
  const std::string settings = folder.Path() + "notarex-runner.ini";
  ASSERT_TRUE(::CreateDirectoryW(WideFromUtf8(settings).c_str(), nullptr));
  const SettingsLocation location = LocateSettings(folder.Path() + "notarex-runner.exe");
  EXPECT_EQ(location.settingsPath, settings);
  EXPECT_FALSE(location.perUser);
}

// A program unpacked with its converter beside it, in a folder of the user's own, keeps
// its settings beside it, where only the settings file names the converter: the first
// start asks for it.
TEST(WindowsSettingsLocationTest, ConverterBesideTheProgramIsNoDefaultBesideTheSettings) {
  const TempFolder folder;
  Write(folder.Path() + "notarex.exe", "MZ");
  const SettingsLocation location = LocateSettings(folder.Path() + "notarex-runner.exe");
  EXPECT_EQ(location.settingsPath, folder.Path() + "notarex-runner.ini");
  EXPECT_EQ(location.defaultConverterPath, "");
}

}  // namespace
}  // namespace notarex
