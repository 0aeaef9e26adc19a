#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Message catalogs (.mo) made in memory, for the tests of the converter's texts.

namespace notarex::testing {

// An entry: for plural forms, the original "singular\0plural" and the forms one after
// another, each ended by "\0" but the last.
struct MoEntry {
  std::string original;
  std::string translation;
};

inline void PutWord(std::string& out, std::size_t at, std::uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * i : 8 * i;
    out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  }
}

// A catalog as msgfmt writes it (without a hash table), in either byte order.
inline std::string MakeMo(std::vector<MoEntry> entries, bool bigEndian = false) {
  const std::size_t n = entries.size();
  const std::size_t originals = 28;
  const std::size_t translations = originals + 8 * n;
  std::string out(translations + 8 * n, '\0');
  PutWord(out, 0, 0x950412de, bigEndian);
  PutWord(out, 4, 0, bigEndian);
  PutWord(out, 8, static_cast<std::uint32_t>(n), bigEndian);
  PutWord(out, 12, static_cast<std::uint32_t>(originals), bigEndian);
  PutWord(out, 16, static_cast<std::uint32_t>(translations), bigEndian);
  for (std::size_t i = 0; i < n; ++i) {
    for (const bool translated : {false, true}) {
      const std::string& text = translated ? entries[i].translation : entries[i].original;
      const std::size_t entry = (translated ? translations : originals) + 8 * i;
      PutWord(out, entry, static_cast<std::uint32_t>(text.size()), bigEndian);
      PutWord(out, entry + 4, static_cast<std::uint32_t>(out.size()), bigEndian);
      out += text;
      out += '\0';
    }
  }
  return out;
}

}  // namespace notarex::testing
