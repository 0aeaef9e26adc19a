#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "midi_file.h"

// Reads a whole input file into memory, refusing what is not a regular file.

namespace notarex::midi {

struct FileBytes {
  bool ok = false;
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  std::string error;  // "is a folder", "empty file", or the system's message

  Bytes bytes() const { return {data.get(), size}; }
};

FileBytes ReadFileBytes(const std::string& path);

}  // namespace notarex::midi
