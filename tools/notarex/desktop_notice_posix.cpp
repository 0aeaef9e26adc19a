/*
 * Sends the notice by running gdbus as a child process. SendDesktopNotice finds the program on
 * PATH, builds its arguments, forks, and polls for the child's end until the wait limit, when it
 * kills it. A step that fails ends the sending without a report.
 */
#include "tools/notarex/desktop_notice.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

namespace notarex::midi {

namespace {

// Longer than the reply timeout given to gdbus, so that gdbus normally gives up by itself before
// it is killed.
constexpr auto kWaitLimit = std::chrono::seconds(5);
constexpr const char* kReplyTimeoutSeconds = "3";

// The first executable file named `program` in the absolute folders of PATH; empty
// when there is none. Relative entries are skipped.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // For "/a:/b" the entries start at 0 and 3; then start becomes 6, past the size of 5, and the
  // loop ends. An empty entry would mean the working folder, so it is skipped like a relative one.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) {
      end = folders.size();
    }
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

bool NobodyWatches() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return ::isatty(STDERR_FILENO) == 0 && bus != nullptr && *bus != '\0';
}

void SendDesktopNotice(const NoticeText& text) {
  const std::string gdbus = FindOnPath("gdbus");
  if (gdbus.empty()) {
    return;
  }
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
  std::vector<std::string> args = {gdbus,
                                   "call",
                                   "--session",
                                   "--timeout",
                                   kReplyTimeoutSeconds,
                                   "--dest",
                                   "org.freedesktop.Notifications",
                                   "--object-path",
                                   "/org/freedesktop/Notifications",
                                   "--method",
                                   "org.freedesktop.Notifications.Notify",
                                   "\"notarex\"",
                                   "uint32 0",
                                   "\"\"",
                                   GVariantString(text.summary),
                                   GVariantString(text.body),
                                   "@as []",
                                   "@a{sv} {}",
                                   "int32 -1"};
  // These pointers lead into the strings of args, which must stay unchanged until the exec. The
  // array is built before the fork, so the child has no memory to allocate.
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  // O_CLOEXEC closes this descriptor at the exec, while the copies that dup2 makes do not inherit
  // the flag.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) {
    return;
  }
  const pid_t pid = ::fork();
  // The child leaves by _exit when the exec fails, since exit would flush its copy of the parent's
  // buffered output a second time.
  if (pid == 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(null);
  if (pid < 0) {
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  int status = 0;
  // 0 means that the child still runs; its pid or an error ends the loop. A killed child is waited
  // for too, so no zombie is left.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace notarex::midi
