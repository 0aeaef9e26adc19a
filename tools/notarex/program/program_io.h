#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The converter process's dealings with its system: its working folder and the lines it
// writes to its standard streams (its words: ProgramWords, core/launch/program_words.h).

namespace notarex::program {

// Linux: a file that outgrows the file-size limit, and an output stream whose reader
// has gone, make the write fail (EFBIG, EPIPE) instead of ending the process (SIGXFSZ
// and SIGPIPE are ignored), and standard output is line-buffered. Windows: such writes
// fail anyway; the system shows no error boxes for a drive without its medium.
void PrepareProcess();

// True when the process runs under a limit of its memory (Linux: RLIMIT_AS or
// RLIMIT_DATA; Windows: never told), where files converted at once could fail for want of
// memory that one after another would not.
bool MemoryIsLimited();

// The processor cores this process may run on: those of its affinity mask (Linux:
// sched_getaffinity, so that `taskset` and a container's cpuset count; Windows: the
// process's affinity mask), else those the system has; at least 1.
unsigned UsableCores();

// How many files this process may hold open at once beyond the few it always holds:
// Linux the soft RLIMIT_NOFILE less 64; Windows the C runtime's 512 less 64.
std::size_t SpareOpenFiles();

// The working folder's full path, for messages; "." when the system does not tell.
std::string WorkingFolder();

// Writes `line` and a line feed to `stream` (stdout or stderr) at once. On Windows a
// stream that is a console gets the text as UTF-16, so that every name shows as it is;
// a redirected stream gets UTF-8, with the C runtime's CR LF line ends.
void WriteLine(std::FILE* stream, const std::string& line);

}  // namespace notarex::program
