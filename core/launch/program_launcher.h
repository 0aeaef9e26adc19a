#pragma once

#include <optional>
#include <string>

// The seam through which the core starts programs and opens documents. The platform
// layer supplies the real implementation; tests record the requests.

namespace notarex {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;

  // Starts `program` detached (never waited for; it outlives the caller). `parameters`
  // is a command-line text, split into arguments by SplitCommandLine; absent means no
  // arguments. `folder` is the working folder; absent or empty means the caller's
  // current folder. True only when the program really started.
  virtual bool LaunchProgram(const std::string& program,
                             const std::optional<std::string>& parameters,
                             const std::optional<std::string>& folder) = 0;

  // Hands a document to the desktop's associated program. The result is not examined.
  virtual void OpenDocument(const std::string& path) = 0;
};

}  // namespace notarex
