#include <shlobj.h>
#include <windows.h>

#include "core/file_exists.h"
#include "core/path_rules.h"
#include "core/settings.h"
#include "core/settings_location_probe.h"
#include "core/wide_text.h"

// Windows: the settings file sits beside the program where the user may write there;
// otherwise (an install into "Program Files") it is
// %APPDATA%\notarex-runner\notarex-runner.ini and the default output folder is the
// user's Music folder, else the profile folder. In both places a notarex.exe beside the
// program is the default converter: the program is unpacked together with it.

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

// Whether the existing file may be opened for writing.
bool MayWriteFile(const std::string& path) {
  HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  ::CloseHandle(file);
  return true;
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
  const std::string programFolder = ExtractFilePath(programPath);
  const std::string besidePath = SettingsPathFor(programPath);
  SettingsLocation location;
  location.settingsPath = besidePath;
  location.defaultOutputFolder = programFolder;
  if (FileExists(programFolder + std::string(kConverterFileName))) {
    location.defaultConverterPath = programFolder + std::string(kConverterFileName);
  }
  if (MayWriteFile(besidePath) || (!FileExists(besidePath) && MayCreateIn(programFolder))) {
    return location;
  }
  const std::string appData = KnownFolder(FOLDERID_RoamingAppData);
  if (appData.empty()) {
    return location;
  }
  location.perUser = true;
  location.settingsPath = IncludeTrailingDelimiter(appData) + "notarex-runner\\notarex-runner.ini";
  std::string userFolder = KnownFolder(FOLDERID_Music);
  if (!FolderExists(userFolder)) {
    userFolder = KnownFolder(FOLDERID_Profile);
  }
  if (!userFolder.empty()) {
    location.defaultOutputFolder = IncludeTrailingDelimiter(userFolder);
  }
  return location;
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
