#pragma once

#include <string>
#include <string_view>

#include "core/text/code_page.h"

// Folder part, file-name part and extension of a path, and the trailing delimiter.
// Every rule is written once and takes the platform's path syntax, so that the same
// code answers for this platform ("/") and for Windows paths ("\" and ":").

namespace notarex {

struct PathSyntax {
  char delimiter;       // separates folders: '/' or '\\'
  char driveDelimiter;  // ends a drive name: ':' on Windows, '\0' for none
  CodePage codePage;

  constexpr bool IsDelimiter(char c) const {
    return c == delimiter || (driveDelimiter != '\0' && c == driveDelimiter);
  }
};

inline constexpr PathSyntax kPosixPaths{'/', '\0', CodePage::Utf8};
inline constexpr PathSyntax kWindowsPaths{'\\', ':', CodePage::ShiftJis};
// The syntax of the paths this program handles at run time. On Windows the program's
// strings are UTF-8 (core/text/wide_text.h), whose bytes never hide an ASCII delimiter.
#ifdef _WIN32
inline constexpr PathSyntax kNativePaths{'\\', ':', CodePage::Utf8};
#else
inline constexpr PathSyntax kNativePaths = kPosixPaths;
#endif

// Index of the last byte of `text` that is one of `chars` (a byte that is the
// second byte of a double-byte character never counts), or npos.
std::size_t LastDelimiterOf(std::string_view chars, std::string_view text, CodePage codePage);

// Folder part: the bytes up to and including the last delimiter; empty when there is none.
std::string ExtractFilePath(std::string_view path, const PathSyntax& syntax = kNativePaths);

// File-name part: the bytes after the last delimiter; the whole path when there is none.
std::string ExtractFileName(std::string_view path, const PathSyntax& syntax = kNativePaths);

// Extension: from the last "." to the end, dot included, when no delimiter follows
// that dot; otherwise empty.
std::string ExtractFileExt(std::string_view path, const PathSyntax& syntax = kNativePaths);

// Replaces the extension by `extension` (which carries its own dot), or appends it
// when the path has none.
std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          const PathSyntax& syntax = kNativePaths);

// True when the last character is the folder delimiter (a trail byte that equals it
// does not count).
bool HasTrailingDelimiter(std::string_view path, const PathSyntax& syntax = kNativePaths);

// Appends the folder delimiter unless the last character already is one; an empty
// text becomes the delimiter alone.
std::string IncludeTrailingDelimiter(std::string_view path,
                                     const PathSyntax& syntax = kNativePaths);

// The folder as the start of the names of the files in it (the folder the converter
// works in): the folder delimiter is appended to a folder written without its final
// one (a hand-edited "/home/u/out" or "C:\out"); an empty folder (the current one) and
// one that ends in a delimiter, in a drive's ":" or, on Windows, in "/" (which Windows
// takes as a delimiter too) stay as they are.
std::string FolderPrefixForNames(std::string_view folder, const PathSyntax& syntax = kNativePaths);

// Output name of an input file: its file-name part with the extension changed to ".mus".
std::string OutputNameOf(std::string_view inputPath, const PathSyntax& syntax = kNativePaths);

}  // namespace notarex
