/*
 * Carries the steps of a replacement that are the same on every system. ReplaceFileContents checks
 * the link-resolved target, then runs Begin, Write and Commit, each only if the one before
 * succeeded. A refusal by the folder can turn into a rewrite in place.
 */
#include "core/files/atomic_file_replace.h"

#include <cerrno>

#include "core/files/file_replace_steps.h"
#include "core/files/temporary_file_names.h"
#include "core/text/path_rules.h"

namespace notarex {

FileReplaceResult FileReplaceResult::Failed(Failure failure, int error, std::string what) {
  FileReplaceResult result;
  result.failure = failure;
  result.error = error;
  result.message = std::move(what);
  return result;
}

AtomicFileReplacement::~AtomicFileReplacement() {
  Abandon();
}

void AtomicFileReplacement::Prepare(const std::string& finalPath) {
  // Comes first, since Begin would otherwise overwrite or reuse the descriptor of an earlier
  // replacement.
  Abandon();
  finalPath_ = finalPath;
  folder_ = ExtractFilePath(finalPath);
  stem_ = TemporaryNameStem(ExtractFileName(finalPath));
  RemoveAbandonedTemporaryFiles(folder_, stem_);
}

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveSymbolicLinks(path);
  bool exists = false;
  FileReplaceResult result = CheckReplaceable(target, exists);
  if (!result.ok()) {
    return result;
  }
  AtomicFileReplacement replacement;
  result = replacement.Begin(target, FileReplaceOptions{.keepAttributes = true});
  // Begin and Commit can both fail with kCreate and EACCES; after a successful Begin,
  // kRewriteWhenRenameRefused decides whether to rewrite.
  const bool begun = result.ok();
  if (result.ok()) {
    result = replacement.Write(bytes);
  }
  if (result.ok()) {
    result = replacement.Commit();
  }
  // The folder forbids a new file (found before anything is written) or, where the
  // system's rule allows it, the rename; the file itself may be written.
  const bool folderForbids = result.error == EACCES || result.error == EPERM;
  if (!result.ok() && result.failure == FileReplaceResult::Failure::kCreate && folderForbids &&
      exists && (!begun || kRewriteWhenRenameRefused)) {
    // Frees the disk room of the temporary copy before the rewrite claims its own.
    replacement.Abandon();
    return RewriteInPlace(target, bytes);
  }
  return result;
}

}  // namespace notarex
