#include <shlobj.h>
#include <windows.h>

#include "core/files/file_exists.h"
#include "core/settings/settings.h"
#include "core/settings/settings_location_probe.h"
#include "core/text/path_rules.h"
#include "core/text/wide_text.h"

// Windows: the facts of the settings location rule. The per-user place is
// %APPDATA%\notarex-runner\notarex-runner.ini with the user's Music folder, else the
// profile folder, as its output folder.

namespace notarex {

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
    folder = Utf8FromWide(path);
  }
  ::CoTaskMemFree(path);
  return folder;
}

// Whether anything bears the name `path`: a file in any state (also one that another
// program holds open without sharing), a folder.
bool NameTaken(const std::string& path) {
  return ::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether a file may be created in `folder` (with its trailing delimiter): a probe file
// is made and goes away when its handle closes.
bool MayCreateIn(const std::string& folder) {
  const std::string probe =
      folder + ".notarex-runner-probe-" + std::to_string(::GetCurrentProcessId()) + ".tmp";
  HANDLE file = ::CreateFileW(WideFromUtf8(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  ::CloseHandle(file);
  return true;
}

}  // namespace

SettingsLocation LocateSettings(const std::string& programPath) {
  SettingsLocationFacts facts;
  facts.programPath = programPath;
  const std::string programFolder = ExtractFilePath(programPath);
  facts.mayCreateBeside = MayCreateIn(programFolder);
  facts.settingsNameTaken = NameTaken(SettingsPathFor(programPath));
  facts.configFolder = KnownFolder(FOLDERID_RoamingAppData);
  facts.userFolder = KnownFolder(FOLDERID_Music);
  if (!FolderExists(facts.userFolder)) {
    facts.userFolder = KnownFolder(FOLDERID_Profile);
  }
  const std::string converter = programFolder + std::string(kConverterFileName);
  if (FileExists(converter)) {
    facts.converterBeside = converter;
  }
  return ChooseSettingsLocation(facts);
}

void CreateSettingsFolder(const std::string& settingsPath) {
  const std::string folder = ExtractFilePath(settingsPath);
  // Each folder on the way, after the drive ("C:\") or the share ("\\server\share\").
  std::size_t from = 0;
  if (folder.rfind("\\\\", 0) == 0) {
    from = folder.find('\\', folder.find('\\', 2) + 1);
  } else if (folder.size() > 2 && folder[1] == ':') {
    from = 2;
  }
  for (std::size_t slash = folder.find('\\', from + 1); slash != std::string::npos;
       slash = folder.find('\\', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    if (!FolderExists(step) && !::CreateDirectoryW(WideFromUtf8(step).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return;
    }
  }
}

}  // namespace notarex
