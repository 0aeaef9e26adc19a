#include <windows.h>

#include "core/files/temporary_file_cleanup.h"
#include "core/text/wide_text.h"

namespace notarex {

namespace {

bool ProcessRuns(long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    // A process that exists but may not be opened still runs.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
  }
  const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
}

// Seconds since the Unix epoch of a file time.
std::time_t UnixTimeOf(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  constexpr unsigned long long kTicksPerSecond = 10'000'000ULL;
  constexpr unsigned long long kEpochOffsetSeconds = 11'644'473'600ULL;
  return static_cast<std::time_t>(ticks.QuadPart / kTicksPerSecond - kEpochOffsetSeconds);
}

}  // namespace

std::vector<std::string> FolderEntryNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = WideFromUtf8(folder) + L"*";
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    names.push_back(Utf8FromWide(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

void RemoveIfAbandoned(const std::string& path, long pid, std::time_t abandonedAfter) {
  // A writer holds its file open without sharing it for as long as it lives, so an
  // exclusive open that succeeds proves that nobody writes it. The handle deletes the
  // file when it closes, and only when it is a regular file and abandoned.
  const std::wstring wide = WideFromUtf8(path);
  HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
      (!ProcessRuns(pid) ||
       UnixTimeOf(info.ftLastWriteTime) < std::time(nullptr) - abandonedAfter)) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
  }
  ::CloseHandle(file);
}

long CurrentProcessId() {
  return static_cast<long>(::GetCurrentProcessId());
}

}  // namespace notarex
