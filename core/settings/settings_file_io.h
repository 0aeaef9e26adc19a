#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings.h"

// Reading and replacing the settings file as a whole, with the messages of the standard
// error box (without their final ".").

namespace notarex {

// "ファイル <path> は開けません"
std::string OpenErrorMessage(const std::string& path);
// "ファイル <path> を作成できません"
std::string CreateErrorMessage(const std::string& path);
// "ファイル <path> に書き込めません (<cause>)"
std::string WriteErrorMessage(const std::string& path, int error);

// The bytes of the file at `path`; empty when nothing, or a folder, is there. Nothing
// when an existing file cannot be opened or read.
std::optional<std::string> ReadSettingsFileBytes(const std::string& path);

// Replaces the file at `path` by `bytes` through ReplaceFileContents: a symbolic link at
// `path` is written through and stays a link, and an existing file keeps its permission
// bits and, where allowed, its owner. The file holds either its old or its complete new
// content at every moment, but for one case: a file that is writable in a folder that
// is not is rewritten in place, where a full disk or a size limit still leaves the old
// content whole, but a process killed, or an I/O error, during the rewrite can leave it
// partly written. On failure the old file is as it was (save for that case) and the
// message is the create error (a read-only file, a folder bearing the name, a folder
// without write access for a new file, a missing folder) or, for a write that fails
// part-way (full disk, file size limit), the write error.
SettingsSaveResult ReplaceSettingsFile(const std::string& path, std::string_view bytes);

}  // namespace notarex
