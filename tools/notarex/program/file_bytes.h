#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/notarex/midi/midi_file.h"

// Reads a whole input file into memory, refusing what is not a regular file, and,
// when a check of its first bytes is given, what fails that check before the rest of
// the file is read.

namespace notarex::program {

struct FileBytes {
  bool ok = false;
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  std::string error;  // "is a folder", "empty file", or the system's message

  midi::Bytes bytes() const { return {data.get(), size}; }
};

// Tells why the first bytes of a file (at most kHeadBytes, fewer when the file is
// shorter) cannot begin an acceptable file; empty when they can.
using HeadCheck = std::string (*)(midi::Bytes head);
inline constexpr std::size_t kHeadBytes = 16;

// `helpers`: threads that read parts of a large file beside the calling one (the same
// bytes).
FileBytes ReadFileBytes(const std::string& path, HeadCheck checkHead = nullptr,
                        unsigned helpers = 0);

}  // namespace notarex::program
