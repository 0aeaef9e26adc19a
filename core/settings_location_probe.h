#pragma once

#include <string>

#include "core/settings_location.h"

// The system's side of the settings location rule: what the running user may write,
// the environment, and the desktop's folder names.

namespace notarex {

// Gathers the facts for `programPath` (access(2) for writing on the settings file beside
// it and on its folder, either of which will do; $XDG_CONFIG_HOME; $HOME, else the user's
// home folder from the password database; XDG_MUSIC_DIR from
// <config home>/user-dirs.dirs when that folder exists; the converter beside the
// program) and applies ChooseSettingsLocation. Worked out anew at every call.
SettingsLocation LocateSettings(const std::string& programPath);

// Creates the missing folders on the way to the settings file, each readable and
// writable by the user alone. A failure is left to the save, which reports it.
void CreateSettingsFolder(const std::string& settingsPath);

}  // namespace notarex
