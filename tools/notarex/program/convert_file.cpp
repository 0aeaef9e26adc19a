/*
 * Turns a MIDI file into .mus text through one shared routine, WriteUnflushed, which reads, parses
 * and writes to a temporary file. ConvertFile commits that output at once, while ConvertUnplaced
 * hands it back still open so that PlaceOutputs can commit many together. The result's ok is set
 * only after a successful commit, so an unplaced conversion without an error is not yet a finished
 * one.
 */
#include "tools/notarex/program/convert_file.h"

#include <vector>

#include "core/text/path_rules.h"
#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/midi_reader.h"
#include "tools/notarex/midi/mus_writer.h"
#include "tools/notarex/program/atomic_output_file.h"
#include "tools/notarex/program/fd_sink.h"
#include "tools/notarex/program/file_bytes.h"
#include "tools/notarex/program/same_file.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using midi::CheckMidiSignature;
using midi::MusOptions;
using midi::MusResult;
using midi::NoteNameStyle;
using midi::ReadMidiFile;
using midi::ReadResult;
using texts::Format;
using texts::Tr;

namespace {

// Reads the input and writes its text into `output`, not yet flushed or renamed; the
// input's memory goes with the return. False, with the reason in `result`, on failure.
bool WriteUnflushed(const std::string& inputPath, NoteNameStyle style, unsigned helpers,
                    AtomicOutputFile& output, ConvertResult& result) {
  const FileBytes input = ReadFileBytes(inputPath, &CheckMidiSignature, helpers);
  if (!input.ok) {
    result.error = input.error;
    return false;
  }
  // The read above was already given the full helper count; this affects the writing alone. An
  // input of exactly kHelpersPayFrom bytes keeps its helpers.
  if (input.size < kHelpersPayFrom) {
    helpers = 0;
  }
  ReadResult midi = ReadMidiFile(input.bytes());
  if (!midi.ok) {
    result.error = midi.error;
    return false;
  }
  // Copied before the later checks, so a conversion refused below still reports the parser's
  // warnings; the writer's are appended after them.
  result.warnings = midi.file.warnings;
  // Must come before the output is opened and committed, as the final rename would put the text in
  // place of the input.
  if (SameFile(inputPath, result.outputName)) {
    result.error = Format(Tr("the output %s would replace the input itself"), {result.outputName});
    return false;
  }

  if (const FileReplaceResult opened = output.Open(result.outputName); !opened.ok()) {
    result.error = opened.message;
    return false;
  }
  FdSink sink(output.fd(), Writeback::Early);
  MusOptions options;
  options.sourceName = ExtractFileName(inputPath);
  options.style = style;
  options.helpers = helpers;
  MusResult written = WriteMus(midi.file, options, sink);
  result.warnings.insert(result.warnings.end(), written.warnings.begin(), written.warnings.end());
  if (!written.ok) {
    result.error = std::move(written.error);
    // Drops the partial text at once, so nothing incomplete reaches the final name.
    output.Abandon();
    return false;
  }
  return true;
}

}  // namespace

ConvertResult ConvertFile(const std::string& inputPath, NoteNameStyle style, unsigned helpers) {
  ConvertResult result;
  result.outputName = OutputNameOf(inputPath);
  AtomicOutputFile output;
  if (!WriteUnflushed(inputPath, style, helpers, output, result)) {
    return result;
  }
  if (const FileReplaceResult committed = output.Commit(); !committed.ok()) {
    result.error = committed.message;
    return result;
  }
  result.ok = true;
  return result;
}

UnplacedConversion ConvertUnplaced(const std::string& inputPath, NoteNameStyle style,
                                   unsigned helpers) {
  UnplacedConversion conversion;
  conversion.result.outputName = OutputNameOf(inputPath);
  conversion.output = std::make_unique<AtomicOutputFile>();
  if (!WriteUnflushed(inputPath, style, helpers, *conversion.output, conversion.result)) {
    // A null output marks the failure: PlaceOutputs skips it and leaves the error already in the
    // result.
    conversion.output.reset();
  }
  return conversion;
}

void PlaceOutputs(const std::vector<UnplacedConversion*>& conversions) {
  std::vector<UnplacedConversion*> written;
  std::vector<AtomicOutputFile*> outputs;
  for (UnplacedConversion* conversion : conversions) {
    // Both lists grow together, so one index means the same conversion in each: if the second of
    // three failed, written[1] and outputs[1] belong to the third.
    if (conversion->output) {
      written.push_back(conversion);
      outputs.push_back(conversion->output.get());
    }
  }
  const std::vector<FileReplaceResult> committed = AtomicOutputFile::CommitAll(outputs);
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Released whether or not its commit succeeded, so a repeated PlaceOutputs call passes over
    // this conversion.
    written[i]->output.reset();
    if (committed[i].ok()) {
      written[i]->result.ok = true;
    } else {
      written[i]->result.error = committed[i].message;
    }
  }
}

}  // namespace notarex::program
