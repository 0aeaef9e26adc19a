/*
 * Words the error texts for opening, creating and writing the settings file, and turns the outcome
 * of ReplaceFileContents into a SettingsSaveResult, whose message is empty only on success.
 */
#include "core/settings/settings_file_io.h"

#include <cstring>

#include "core/files/atomic_file_replace.h"

namespace notarex {

std::string OpenErrorMessage(const std::string& path) {
  return "ファイル " + path + " は開けません";
}

std::string CreateErrorMessage(const std::string& path) {
  return "ファイル " + path + " を作成できません";
}

std::string WriteErrorMessage(const std::string& path, int error) {
  return "ファイル " + path + " に書き込めません (" + std::strerror(error) + ")";
}

SettingsSaveResult ReplaceSettingsFile(const std::string& path, std::string_view bytes) {
  const FileReplaceResult replaced = ReplaceFileContents(path, bytes);
  switch (replaced.failure) {
    case FileReplaceResult::Failure::kNone:
      return {true, {}};
    case FileReplaceResult::Failure::kCreate:
      return {false, CreateErrorMessage(path)};
    case FileReplaceResult::Failure::kWrite:
      // The only case with a cause: the number goes through strerror, so it has to be an errno
      // value.
      return {false, WriteErrorMessage(path, replaced.error)};
  }
  return {false, CreateErrorMessage(path)};
}

}  // namespace notarex
