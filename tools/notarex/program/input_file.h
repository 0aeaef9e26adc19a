#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An input file opened for reading, closed when it goes: the system's part of reading a
// whole file (file_bytes.h). Names are UTF-8 on every system.

namespace notarex::program {

class InputFile {
 public:
  enum class Kind { Regular, Folder, Other };

  // Opens `path` (absolute or relative to the working folder) for reading; a folder
  // opens too, so that it can be told apart. On failure error() says why.
  explicit InputFile(const std::string& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  bool ok() const { return error_.empty(); }
  // The system's message for a failure to open; empty when it opened.
  const std::string& error() const { return error_; }
  Kind kind() const { return kind_; }
  // The size the system reports for the open file (it may change while it is read).
  std::uint64_t size() const { return size_; }

  // Reads up to `wanted` bytes from `offset` into `buffer`, fewer only at the end of the
  // file; the count read, or false with the system's message in `error`. Several threads
  // may read one file so at once.
  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t wanted, std::size_t& got,
              std::string& error) const;

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none is open
  Kind kind_ = Kind::Other;
  std::uint64_t size_ = 0;
  std::string error_;
};

}  // namespace notarex::program
