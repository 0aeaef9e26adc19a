/*
 * Packs the kind, errno value and message of a failed step into one result.
 */
#include "core/atomic_file_replace.h"

namespace notarex {

FileReplaceResult FileReplaceResult::Failed(Failure failure, int error, std::string what) {
  FileReplaceResult result;
  result.failure = failure;
  result.error = error;
  result.message = std::move(what);
  return result;
}

}  // namespace notarex
