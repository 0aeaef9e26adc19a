#include "tools/notarex/program/input_file.h"

#include <windows.h>

#include <algorithm>

#include "core/text/wide_text.h"
#include "tools/notarex/program/win32_error_text.h"

namespace notarex::program {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// Why `path` could not be opened. A pattern that matched nothing comes here as a name
// with wildcards, which the system calls a wrong name: for the user it is a missing file.
DWORD OpenError(const std::string& path) {
  const DWORD code = ::GetLastError();
  if (code == ERROR_INVALID_NAME && path.find_first_of("*?") != std::string::npos) {
    return ERROR_FILE_NOT_FOUND;
  }
  return code;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  // Others may go on reading, writing, renaming or deleting the file meanwhile, as on
  // Linux; FILE_FLAG_BACKUP_SEMANTICS lets a folder open, to be refused as one.
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error_ = Win32ErrorText(OpenError(path));
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    error_ = Win32ErrorText(::GetLastError());
    return;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    kind_ = Kind::Folder;
  } else {
    kind_ = ::GetFileType(file) == FILE_TYPE_DISK ? Kind::Regular : Kind::Other;
  }
  size_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

InputFile::~InputFile() {
  if (handle_ != -1) {
    ::CloseHandle(AsHandle(handle_));
  }
}

bool InputFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t wanted,
                       std::size_t& got, std::string& error) const {
  got = 0;
  while (got < wanted) {
    const DWORD step = static_cast<DWORD>(std::min<std::size_t>(wanted - got, 1U << 30));
    const std::uint64_t at = offset + got;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    if (!::ReadFile(AsHandle(handle_), buffer + got, step, &n, &position)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_HANDLE_EOF) {
        break;  // the end of the file (also when it shrank while being read)
      }
      error = Win32ErrorText(code);
      return false;
    }
    if (n == 0) {
      break;
    }
    got += n;
  }
  return true;
}

}  // namespace notarex::program
