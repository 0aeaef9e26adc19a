#include "tools/notarex/program/converter_args.h"

#include <windows.h>

#include <algorithm>

#include "core/text/path_rules.h"
#include "core/text/text_rules.h"
#include "core/text/wide_text.h"

namespace notarex::program {

namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  return a == b || ::CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// The length of the character at the start of `text`: 2 for a surrogate pair, else 1.
std::size_t CharacterLength(std::wstring_view text) {
  return text.size() >= 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 &&
                 text[1] <= 0xDFFF
             ? 2
             : 1;
}

// Whether `name` matches `pattern`: "*" any run of characters, "?" one character, any
// other character itself in either letter case.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::wstring_view::npos;  // the last "*" seen
  std::size_t resumeAt = 0;                      // where the name goes on after it
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && pattern[p] == L'?') {
      ++p;
      n += CharacterLength(name.substr(n));
    } else if (p < pattern.size() && SameLetter(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::wstring_view::npos) {
      p = starAt + 1;
      resumeAt += CharacterLength(name.substr(resumeAt));
      n = resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> ListMidFiles(const std::string& folder) {
  std::vector<std::string> names;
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

std::vector<std::string> ExpandInput(const std::string& input) {
  std::string path = input;
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::string name = ExtractFileName(path);
  if (name.find_first_of("*?") == std::string::npos) {
    return {path};
  }
  const std::string folder = ExtractFilePath(path);
  const std::wstring pattern = WideFromUtf8(name);
  std::vector<std::string> files;
  WIN32_FIND_DATAW entry{};
  // The system's own matching also takes short (8.3) names and reads "*.*" and "?" in
  // its own way, so the folder is listed whole and each long name matched here.
  const HANDLE search = ::FindFirstFileExW(WideFromUtf8(folder + "*").c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
          Matches(pattern, entry.cFileName)) {
        files.push_back(folder + Utf8FromWide(entry.cFileName));
      }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  if (files.empty()) {
    return {path};
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace notarex::program
