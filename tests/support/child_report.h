#pragma once

// Runs a piece of a test in a forked child that reports one line back, optionally
// killed with SIGKILL right after its report: the way to test what a killed writer
// leaves behind.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace notarex::testing {

// What becomes of the child once it has reported.
enum class AfterReport {
  kFinish,  // it ends normally; an abnormal end is added to the report
  kKill,    // it is killed with SIGKILL while it waits to go on
};

// Runs `body` in a forked child and returns the text it produced (one line).
inline std::string RunInChild(const std::function<std::string()>& body,
                              AfterReport after = AfterReport::kFinish) {
  int report[2];
  int goOn[2];
  if (::pipe(report) != 0 || ::pipe(goOn) != 0) {
    return "pipe failed";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    ::close(goOn[1]);
    const std::string text = body() + "\n";
    if (::write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      ::_exit(1);
    }
    ::close(report[1]);
    char byte;
    [[maybe_unused]] const ssize_t ignored = ::read(goOn[0], &byte, 1);
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(goOn[0]);
  std::string text;
  char buffer[512];
  ssize_t count;
  while (text.find('\n') == std::string::npos &&
         (count = ::read(report[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  if (after == AfterReport::kKill) {
    ::kill(child, SIGKILL);
  }
  ::close(goOn[1]);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (after == AfterReport::kFinish && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    return text + "child ended abnormally, status " + std::to_string(status);
  }
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

}  // namespace notarex::testing
