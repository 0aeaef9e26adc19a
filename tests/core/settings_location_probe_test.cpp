// The settings location as the running user finds it: what the user may write beside the
// program, the environment and the desktop's folder names. Root may write everywhere,
// so under root each scene runs in a child process that has become the user nobody.

#include "core/settings/settings_location_probe.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace notarex::testing {
namespace {

// Runs `body` as the user nobody when this process is root; the text it produced.
std::string RunUnprivileged(const std::function<std::string()>& body) {
  return RunAsUnprivilegedChild(body).value_or("could not become the user nobody");
}

std::string Describe(const SettingsLocation& location) {
  return "settings=" + location.settingsPath + "\noutput=" + location.defaultOutputFolder +
         "\nconverter=" + location.defaultConverterPath +
         "\nperUser=" + (location.perUser ? "1" : "0");
}

struct ProbeCase {
  const char* name;
  bool folderWritable;     // the program's folder may be written by the user
  int settingsFileMode;    // the settings file beside the program; 0 for none, -1 a folder
  bool converterBeside;    // the file "notarex" beside the program (the default converter
                           // only of the per-user place)
  bool ownConfigHome;      // $XDG_CONFIG_HOME names <temp>/cfg (else unset)
  const char* userDirs;    // user-dirs.dirs in the configuration folder; null for none
  bool musicFolderExists;  // <temp>/home/Music exists
  // Expected, with "@" standing for the temporary folder (with its trailing "/").
  const char* settings;
  const char* output;
  const char* converter;
  bool perUser;
};

// A failing row says which case it is.
void PrintTo(const ProbeCase& row, std::ostream* os) {
  *os << row.name;
}

std::string Expand(const std::string& text, const std::string& temp) {
  std::string result;
  for (const char c : text) {
    result += c == '@' ? temp : std::string(1, c);
  }
  return result;
}

class SettingsLocationProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(SettingsLocationProbeTest, FindsWhereTheUserMayWrite) {
  const ProbeCase& c = GetParam();
  TempFolder temp;
  ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
  const std::string program = temp.Write("app/notarex-runner", "program");
  if (c.converterBeside) {
    temp.Write("app/notarex", "converter");
  }
  if (c.settingsFileMode < 0) {
    std::filesystem::create_directories(temp / "app/notarex-runner.ini");
  } else if (c.settingsFileMode != 0) {
    const std::string settings = temp.Write("app/notarex-runner.ini", "[Setting]\r\n");
    ASSERT_EQ(::chmod(settings.c_str(), static_cast<mode_t>(c.settingsFileMode)), 0);
  }
  const std::string app = temp / "app";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(app.c_str(), c.folderWritable ? kNobody : 0, 0), 0);
  } else {
    ASSERT_EQ(::chmod(app.c_str(), c.folderWritable ? 0755 : 0555), 0);
  }
  std::filesystem::create_directories(temp / "home");
  if (c.musicFolderExists) {
    std::filesystem::create_directories(temp / "home/Music");
  }
  if (c.userDirs != nullptr) {
    temp.Write(c.ownConfigHome ? "cfg/user-dirs.dirs" : "home/.config/user-dirs.dirs", c.userDirs);
  }

  const std::string home = temp / "home";
  const std::string configHome = c.ownConfigHome ? temp / "cfg" : std::string();
  const std::string found = RunUnprivileged([&] {
    ::setenv("HOME", home.c_str(), 1);
    if (configHome.empty()) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    return Describe(LocateSettings(program));
  });
  ::chmod(app.c_str(), 0755);

  SettingsLocation expected;
  expected.settingsPath = Expand(c.settings, temp.Path());
  expected.defaultOutputFolder = Expand(c.output, temp.Path());
  expected.defaultConverterPath = Expand(c.converter, temp.Path());
  expected.perUser = c.perUser;
  EXPECT_EQ(found, Describe(expected));
}

const char* const kMusicInHome = "XDG_MUSIC_DIR=\"$HOME/Music\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocationProbeTest,
    ::testing::Values(
        ProbeCase{"WritableFolderKeepsTheSettingsBeside", true, 0, true, false, kMusicInHome, true,
                  "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"ReadOnlyFileInWritableFolderStaysBeside", true, 0444, true, false, nullptr,
                  false, "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"WritableFileInReadOnlyFolderStaysBeside", false, 0666, true, false, nullptr,
                  false, "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"ReadOnlyFileInReadOnlyFolderStaysBeside", false, 0444, false, false,
                  kMusicInHome, true, "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"UnreadableFileInReadOnlyFolderStaysBeside", false, 0200, true, false, nullptr,
                  true, "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"FolderBearingTheNameInReadOnlyFolderStaysBeside", false, -1, false, false,
                  kMusicInHome, true, "@app/notarex-runner.ini", "@app/", "", false},
        ProbeCase{"ReadOnlyFolderMovesToTheConfigFolderAndMusic", false, 0, true, false,
                  kMusicInHome, true, "@home/.config/notarex-runner/notarex-runner.ini",
                  "@home/Music/", "@app/notarex", true},
        ProbeCase{"MissingMusicFolderGivesHome", false, 0, true, false, kMusicInHome, false,
                  "@home/.config/notarex-runner/notarex-runner.ini", "@home/", "@app/notarex",
                  true},
        ProbeCase{"OwnConfigHomeHoldsSettingsAndFolderNames", false, 0, false, true, kMusicInHome,
                  true, "@cfg/notarex-runner/notarex-runner.ini", "@home/Music/", "", true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(CreateSettingsFolderTest, CreatesTheMissingFoldersForTheUserAlone) {
  TempFolder temp;
  const std::string settings = temp / "home/.config/notarex-runner/notarex-runner.ini";
  CreateSettingsFolder(settings);
  for (const char* folder : {"home", "home/.config", "home/.config/notarex-runner"}) {
    struct stat info {};
    ASSERT_EQ(::stat((temp / folder).c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_FALSE(std::filesystem::exists(settings));
  // Existing folders are left as they are.
  ASSERT_EQ(::chmod((temp / "home").c_str(), 0755), 0);
  CreateSettingsFolder(settings);
  struct stat info {};
  ASSERT_EQ(::stat((temp / "home").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

}  // namespace
}  // namespace notarex::testing
