#pragma once

#include <string>
#include <vector>

#include "tools/notarex/note_names.h"

// The converter's command line: the note-name switch "/x0", "/x1" or "/x2" first,
// then the input files, one per argument, or the literal pattern "*.mid", which
// stands for the MIDI files of the working folder. "--help" and "--version" as the
// first argument ask for the usage text and the version instead.

namespace notarex::midi {

inline constexpr const char* kMidPattern = "*.mid";

struct ConverterArgs {
  enum class Outcome {
    Usage,    // no arguments, or "--help": print the usage text, succeed
    Version,  // "--version": print the version, succeed
    Run,
    Error,  // `message` says what is wrong
  };
  Outcome outcome = Outcome::Usage;
  NoteNameStyle style = NoteNameStyle::English;
  std::vector<std::string> inputs;  // as given; "*.mid" stays unexpanded
  std::string message;
};

ConverterArgs ParseConverterArgs(const std::vector<std::string>& args);

// The names in `folder` that end in ".mid" in any letter case and name regular files
// (or links to them), sorted byte by byte. Folders and other non-files are left out.
std::vector<std::string> ListMidFiles(const std::string& folder);

// The usage text printed by a run without arguments and by --help.
const char* UsageText();
// "notarex <version>" and a line feed, printed by --version.
std::string VersionText();

}  // namespace notarex::midi
