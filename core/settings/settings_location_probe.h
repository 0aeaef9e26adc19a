#pragma once

#include <string>

#include "core/settings/settings_location.h"

// The system's side of the settings location rule: what the running user may write,
// the environment, and the desktop's folder names.

namespace notarex {

// Gathers the facts for `programPath` and applies ChooseSettingsLocation: whether the
// user may create files in the program's folder (access(2) for writing and searching;
// a probe file on Windows), whether anything bears the settings file's name there, the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config; %APPDATA% on Windows), the
// music folder (XDG_MUSIC_DIR of <config folder>/user-dirs.dirs; the Music known folder),
// else the home folder, and the converter beside the program. Called once at the start,
// by DecideStart: the close writes to the place that the start found.
SettingsLocation LocateSettings(const std::string& programPath);

// Creates the missing folders on the way to the settings file, each readable and
// writable by the user alone. A failure is left to the save, which reports it.
void CreateSettingsFolder(const std::string& settingsPath);

}  // namespace notarex
