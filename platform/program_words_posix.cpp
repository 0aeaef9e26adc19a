/*
 * Hands argc and argv straight to ProgramArguments and returns its words.
 */
#include "platform/program_words.h"

#include "core/command_line.h"

namespace notarex {

std::vector<std::string> ProgramWords(int argc, char** argv) {
  return ProgramArguments(argc, argv);
}

}  // namespace notarex
