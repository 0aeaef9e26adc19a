/*
 * Wraps the steps of a temporary-file replacement so that a failure reads as a translated phrase,
 * a colon and the system's cause. Open stores the final path before anything else, since its own
 * refusal and a later commit failure both name it. Open comes before Commit or CommitAll, and both
 * of these pass their results through InOwnWords, so single and batched outputs report alike.
 */
#include "tools/notarex/program/atomic_output_file.h"

#include "tools/notarex/program/message_language.h"
#include "tools/notarex/program/win32_error_text.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using texts::Format;
using texts::Tr;

namespace {

// The system's text of the cause, in the language of the converter's texts: on Windows
// that of the system's own error code where a Win32 call failed.
std::string CauseText(const FileReplaceResult& result) {
#ifdef _WIN32
  if (result.systemError != 0) {
    return Win32ErrorText(result.systemError);
  }
#endif
  return SystemErrorText(result.error);
}

// Replaces the message alone; the failure kind and error codes stay as they were, so callers can
// still branch on them. A refused a.mus gives "cannot replace a.mus: " followed by the cause.
FileReplaceResult Reworded(FileReplaceResult result, const std::string& what) {
  result.message = what + ": " + CauseText(result);
  return result;
}

}  // namespace

FileReplaceResult AtomicOutputFile::Open(const std::string& finalPath) {
  finalPath_ = finalPath;
  if (const FileReplaceResult refused = RefuseProtectedOutput(); !refused.ok()) {
    return Reworded(refused, Format(Tr("cannot replace %s"), {finalPath_}));
  }
  const FileReplaceResult opened = file_.Begin(finalPath);
  return opened.ok() ? opened : Reworded(opened, Tr("cannot create a temporary file"));
}

FileReplaceResult AtomicOutputFile::Commit() {
  return InOwnWords(file_.Commit());
}

std::vector<FileReplaceResult> AtomicOutputFile::CommitAll(
    const std::vector<AtomicOutputFile*>& outputs) {
  std::vector<AtomicFileReplacement*> files;
  files.reserve(outputs.size());
  for (AtomicOutputFile* output : outputs) {
    files.push_back(&output->file_);
  }
  std::vector<FileReplaceResult> results = AtomicFileReplacement::CommitAll(files);
  // Results pair with outputs by index, as each message needs the final path of its own output.
  for (std::size_t i = 0; i < results.size(); ++i) {
    results[i] = outputs[i]->InOwnWords(std::move(results[i]));
  }
  return results;
}

FileReplaceResult AtomicOutputFile::InOwnWords(FileReplaceResult committed) const {
  if (committed.ok()) {
    return committed;
  }
  if (committed.failure == FileReplaceResult::Failure::kWrite) {
    return Reworded(committed, Tr("cannot write the output"));
  }
  return Reworded(committed, Format(Tr("cannot replace %s"), {finalPath_}));
}

}  // namespace notarex::program
