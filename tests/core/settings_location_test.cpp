#include "core/settings_location.h"

#include <gtest/gtest.h>

#include <string>

namespace notarex {
namespace {

struct LocationCase {
  const char* name;
  SettingsLocationFacts facts;
  SettingsLocation expected;
};

class ChooseSettingsLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ChooseSettingsLocationTest, PlacesTheSettingsAndTheirDefaults) {
  EXPECT_EQ(ChooseSettingsLocation(GetParam().facts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseSettingsLocationTest,
    testing::Values(
        LocationCase{"WritableBesideKeepsEverythingBesideTheProgram",
                     {"/home/u/app/notarex-runner", true, "/cfg", "/home/u", "/home/u/Music", true},
                     {"/home/u/app/notarex-runner.ini", "/home/u/app/", "", false}},
        LocationCase{
            "SystemFolderUsesConfigHomeMusicAndConverterBeside",
            {"/usr/bin/notarex-runner", false, "/cfg", "/home/u", "/home/u/Music", true},
            {"/cfg/notarex-runner/notarex-runner.ini", "/home/u/Music/", "/usr/bin/notarex", true}},
        LocationCase{"WithoutConfigHomeTheHomeFoldersConfigIsUsed",
                     {"/usr/bin/notarex-runner", false, "", "/home/u/", "", false},
                     {"/home/u/.config/notarex-runner/notarex-runner.ini", "/home/u/", "", true}},
        LocationCase{"RelativeConfigHomeIsIgnored",
                     {"/usr/bin/notarex-runner", false, "cfg", "/home/u", "", true},
                     {"/home/u/.config/notarex-runner/notarex-runner.ini", "/home/u/",
                      "/usr/bin/notarex", true}},
        LocationCase{"TrailingSlashesOfTheFoldersAreDropped",
                     {"/usr/bin/notarex-runner", false, "/cfg//", "/home/u", "/srv/音楽/", false},
                     {"/cfg/notarex-runner/notarex-runner.ini", "/srv/音楽/", "", true}},
        LocationCase{"NoConfigFolderAtAllStaysBeside",
                     {"/usr/bin/notarex-runner", false, "", "", "", true},
                     {"/usr/bin/notarex-runner.ini", "/usr/bin/", "", false}},
        LocationCase{"ConfigHomeWithoutHomeOutputsBesideTheProgram",
                     {"/opt/nr/bin/notarex-runner.bin", false, "/cfg", "", "", false},
                     {"/cfg/notarex-runner/notarex-runner.ini", "/opt/nr/bin/", "", true}}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

struct UserDirsCase {
  const char* name;
  std::string text;
  std::string home;
  std::string expected;
};

class MusicFolderFromUserDirsTest : public testing::TestWithParam<UserDirsCase> {};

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
