#include "tools/notarex/program/atomic_output_file.h"

#include "tools/notarex/program/message_language.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::midi {

namespace {

FileReplaceResult Reworded(FileReplaceResult result, const std::string& what) {
  result.message = what + ": " + SystemErrorText(result.error);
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
  const FileReplaceResult committed = file_.Commit();
  if (committed.ok()) {
    return committed;
  }
  if (committed.failure == FileReplaceResult::Failure::kWrite) {
    return Reworded(committed, Tr("cannot write the output"));
  }
  return Reworded(committed, Format(Tr("cannot replace %s"), {finalPath_}));
}

}  // namespace notarex::midi
