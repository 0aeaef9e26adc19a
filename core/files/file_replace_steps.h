#pragma once

#include <string>
#include <string_view>

#include "core/files/atomic_file_replace.h"

// The system's steps of ReplaceFileContents (atomic_file_replace.h), one file per system.

namespace notarex {

// Refuses (kCreate) what can never be replaced by a new file: a folder bearing the name,
// a file the user may not write. `exists` tells whether a regular file is there.
FileReplaceResult CheckReplaceable(const std::string& path, bool& exists);

// Whether a rename refused (EACCES/EPERM) at Commit still leaves the in-place rewrite.
// POSIX: yes, a folder with the sticky bit lets a user create files but not rename over
// another's. Windows: no, a refused rename there is another program holding the file
// (a scanner, the indexer), which the rewrite would write under; Commit has already
// waited for it.
extern const bool kRewriteWhenRenameRefused;

// Writes `bytes` over the existing file at `path` in place and cuts it to their length.
// Room for content longer than the old one is claimed before the first byte changes, so
// that a full disk or a size limit leaves the old content whole.
FileReplaceResult RewriteInPlace(const std::string& path, std::string_view bytes);

}  // namespace notarex
