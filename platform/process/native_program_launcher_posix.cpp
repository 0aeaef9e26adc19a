#include "platform/process/native_program_launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "core/files/file_exists.h"
#include "core/launch/command_line.h"

extern char** environ;

namespace notarex {

namespace {

// posix_spawn's attributes and file actions, released however the launch ends.
class SpawnSetup {
 public:
  SpawnSetup() {
    attributesReady_ = ::posix_spawnattr_init(&attributes_) == 0;
    actionsReady_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attributesReady_) {
      ::posix_spawnattr_destroy(&attributes_);
    }
    if (actionsReady_) {
      ::posix_spawn_file_actions_destroy(&actions_);
    }
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // A session of its own, an empty signal mask, SIGPIPE back to its default (the
  // front-end ignores it), nothing inherited beyond stdin/stdout/stderr, and the working
  // folder when one is given. False when the C library refuses any of it.
  bool Prepare(const char* folder) {
    if (!attributesReady_ || !actionsReady_) {
      return false;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    return ::posix_spawnattr_setflags(&attributes_, flags) == 0 &&
           ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           ::posix_spawnattr_setsigdefault(&attributes_, &pipe) == 0 &&
           ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
           (folder == nullptr || ::posix_spawn_file_actions_addchdir_np(&actions_, folder) == 0);
  }

  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool attributesReady_ = false;
  bool actionsReady_ = false;
};

// Collects the program's exit status in the background, so that it never lingers as a
// zombie of the front-end, which neither waits for it nor learns how it ended.
void ReapWhenItEnds(pid_t child) {
  std::thread([child] {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool NativeProgramLauncher::LaunchProgram(const std::string& program,
                                          const std::optional<std::string>& parameters,
                                          const std::optional<std::string>& folder) {
  const bool hasFolder = folder.has_value() && !folder->empty();
  if (program.empty() || (hasFolder && !FolderExists(*folder))) {
    return false;
  }

  // A relative program path names a file in the caller's current folder, not in the
  // working folder the program is given.
  std::string path = program;
  if (path.front() != '/') {
    std::vector<char> current(PATH_MAX);
    if (::getcwd(current.data(), current.size()) == nullptr) {
      return false;
    }
    path = std::string(current.data()) + "/" + program;
  }

  std::vector<std::string> words;
  if (parameters.has_value()) {
    words = SplitCommandLine(*parameters);
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (!setup.Prepare(hasFolder ? folder->c_str() : nullptr)) {
    return false;
  }
  // posix_spawn returns once the program has been exec'd, or with the error that kept
  // it from starting (a failed chdir or exec, E2BIG included). It shares the caller's
  // memory until then instead of copying it as fork would, which in a batch run was
  // most of what the launch cost.
  pid_t child = 0;
  if (::posix_spawn(&child, path.c_str(), setup.actions(), setup.attributes(), argv.data(),
                    environ) != 0) {
    return false;
  }
  ReapWhenItEnds(child);
  return true;
}

void NativeProgramLauncher::OpenDocument(const std::string& path) {
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

}  // namespace notarex
