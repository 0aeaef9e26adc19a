#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// A translation catalog in GNU gettext's binary format (.mo), read without libintl.
//
// The file: a 28-byte header (magic 0x950412de in the byte order of the file's writer,
// revision, the number of strings N, the offsets of the table of originals and of the
// table of translations, the hash table's size and offset), then the two tables of N
// (length, offset) pairs. Each string lies at its offset, NUL-terminated, its length
// without the NUL. A plural entry's original is "singular\0plural" and its translation
// the forms one after another, NUL-separated; the header (the translation of "") names
// the charset and the plural rule ("Plural-Forms: nplurals=2; plural=n != 1;"). The hash
// table is not used. Only UTF-8 catalogs are taken.
//
// A file that is truncated, whose tables point outside it, whose magic or major
// revision is unknown, or whose charset is not UTF-8 gives an empty catalog: every text
// stays as the program wrote it.

namespace notarex::texts {

class MessageCatalog {
 public:
  MessageCatalog() = default;
  static MessageCatalog FromBytes(std::string_view bytes);

  bool empty() const { return translations_.empty(); }

  // The translation of `original`, or nullptr when the catalog has none.
  const char* Find(std::string_view original) const;

  // The plural form of `singular` (an entry with a plural) for the number `n`, by the
  // catalog's rule; nullptr when the catalog has no such entry or the rule picks a form
  // that the entry lacks.
  const char* FindPlural(std::string_view singular, std::uint64_t n) const;

  // The index of the plural form for `n` by the catalog's rule, a C expression in `n`
  // as gettext reads it; gettext's own default (n != 1) when the rule cannot be read.
  std::uint64_t PluralIndex(std::uint64_t n) const;

 private:
  std::unordered_map<std::string, std::string> translations_;  // singular -> forms
  std::string pluralRule_ = "n != 1";
  std::uint64_t pluralCount_ = 2;
};

}  // namespace notarex::texts
