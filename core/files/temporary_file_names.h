#pragma once

#include <string>
#include <string_view>

// Names of the temporary files that replace a file, and the removal of those that a
// killed process left behind (see atomic_file_replace.h).

namespace notarex {

// The part of a final file name that its temporary files carry: the name itself, cut
// so that the temporary name stays well within the system's limit for one name.
std::string TemporaryNameStem(std::string_view finalName);

// ".<stem>.<pid>-<n>.tmp"
std::string TemporaryFileName(std::string_view stem, long pid, unsigned long n);

// The pid in `name` when it is a temporary file name of `stem`; otherwise 0.
long TemporaryFilePid(std::string_view name, std::string_view stem);

// Removes the temporary files of `stem` in `folder` ("" for the working folder) that
// are provably abandoned: regular files that nobody holds locked and whose process no
// longer runs, or that have not changed for an hour (their pid may be taken again).
// A file this process cannot open for reading is left alone. The folder is read once
// per process; later calls for the same folder use what that reading found.
void RemoveAbandonedTemporaryFiles(const std::string& folder, const std::string& stem);

}  // namespace notarex
