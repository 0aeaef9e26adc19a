// A child program for the launch tests. It records what it was started with into the
// file named by RECORD_ARGS_OUT: its process id, parent process id, session id, working
// folder, its open descriptors (comma-separated) and every argv entry, each ended by a
// NUL byte. When RECORD_ARGS_WAIT_FOR names
// a file, it first waits until that file exists, so a test can hold it running.

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

int main(int argc, char* argv[]) {
  const char* out = getenv("RECORD_ARGS_OUT");
  if (out == nullptr) {
    return 2;
  }
  if (const char* waitFor = getenv("RECORD_ARGS_WAIT_FOR")) {
    struct stat info {};
    // Bounded, so that a failed test never leaves the child behind for long.
    for (int i = 0; i < 3000 && stat(waitFor, &info) != 0; ++i) {
      usleep(10 * 1000);
    }
  }
  std::string record;
  auto add = [&record](const std::string& field) {
    record += field;
    record += '\0';
  };
  add(std::to_string(getpid()));
  add(std::to_string(getppid()));
  add(std::to_string(getsid(0)));
  char* cwd = getcwd(nullptr, 0);
  add(cwd != nullptr ? cwd : "");
  free(cwd);
  std::string descriptors;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != std::to_string(dirfd(dir))) {
        descriptors += (descriptors.empty() ? "" : ",") + name;
      }
    }
    closedir(dir);
  }
  add(descriptors);
  for (int i = 0; i < argc; ++i) {
    add(argv[i]);
  }
  // Written under a temporary name and renamed, so the record appears whole.
  const std::string temporary = std::string(out) + ".part";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    return 3;
  }
  const bool written = fwrite(record.data(), 1, record.size(), file) == record.size();
  if (fclose(file) != 0 || !written || rename(temporary.c_str(), out) != 0) {
    return 4;
  }
  return 0;
}
