#pragma once

#include <string>

// When two output names of one run may name one file: names whose keys are equal. The
// conversions of such outputs never overlap in time, so that the last one in input
// order leaves its file, as one conversion after another would.

namespace notarex::program {

// Linux: the name with ASCII letters in lower case (a folder on a file system that
// ignores letter case still gets different keys for the names it confuses only beyond
// ASCII; such names are never converted at once only when their keys meet). Windows:
// the name in upper case as the system folds names (CharUpperBuffW), so that "Song.mus"
// and "SONG.MUS" meet as the file system makes them meet.
std::string OutputKey(const std::string& outputName);

// True when the file that `inputPath` names (after the symbolic links of its last part)
// has a name ending in ".mus" in any letter case: a file that the outputs of a run may
// replace while it is read. A run with such an input converts one file after another.
bool MayBeAnOutput(const std::string& inputPath);

}  // namespace notarex::program
