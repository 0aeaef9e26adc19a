#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The persisted options and window bounds, and their settings file: beside the program,
// or in the user's configuration folder, as ChooseSettingsLocation decides
// (settings_location.h).

namespace notarex {

struct Settings {
  std::int32_t top = 100;
  std::int32_t left = 100;
  std::int32_t height = 0;   // default: the window's current outer height
  std::int32_t width = 0;    // default: the window's current outer width
  std::string outputFolder;  // default: the program's folder with its trailing delimiter
  std::string notarexPath;
  bool stayOnTop = false;
  bool autoClose = true;
  bool iconCnv = true;
  int scale = 0;  // the position of a note-name item (note_name_items.h): 0 Italian, ...

  bool operator==(const Settings&) const = default;
};

// A settings file that cannot be read at start-up. what() is the message for the
// standard error box, without its final ".": "ファイル <path> は開けません".
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a save did. `message` is empty when every field reached the file; otherwise it is
// the text for the standard error box, without its final ".":
//   "ファイル <path> は開けません", "ファイル <path> を作成できません" or
//   "ファイル <path> に書き込めません (<cause>)" when the file was not written at all, or
//   "ファイル <path> に <fields> を保存できません (改行文字または NUL 文字が含まれています)"
//   when the file was written without the named text fields, which a line end or NUL
//   keeps out of an INI line; "(システムの文字コードで表せない文字が含まれています)" ends it
//   when the code page cannot hold them, and
//   "(改行文字、NUL 文字、またはシステムの文字コードで表せない文字が含まれています)" when
//   both causes are found.
struct SettingsSaveResult {
  bool written = false;  // the file now holds the saved fields
  std::string message;
};

// The settings file of the program file `programPath`: its extension changed to ".ini".
std::string SettingsPathFor(const std::string& programPath);

// The settings as their file holds them, read before there is a window: Height and
// Width, whose defaults are the window's own outer size, stay unset where the file holds
// no readable number for them.
struct StoredSettings {
  Settings settings;  // height and width 0 where unset
  bool hasHeight = false;
  bool hasWidth = false;

  // The settings with the window's outer size in place of an unset Height or Width.
  Settings WithWindowSize(std::int32_t outerHeight, std::int32_t outerWidth) const;

  bool operator==(const StoredSettings&) const = default;
};

// Reads the settings file at `settingsPath` (a missing file gives all defaults), the one
// reader of the file: at the start, before there is a window, so Height and Width wait
// for the window's size (StoredSettings::WithWindowSize). `programFolder` (with its
// trailing delimiter) is the default of OutputFolder. A Scale that is no note-name
// item's position (IsScale) reads as 0. Throws SettingsFileError when an existing file
// cannot be read.
StoredSettings LoadSettings(const std::string& settingsPath, const std::string& programFolder);

// Rereads the file, writes Version and the ten fields and replaces the file as a whole;
// a failure leaves the old file unchanged. The paths are stored in the system's ANSI
// code page (settings_text.h). A text field holding a line end or NUL, or a path that
// the code page cannot hold and that has no short name, is left out: its key keeps the
// line it had in the file (or stays missing), every other field is saved, and the
// message names it.
[[nodiscard]] SettingsSaveResult SaveSettings(const std::string& settingsPath,
                                              const Settings& settings);

}  // namespace notarex
