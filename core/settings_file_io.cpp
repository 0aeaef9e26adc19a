/*
 * Reads the settings file whole and replaces it whole, reporting failure through return values. A
 * read yields the bytes, or no value when the file exists but cannot be read. A save hands the
 * bytes to ReplaceFileContents and turns its failure kind into a flag with a message ready to
 * show.
 */
#include "core/settings_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/atomic_file_replace.h"

namespace notarex {

std::string OpenErrorMessage(const std::string& path) {
  return "ファイル " + path + " は開けません";
}

std::string CreateErrorMessage(const std::string& path) {
  return "ファイル " + path + " を作成できません";
}

std::string WriteErrorMessage(const std::string& path, int error) {
  return "ファイル " + path + " に書き込めません (" + std::strerror(error) + ")";
}

std::optional<std::string> ReadSettingsFileBytes(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Nothing at the path, or a parent that is not a folder, counts as empty settings; other stat
    // failures are errors.
    if (errno == ENOENT || errno == ENOTDIR) {
      return std::string();
    }
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    return std::string();
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      ::close(fd);
      // Zero is the end of the file. On an error the bytes gathered so far are dropped, so a
      // caller never gets a truncated text.
      return count == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

SettingsSaveResult ReplaceSettingsFile(const std::string& path, std::string_view bytes) {
  const FileReplaceResult replaced = ReplaceFileContents(path, bytes);
  switch (replaced.failure) {
    case FileReplaceResult::Failure::kNone:
      return {true, {}};
    case FileReplaceResult::Failure::kCreate:
      return {false, CreateErrorMessage(path)};
    case FileReplaceResult::Failure::kWrite:
      return {false, WriteErrorMessage(path, replaced.error)};
  }
  return {false, CreateErrorMessage(path)};
}

}  // namespace notarex
