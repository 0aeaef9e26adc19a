#include "tools/notarex/program/converter_args.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/text/text_rules.h"

namespace notarex::program {

std::vector<std::string> ListMidFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // An unreadable folder looks the same as one without matches.
    return names;
  }
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test keeps the subtraction from wrapping below zero.
    if (name.size() < 4 || AsciiLowerCase(name.substr(name.size() - 4)) != ".mid") {
      continue;
    }
    struct stat info {};
    // stat follows links, so a link to a regular file counts.
    if (::stat((prefix + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ExpandInput(const std::string& input) {
  return {input};
}

}  // namespace notarex::program
