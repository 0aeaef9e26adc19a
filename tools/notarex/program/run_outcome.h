#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/notarex/program/desktop_notice.h"

// The outcome of a run, counted a file at a time, and the texts that tell it: the
// summary and the body of the desktop notice, and the console's last line.
//
// Each input ends in one of three outcomes: converted cleanly, converted with warnings
// (tolerated defects of the input: its .mus is written, but may lack what the defects
// hid), or failed (no .mus written, whatever warnings came first). The counts that are
// not zero make the summary, "notarex: 2 files converted (1 with warnings), 2 failed";
// the notice's body gives the output folder and the first few failed and warned files
// by name, each with its first message, then how many more; the console's line gives
// the summary and the first few failed inputs, then how many more.

namespace notarex::program {

// An input and its first message: why it failed, or its first warning.
struct NamedOutcome {
  std::string input;
  std::string message;
};

class RunOutcome {
 public:
  // Inputs named with their message in the notice's body, for failures and for warnings
  // each, and in the console's line (failures only).
  static constexpr std::size_t kNamedInNotice = 3;
  static constexpr std::size_t kNamedOnConsole = 5;

  explicit RunOutcome(std::string folder = {}) : folder_(std::move(folder)) {}

  // Counts one input, in input order: converted (cleanly when `warnings` is empty) or
  // failed with `message`.
  void Converted(const std::string& input, const std::vector<std::string>& warnings);
  void Failed(const std::string& input, const std::string& message);

  int clean() const { return clean_; }
  int warned() const { return warned_; }
  int failed() const { return failed_; }
  int converted() const { return clean_ + warned_; }
  const std::string& folder() const { return folder_; }
  // The first failed and warned inputs, in input order (at most the most named).
  const std::vector<NamedOutcome>& failures() const { return failures_; }
  const std::vector<NamedOutcome>& warnings() const { return warnings_; }

 private:
  static constexpr std::size_t kKept = kNamedOnConsole;

  std::string folder_;  // where the outputs went (the working folder)
  int clean_ = 0;
  int warned_ = 0;
  int failed_ = 0;
  std::vector<NamedOutcome> failures_;
  std::vector<NamedOutcome> warnings_;
};

// "notarex: N files converted (W with warnings), F failed", with the parts of zero left
// out ("notarex: F files failed" when nothing was converted), in the user's language.
std::string OutcomeSummary(const RunOutcome& outcome);

// The desktop notice of the run: the summary; the output folder, then up to
// kNamedInNotice failed files ("Failed: <file name>: <why>") and as many warned ones
// ("Warning: <file name>: <first warning>"), each kind followed by how many more there
// are. File names without their folders, so that the notice stays short. Failed when
// any input failed, warned when any was converted with warnings.
NoticeText NoticeFor(const RunOutcome& outcome);

// The console's last line: the summary and, when some failed, the first
// kNamedOnConsole failed inputs as given and how many more. None for a run of one input
// converted cleanly (`inputs` is the number of inputs given, after *.mid).
std::optional<std::string> ConsoleSummary(const RunOutcome& outcome, std::size_t inputs);

}  // namespace notarex::program
