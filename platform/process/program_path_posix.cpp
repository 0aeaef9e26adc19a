#include "platform/process/program_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/text/absolute_path.h"

namespace notarex {

std::string ProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) {
      return std::string();
    }
    // A result that fills the buffer may have been cut off: try again with more room.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

std::string CurrentFolder() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      return std::string(buffer.data());
    }
    if (errno != ERANGE) {
      return std::string();
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string MakeAbsoluteArgument(const std::string& arg) {
  if (arg.empty() || arg.front() == '/') {
    return arg;  // no need to ask the system for the current folder
  }
  return MakeAbsolute(arg, CurrentFolder());
}

}  // namespace notarex
