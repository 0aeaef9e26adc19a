/*
 * Collects the facts about the running user from the environment, the password database and the
 * file system, and hands them to ChooseSettingsLocation, which makes the decision. Failed lookups
 * become empty strings or false, so LocateSettings reports no errors of its own.
 * CreateSettingsFolder later prepares the chosen path for writing.
 */
#include "core/settings/settings_location_probe.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/files/file_exists.h"
#include "core/settings/settings.h"
#include "core/text/path_rules.h"

namespace notarex {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// $HOME, or the home folder of the running user when $HOME is unset or empty.
std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) {
    return home;
  }
  // getpwuid_r keeps the entry's strings in this buffer, so pw_dir is copied into home before the
  // buffer goes. If the buffer is too small the call fails and home stays empty.
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

// A file that cannot be opened reads as empty text, so a missing user-dirs.dirs simply names no
// music folder.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the user may create files in `folder` (write and search permission).
bool MayCreateIn(const std::string& folder) {
  // An empty folder means a program path without a folder part, hence the current folder.
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

// Whether anything bears the name `path`: a file in any state, a folder, a link.
bool NameTaken(const std::string& path) {
  // lstat does not follow links, so a link whose target is missing still counts as a taken name.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

SettingsLocation LocateSettings(const std::string& programPath) {
  SettingsLocationFacts facts;
  facts.programPath = programPath;
  const std::string programFolder = ExtractFilePath(programPath);
  facts.mayCreateBeside = MayCreateIn(programFolder);
  facts.settingsNameTaken = NameTaken(SettingsPathFor(programPath));
  const std::string home = HomeFolder();
  facts.configFolder = ConfigFolder(Environment("XDG_CONFIG_HOME"), home);
  // Without this test an empty configuration folder would make the path "/user-dirs.dirs" in the
  // root folder.
  const std::string music =
      facts.configFolder.empty()
          ? std::string()
          : MusicFolderFromUserDirs(ReadText(facts.configFolder + "/user-dirs.dirs"), home);
  facts.userFolder = UserFolder(FolderExists(music) ? music : std::string(), home);
  const std::string converter = programFolder + std::string(kConverterFileName);
  if (FileExists(converter)) {
    facts.converterBeside = converter;
  }
  return ChooseSettingsLocation(facts);
}

void CreateSettingsFolder(const std::string& settingsPath) {
  const std::string folder = ExtractFilePath(settingsPath);
  // Starting at 1 skips the root slash. The folder ends in "/", so the last folder is made too:
  // "/a/b/" gives the steps "/a" and "/a/b", parents first.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    // EEXIST is no failure: another process may have made the folder after the FolderExists test.
    if (!FolderExists(step) && ::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
      return;
    }
  }
}

}  // namespace notarex
