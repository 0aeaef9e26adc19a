/*
 * Converts the given files without a window. RunBatchStart takes the converter path and scale from
 * the settings; RunBatch then checks the converter, filters the arguments and hands the remaining
 * rows to RunOnFileList. Failures reach the user as message boxes, and the returned rows do not
 * tell whether a launch took place.
 */
#include "core/launch/batch_run.h"

#include "core/files/file_exists.h"
#include "core/launch/converter_launch.h"

namespace notarex {

std::vector<std::string> AcceptedArguments(const std::vector<std::string>& arguments,
                                           const PathSyntax& syntax) {
  const MidiFileFilter filter(kMidiFilter, syntax);
  std::vector<std::string> accepted;
  for (const std::string& argument : arguments) {
    if (filter.Accepts(argument)) {
      accepted.push_back(argument);
    }
  }
  return accepted;
}

std::vector<std::string> RunBatch(const std::vector<std::string>& arguments,
                                  const std::string& converterPath, int scale, MessageBoxes& boxes,
                                  ProgramLauncher& launcher, const PathSyntax& syntax,
                                  std::size_t commandLineLimit) {
  if (!FileExists(converterPath)) {
    boxes.Show(kConverterMissing, kErrorCaption, MessageButtons::Ok);
    return {};
  }
  std::vector<std::string> rows = AcceptedArguments(arguments, syntax);
  // Returning here also guards arguments.front() below: a row can only come from an argument, so
  // past this point there is at least one.
  if (rows.empty()) {
    return rows;
  }
  // The folder of the first argument, whether or not that argument was accepted.
  const std::string folder = ExtractFilePath(arguments.front(), syntax);
  // For "/x/readme.txt" and "/y/song.mid" only the second becomes a row, yet the converter works
  // in "/x/".
  switch (RunOnFileList(rows, folder, scale, converterPath, boxes, launcher, syntax,
                        commandLineLimit)) {
    case ListRunResult::Refused:
      boxes.Show(kBatchLaunchFailed, kErrorCaption, MessageButtons::Ok);
      break;
    case ListRunResult::TooLong:
      boxes.Show(kTooManyFilesForOneRun, kErrorCaption, MessageButtons::Ok);
      break;
    case ListRunResult::Launched:
    // No box here: the user has just answered the overwrite question with Cancel.
    case ListRunResult::Cancelled:
      break;
  }
  return rows;
}

std::vector<std::string> RunBatchStart(
    const StartSettings& settings, const std::vector<std::string>& arguments, MessageBoxes& boxes,
    ProgramLauncher& launcher, const std::function<void(std::string_view)>& reportReadError) {
  // A read error is reported but does not stop the run; `settings.stored` is used all the same.
  if (settings.readError.has_value()) {
    reportReadError(*settings.readError);
  }
  const Settings& stored = settings.stored.settings;
  return RunBatch(arguments, stored.notarexPath, stored.scale, boxes, launcher);
}

}  // namespace notarex
