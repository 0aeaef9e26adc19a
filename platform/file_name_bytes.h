#pragma once

#include <string>

class QString;

namespace notarex {

// The bytes of the existing file whose name QFile::decodeName turned into `path` (U+FFFD in
// place of bytes that are not UTF-8), found folder by folder from the root (the first
// entry listed where two decode alike); QFile::encodeName(path) when none matches.
std::string FileNameBytes(const QString& path);

}  // namespace notarex
