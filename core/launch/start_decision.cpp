#include "core/launch/start_decision.h"

#include "core/settings/settings_location_probe.h"

namespace notarex {

StartSettings ReadStartSettings(const SettingsLocation& location) {
  StartSettings start{.location = location, .stored = {}, .readError = std::nullopt};
  try {
    start.stored = LoadSettings(location.settingsPath, location.defaultOutputFolder);
  } catch (const SettingsFileError& error) {
    start.readError = error.what();
    start.stored = StoredSettings{};
    start.stored.settings.outputFolder = location.defaultOutputFolder;
  }
  // Settings that name no converter take the default of their place: empty beside the
  // program, so that the first start asks for it; the converter installed beside the
  // program in the per-user place, where it has one (LocateSettings).
  Settings& settings = start.stored.settings;
  if (settings.notarexPath.empty()) {
    settings.notarexPath = location.defaultConverterPath;
  }
  return start;
}

StartDecision DecideStart(const SettingsLocation& location,
                          const std::vector<std::string>& arguments) {
  StartDecision decision;
  decision.settings = ReadStartSettings(location);
  const bool batchRun = !arguments.empty() && decision.settings.stored.settings.iconCnv;
  decision.kind = batchRun ? StartKind::BatchRun : StartKind::Window;
  return decision;
}

StartDecision DecideStart(const std::string& programPath,
                          const std::vector<std::string>& arguments) {
  return DecideStart(LocateSettings(programPath), arguments);
}

}  // namespace notarex
