/*
 * Narrows views over the settings bytes down to single classified lines. A reader calls IniTextOf
 * once, then alternates TakeIniLine and ClassifyIniLine until the rest is empty. Only
 * ClassifyIniLine copies text; the other results are views and hold only as long as the caller's
 * bytes.
 */
#include "core/settings/ini_line.h"

namespace notarex {

std::string_view StripIniBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsIniBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && IsIniBlank(text[end - 1])) {
    --end;
  }
  return text.substr(begin, end - begin);
}

std::string_view TakeIniLine(std::string_view& rest) {
  const std::size_t end = rest.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    const std::string_view line = rest;
    rest = {};
    return line;
  }
  const std::string_view line = rest.substr(0, end);
  std::size_t next = end + 1;
  // Steps over both bytes of a CR LF: for "a\r\nb", next goes from 2 to 3 and "b" remains.
  if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') {
    ++next;
  }
  rest.remove_prefix(next);
  return line;
}

std::string_view IniTextOf(std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

IniLine ClassifyIniLine(std::string_view line) {
  const std::string_view stripped = StripIniBlanks(line);
  if (stripped.empty() || stripped.front() == ';') {
    return {IniLineKind::kSkipped, {}};
  }
  // Tested before the search for "=", so "[a=b]" is a section named "a=b" and not a key line.
  if (stripped.size() >= 2 && stripped.front() == '[' && stripped.back() == ']') {
    const std::string_view name = StripIniBlanks(stripped.substr(1, stripped.size() - 2));
    return {IniLineKind::kSectionHeader, std::string(name)};
  }
  const std::size_t equals = stripped.find('=');
  if (equals == std::string_view::npos) {
    return {IniLineKind::kPlainLine, std::string(stripped)};
  }
  // Only the first "=" divides the line: "k = a=b" becomes "k=a=b".
  const std::string_view name = StripIniBlanks(stripped.substr(0, equals));
  const std::string_view value = StripIniBlanks(stripped.substr(equals + 1));
  std::string joined;
  joined.reserve(name.size() + 1 + value.size());
  joined.append(name).append(1, '=').append(value);
  return {IniLineKind::kKeyLine, std::move(joined)};
}

}  // namespace notarex
