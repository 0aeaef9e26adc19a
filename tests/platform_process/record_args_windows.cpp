// A child program for the Windows launch tests. It records how it was started into the
// file named by the environment variable RECORD_ARGS_OUT: its command line as the system
// holds it, its working folder, the count of its words by the program's rule
// (ProgramWords) and those words, then the words after argv[0] as the C runtime split
// them; everything in UTF-8 but the C runtime's words (the ANSI code page), each field
// ended by a NUL byte.

#include <windows.h>

#include <string>
#include <vector>

#include "core/launch/program_words.h"
#include "core/text/wide_text.h"

namespace {

std::wstring Variable(const wchar_t* name) {
  std::vector<wchar_t> value(32768);
  const DWORD length =
      ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  return length == 0 || length >= value.size() ? std::wstring()
                                               : std::wstring(value.data(), length);
}

std::string CurrentFolder() {
  std::vector<wchar_t> folder(32768);
  const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  return notarex::Utf8FromWide(std::wstring_view(folder.data(), length));
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) != FALSE &&
                  written == bytes.size();
  return ::CloseHandle(file) != FALSE && ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::wstring out = Variable(L"RECORD_ARGS_OUT");
  if (out.empty()) {
    return 2;
  }
  std::string record;
  auto add = [&record](const std::string& field) {
    record += field;
    record += '\0';
  };
  add(notarex::Utf8FromWide(::GetCommandLineW()));
  add(CurrentFolder());
  const std::vector<std::string> words =
      notarex::ProgramWords(argc, argv, notarex::EmptyWords::Dropped);
  add(std::to_string(words.size()));
  for (const std::string& word : words) {
    add(word);
  }
  for (int i = 1; i < argc; ++i) {
    add(argv[i]);
  }
  // Written under a temporary name and renamed, so the record appears whole.
  const std::wstring temporary = out + L".part";
  if (!WriteWhole(temporary, record) ||
      !::MoveFileExW(temporary.c_str(), out.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return 4;
  }
  return 0;
}
