#pragma once

#include "core/launch/program_launcher.h"

// The program launch and document open of this system. On Linux programs are started
// with posix_spawn (never through a shell) and documents go to the desktop's
// associated program; on Windows both go through the shell's "open" operation
// (ShellExecuteExW), as the converter expects to be started there.

namespace notarex {

class NativeProgramLauncher : public ProgramLauncher {
 public:
  // Starts `program` (the path as given) detached: the launcher never waits for it and
  // the program outlives the caller.
  //
  // Linux: `parameters` is split with SplitCommandLine into argv[1...] (argv[0] is the
  // path, no search along PATH); the program runs in its own session, and a detached
  // thread collects its exit status, so it leaves no zombie behind. Standard input, output and
  // error are inherited; no other descriptor is. Refused (false) when the working folder does not
  // exist, when the program is missing or cannot be run, or when the argument list is too long for
  // the kernel (E2BIG).
  //
  // Windows: the shell's "open" of `program` with `parameters` as its parameter text,
  // passed verbatim (the program splits its own command line), `folder` as the working
  // folder (absent or empty: the caller's current folder), shown normally. The call
  // returns once the shell has started the program or refused, without any message of
  // the shell's own; refused (false) exactly when the shell reports a failure (program
  // missing or not a program, parameter text too long) and, asked before the shell, for
  // a working folder that is no existing folder, in which Windows starts no program.
  bool LaunchProgram(const std::string& program, const std::optional<std::string>& parameters,
                     const std::optional<std::string>& folder) override;

  // Hands the document to the desktop: QDesktopServices::openUrl on Linux, the shell's
  // "open" on Windows. The result is not examined.
  void OpenDocument(const std::string& path) override;
};

}  // namespace notarex
