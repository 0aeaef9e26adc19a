#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/notarex/midi/note_names.h"

// Converts one MIDI file into its .mus file in the working folder.

namespace notarex::midi {

struct ConvertResult {
  bool ok = false;
  std::string outputName;             // the .mus file's name in the working folder
  std::string error;                  // why it failed, when not ok
  std::vector<std::string> warnings;  // tolerated defects of the input
};

// Reads `inputPath` (absolute or relative to the working folder) and writes
// OutputNameOf(inputPath) into the working folder through a temporary file. The input
// is never written; an output that would be the input file itself is refused.
// `helpers`: threads beside the calling one that read parts of a large input, survey its
// tracks and write its note lines (the same bytes).
// `written`, when given, is called once the text is written and the input's memory
// given back, before the output is flushed to disk and renamed: what is left mostly
// waits for the disk. Not called when the conversion fails before.
ConvertResult ConvertFile(const std::string& inputPath, NoteNameStyle style, unsigned helpers = 0,
                          const std::function<void()>& written = nullptr);

}  // namespace notarex::midi
