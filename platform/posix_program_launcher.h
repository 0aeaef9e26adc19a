#pragma once

#include "core/program_launcher.h"

// The program launch and document open of this platform: programs are started with
// fork and execv (never through a shell), documents go to the desktop's associated
// program.

namespace notarex {

class PosixProgramLauncher : public ProgramLauncher {
 public:
  // Splits `parameters` with SplitCommandLine and starts `program` (the path as given,
  // no search along PATH; argv[0] is that path) in its own session, detached: the
  // launcher never waits for it, leaves no zombie behind, and the program outlives the
  // caller. Standard input, output and error are inherited; no other descriptor is.
  // Refused (false) when the working folder does not exist, when the program is missing
  // or cannot be run, or when the argument list is too long for the kernel (E2BIG).
  bool LaunchProgram(const std::string& program, const std::optional<std::string>& parameters,
                     const std::optional<std::string>& folder) override;

  // QDesktopServices::openUrl on the file; the result is not examined.
  void OpenDocument(const std::string& path) override;
};

}  // namespace notarex
