/*
 * Decides from facts gathered beforehand where the settings file lives and which defaults follow,
 * without touching the file system. A writable place beside the program wins; otherwise the path
 * is built under the folder that ConfigFolder picks. MusicFolderFromUserDirs is a separate step:
 * it parses the desktop's folder list, and ChooseSettingsLocation takes a music folder as one of
 * its facts.
 */
#include "core/settings_location.h"

#include "core/path_rules.h"
#include "core/settings.h"

namespace notarex {

namespace {

constexpr std::string_view kFolderName = "notarex-runner";
constexpr std::string_view kFileName = "notarex-runner.ini";

bool IsAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

// The folder without its trailing "/" (the root folder keeps its one "/").
std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  return folder;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// True when `line` is a line XDG_MUSIC_DIR="..." with a value that xdg-user-dirs
// accepts; `folder` then receives that value without its trailing "/".
bool ReadMusicDirLine(std::string_view line, std::string_view home, std::string& folder) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  constexpr std::string_view kKey = "XDG_MUSIC_DIR";
  if (line.substr(i, kKey.size()) != kKey) {
    return false;
  }
  i += kKey.size();
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  if (i >= line.size() || line[i] != '=') {
    return false;
  }
  ++i;
  while (i < line.size() && IsBlank(line[i])) {
    ++i;
  }
  if (i >= line.size() || line[i] != '"') {
    return false;
  }
  ++i;
  std::string value;
  constexpr std::string_view kHome = "$HOME/";
  if (line.substr(i, kHome.size()) == kHome) {
    if (home.empty()) {
      return false;
    }
    value = WithoutTrailingSlashes(std::string(home));
    // A home folder of "/" becomes empty, since the rest brings its own slash: "$HOME/Music" then
    // gives "/Music", not "//Music".
    if (value == "/") {
      value.clear();
    }
    i += kHome.size() - 1;  // the "/" after $HOME is part of the rest
  } else if (i >= line.size() || line[i] != '/') {
    return false;
  }
  // The value ends at the first unescaped quote, or at the end of the line when none follows. A
  // backslash as the very last byte has nothing to escape and is kept.
  while (i < line.size() && line[i] != '"') {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
    }
    value += line[i];
    ++i;
  }
  folder = WithoutTrailingSlashes(value);
  return true;
}

}  // namespace

std::string ConfigFolder(std::string_view xdgConfigHome, std::string_view home) {
  if (IsAbsolute(xdgConfigHome)) {
    return WithoutTrailingSlashes(std::string(xdgConfigHome));
  }
  if (IsAbsolute(home)) {
    return IncludeTrailingDelimiter(home) + ".config";
  }
  return std::string();
}

SettingsLocation ChooseSettingsLocation(const SettingsLocationFacts& facts) {
  const std::string programFolder = ExtractFilePath(facts.programPath);
  const std::string configHome = ConfigFolder(facts.xdgConfigHome, facts.home);

  SettingsLocation location;
  // With no configuration folder to fall back on, the path beside the program is used even when it
  // is not writable.
  if (facts.besideWritable || configHome.empty()) {
    location.settingsPath = SettingsPathFor(facts.programPath);
    location.defaultOutputFolder = programFolder;
    return location;
  }
  location.perUser = true;
  location.settingsPath =
      configHome + "/" + std::string(kFolderName) + "/" + std::string(kFileName);
  const std::string& userFolder = facts.musicFolder.empty() ? facts.home : facts.musicFolder;
  // Stripping before adding leaves exactly one slash, so "/home/u//" becomes "/home/u/". A
  // relative or empty folder falls back to the program's own.
  location.defaultOutputFolder = IsAbsolute(userFolder)
                                     ? IncludeTrailingDelimiter(WithoutTrailingSlashes(userFolder))
                                     : programFolder;
  if (facts.converterBesideExists) {
    location.defaultConverterPath = programFolder + std::string(kConverterFileName);
  }
  return location;
}

std::string MusicFolderFromUserDirs(std::string_view userDirsText, std::string_view home) {
  std::string folder;
  std::size_t start = 0;
  // The last line ends at the text's size, so start then moves one past it and the loop stops.
  // Later matches overwrite earlier ones.
  while (start <= userDirsText.size()) {
    std::size_t end = userDirsText.find('\n', start);
    if (end == std::string_view::npos) {
      end = userDirsText.size();
    }
    std::string lineFolder;
    if (ReadMusicDirLine(userDirsText.substr(start, end - start), home, lineFolder)) {
      folder = lineFolder;
    }
    start = end + 1;
  }
  // "$HOME/" with home "/home/u/" is read as "/home/u". Both sides are stripped of trailing
  // slashes, so the comparison still matches.
  if (folder == WithoutTrailingSlashes(std::string(home))) {
    return std::string();
  }
  return folder;
}

}  // namespace notarex
