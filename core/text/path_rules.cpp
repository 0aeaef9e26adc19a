/*
 * Splits and rebuilds paths as byte strings, under the delimiters and code page of a given
 * PathSyntax. Each split rests on one search, LastDelimiterOf, which finds the last byte of a set
 * that is a character of its own. The functions work on the text alone and keep no state.
 */
#include "core/text/path_rules.h"

namespace notarex {

std::size_t LastDelimiterOf(std::string_view chars, std::string_view text, CodePage codePage) {
  if (codePage == CodePage::Utf8) {
    // No ASCII byte is ever part of a multi-byte character: search from the end.
    return text.find_last_of(chars);
  }
  // Step forward character by character so that a trail byte is never mistaken for
  // a delimiter; remember the last hit.
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(codePage, byte)) {
      // In Shift-JIS the bytes 0x83 0x5C are one character whose second byte equals "\"; stepping
      // over it keeps the name whole.
      ++i;  // skip the trail byte (a lead byte at the very end stands alone)
      continue;
    }
    if (chars.find(text[i]) != std::string_view::npos) {
      last = i;
    }
  }
  return last;
}

namespace {

std::string DelimiterChars(const PathSyntax& syntax) {
  std::string chars(1, syntax.delimiter);
  if (syntax.driveDelimiter != '\0') {
    chars += syntax.driveDelimiter;
  }
  return chars;
}

// Searching for the dot together with the delimiters keeps a dot in a folder name from counting:
// in "a.b/c" the last hit is "/", so there is no extension. In ".profile" the dot at 0 makes the
// whole name the extension.
std::size_t ExtensionStart(std::string_view path, const PathSyntax& syntax) {
  const std::size_t dot = LastDelimiterOf(DelimiterChars(syntax) + '.', path, syntax.codePage);
  if (dot == std::string_view::npos || path[dot] != '.') {
    return std::string_view::npos;
  }
  return dot;
}

}  // namespace

std::string ExtractFilePath(std::string_view path, const PathSyntax& syntax) {
  const std::size_t last = LastDelimiterOf(DelimiterChars(syntax), path, syntax.codePage);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string ExtractFileName(std::string_view path, const PathSyntax& syntax) {
  const std::size_t last = LastDelimiterOf(DelimiterChars(syntax), path, syntax.codePage);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ExtractFileExt(std::string_view path, const PathSyntax& syntax) {
  const std::size_t dot = ExtensionStart(path, syntax);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          const PathSyntax& syntax) {
  const std::size_t dot = ExtensionStart(path, syntax);
  std::string result(dot == std::string_view::npos ? path : path.substr(0, dot));
  result += extension;
  return result;
}

bool HasTrailingDelimiter(std::string_view path, const PathSyntax& syntax) {
  // For an empty path, size() - 1 below would wrap round to npos and equal a failed search, giving
  // true.
  if (path.empty()) {
    return false;
  }
  const std::size_t last =
      LastDelimiterOf(std::string_view(&syntax.delimiter, 1), path, syntax.codePage);
  return last == path.size() - 1;
}

// An empty path becomes the delimiter alone.
std::string IncludeTrailingDelimiter(std::string_view path, const PathSyntax& syntax) {
  std::string result(path);
  if (!HasTrailingDelimiter(path, syntax)) {
    result += syntax.delimiter;
  }
  return result;
}

// Unlike IncludeTrailingDelimiter, leaves an empty folder empty, so that names stay relative, and
// also accepts "/" or the drive delimiter as an ending: with ":" as drive delimiter, "C:" stays
// "C:".
std::string FolderPrefixForNames(std::string_view folder, const PathSyntax& syntax) {
  if (folder.empty()) {
    return std::string();
  }
  const std::size_t last = LastDelimiterOf(DelimiterChars(syntax) + '/', folder, syntax.codePage);
  if (last == folder.size() - 1) {
    return std::string(folder);
  }
  return std::string(folder) + syntax.delimiter;
}

// Only the last extension is replaced: "in/a.b.wav" gives "a.b.mus".
std::string OutputNameOf(std::string_view inputPath, const PathSyntax& syntax) {
  return ChangeFileExt(ExtractFileName(inputPath, syntax), ".mus", syntax);
}

}  // namespace notarex
