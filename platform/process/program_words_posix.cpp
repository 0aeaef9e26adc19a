/*
 * Forwards the argument vector to ProgramArguments, with no splitting done here.
 */
#include "platform/process/program_words.h"

#include "core/launch/command_line.h"

namespace notarex {

std::vector<std::string> ProgramWords(int argc, char** argv) {
  return ProgramArguments(argc, argv);
}

}  // namespace notarex
