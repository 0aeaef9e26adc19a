/*
 * Folds ASCII letters alone: "Song.mus" and "SONG.MUS" both give "song.mus".
 */
#include "tools/notarex/program/output_key.h"

#include "core/text/text_rules.h"

namespace notarex::program {

std::string OutputKey(const std::string& outputName) {
  return AsciiLowerCase(outputName);
}

}  // namespace notarex::program
