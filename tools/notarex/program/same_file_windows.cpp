#include "tools/notarex/program/same_file.h"

#include <windows.h>

#include <optional>

#include "core/text/wide_text.h"

namespace notarex::program {

namespace {

struct FileIdentity {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

// The identity of the file at `path` (links followed); nothing when it cannot be opened.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  // No access rights are asked for, so that a file open elsewhere is still identified.
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) {
    return std::nullopt;
  }
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> ia = IdentityOf(a);
  const std::optional<FileIdentity> ib = IdentityOf(b);
  return ia && ib && ia->volume == ib->volume && ia->indexHigh == ib->indexHigh &&
         ia->indexLow == ib->indexLow;
}

}  // namespace notarex::program
