#include "core/text/path_shortening.h"

namespace notarex {

namespace {

// Index of the first folder delimiter in `text` at or after `from`, stepping over
// double-byte characters; npos when there is none.
std::size_t FirstDelimiter(std::string_view text, std::size_t from, const PathSyntax& syntax) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (IsLeadByte(syntax.codePage, static_cast<unsigned char>(text[i]))) {
      ++i;  // the trail byte belongs to this character
      continue;
    }
    if (text[i] == syntax.delimiter) {
      return i;
    }
  }
  return std::string_view::npos;
}

// "..." followed by the folder delimiter: the mark of folders already left out.
std::string EllipsisFolder(const PathSyntax& syntax) {
  return std::string("...") + syntax.delimiter;
}

// Replaces the first folder of `folders` that is not yet left out by "...".
// A folder part of the delimiter alone, or of the mark alone, becomes empty.
void CutFirstFolder(std::string& folders, const PathSyntax& syntax) {
  const std::string ellipsis = EllipsisFolder(syntax);
  const bool rooted = !folders.empty() && folders.front() == syntax.delimiter;
  std::string_view rest(folders);
  if (rooted) {
    rest.remove_prefix(1);
  }
  if (rest.starts_with(ellipsis)) {
    rest.remove_prefix(ellipsis.size());
  }
  std::string shortened;
  const std::size_t end = FirstDelimiter(rest, 0, syntax);
  if (end != std::string_view::npos) {
    shortened = ellipsis;
    shortened += rest.substr(end + 1);
  }
  // Nothing is left to cut when the folders were only "\" or "...\" (or hold no
  // further delimiter): the folder part goes entirely, root and all.
  if (rooted && !shortened.empty()) {
    shortened.insert(shortened.begin(), syntax.delimiter);
  }
  folders = std::move(shortened);
}

}  // namespace

std::string ShortenPath(std::string_view path, int maxWidth,
                        const std::function<int(std::string_view)>& measure,
                        const PathSyntax& syntax) {
  std::string result(path);
  bool fits = measure(result) <= maxWidth;
  if (fits) {
    return result;
  }
  std::string folders = ExtractFilePath(path, syntax);
  const std::string name = ExtractFileName(path, syntax);
  std::string drive;
  if (syntax.driveDelimiter != '\0' && folders.size() >= 2 &&
      !IsLeadByte(syntax.codePage, static_cast<unsigned char>(folders[0])) &&
      folders[1] == syntax.driveDelimiter) {
    drive = folders.substr(0, 2);
    folders.erase(0, 2);
  }
  const std::string rootEllipsis = syntax.delimiter + EllipsisFolder(syntax);
  while (!fits && (!folders.empty() || !drive.empty())) {
    if (folders == rootEllipsis) {
      drive.clear();
      folders = EllipsisFolder(syntax);
    } else if (folders.empty()) {
      drive.clear();
    } else {
      CutFirstFolder(folders, syntax);
    }
    result = drive + folders + name;
    fits = measure(result) <= maxWidth;
  }
  return result;
}

}  // namespace notarex
