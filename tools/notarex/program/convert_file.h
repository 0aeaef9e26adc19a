#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tools/notarex/midi/note_names.h"
#include "tools/notarex/program/atomic_output_file.h"

// Converts one MIDI file into its .mus file in the working folder.

namespace notarex::program {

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
ConvertResult ConvertFile(const std::string& inputPath, midi::NoteNameStyle style,
                          unsigned helpers = 0);

// The helpers of one conversion, at most: its input is read in parts and its tracks
// surveyed by as many threads; its note lines are written by at most
// NoteTextPipeline::kMaxHelpers of them.
inline constexpr unsigned kMaxHelpersPerFile = 7;

// Inputs smaller than this are converted by the calling thread alone, whatever the
// helpers asked for: starting and feeding threads costs more than they save below it
// (measured with bench/notarex_vs_midicsv.py --helper-sizes).
inline constexpr std::size_t kHelpersPayFrom = 3'000'000;

// A conversion whose output is written but not yet in place under its name.
struct UnplacedConversion {
  ConvertResult result;                      // not ok until placed; the error when failed
  std::unique_ptr<AtomicOutputFile> output;  // the written output; null when it failed
};

// ConvertFile up to, not including, the flush to disk and the rename: the output is
// written into its temporary file and the input's memory given back.
UnplacedConversion ConvertUnplaced(const std::string& inputPath, midi::NoteNameStyle style,
                                   unsigned helpers = 0);

// Puts the written outputs of `conversions` in place together (AtomicOutputFile::CommitAll,
// one wait for the device for all of them), each result then ok or failed as ConvertFile's
// would be. The conversions without an output are left as they are.
void PlaceOutputs(const std::vector<UnplacedConversion*>& conversions);

}  // namespace notarex::program
