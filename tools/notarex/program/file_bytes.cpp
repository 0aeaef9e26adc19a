#include "tools/notarex/program/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tools/notarex/program/input_file.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::midi {

namespace {

FileBytes Fail(std::string message) {
  FileBytes result;
  result.error = std::move(message);
  return result;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, HeadCheck checkHead) {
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
  if (!file.Read(head, kHeadBytes, headSize)) {
    return Fail(file.error());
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
  InputFile::PrepareBuffer(result.data.get(), expected);
  std::memcpy(result.data.get(), head, headSize);
  result.size = headSize;
  std::size_t rest = 0;
  if (!file.Read(result.data.get() + result.size, expected - result.size, rest)) {
    return Fail(file.error());
  }
  result.size += rest;
  result.ok = true;
  return result;
}

}  // namespace notarex::midi
