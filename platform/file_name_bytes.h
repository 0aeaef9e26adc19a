#pragma once

#include <string>

class QString;

namespace notarex {

// The bytes of the local file `path` names, where `path` is a file name as Qt decodes it
// (QFile::decodeName). Decoding turns bytes that are not valid UTF-8 into U+FFFD, so such
// a name is found again by comparing the decoded names of the entries of each folder on
// the way down from the root; where two entries decode alike, the first one listed is
// taken. A path that names no existing entry gives QFile::encodeName(path).
std::string FileNameBytes(const QString& path);

}  // namespace notarex
