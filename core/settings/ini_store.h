#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"

// The in-memory image of a settings file: sections in file order, each with its lines
// in file order. Nothing is merged: two sections may share a name, and a section may
// hold several key lines of the same name. Names compare with ASCII letters folded.

namespace notarex {

struct IniSection {
  std::string name;                // as read, or as first written
  std::vector<std::string> lines;  // key lines (name "=" value) and plain lines (no "=")
};

class IniStore {
 public:
  IniStore() = default;

  // Reads the bytes of a settings file (see ini_line.h for the line rules). Lines before
  // the first section header are dropped, like empty lines and comments. Names compare
  // character by character in `codePage`, so that a trail byte of a double-byte
  // character is never folded like a letter.
  static IniStore FromBytes(std::string_view bytes, CodePage codePage = CodePage::Utf8);

  // The file text: per section "[name]", its lines and one empty line, each ended by CR LF.
  std::string ToBytes() const;

  const std::vector<IniSection>& Sections() const { return sections_; }

  // The value of the last key line named `key` in the last section named `section`, or
  // nothing when either is missing. An empty value is a value.
  std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;

  // A whole number as ReadIniInteger reads it; the default when missing or unreadable.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  // A whole number read with the default 1 (on) or 0 (off); any number but 0 is on.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Replaces the last key line named `key` of the last section named `section` in place
  // (the line takes the letter case of `key`), or appends it to that section. A missing
  // section is appended to the store under the name `section`.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  const IniSection* FindSection(std::string_view name) const;
  IniSection* FindSection(std::string_view name);
  // Index of the last key line named `key` in `section`, or nothing.
  static std::optional<std::size_t> FindKeyLine(const IniSection& section, std::string_view key,
                                                CodePage codePage);

  std::vector<IniSection> sections_;
  CodePage codePage_ = CodePage::Utf8;
};

}  // namespace notarex
