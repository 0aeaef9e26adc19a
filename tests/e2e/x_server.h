#pragma once

// An X server of the test's own (Xvfb, 1024 x 768) with openbox managing it, for the
// tests that need real windows (and xdotool, which those tests drive them with); both end
// with it.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/run_process.h"

namespace notarex::testing {

// The program `name` in the usual folders; empty when it is not there.
inline std::string FindProgram(const std::string& name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return {};
}

// An X server of the test's own on a display number it picks itself, so that tests in
// parallel never share one. It keeps its connections when its last client leaves
// (-noreset): by default Xvfb resets then, and the reset closes every connection still
// being set up, so a program connecting just as another one leaves (openbox while the
// first query for it ends, or one of a test's programs started after another) would
// fail to open the display now and then.
class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      WaitForExit(pid_);
    }
  }

  bool Start(const std::string& xvfb) {
    int fds[2];
    if (::pipe(fds) != 0) {
      return false;
    }
    // Xvfb writes the display number it took to the descriptor it is given.
    pid_ = StartProcess(xvfb, {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"});
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class XServerWithWindowManager {
 public:
  XServerWithWindowManager() = default;
  XServerWithWindowManager(const XServerWithWindowManager&) = delete;
  XServerWithWindowManager& operator=(const XServerWithWindowManager&) = delete;

  bool Start(const std::string& xvfb, const std::string& openbox) {
    if (!server_.Start(xvfb)) {
      return false;
    }
    openbox_ = StartProcess(openbox, {"--sm-disable"}, {"DISPLAY=" + Display()});
    return openbox_ > 0 && WaitForWindowManager();
  }
  ~XServerWithWindowManager() {
    if (openbox_ > 0) {
      ::kill(openbox_, SIGTERM);
      WaitForExit(openbox_);
    }
  }
  const std::string& Display() const { return server_.Display(); }

 private:
  // Waits until openbox manages the screen: it then answers for the number of desktops.
  // A window mapped while openbox is still taking over the screen can stay unmapped for
  // good (its map request is redirected to a manager that never grants it), so nothing
  // may start on the display before.
  bool WaitForWindowManager() const {
    const std::string xdotool = FindProgram("xdotool");
    if (xdotool.empty()) {
      return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RunProcess(xdotool, {"get_num_desktops"}, {"DISPLAY=" + Display()}) != 0) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  XServer server_;
  pid_t openbox_ = -1;
};

}  // namespace notarex::testing
