#pragma once

#include <QString>
#include <string>
#include <string_view>

// File names between Qt's texts and the program's byte strings.
//
// Linux: a name is bytes, normally UTF-8 but not always; QFile::encodeName and
// QFile::decodeName convert, and a name whose bytes are not UTF-8 is found again from
// its decoded text (FileNameBytes).
// Windows: a name is UTF-16 to the system and UTF-8 to the program; every name converts
// both ways without loss, and the program's names use "\" between folders.

namespace notarex {

// The text of the name `bytes` (Linux: QFile::decodeName, U+FFFD in place of bytes
// that are not UTF-8; Windows: from UTF-8).
QString FileNameText(std::string_view bytes);

// The bytes of the name `text` (Linux: QFile::encodeName; Windows: UTF-8, with Qt's "/"
// turned into "\").
std::string EncodedFileName(const QString& text);

// The bytes of the existing file whose name decoded to `path`.
// Linux: found folder by folder from the root (the first entry listed where two decode
// alike); EncodedFileName(path) when none matches.
// Windows: EncodedFileName(path), which names the file already.
std::string FileNameBytes(const QString& path);

}  // namespace notarex
