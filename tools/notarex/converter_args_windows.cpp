/*
 * Lists the MIDI files of a folder through the Windows file search, and turns input paths into
 * their form with backslashes.
 */
#include "tools/notarex/converter_args.h"

#include <windows.h>

#include <algorithm>

#include "core/text_rules.h"
#include "core/wide_text.h"

namespace notarex::midi {

std::vector<std::string> ListMidFiles(const std::string& folder) {
  std::vector<std::string> names;
  // An empty folder leaves the pattern bare, which searches the working folder; a backslash in
  // front would search the root of the drive.
  const bool delimited = folder.empty() || folder.back() == '\\' || folder.back() == '/';
  const std::wstring pattern = WideFromUtf8((delimited ? folder : folder + "\\") + "*.mid");
  WIN32_FIND_DATAW entry{};
  // The pattern also matches by short (8.3) names, so each long name is checked again.
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::string name = Utf8FromWide(entry.cFileName);
    // For a name shorter than 4 bytes, size() - 4 would wrap around and substr would throw, so the
    // length is tested first.
    if (name.size() < 4 || AsciiLowerCase(name.substr(name.size() - 4)) != ".mid" ||
        (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string NativeInputPath(const std::string& input) {
  std::string path = input;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace notarex::midi
