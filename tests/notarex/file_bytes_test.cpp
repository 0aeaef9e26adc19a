// A whole input read into memory: the same bytes and the same refusals whether one
// thread reads it or several read its parts.

#include "tools/notarex/program/file_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace notarex::program {
namespace {

using midi::Bytes;
using testing::TempFolder;

std::string AsString(const FileBytes& read) {
  return std::string(reinterpret_cast<const char*>(read.data.get()), read.size);
}

// Bytes that differ from part to part, so that a part read to the wrong place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245U + 12345U;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

std::string RefuseAll(Bytes) {
  return "refused";
}

TEST(ReadFileBytes, GivesTheSameBytesWhateverTheHelpers) {
  const TempFolder folder;
  // 8 MB a part: a file of 3 parts and a bit, one of two parts, and small ones.
  for (const std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{4096},
                                 (std::size_t{16} << 20) + 3, (std::size_t{25} << 20) + 11}) {
    const std::string bytes = Pattern(size);
    const std::string path = folder.Write("input.bin", bytes);
    for (const unsigned helpers : {0U, 1U, 2U, 7U}) {
      const FileBytes read = ReadFileBytes(path, nullptr, helpers);
      ASSERT_TRUE(read.ok) << read.error;
      ASSERT_EQ(read.size, size) << helpers << " helpers";
      ASSERT_TRUE(AsString(read) == bytes) << size << " bytes, " << helpers << " helpers";
    }
  }
}

TEST(ReadFileBytes, RefusesAlikeWhateverTheHelpers) {
  const TempFolder folder;
  const std::string empty = folder.Write("empty.mid");
  const std::string large = folder.Write("large.bin", Pattern(std::size_t{17} << 20));
  for (const unsigned helpers : {0U, 3U}) {
    EXPECT_EQ(ReadFileBytes(empty, nullptr, helpers).error, "empty file");
    EXPECT_EQ(ReadFileBytes(folder.Path(), nullptr, helpers).error, "is a folder, not a MIDI file");
    EXPECT_EQ(ReadFileBytes(large, &RefuseAll, helpers).error, "refused");
    EXPECT_FALSE(ReadFileBytes(folder / "missing.mid", nullptr, helpers).ok);
  }
}

}  // namespace
}  // namespace notarex::program
