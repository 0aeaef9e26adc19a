/*
 * Parses the bytes of a settings file into sections and lines, looks values up by section and key,
 * and renders everything back to bytes. Reads and writes share FindSection and FindKeyLine, so
 * with repeated names both settle on the same line. Lines stay whole and are cut at their first
 * "=" only during a lookup, which lets keys that no caller asks for survive a load and save.
 * Comments, empty lines and lines ahead of the first header do not survive.
 */
#include "core/settings/ini_store.h"

#include <utility>

#include "core/settings/ini_line.h"
#include "core/settings/ini_number.h"
#include "core/text/text_rules.h"

namespace notarex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The name of a key line: the text before its first "=". Plain lines have none.
std::optional<std::string_view> KeyNameOf(std::string_view line) {
  // Only the first "=" divides the line: "a=b=c" has the name "a", and FindValue, which cuts at
  // the same place, returns "b=c".
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  return line.substr(0, equals);
}

}  // namespace

IniStore IniStore::FromBytes(std::string_view bytes, CodePage codePage) {
  IniStore store;
  store.codePage_ = codePage;
  IniSection* current = nullptr;
  std::string_view rest = IniTextOf(bytes);
  while (!rest.empty()) {
    IniLine line = ClassifyIniLine(TakeIniLine(rest));
    switch (line.kind) {
      case IniLineKind::kSkipped:
        break;
      case IniLineKind::kSectionHeader:
        // Growing sections_ may move the sections already in it, so an older pointer would dangle;
        // `current` is replaced by the same statement and points at the newest section.
        current = &store.sections_.emplace_back(IniSection{std::move(line.text), {}});
        break;
      case IniLineKind::kKeyLine:
      case IniLineKind::kPlainLine:
        if (current != nullptr) {
          current->lines.push_back(std::move(line.text));
        }
        break;
    }
  }
  return store;
}

std::string IniStore::ToBytes() const {
  std::size_t size = 0;
  for (const IniSection& section : sections_) {
    // Two brackets, and two line ends: the header's own and that of the closing empty line.
    // "Window" holding "Top=5" takes 6 + 2 + 4, then 5 + 2, 19 bytes in all.
    size += section.name.size() + 2 + 2 * kLineEnd.size();
    for (const std::string& line : section.lines) {
      size += line.size() + kLineEnd.size();
    }
  }
  std::string text;
  text.reserve(size);
  for (const IniSection& section : sections_) {
    text.append(1, '[').append(section.name).append(1, ']').append(kLineEnd);
    for (const std::string& line : section.lines) {
      text.append(line).append(kLineEnd);
    }
    text.append(kLineEnd);
  }
  return text;
}

const IniSection* IniStore::FindSection(std::string_view name) const {
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (SameTextAscii(it->name, name, codePage_)) {
      return &*it;
    }
  }
  return nullptr;
}

IniSection* IniStore::FindSection(std::string_view name) {
  // Casting const away is sound because this overload runs only on a non-const store. The pointer
  // holds until sections_ grows.
  return const_cast<IniSection*>(std::as_const(*this).FindSection(name));
}

std::optional<std::size_t> IniStore::FindKeyLine(const IniSection& section, std::string_view key,
                                                 CodePage codePage) {
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and an
  // empty section is not entered.
  for (std::size_t i = section.lines.size(); i-- > 0;) {
    const std::optional<std::string_view> name = KeyNameOf(section.lines[i]);
    if (name && SameTextAscii(*name, key, codePage)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> IniStore::FindValue(std::string_view section,
                                                    std::string_view key) const {
  const IniSection* found = FindSection(section);
  if (found == nullptr) {
    return std::nullopt;
  }
  const std::optional<std::size_t> index = FindKeyLine(*found, key, codePage_);
  if (!index) {
    return std::nullopt;
  }
  const std::string_view line = found->lines[*index];
  // FindKeyLine returns only lines that hold "=", so the search cannot fail; "Top=" gives an empty
  // value. The view points into the stored line and must not outlive a change to it.
  return line.substr(line.find('=') + 1);
}

std::int32_t IniStore::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
  const std::optional<std::string_view> value = FindValue(section, key);
  if (!value) {
    return defaultValue;
  }
  return ReadIniInteger(*value).value_or(defaultValue);
}

bool IniStore::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  IniSection* found = FindSection(section);
  if (found == nullptr) {
    found = &sections_.emplace_back(IniSection{std::string(section), {}});
  }
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, '=').append(value);
  if (const std::optional<std::size_t> index = FindKeyLine(*found, key, codePage_)) {
    found->lines[*index] = std::move(line);
  } else {
    found->lines.push_back(std::move(line));
  }
}

void IniStore::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, FormatIniInteger(value));
}

void IniStore::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace notarex
