#pragma once

#include <string>
#include <vector>

#include "note_names.h"

// The converter's command line: the note-name switch "/x0", "/x1" or "/x2" first,
// then the input files, one per argument, or the literal pattern "*.mid", which
// stands for the MIDI files of the working folder.

namespace notarex::midi {

inline constexpr const char* kMidPattern = "*.mid";

struct ConverterArgs {
  enum class Outcome {
    Usage,  // no arguments: print the usage text, succeed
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

// The usage text printed by a run without arguments.
const char* UsageText();

}  // namespace notarex::midi
