#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it,
// and reading and writing a file's bytes.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <sys/stat.h>
#endif

namespace notarex::testing {

// Paths are the program's byte strings: UTF-8 on Windows (whatever the ANSI code page),
// the system's bytes elsewhere.
inline std::filesystem::path PathOf(const std::string& bytes) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
#else
  return std::filesystem::path(bytes);
#endif
}

inline std::string BytesOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

// The folder delimiter of the running system.
#ifdef _WIN32
inline constexpr char kFolderDelimiter = '\\';
#else
inline constexpr char kFolderDelimiter = '/';
#endif

class TempFolder {
 public:
  TempFolder() {
#ifdef _WIN32
    // A new folder every time: a folder that is there already (a process id taken again,
    // a folder that a child still held) is never reused.
    static unsigned counter = 0;
    const std::string stem = "notarex-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64()) + "-";
    do {
      path_ = std::filesystem::temp_directory_path() / (stem + std::to_string(counter++));
    } while (!std::filesystem::create_directory(path_));
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "notarex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = pattern;
#endif
  }
  ~TempFolder() {
    std::error_code ignored;
#ifdef _WIN32
    // Read-only files would stay behind.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
#else
    // Give write access back to folders a test locked, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        ::chmod(it->path().c_str(), 0700);
      }
    }
    ::chmod(path_.c_str(), 0700);
#endif
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing delimiter.
  std::string Path() const {
    return Folder() + kFolderDelimiter;
  }
  // The folder without a trailing delimiter.
  std::string Folder() const {
    return BytesOf(path_);
  }
  std::string operator/(const std::string& name) const {
    return Path() + name;
  }

  // Writes `bytes` to `name` (creating folders on the way) and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes = "") const {
    const std::filesystem::path file = path_ / PathOf(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return BytesOf(file);
  }

 private:
  std::filesystem::path path_;
};

// The whole content of a file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the content of `path` with `bytes`.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(PathOf(path), std::ios::binary | std::ios::trunc) << bytes;
}

// The names in `folder` (so a left-over temporary file shows up).
inline std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
    names.insert(BytesOf(entry.path().filename()));
  }
  return names;
}

}  // namespace notarex::testing
