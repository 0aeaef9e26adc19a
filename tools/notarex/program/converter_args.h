#pragma once

#include <string>
#include <vector>

#include "tools/notarex/midi/note_names.h"

// The converter's command line: optionally "--workers=N" (how many files are converted
// at once, 1 to kMaxWorkers), then the note-name switch "/x" and a style's digit
// (kNoteNameStyles: "/x0", "/x1" or "/x2"), then the input files, one per argument, or
// the literal pattern "*.mid", which stands for the MIDI files of the working folder. "--help" and
// "--version" as the first argument ask for the usage text and the version instead.

namespace notarex::program {

inline constexpr const char* kMidPattern = "*.mid";
inline constexpr const char* kWorkersOption = "--workers=";
inline constexpr unsigned kMaxWorkers = 256;

struct ConverterArgs {
  enum class Outcome {
    Usage,    // no arguments, or "--help": print the usage text, succeed
    Version,  // "--version": print the version, succeed
    Run,
    Error,  // `message` says what is wrong
  };
  Outcome outcome = Outcome::Usage;
  midi::NoteNameStyle style = midi::NoteNameStyle::English;
  unsigned workers = 0;             // 0: one a core (no --workers=N given)
  std::vector<std::string> inputs;  // as given; "*.mid" stays unexpanded
  std::string message;
};

ConverterArgs ParseConverterArgs(const std::vector<std::string>& args);

struct ExpandedInputs {
  std::vector<std::string> files;  // the files to convert, in order
  std::string error;               // why the run cannot start; empty when it can
};

// The files of a run: what ExpandInput gives for each input, and in place of "*.mid"
// what ListMidFiles finds in the working folder; "*.mid" matching nothing is an error.
ExpandedInputs ExpandInputs(const std::vector<std::string>& inputs);

// The names in `folder` that end in ".mid" in any letter case and name regular files
// (or links to them), sorted byte by byte (UTF-8 byte order on Windows too). Folders
// and other non-files are left out. On Windows only the long names count: "x.midi",
// whose short name ends in ".MID", is no match.
std::vector<std::string> ListMidFiles(const std::string& folder);

// The files that one input (other than "*.mid") stands for. Linux: the input itself (the
// shell has expanded any pattern). Windows, where no shell expands patterns: every "/"
// is read as "\\", as the system reads it, so that the folder and file-name parts (and
// so the output name) come out as Windows sees them; then an input whose file-name part
// holds "*" or "?" is a pattern as a Linux shell reads it ("*" any run of characters,
// "?" one character; letter case ignored, as Windows does), standing for the files (not
// folders) of its folder whose long names match, in byte order, each with the folder
// part as given. A pattern that matches nothing stays as it is, as a Linux shell leaves
// it, and so fails as a file that does not exist.
std::vector<std::string> ExpandInput(const std::string& input);

// The usage text printed by a run without arguments and by --help.
std::string UsageText();
// "notarex <version>" and a line feed, printed by --version.
std::string VersionText();

}  // namespace notarex::program
