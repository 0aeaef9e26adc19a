/*
 * Decides where the settings live from facts handed in as plain values, without touching the file
 * system or the environment itself. ConfigFolder, UserFolder and MusicFolderFromUserDirs prepare
 * the folder facts, and ChooseSettingsLocation then picks between the program's folder and the
 * per-user folder. An empty string stands for "no such folder" throughout.
 */
#include "core/settings/settings_location.h"

#include "core/text/path_rules.h"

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
  // A comment line beginning with "#" fails here. A longer key such as XDG_MUSIC_DIRS passes, but
  // fails at the "=" test below.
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
    // A home of "/" must add nothing, because the rest brings its own slash: "$HOME/Music" then
    // gives "/Music", not "//Music".
    if (value == "/") {
      value.clear();
    }
    i += kHome.size() - 1;  // the "/" after $HOME is part of the rest
  } else if (i >= line.size() || line[i] != '/') {
    return false;
  }
  // Copying stops at the first unescaped quote, or at the end of the line when there is none. For
  // example, a\"b in the file gives a"b.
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
  // A relative $XDG_CONFIG_HOME is ignored, just like an empty one.
  if (IsAbsolute(xdgConfigHome)) {
    return WithoutTrailingSlashes(std::string(xdgConfigHome));
  }
  if (IsAbsolute(home)) {
    return IncludeTrailingDelimiter(home, kPosixPaths) + ".config";
  }
  return std::string();
}

std::string UserFolder(std::string_view musicFolder, std::string_view home) {
  if (IsAbsolute(musicFolder)) {
    return WithoutTrailingSlashes(std::string(musicFolder));
  }
  if (IsAbsolute(home)) {
    return WithoutTrailingSlashes(std::string(home));
  }
  return std::string();
}

SettingsLocation ChooseSettingsLocation(const SettingsLocationFacts& facts,
                                        const PathSyntax& syntax) {
  const std::string programFolder = ExtractFilePath(facts.programPath, syntax);

  SettingsLocation location;
  // Any one of these keeps the settings beside the program. On this path perUser stays false and
  // defaultConverterPath stays empty, even when converterBeside is set.
  if (facts.mayCreateBeside || facts.settingsNameTaken || facts.configFolder.empty()) {
    location.settingsPath = ChangeFileExt(facts.programPath, ".ini", syntax);
    location.defaultOutputFolder = programFolder;
    return location;
  }
  location.perUser = true;
  location.defaultConverterPath = facts.converterBeside;
  location.settingsPath = IncludeTrailingDelimiter(facts.configFolder, syntax) +
                          std::string(kFolderName) + syntax.delimiter + std::string(kFileName);
  location.defaultOutputFolder =
      facts.userFolder.empty() ? programFolder : IncludeTrailingDelimiter(facts.userFolder, syntax);
  return location;
}

std::string MusicFolderFromUserDirs(std::string_view userDirsText, std::string_view home) {
  std::string folder;
  std::size_t start = 0;
  // A text that ends in a line feed gives one last empty line, which matches nothing; end + 1 then
  // passes the size and ends the loop.
  while (start <= userDirsText.size()) {
    std::size_t end = userDirsText.find('\n', start);
    if (end == std::string_view::npos) {
      end = userDirsText.size();
    }
    std::string lineFolder;
    if (ReadMusicDirLine(userDirsText.substr(start, end - start), home, lineFolder)) {
      // Later matches overwrite earlier ones, so the last valid line wins; a malformed line leaves
      // the earlier value in place.
      folder = lineFolder;
    }
    start = end + 1;
  }
  // Both sides have lost their trailing slashes, so they compare equal however they were written:
  // with home "/home/u/", the value "$HOME/" becomes "/home/u" and counts as no music folder.
  if (folder == WithoutTrailingSlashes(std::string(home))) {
    return std::string();
  }
  return folder;
}

}  // namespace notarex
