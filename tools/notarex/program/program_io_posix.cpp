/*
 * Reads the process's limits, cores and folder from POSIX calls, with a fallback value where a
 * call gives none. PrepareProcess changes process-wide state and has to run before the first
 * output, since setvbuf must precede other use of a stream.
 */
#include "tools/notarex/program/program_io.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

namespace notarex::program {

void PrepareProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // One line at a time, so that a reader of the progress sees each file as it is done.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

bool MemoryIsLimited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      return true;
    }
  }
  return false;
}

unsigned UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // The call fails when the system's mask is larger than cpu_set_t; the core count below then
  // serves.
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

std::size_t SpareOpenFiles() {
  constexpr std::size_t kKept = 64;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 1024 - kKept;
  }
  // The test keeps the unsigned subtraction from wrapping: a limit of 256 gives 192, one of 64
  // gives 0.
  return limit.rlim_cur > kKept ? static_cast<std::size_t>(limit.rlim_cur) - kKept : 0;
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Any failure is tried again with twice the room, from 4096 bytes up to 2 MiB, before giving
    // up.
    if (buffer.size() > (1U << 20)) {
      return ".";
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

void WriteLine(std::FILE* stream, const std::string& line) {
  std::fprintf(stream, "%s\n", line.c_str());
}

}  // namespace notarex::program
