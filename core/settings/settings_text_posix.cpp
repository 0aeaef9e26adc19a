#include "core/settings/settings_text.h"

// The system's code page is the program's own byte encoding: texts pass unchanged, and
// every path is held as it is.

namespace notarex {

CodePage SettingsFileCodePage() {
  return CodePage::Utf8;
}

std::string ProgramTextFromSystemText(std::string_view systemText) {
  return std::string(systemText);
}

std::optional<std::string> SystemTextFromProgramText(std::string_view programText) {
  return std::string(programText);
}

std::optional<std::string> StoredPathText(std::string_view programPath) {
  return std::string(programPath);
}

std::string PathFromStoredText(std::string_view storedText) {
  return std::string(storedText);
}

}  // namespace notarex
