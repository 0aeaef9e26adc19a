/*
 * Asks Win32 for the process's cores and folder, and picks the way a line is written by what the
 * stream leads to.
 */
#include "tools/notarex/program/program_io.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "core/text/wide_text.h"

namespace notarex::program {

void PrepareProcess() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

bool MemoryIsLimited() {
  return false;
}

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // The mask is zero for a process with threads in several processor groups. Otherwise each set
  // bit is one core: binary 1011 gives 3.
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::bitset<sizeof process * 8>(process).count());
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

std::size_t SpareOpenFiles() {
  return 512 - 64;
}

std::string WorkingFolder() {
  // This size includes the terminating zero; the length from the second call does not.
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) {
    return ".";
  }
  std::wstring folder(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
  // A length of `size` or more means that the folder changed to a longer path between the two
  // calls.
  if (length == 0 || length >= size) {
    return ".";
  }
  folder.resize(length);
  return Utf8FromWide(folder);
}

void WriteLine(std::FILE* stream, const std::string& line) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
    // WriteConsoleW bypasses the stream's buffer, so text still waiting there must go out first to
    // keep the order.
    std::fflush(stream);
    const std::wstring text = WideFromUtf8(line + "\n");
    DWORD written = 0;
    ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

}  // namespace notarex::program
