#pragma once

// A fresh folder under the system's temporary folder, removed with everything in it, and
// the conversions between the tests' UTF-8 names and std::filesystem's paths (Windows).

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/wide_text.h"

namespace notarex::testing {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(WideFromUtf8(utf8));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  return Utf8FromWide(path.wstring());
}

class WindowsTempFolder {
 public:
  WindowsTempFolder() {
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate =
          base / (L"notarex-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::to_wstring(counter++));
      if (std::filesystem::create_directory(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no temporary folder");
  }
  ~WindowsTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WindowsTempFolder(const WindowsTempFolder&) = delete;
  WindowsTempFolder& operator=(const WindowsTempFolder&) = delete;

  // The folder, without a trailing "\".
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace notarex::testing
