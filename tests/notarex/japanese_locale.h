#pragma once

#include <locale.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

// The locale ja_JP.UTF-8 for a child process: the system's where it is installed, else
// made once with localedef (package locales) into a folder of the test program's own,
// handed to the child as LOCPATH.

namespace notarex::testing {

inline constexpr const char* kJapaneseLocale = "ja_JP.UTF-8";

// LOCPATH for the child ("" when the system has the locale); throws when it cannot be
// made.
inline const std::string& JapaneseLocalePath() {
  static std::unique_ptr<TempFolder> folder;
  static const std::string path = [] {
    const locale_t installed = ::newlocale(LC_ALL_MASK, kJapaneseLocale, static_cast<locale_t>(0));
    if (installed != static_cast<locale_t>(0)) {
      ::freelocale(installed);
      return std::string();
    }
    folder = std::make_unique<TempFolder>();
    const ProgramRun made = RunProgram({"/usr/bin/localedef", "-i", "ja_JP", "-f", "UTF-8",
                                        folder->Folder() + "/" + kJapaneseLocale},
                                       folder->Path());
    if (made.exitCode != 0) {
      throw std::runtime_error("localedef could not make ja_JP.UTF-8: " + made.err);
    }
    return folder->Folder();
  }();
  return path;
}

// Options that give the child exactly the locale variables `set` (and LOCPATH where
// the Japanese locale is the test's own).
inline RunOptions WithLocale(std::vector<std::pair<std::string, std::string>> set,
                             RunOptions options = {}) {
  // (RunProgram sets before it unsets: a variable given is not unset.)
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LOCPATH"}) {
    if (std::none_of(set.begin(), set.end(), [name](const auto& v) { return v.first == name; }) &&
        (std::string(name) != "LOCPATH" || JapaneseLocalePath().empty())) {
      options.unsetEnv.emplace_back(name);
    }
  }
  options.setEnv.insert(options.setEnv.end(), set.begin(), set.end());
  if (!JapaneseLocalePath().empty()) {
    options.setEnv.emplace_back("LOCPATH", JapaneseLocalePath());
  }
  return options;
}

}  // namespace notarex::testing
