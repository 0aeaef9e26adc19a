#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch/message_boxes.h"
#include "core/launch/program_launcher.h"
#include "core/text/path_rules.h"

// The launch of the converter: which paths may enter the input list, the converter's
// file arguments, the overwrite question and the launch with the note-name switch.

namespace notarex {

// The add dialog's filter; its pattern list is the one source of the MIDI extensions.
inline constexpr std::string_view kMidiFilter =
    "MIDIファイル (*.mid *.rmi *.midi)|*.mid;*.rmi;*.midi;";

// True when the lower-cased extension of `path` equals one of the extensions of the
// filter's pattern list ("*.mid;*.rmi;*.midi;" gives ".mid", ".rmi", ".midi").
bool IsMidiFile(std::string_view path, std::string_view filter = kMidiFilter,
                const PathSyntax& syntax = kNativePaths);

// IsMidiFile with the filter's extensions read once, for testing many paths.
class MidiFileFilter {
 public:
  explicit MidiFileFilter(std::string_view filter = kMidiFilter,
                          const PathSyntax& syntax = kNativePaths);
  bool Accepts(std::string_view path) const;

 private:
  std::vector<std::string> extensions_;
  PathSyntax syntax_;
};

// Each row in double quotes, rows separated by one blank; empty for no rows.
std::string BuildFileArguments(const std::vector<std::string>& rows);

// Asks once, at the first row whose output name exists as a file in `folder`, the
// converter's working folder: the name is appended directly when `folder` ends in a
// delimiter (or is empty: the current folder), else after the folder delimiter
// (FolderPrefixForNames). False only when the user answered Cancel.
bool ConfirmOverwrite(const std::vector<std::string>& rows, const std::string& folder,
                      MessageBoxes& boxes, const PathSyntax& syntax = kNativePaths);

// The note-name switch for note-name index `scale` (kNoteNameItems' positions, 0 to
// kHighestScale) followed by one blank: "/x0 ", "/x1 ", "/x2 "; empty for another index.
std::string NoteNameSwitch(int scale);

// The longest command line the system passes to a program, in its own units with the
// terminating NUL; 0 where the system has no such fixed limit (Linux: the kernel's
// argument space, found out by the launch itself, E2BIG).
#ifdef _WIN32
inline constexpr std::size_t kCommandLineLimit = 32767;  // UTF-16 units (CreateProcessW)
#else
inline constexpr std::size_t kCommandLineLimit = 0;
#endif

// The length of the command line that starting `program` with `parameters` gives on
// Windows: "<program>" <parameters> and the terminating NUL, in UTF-16 units (the
// strings are UTF-8; a character beyond the BMP takes two).
std::size_t WindowsCommandLineUnits(std::string_view program, std::string_view parameters);

// Launches `converterPath` with the parameter text NoteNameSwitch(scale) + arguments and
// `folder` as working folder. True when the launch was accepted.
bool RunConverter(const std::string& arguments, const std::string& folder, int scale,
                  const std::string& converterPath, ProgramLauncher& launcher);

enum class ListRunResult {
  Launched,   // the converter was started
  Cancelled,  // the user declined the overwrite question; nothing was launched
  Refused,    // the launch was refused (or a row could not be passed safely)
  TooLong,    // the command line would exceed the system's limit; nothing was launched
};

// The launch on the input list shared by the list run and the batch run: the overwrite
// question, the file arguments and the launch, in this order. A row holding a double
// quote cannot be quoted, so such a list is refused before anything is asked.
// A command line longer than `commandLineLimit` (0: none) is refused as TooLong before
// anything is asked. The caller has checked that the converter exists and that `rows`
// is not empty.
ListRunResult RunOnFileList(const std::vector<std::string>& rows, const std::string& folder,
                            int scale, const std::string& converterPath, MessageBoxes& boxes,
                            ProgramLauncher& launcher, const PathSyntax& syntax = kNativePaths,
                            std::size_t commandLineLimit = kCommandLineLimit);

}  // namespace notarex
