/*
 * Checks, row by row, the rules that turn known facts about a program's surroundings into the
 * place of its settings. Each row goes through its suite's one test body, which calls the function
 * under test with plain strings and flags and compares the result with the row's expectation. The
 * rows only name paths and the tests create none of them, so Windows layouts are checked on the
 * same footing as POSIX ones. The suites share no state and need no order. They cover the steps
 * separately: reading the music folder from the text of a user-dirs file, picking the
 * configuration and user folders, and the final choice of location.
 */
#include "core/settings/settings_location.h"

#include <gtest/gtest.h>

#include <string>

namespace notarex {
namespace {

// The rows fill this by position, and so are the nested facts and expected location. Reordering
// fields here or in those two structs can still compile, since neighbours share a type, yet change
// what a row means.
struct LocationCase {
  const char* name;
  SettingsLocationFacts facts;
  SettingsLocation expected;
  // Stays last so that POSIX rows can leave it out. With kWindowsPaths the backslash separates
  // folders, so "C:\nr\notarex-runner.exe" gives the folder "C:\nr\" and the settings name
  // "notarex-runner.ini".
  PathSyntax syntax = kPosixPaths;
};

// A failing row says which case it is.
void PrintTo(const LocationCase& row, std::ostream* os) {
  *os << row.name;
}

class ChooseSettingsLocationTest : public testing::TestWithParam<LocationCase> {};

// The per-user place is expected only when three things hold together: the program's folder is not
// writable, the settings name is not taken there, and a configuration folder is known. For
// "/usr/bin/notarex-runner" with "/cfg", the program name without its extension serves twice,
// giving "/cfg/notarex-runner/notarex-runner.ini". Expected output folders end in a separator
// although the given user folder has none, and an empty user folder falls back to the program's
// own folder.
TEST_P(ChooseSettingsLocationTest, PlacesTheSettingsAndTheirDefaults) {
  EXPECT_EQ(ChooseSettingsLocation(GetParam().facts, GetParam().syntax), GetParam().expected);
}

// Facts: program, may create beside, name taken, configuration folder, user folder,
// converter beside. Expected: settings, output folder, converter, per user. Beside the
// program no converter is a default, so that the first start asks for one; only the
// per-user settings of a program in a folder of the system take the one beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseSettingsLocationTest,
    testing::Values(
        LocationCase{"FolderOfTheUsersOwnKeepsEverythingBesideAndNamesNoConverter",
                     {"/home/u/app/notarex-runner", true, false, "/cfg", "/home/u/Music",
                      "/home/u/app/notarex"},
                     {"/home/u/app/notarex-runner.ini", "/home/u/app/", "", false}},
        LocationCase{
            "FileInALockedFolderNamesNoConverterBesideIt",
            {"/usr/bin/notarex-runner", false, true, "/cfg", "/home/u/Music", "/usr/bin/notarex"},
            {"/usr/bin/notarex-runner.ini", "/usr/bin/", "", false}},
        LocationCase{"FileOfAnyStateInALockedFolderStaysBeside",
                     {"/home/u/app/notarex-runner", false, true, "/cfg", "/home/u", ""},
                     {"/home/u/app/notarex-runner.ini", "/home/u/app/", "", false}},
        LocationCase{"NameTakenInAFolderOfTheUsersOwnStaysBeside",
                     {"/home/u/app/notarex-runner", true, true, "/cfg", "/home/u", ""},
                     {"/home/u/app/notarex-runner.ini", "/home/u/app/", "", false}},
        LocationCase{
            "LockedFolderWithoutTheFileGoesToTheConfigFolder",
            {"/usr/bin/notarex-runner", false, false, "/cfg", "/home/u/Music", "/usr/bin/notarex"},
            {"/cfg/notarex-runner/notarex-runner.ini", "/home/u/Music/", "/usr/bin/notarex", true}},
        LocationCase{"PerUserWithoutConverterBesideHasNoDefaultConverter",
                     {"/usr/bin/notarex-runner", false, false, "/home/u/.config", "/home/u", ""},
                     {"/home/u/.config/notarex-runner/notarex-runner.ini", "/home/u/", "", true}},
        LocationCase{"NoConfigFolderAtAllStaysBesideAndNamesNoConverter",
                     {"/usr/bin/notarex-runner", false, false, "", "/home/u", "/usr/bin/notarex"},
                     {"/usr/bin/notarex-runner.ini", "/usr/bin/", "", false}},
        LocationCase{"PerUserWithoutUserFolderOutputsBesideTheProgram",
                     {"/opt/nr/bin/notarex-runner.bin", false, false, "/cfg", "", ""},
                     {"/cfg/notarex-runner/notarex-runner.ini", "/opt/nr/bin/", "", true}},
        LocationCase{"WindowsFolderOfTheUsersOwnKeepsEverythingBesideAndNamesNoConverter",
                     {"C:\\nr\\notarex-runner.exe", true, false, "C:\\Users\\u\\AppData\\Roaming",
                      "C:\\Users\\u\\Music", "C:\\nr\\notarex.exe"},
                     {"C:\\nr\\notarex-runner.ini", "C:\\nr\\", "", false},
                     kWindowsPaths},
        LocationCase{
            "WindowsFileHeldOpenInProgramFilesStaysBeside",
            {"C:\\Program Files\\nr\\notarex-runner.exe", false, true,
             "C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\Music", ""},
            {"C:\\Program Files\\nr\\notarex-runner.ini", "C:\\Program Files\\nr\\", "", false},
            kWindowsPaths},
        LocationCase{"WindowsProgramFilesGoesToAppData",
                     {"C:\\Program Files\\nr\\notarex-runner.exe", false, false,
                      "C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\Music",
                      "C:\\Program Files\\nr\\notarex.exe"},
                     {"C:\\Users\\u\\AppData\\Roaming\\notarex-runner\\notarex-runner.ini",
                      "C:\\Users\\u\\Music\\", "C:\\Program Files\\nr\\notarex.exe", true},
                     kWindowsPaths}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// One pair of inputs feeds two functions, so `first` plays two roles, and a row pins where their
// results agree and where they differ.
struct FolderCase {
  const char* name;
  std::string first;
  std::string second;
  // Only the fallback to home gains "/.config": an empty first with "/home/u/" gives
  // "/home/u/.config", while "/cfg" as first is taken as it stands.
  std::string configFolder;  // ConfigFolder(first: $XDG_CONFIG_HOME, second: home)
  std::string userFolder;    // UserFolder(first: music folder, second: home)
};

// A failing row says which case it is.
void PrintTo(const FolderCase& row, std::ostream* os) {
  *os << row.name;
}

class UserFoldersTest : public testing::TestWithParam<FolderCase> {};

// A relative path counts as absent, just like an empty one: "cfg" with "/home/u" falls back to
// home, and "cfg" with "home" leaves both results empty. Trailing slashes go from whichever folder
// is chosen, however many there are.
TEST_P(UserFoldersTest, TakeTheFirstAbsoluteFolderWithoutTrailingSlashes) {
  EXPECT_EQ(ConfigFolder(GetParam().first, GetParam().second), GetParam().configFolder);
  EXPECT_EQ(UserFolder(GetParam().first, GetParam().second), GetParam().userFolder);
}

// The row name becomes part of the test name, so it must be unique within the suite and hold only
// letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFoldersTest,
    testing::Values(FolderCase{"FirstWins", "/cfg", "/home/u", "/cfg", "/cfg"},
                    FolderCase{"TrailingSlashesAreDropped", "/srv/音楽//", "/home/u/", "/srv/音楽",
                               "/srv/音楽"},
                    FolderCase{"EmptyFirstFallsBack", "", "/home/u/", "/home/u/.config", "/home/u"},
                    FolderCase{"RelativeFirstIsIgnored", "cfg", "/home/u", "/home/u/.config",
                               "/home/u"},
                    FolderCase{"NothingAbsoluteGivesNothing", "cfg", "home", "", ""},
                    FolderCase{"NothingAtAll", "", "", "", ""}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

struct UserDirsCase {
  const char* name;
  // The content of the file, not its path.
  std::string text;
  std::string home;
  // Empty means that no music folder is named, whether the entry is missing, malformed or the home
  // folder itself.
  std::string expected;
};

// A failing row says which case it is.
void PrintTo(const UserDirsCase& row, std::ostream* os) {
  *os << row.name;
}

class MusicFolderFromUserDirsTest : public testing::TestWithParam<UserDirsCase> {};

// The value must be in double quotes and be absolute once $HOME is replaced. An unknown home
// therefore leaves "$HOME/Music" without a result.
TEST_P(MusicFolderFromUserDirsTest, ReadsXdgMusicDir) {
  EXPECT_EQ(MusicFolderFromUserDirs(GetParam().text, GetParam().home), GetParam().expected);
}

// The file as xdg-user-dirs-update writes it.
const std::string kWrittenByTheDesktop =
    "# This file is written by xdg-user-dirs-update\n"
    "# If you want to change or add directories, just edit the line you're\n"
    "# interested in. All local changes will be retained on the next run.\n"
    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Music\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

// Several rows guard the parser's finer points. In EscapedQuote the file holds a backslash before
// each inner quote, which must neither end the value nor remain in it. With two entries for "/h",
// the later "$HOME/B" wins and gives "/h/B". "$HOME/" shrinks to "/h", equal to home, and so
// yields nothing. The key must match whole, so XDG_MUSIC_DIRS is not taken for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicFolderFromUserDirsTest,
    testing::Values(
        UserDirsCase{"AsTheDesktopWritesIt", kWrittenByTheDesktop, "/home/u", "/home/u/Music"},
        UserDirsCase{"HomeWithTrailingSlash", "XDG_MUSIC_DIR=\"$HOME/音楽/\"", "/home/u/",
                     "/home/u/音楽"},
        UserDirsCase{"AbsoluteValue", "XDG_MUSIC_DIR=\"/srv/music\"\n", "/home/u", "/srv/music"},
        UserDirsCase{"BlanksAroundTheEqualsSign", "  XDG_MUSIC_DIR =\t\"$HOME/M\"\r\n", "/h",
                     "/h/M"},
        UserDirsCase{"EscapedQuote", "XDG_MUSIC_DIR=\"$HOME/My \\\"Tunes\\\"\"", "/h",
                     "/h/My \"Tunes\""},
        UserDirsCase{"TheLastLineCounts", "XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/B\"\n",
                     "/h", "/h/B"},
        UserDirsCase{"HomeItselfMeansNone", "XDG_MUSIC_DIR=\"$HOME/\"\n", "/h", ""},
        UserDirsCase{"RelativeValueIsIgnored", "XDG_MUSIC_DIR=\"Music\"\n", "/h", ""},
        UserDirsCase{"UnquotedValueIsIgnored", "XDG_MUSIC_DIR=$HOME/Music\n", "/h", ""},
        UserDirsCase{"CommentIsIgnored", "#XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/h", ""},
        UserDirsCase{"LongerKeyIsAnotherKey", "XDG_MUSIC_DIRS=\"$HOME/Music\"\n", "/h", ""},
        UserDirsCase{"OtherFoldersOnly", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/h", ""},
        UserDirsCase{"UnknownHome", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "", ""},
        UserDirsCase{"EmptyFile", "", "/h", ""}),
    [](const testing::TestParamInfo<UserDirsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex
