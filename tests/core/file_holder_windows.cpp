// A second program that holds a file open, as a virus scanner or the search indexer
// does, for the replacement tests:
//   file_holder <file> <sharing> <release> <ready file> <report file>
// <sharing>: none, read, read-write or read-write-delete (what it lets others do).
// <release>: a number of milliseconds, or the name of a file whose appearance releases
// it (it gives up after a minute). Opens <file> for reading with that sharing, creates
// <ready file>, waits, then reads <file> through its handle from the start into
// <report file> (so the test sees whether the bytes under the handle changed), closes it
// and ends with 0; 1 when the file cannot be opened, 2 on wrong arguments.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

bool WriteWholeFile(const wchar_t* path, const std::string& bytes) {
  HANDLE file =
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size();
  ::CloseHandle(file);
  return ok;
}

bool Exists(const wchar_t* path) {
  return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (args == nullptr || count != 6) {
    return 2;
  }
  const std::wstring sharing = args[2];
  DWORD share = 0;
  if (sharing == L"read") {
    share = FILE_SHARE_READ;
  } else if (sharing == L"read-write") {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (sharing == L"read-write-delete") {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  } else if (sharing != L"none") {
    return 2;
  }
  HANDLE file = ::CreateFileW(args[1], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  if (!WriteWholeFile(args[4], "ready")) {
    return 1;
  }
  wchar_t* end = nullptr;
  const unsigned long milliseconds = std::wcstoul(args[3], &end, 10);
  if (end != args[3] && *end == L'\0') {
    ::Sleep(milliseconds);
  } else {
    for (int waited = 0; waited < 60000 && !Exists(args[3]); waited += 10) {
      ::Sleep(10);
    }
  }
  std::string seen;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    seen.append(buffer, got);
  }
  ::CloseHandle(file);
  return WriteWholeFile(args[5], seen) ? 0 : 1;
}
