/*
 * The key is the output name passed through AsciiLowerCase, nothing else.
 */
#include "tools/notarex/program/output_key.h"

#include "core/text/text_rules.h"

namespace notarex::midi {

std::string OutputKey(const std::string& outputName) {
  return AsciiLowerCase(outputName);
}

}  // namespace notarex::midi
