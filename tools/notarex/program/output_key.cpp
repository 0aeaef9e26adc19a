/*
 * Judges an input by the name its path resolves to, so a link counts by its target's name.
 */
#include "tools/notarex/program/output_key.h"

#include "core/files/atomic_file_replace.h"
#include "core/text/path_rules.h"
#include "core/text/text_rules.h"

namespace notarex::program {

bool MayBeAnOutput(const std::string& inputPath) {
  const std::string name = ExtractFileName(ResolveSymbolicLinks(inputPath));
  // For a shorter name, size() - 4 would wrap round and substr would throw.
  return name.size() >= 4 && AsciiLowerCase(name.substr(name.size() - 4)) == ".mus";
}

}  // namespace notarex::program
