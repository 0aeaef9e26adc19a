// The INI store on arbitrary bytes: no crash or sanitizer report, and writing what was
// read and reading it back gives the same sections, lines and values for every
// section and key. Writes of the program's kind survive the same round trip.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/ini_line.h"
#include "core/settings/ini_number.h"
#include "core/settings/ini_store.h"

namespace {

using notarex::IniSection;
using notarex::IniStore;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
  }
}

// Every value that a lookup in `expected` finds, a lookup in `actual` finds too, for the
// first kLookedUpKeys keys: a lookup walks the lines, so all keys would cost the square
// of the lines on every input, while the sections and lines are compared whole already.
constexpr int kLookedUpKeys = 4;

void CheckSameValues(const IniStore& expected, const IniStore& actual) {
  int keys = 0;
  for (const IniSection& section : expected.Sections()) {
    for (const std::string& line : section.lines) {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) {
        continue;
      }
      if (++keys > kLookedUpKeys) {
        return;
      }
      const std::string_view key = std::string_view(line).substr(0, equals);
      Check(expected.FindValue(section.name, key) == actual.FindValue(section.name, key),
            "value of a key");
      const std::int32_t number = expected.ReadInteger(section.name, key, 7);
      Check(number == actual.ReadInteger(section.name, key, 7), "whole number of a key");
    }
  }
}

void CheckRoundTrip(const IniStore& store) {
  const std::string text = store.ToBytes();
  const IniStore reread = IniStore::FromBytes(text);
  Check(reread.Sections().size() == store.Sections().size(), "number of sections");
  for (std::size_t i = 0; i < store.Sections().size(); ++i) {
    Check(reread.Sections()[i].name == store.Sections()[i].name, "section name");
    Check(reread.Sections()[i].lines == store.Sections()[i].lines, "section lines");
  }
  CheckSameValues(store, reread);
  Check(reread.ToBytes() == text, "text written twice");
}

// A text the file can hold: no line end or NUL, no blanks at its ends.
std::string StorableText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c != '\r' && c != '\n' && c != '\0') {
      text += c;
    }
  }
  return std::string(notarex::StripIniBlanks(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniStore store = IniStore::FromBytes(bytes);
  CheckRoundTrip(store);

  // The program's writes over whatever the file held, with values taken from the input.
  std::int32_t number = 0;
  for (std::size_t i = 0; i < size && i < 4; ++i) {
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 8 | data[i]);
  }
  Check(notarex::ReadIniInteger(notarex::FormatIniInteger(number)) == number, "number text");
  const std::string text = StorableText(bytes.substr(0, 64));
  store.WriteInteger("Software", "Version", 503);
  store.WriteInteger("window", "Top", number);
  store.WriteString("Setting", "OutputFolder", text);
  store.WriteBool("SETTING", "StayOnTop", (number & 1) != 0);
  Check(store.ReadInteger("Window", "TOP", 0) == number, "written number");
  Check(store.FindValue("setting", "outputfolder") == text, "written text");
  CheckRoundTrip(store);
  return 0;
}
