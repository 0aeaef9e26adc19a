// RestrictLibrarySearch, which both programs call first thing: a library put into the
// working folder (a batch run works in the folder of the dropped files) is found there
// by the system's default search, and no longer once the search is restricted; the
// system's own libraries still load.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/launch/dll_search.h"
#include "core/text/wide_text.h"
#include "tests/support/temp_folder.h"

namespace notarex {
namespace {

using testing::PathOf;
using testing::TempFolder;

constexpr wchar_t kPlanted[] = L"notarex_planted.dll";

std::wstring LoadedFrom(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH * 4);
  return std::wstring(path, length);
}

TEST(LibrarySearchWindowsTest, LibraryInTheWorkingFolderIsNoLongerLoaded) {
  const TempFolder downloads;
  downloads.Write("song.mid", "MThd");
  std::filesystem::copy_file(PathOf(NOTAREX_BUILD_DIR "/tests/planted/notarex_planted.dll"),
                             PathOf(downloads / "notarex_planted.dll"));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(PathOf(downloads.Folder()));

  // The default search takes the working folder: the planted library is found.
  HMODULE before = ::LoadLibraryW(kPlanted);
  ASSERT_NE(before, nullptr) << "the planted library is not found even by the default search";
  EXPECT_EQ(std::filesystem::path(LoadedFrom(before)).parent_path(),
            std::filesystem::path(PathOf(downloads.Folder())));
  ASSERT_TRUE(::FreeLibrary(before));

  RestrictLibrarySearch();
  HMODULE after = ::LoadLibraryW(kPlanted);
  const DWORD error = ::GetLastError();
  EXPECT_EQ(after, nullptr) << "loaded from " << Utf8FromWide(LoadedFrom(after));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  if (after != nullptr) {
    ::FreeLibrary(after);
  }
  // System32 is still searched.
  HMODULE system = ::LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system != nullptr) {
    ::FreeLibrary(system);
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace notarex
