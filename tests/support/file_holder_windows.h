#pragma once

// Starts tests/core/file_holder_windows.cpp, a second process that holds a file open with
// a given sharing, as a virus scanner or the search indexer does, and collects what it
// read through its handle when it let go. Windows only.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/text/wide_text.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {

// The holder program, built beside the tests.
inline const char kFileHolder[] = NOTAREX_BUILD_DIR "/tests/file_holder.exe";

class FileHolder {
 public:
  // Holds `file` with `sharing` (none, read, read-write, read-write-delete), letting go
  // after `releaseAfterMs` milliseconds, or when Release() is called when it is 0. Its
  // signal files go into `scratch`, a folder other than the held file's.
  FileHolder(const std::string& file, const std::string& sharing, unsigned releaseAfterMs,
             const std::string& scratch)
      : ready_(scratch + "\\ready"),
        release_(scratch + "\\release"),
        report_(scratch + "\\report") {
    // Appended piece by piece: MinGW's GCC 12 at -O3 warns falsely (-Wrestrict) on a
    // literal joined to a temporary string.
    std::string release;
    if (releaseAfterMs == 0) {
      release.append("\"").append(release_).append("\"");
    } else {
      release = std::to_string(releaseAfterMs);
    }
    std::string line = "\"";
    line.append(kFileHolder).append("\" \"").append(file).append("\" ").append(sharing);
    line.append(" ").append(release).append(" \"").append(ready_).append("\" \"");
    line.append(report_).append("\"");
    std::wstring commandLine = WideFromUtf8(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
      ADD_FAILURE() << "cannot start " << kFileHolder << ": error " << ::GetLastError();
      return;
    }
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    // Ready once the file is open (or ended early: the file could not be opened).
    for (int waited = 0; waited < 60000; waited += 10) {
      if (::GetFileAttributesW(WideFromUtf8(ready_).c_str()) != INVALID_FILE_ATTRIBUTES ||
          ::WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
        break;
      }
      ::Sleep(10);
    }
    EXPECT_NE(::GetFileAttributesW(WideFromUtf8(ready_).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the holder did not open " << file;
  }
  ~FileHolder() {
    if (process_ != nullptr) {
      Release();
      ::WaitForSingleObject(process_, 60000);
      ::TerminateProcess(process_, 3);
      ::CloseHandle(process_);
    }
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  void Release() const { WriteFile(release_, "go"); }

  // Lets go (if not yet done), waits for the holder's end and returns what it read
  // through its handle at that moment.
  std::string Seen() {
    Release();
    if (process_ == nullptr) {
      return {};
    }
    EXPECT_EQ(::WaitForSingleObject(process_, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(process_, &code);
    EXPECT_EQ(code, 0U) << "the holder failed";
    ::CloseHandle(process_);
    process_ = nullptr;
    return ReadFile(report_);
  }

 private:
  std::string ready_;
  std::string release_;
  std::string report_;
  HANDLE process_ = nullptr;
};

}  // namespace notarex::testing
