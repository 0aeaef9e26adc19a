#pragma once

#include <string>
#include <string_view>

#include "core/text/path_rules.h"

// Where the settings file lives, and the defaults that follow from that place.
//
// The settings file sits beside the program (its path with the extension ".ini") when
// the user may create files in the program's folder (a copy in a folder of the user's
// own, the build folder, an install into ~/.local), or when something already bears the
// settings file's name there: a file in any state (readable or not, writable or not) or
// a folder. Reading and writing it there then report their failures in the error box.
// Only a program in a folder where the user may create nothing and that holds no such
// file (an install into /usr/bin by the system's package manager, "Program Files") keeps
// its settings in the user's own configuration folder:
// $XDG_CONFIG_HOME/notarex-runner/notarex-runner.ini (by default
// ~/.config/notarex-runner/notarex-runner.ini), %APPDATA%\notarex-runner\notarex-runner.ini
// on Windows. In that per-user place the default output folder is the user's music
// folder, else the home folder, and a converter beside the program is the default
// converter: the user could not make a settings file that names it. Beside the program
// the settings file alone names the converter (empty by default), so that the first
// start asks for it; an installer that wants its program to convert at once writes the
// settings file beside it.
//
// The place is decided once, at the start; the close writes where the start read.

namespace notarex {

// What the rule is told about the program and its user.
struct SettingsLocationFacts {
  std::string programPath;         // full path of the running program file
  bool mayCreateBeside = false;    // the user may create files in the program's folder
  bool settingsNameTaken = false;  // something bears the settings file's name beside it
  // The user's configuration folder, absolute, without a trailing delimiter; empty for none.
  std::string configFolder;
  // The per-user place's output folder (the music folder, else the home folder),
  // absolute; empty for none.
  std::string userFolder;
  // The converter beside the program when it exists there; empty for none.
  std::string converterBeside;
};

struct SettingsLocation {
  std::string settingsPath;
  // OutputFolder when the file does not hold it, with its trailing delimiter.
  std::string defaultOutputFolder;
  // notarexPath when the file names none: the converter beside the program in the
  // per-user place, else empty.
  std::string defaultConverterPath;
  bool perUser = false;  // true: the settings live in the user's configuration folder

  bool operator==(const SettingsLocation&) const = default;
};

// The name of the converter program that may sit beside the front-end.
// The extension the converter-path dialog adds to a name typed without one: "exe" on
// Windows; none elsewhere, where the program's name has no extension.
#ifdef _WIN32
inline constexpr std::string_view kConverterFileName = "notarex.exe";
inline constexpr std::string_view kConverterDefaultExt = "exe";
#else
inline constexpr std::string_view kConverterFileName = "notarex";
inline constexpr std::string_view kConverterDefaultExt = "";
#endif

// Applies the rule to paths of `syntax`. Without a configuration folder the settings
// stay beside the program.
SettingsLocation ChooseSettingsLocation(const SettingsLocationFacts& facts,
                                        const PathSyntax& syntax = kNativePaths);

// The user's configuration folder without a trailing "/": $XDG_CONFIG_HOME when it is
// absolute, else the home folder's ".config" when the home folder is absolute, else
// an empty text.
std::string ConfigFolder(std::string_view xdgConfigHome, std::string_view home);

// The per-user output folder without its trailing "/": the music folder when there is
// one, else the home folder when it is absolute, else an empty text.
std::string UserFolder(std::string_view musicFolder, std::string_view home);

// The music folder named by the text of xdg-user-dirs' file user-dirs.dirs, read as
// xdg-user-dirs reads it: the last line XDG_MUSIC_DIR="..." (blanks allowed around
// "=") whose value begins with "$HOME/" (resolved against `home`) or with "/"; a "\"
// takes the next byte literally; lines beginning with "#" are comments. A value that
// is the home folder itself means that the desktop names no music folder. Returns the
// folder without a trailing "/", or an empty text when the file names none.
std::string MusicFolderFromUserDirs(std::string_view userDirsText, std::string_view home);

}  // namespace notarex
