#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch/converter_launch.h"
#include "core/launch/message_boxes.h"
#include "core/launch/program_launcher.h"
#include "core/launch/start_decision.h"
#include "core/text/path_rules.h"

// The batch run: files dropped on the program's icon are converted at once, in the
// folder of the first argument, without showing the window.

namespace notarex {

// The arguments that may enter the input list, in order, unchanged.
std::vector<std::string> AcceptedArguments(const std::vector<std::string>& arguments,
                                           const PathSyntax& syntax = kNativePaths);

// Runs the batch conversion of `arguments` (at least one) with the converter
// `converterPath` and note-name index `scale`: a missing converter, a refused launch
// and a command line longer than `commandLineLimit` (RunOnFileList) are reported
// through `boxes`; a cancelled overwrite question and an empty input list
// end it silently. Returns the input list (the accepted arguments; empty when the
// converter is missing, since then the arguments are not examined). The caller ends
// the program afterwards in every case.
std::vector<std::string> RunBatch(const std::vector<std::string>& arguments,
                                  const std::string& converterPath, int scale, MessageBoxes& boxes,
                                  ProgramLauncher& launcher,
                                  const PathSyntax& syntax = kNativePaths,
                                  std::size_t commandLineLimit = kCommandLineLimit);

// The batch run that DecideStart chose: says through `reportReadError` why the settings
// file could not be read, if it could not, then runs RunBatch with the converter and the
// note-name style of `settings`. Returns RunBatch's input list.
std::vector<std::string> RunBatchStart(
    const StartSettings& settings, const std::vector<std::string>& arguments, MessageBoxes& boxes,
    ProgramLauncher& launcher, const std::function<void(std::string_view)>& reportReadError);

}  // namespace notarex
