#include "core/files/temporary_file_names.h"

#include <climits>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "core/files/temporary_file_cleanup.h"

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

using NamesByStem = std::map<std::string, std::vector<std::string>, std::less<>>;

// The temporary file names found in a folder, by stem.
NamesByStem ScanFolder(const std::string& folder) {
  NamesByStem found;
  for (std::string& name : FolderEntryNames(folder)) {
    std::string_view stem;
    long pid = 0;
    if (ParseTemporaryName(name, stem, pid)) {
      found[std::string(stem)].push_back(std::move(name));
    }
  }
  return found;
}

}  // namespace

std::string TemporaryNameStem(std::string_view finalName) {
  return std::string(finalName.substr(0, kMaxStemBytes));
}

std::string TemporaryFileName(std::string_view stem, long pid, unsigned long n) {
  std::string name;
  name.reserve(stem.size() + 32);
  name.append(".").append(stem).append(".");
  name.append(std::to_string(pid)).append("-").append(std::to_string(n)).append(".tmp");
  return name;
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
    RemoveIfAbandoned(folder + name, TemporaryFilePid(name, stem), kAbandonedAfterSeconds);
  }
}

}  // namespace notarex
