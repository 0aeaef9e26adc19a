#pragma once

#include <string>
#include <string_view>

// Where the settings file lives, and the defaults that follow from that place.
//
// The settings file sits beside the program (its path with the extension ".ini")
// wherever the user may write it there or create it there: a copy in a folder of the
// user's own, an install into ~/.local. Where the user may do neither (an install into
// /usr/bin by the system's package manager), the settings live in the user's own
// configuration folder, $XDG_CONFIG_HOME/notarex-runner/notarex-runner.ini (by default
// ~/.config/notarex-runner/notarex-runner.ini). In that per-user place the default
// output folder is the user's music folder as the desktop names it, else the home
// folder, and a converter "notarex" beside the program is the default converter.

namespace notarex {

// What the rule is told about the program and its user.
struct SettingsLocationFacts {
  std::string programPath;      // full path of the running program file
  bool besideWritable = false;  // the settings file beside the program may be written or created
  std::string xdgConfigHome;    // $XDG_CONFIG_HOME; empty when unset
  std::string home;             // the user's home folder; empty when unknown
  std::string musicFolder;      // an existing music folder the desktop names; empty for none
  bool converterBesideExists = false;  // the file "notarex" exists beside the program
};

struct SettingsLocation {
  std::string settingsPath;
  // OutputFolder when the file does not hold it, with its trailing "/".
  std::string defaultOutputFolder;
  // notarexPath when the file holds none; empty for none.
  std::string defaultConverterPath;
  bool perUser = false;  // true: the settings live in the user's configuration folder

  bool operator==(const SettingsLocation&) const = default;
};

// The name of the converter program that may sit beside the front-end.
#ifdef _WIN32
inline constexpr std::string_view kConverterFileName = "notarex.exe";
#else
inline constexpr std::string_view kConverterFileName = "notarex";
#endif

// Applies the rule. Without a usable configuration folder (neither an absolute
// $XDG_CONFIG_HOME nor an absolute home folder) the settings stay beside the program.
SettingsLocation ChooseSettingsLocation(const SettingsLocationFacts& facts);

// The user's configuration folder without a trailing "/": $XDG_CONFIG_HOME when it is
// absolute, else the home folder's ".config" when the home folder is absolute, else
// an empty text.
std::string ConfigFolder(std::string_view xdgConfigHome, std::string_view home);

// The music folder named by the text of xdg-user-dirs' file user-dirs.dirs, read as
// xdg-user-dirs reads it: the last line XDG_MUSIC_DIR="..." (blanks allowed around
// "=") whose value begins with "$HOME/" (resolved against `home`) or with "/"; a "\"
// takes the next byte literally; lines beginning with "#" are comments. A value that
// is the home folder itself means that the desktop names no music folder. Returns the
// folder without a trailing "/", or an empty text when the file names none.
std::string MusicFolderFromUserDirs(std::string_view userDirsText, std::string_view home);

}  // namespace notarex
