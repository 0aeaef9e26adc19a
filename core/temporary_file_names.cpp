#include "core/temporary_file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace notarex {

namespace {

// Keeps ".<stem>.<pid>-<n>.tmp" under the usual limit of 255 bytes for one name.
constexpr std::size_t kMaxStemBytes = 200;
// A temporary file that has not changed for this long belongs to no running writer,
// even when a new process has taken the pid in its name.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 10) {
    return false;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The stem and pid of a temporary file name; false for any other name.
bool ParseTemporaryName(std::string_view name, std::string_view& stem, long& pid) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 1 + kSuffix.size() || name.front() != '.' ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  const std::string_view middle = name.substr(1, name.size() - 1 - kSuffix.size());
  const std::size_t dot = middle.rfind('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  const std::string_view numbers = middle.substr(dot + 1);
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
      !AllDigits(numbers.substr(dash + 1))) {
    return false;
  }
  const long long value = std::stoll(std::string(numbers.substr(0, dash)));
  if (value <= 0 || value > INT_MAX) {
    return false;
  }
  stem = middle.substr(0, dot);
  pid = static_cast<long>(value);
  return true;
}

bool ProcessRuns(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void RemoveIfAbandoned(const std::string& path, long pid) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  struct stat opened {};
  struct stat named {};
  // A writer holds its file locked for as long as it lives; a shared lock that is
  // granted at once proves that nobody writes it.
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) == 0 &&
      (!ProcessRuns(pid) || opened.st_mtime < std::time(nullptr) - kAbandonedAfterSeconds) &&
      ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

using NamesByStem = std::map<std::string, std::vector<std::string>, std::less<>>;

// The temporary file names found in a folder, by stem.
NamesByStem ScanFolder(const std::string& folder) {
  NamesByStem found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    return found;
  }
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view stem;
    long pid = 0;
    if (ParseTemporaryName(entry->d_name, stem, pid)) {
      found[std::string(stem)].emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string TemporaryNameStem(std::string_view finalName) {
  return std::string(finalName.substr(0, kMaxStemBytes));
}

std::string TemporaryFileName(std::string_view stem, long pid, unsigned long n) {
  return "." + std::string(stem) + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

long TemporaryFilePid(std::string_view name, std::string_view stem) {
  std::string_view found;
  long pid = 0;
  return ParseTemporaryName(name, found, pid) && found == stem ? pid : 0;
}

void RemoveAbandonedTemporaryFiles(const std::string& folder, const std::string& stem) {
  static std::mutex mutex;
  static std::map<std::string, NamesByStem> scanned;
  std::vector<std::string> names;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = scanned.find(folder);
    if (it == scanned.end()) {
      it = scanned.emplace(folder, ScanFolder(folder)).first;
    }
    const auto found = it->second.find(stem);
    if (found == it->second.end()) {
      return;
    }
    names = std::move(found->second);
    it->second.erase(found);
  }
  for (const std::string& name : names) {
    RemoveIfAbandoned(folder + name, TemporaryFilePid(name, stem));
  }
}

}  // namespace notarex
