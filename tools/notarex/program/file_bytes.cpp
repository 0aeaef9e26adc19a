#include "tools/notarex/program/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tools/notarex/midi/parallel_for.h"
#include "tools/notarex/program/input_file.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using midi::Bytes;
using midi::ForEachIndex;
using texts::Tr;

namespace {

FileBytes Fail(std::string message) {
  FileBytes result;
  result.error = std::move(message);
  return result;
}

// Below this a file is read by one thread: starting others would cost more.
constexpr std::size_t kPartSize = std::size_t{8} << 20;

// Reads `wanted` bytes from `offset` into `buffer`, in parts by `helpers` threads beside
// this one when there is enough to share; `got` as one read would give it: short at the
// end of the file. False with the system's message in `error`.
bool ReadRest(const InputFile& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t wanted,
              unsigned helpers, std::size_t& got, std::string& error) {
  const std::size_t parts = std::min<std::size_t>(std::size_t{helpers} + 1, wanted / kPartSize);
  if (parts <= 1) {
    return file.ReadAt(offset, buffer, wanted, got, error);
  }
  const std::size_t partSize = wanted / parts;
  struct Part {
    std::size_t begin = 0;
    std::size_t size = 0;
    std::size_t got = 0;
    bool ok = false;
    std::string error;
  };
  std::vector<Part> read(parts);
  for (std::size_t i = 0; i < parts; ++i) {
    read[i].begin = i * partSize;
    read[i].size = i + 1 == parts ? wanted - read[i].begin : partSize;
  }
  ForEachIndex(parts, helpers, [&](std::size_t i) {
    Part& part = read[i];
    part.ok =
        file.ReadAt(offset + part.begin, buffer + part.begin, part.size, part.got, part.error);
  });
  // What one read from the start would have: up to the first part that failed or ended
  // short (the file shrank meanwhile).
  got = 0;
  for (Part& part : read) {
    if (!part.ok) {
      error = std::move(part.error);
      return false;
    }
    got += part.got;
    if (part.got < part.size) {
      break;
    }
  }
  return true;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, HeadCheck checkHead, unsigned helpers) {
  InputFile file(path);
  if (!file.ok()) {
    return Fail(file.error());
  }
  if (file.kind() == InputFile::Kind::Folder) {
    return Fail(Tr("is a folder, not a MIDI file"));
  }
  if (file.kind() != InputFile::Kind::Regular) {
    return Fail(Tr("not a regular file"));
  }
  // The first bytes are checked before memory for the whole file is taken.
  std::uint8_t head[kHeadBytes];
  std::size_t headSize = 0;
  std::string error;
  if (!file.ReadAt(0, head, kHeadBytes, headSize, error)) {
    return Fail(std::move(error));
  }
  if (headSize == 0) {
    return Fail(Tr("empty file"));
  }
  if (checkHead != nullptr) {
    std::string refusal = checkHead(Bytes(head, headSize));
    if (!refusal.empty()) {
      return Fail(std::move(refusal));
    }
  }
  if (file.size() > static_cast<std::uint64_t>(SIZE_MAX)) {
    return Fail(Tr("not enough memory to read the file"));
  }
  FileBytes result;
  const auto expected = std::max(static_cast<std::size_t>(file.size()), headSize);
  // The buffer is sized by the file itself, which bounds memory by the input's size.
  result.data.reset(new (std::nothrow) std::uint8_t[expected]);
  if (!result.data) {
    return Fail(Tr("not enough memory to read the file"));
  }
  std::memcpy(result.data.get(), head, headSize);
  result.size = headSize;
  std::size_t rest = 0;
  if (!ReadRest(file, headSize, result.data.get() + headSize, expected - headSize, helpers, rest,
                error)) {
    return Fail(std::move(error));
  }
  result.size += rest;
  result.ok = true;
  return result;
}

}  // namespace notarex::program
