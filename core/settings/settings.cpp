/*
 * Loads the options and window bounds from the settings file and saves them back, with an IniStore
 * between bytes and fields in both directions. LoadSettings fills in defaults and notes whether a
 * window size was stored, which WithWindowSize needs later. SaveSettings lays the fields over the
 * file's present content and hands the whole text to ReplaceSettingsFile. A failed load throws,
 * while a failed or partial save is told through the returned result.
 */
#include "core/settings/settings.h"

#include <optional>
#include <vector>

#include "core/settings/ini_number.h"
#include "core/settings/ini_store.h"
#include "core/settings/note_name_items.h"
#include "core/settings/settings_file_io.h"
#include "core/settings/settings_text.h"
#include "core/text/path_rules.h"

namespace notarex {

namespace {

constexpr std::string_view kSoftware = "Software";
constexpr std::string_view kWindow = "Window";
constexpr std::string_view kSetting = "Setting";
constexpr std::int32_t kVersion = 503;

// A text that holds a line end or a NUL would come back from the file cut short, and the
// rest would be read as lines of their own (another key, even another section).
bool StorableText(std::string_view value) {
  // The length 3 is spelled out because a view built from the bare literal would end at the NUL
  // and leave that character out of the search.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string SettingsPathFor(const std::string& programPath) {
  return ChangeFileExt(programPath, ".ini", kNativePaths);
}

Settings StoredSettings::WithWindowSize(std::int32_t outerHeight, std::int32_t outerWidth) const {
  Settings sized = settings;
  // Each dimension is settled by itself: a file with Height=400 and no Width, given 600 and 800,
  // yields height 400 and width 800.
  sized.height = hasHeight ? settings.height : outerHeight;
  sized.width = hasWidth ? settings.width : outerWidth;
  return sized;
}

StoredSettings LoadSettings(const std::string& settingsPath, const std::string& programFolder) {
  const std::optional<std::string> bytes = ReadSettingsFileBytes(settingsPath);
  if (!bytes) {
    throw SettingsFileError(OpenErrorMessage(settingsPath));
  }
  const IniStore store = IniStore::FromBytes(*bytes, SettingsFileCodePage());
  const auto readPath = [&](std::string_view key, std::string_view defaultValue) {
    const std::optional<std::string_view> value = store.FindValue(kSetting, key);
    // The default stands in only for a missing key; "OutputFolder=" counts as stored and its empty
    // text goes through PathFromStoredText.
    return value ? PathFromStoredText(*value) : std::string(defaultValue);
  };
  // A number that the file holds, read as ReadInteger reads it; nothing when it holds none.
  const auto readNumber = [&](std::string_view section, std::string_view key) {
    const std::optional<std::string_view> value = store.FindValue(section, key);
    return value ? ReadIniInteger(*value) : std::nullopt;
  };
  StoredSettings stored;
  Settings& settings = stored.settings;
  settings.top = store.ReadInteger(kWindow, "Top", 100);
  settings.left = store.ReadInteger(kWindow, "Left", 100);
  // ReadInteger would hide whether its default was used. Here "Height=0" sets hasHeight, while a
  // missing key or "Height=abc" leaves it false.
  const std::optional<std::int32_t> height = readNumber(kWindow, "Height");
  const std::optional<std::int32_t> width = readNumber(kWindow, "Width");
  stored.hasHeight = height.has_value();
  stored.hasWidth = width.has_value();
  settings.height = height.value_or(0);
  settings.width = width.value_or(0);
  settings.outputFolder = readPath("OutputFolder", programFolder);
  settings.notarexPath = readPath("notarexPath", "");
  settings.stayOnTop = store.ReadBool(kSetting, "StayOnTop", false);
  settings.autoClose = store.ReadBool(kSetting, "AutoClose", true);
  settings.iconCnv = store.ReadBool(kSetting, "IconCnv", true);
  const std::int32_t scale = store.ReadInteger(kSetting, "Scale", 0);
  // A hand-edited Scale outside the note-name items falls back to the default.
  settings.scale = IsScale(scale) ? scale : 0;
  return stored;
}

SettingsSaveResult SaveSettings(const std::string& settingsPath, const Settings& settings) {
  // The present file is the base of the new one, so sections and keys not written below are
  // carried over, as are edits made since the load. Stopping when it cannot be read keeps that
  // content from being replaced by these fields alone.
  const std::optional<std::string> bytes = ReadSettingsFileBytes(settingsPath);
  if (!bytes) {
    return {false, OpenErrorMessage(settingsPath)};
  }
  IniStore store = IniStore::FromBytes(*bytes, SettingsFileCodePage());
  std::vector<std::string_view> leftOut;
  bool lineBreakLeftOut = false;
  bool codePageLeftOut = false;
  const auto writePath = [&](std::string_view key, const std::string& value) {
    // This test comes first, so a value that fails both checks is counted under line breaks only.
    if (!StorableText(value)) {
      leftOut.push_back(key);
      lineBreakLeftOut = true;
    } else if (const std::optional<std::string> stored = StoredPathText(value)) {
      store.WriteString(kSetting, key, *stored);
    } else {
      leftOut.push_back(key);
      codePageLeftOut = true;
    }
  };
  store.WriteInteger(kSoftware, "Version", kVersion);
  store.WriteInteger(kWindow, "Top", settings.top);
  store.WriteInteger(kWindow, "Left", settings.left);
  // Height and Width are written even when 0, and the next load would then take that 0 as a stored
  // size. Settings from a file without them need WithWindowSize first.
  store.WriteInteger(kWindow, "Height", settings.height);
  store.WriteInteger(kWindow, "Width", settings.width);
  writePath("OutputFolder", settings.outputFolder);
  writePath("notarexPath", settings.notarexPath);
  store.WriteBool(kSetting, "StayOnTop", settings.stayOnTop);
  store.WriteBool(kSetting, "AutoClose", settings.autoClose);
  store.WriteBool(kSetting, "IconCnv", settings.iconCnv);
  // Not checked against the note-name items here; LoadSettings resets a position outside them.
  store.WriteInteger(kSetting, "Scale", settings.scale);
  SettingsSaveResult result = ReplaceSettingsFile(settingsPath, store.ToBytes());
  // When nothing was written, the message from ReplaceSettingsFile stands, since naming single
  // fields would suggest that the others were saved.
  if (result.written && !leftOut.empty()) {
    std::string fields;
    for (const std::string_view key : leftOut) {
      // With both paths refused this gives "OutputFolder と notarexPath"; a single one stands
      // without the joining word.
      fields += (fields.empty() ? "" : " と ") + std::string(key);
    }
    // A non-empty leftOut means at least one flag is set, so a missing code page flag leaves line
    // breaks as the sole cause. Both flags are set only when the two paths were refused for
    // different causes.
    const char* reason =
        !codePageLeftOut ? "改行文字または NUL 文字が含まれています"
        : !lineBreakLeftOut
            ? "システムの文字コードで表せない文字が含まれています"
            : "改行文字、NUL 文字、またはシステムの文字コードで表せない文字が含まれています";
    result.message =
        "ファイル " + settingsPath + " に " + fields + " を保存できません (" + reason + ")";
  }
  return result;
}

}  // namespace notarex
