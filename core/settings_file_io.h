#pragma once

#include <string>
#include <string_view>

// Reading and replacing the settings file as a whole. Failures throw SettingsFileError
// (settings.h) with the message for the standard error box.

namespace notarex {

// "ファイル <path> は開けません"
std::string OpenErrorMessage(const std::string& path);
// "ファイル <path> を作成できません"
std::string CreateErrorMessage(const std::string& path);

// The bytes of the file at `path`; empty when nothing, or a folder, is there.
// An existing file that cannot be opened or read throws the open error.
std::string ReadSettingsFileBytes(const std::string& path);

// Replaces the file at `path` by `bytes` without ever leaving a partly written file:
// the bytes go to a new file in the same folder, which is flushed to disk and then
// renamed over the old one. A symbolic link at `path` is written through (the link
// stays), and an existing file keeps its permission bits. On any failure the old file
// is untouched and the new one removed. A read-only file, a folder bearing the name,
// a folder without write access or a missing folder throw the create error; a write
// that fails part-way (full disk, file size limit) throws an error naming the file and
// the cause.
void ReplaceSettingsFile(const std::string& path, std::string_view bytes);

}  // namespace notarex
