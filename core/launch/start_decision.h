#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "core/settings/settings_location.h"

// The start's one decision: where the settings live, what their file holds, and whether
// this start is a batch run (files dropped on the program's icon) or opens the window.
// The settings file is read here and nowhere else at the start; the batch run and the
// window each take the result.

namespace notarex {

// The settings as the start found them.
struct StartSettings {
  // Their place; the window's close writes there.
  SettingsLocation location;
  // What the file holds, the place's defaults filled in: its OutputFolder, and its
  // converter where the file names none. All defaults when the file could not be read.
  StoredSettings stored;
  // Why the file could not be read ("ファイル <path> は開けません"), for the error box of
  // whichever start follows.
  std::optional<std::string> readError;

  bool operator==(const StartSettings&) const = default;
};

enum class StartKind {
  Window,    // the main window, with the arguments' MIDI files in its list
  BatchRun,  // the arguments converted at once, without a window
};

struct StartDecision {
  StartKind kind = StartKind::Window;
  StartSettings settings;
};

// Reads the settings file of `location` (LoadSettings) with the place's defaults.
StartSettings ReadStartSettings(const SettingsLocation& location);

// Decides the start from the settings of `location` and the command-line arguments: a
// batch run when arguments are given and IconCnv is on (as it is by default, also for a
// file that cannot be read), else the window.
StartDecision DecideStart(const SettingsLocation& location,
                          const std::vector<std::string>& arguments);

// DecideStart for the running program at `programPath`, whose settings' place
// LocateSettings finds.
StartDecision DecideStart(const std::string& programPath,
                          const std::vector<std::string>& arguments);

}  // namespace notarex
