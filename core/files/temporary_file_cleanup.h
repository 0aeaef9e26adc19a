#pragma once

#include <ctime>
#include <string>
#include <vector>

// The system's side of removing abandoned temporary files (temporary_file_names.h):
// listing a folder and proving that one file is abandoned.

namespace notarex {

// The names in `folder` ("" for the working folder), in no particular order; none when
// it cannot be read.
std::vector<std::string> FolderEntryNames(const std::string& folder);

// Removes the regular file at `path`, left by the process `pid`, when nobody writes it
// any more and that process is gone, or the file has not changed for `abandonedAfter`
// seconds (its pid may have been taken again). Anything else is left alone.
void RemoveIfAbandoned(const std::string& path, long pid, std::time_t abandonedAfter);

// This process's id, as temporary file names carry it.
long CurrentProcessId();

}  // namespace notarex
