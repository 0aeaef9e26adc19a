// notarex: converts Standard MIDI Files into .mus note lists in the working folder.

#include <cstdio>
#include <string>
#include <vector>

#include "atomic_output_file.h"
#include "convert_file.h"
#include "converter_args.h"

namespace {

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kBadCommandLine = 2;

void Report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "notarex: %s: %s\n", file.c_str(), message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace notarex::midi;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ConverterArgs parsed = ParseConverterArgs(args);
  if (parsed.outcome == ConverterArgs::Outcome::Usage) {
    std::fputs(UsageText(), stdout);
    return kAllConverted;
  }
  if (parsed.outcome == ConverterArgs::Outcome::Error) {
    std::fprintf(stderr, "notarex: %s\n", parsed.message.c_str());
    return kBadCommandLine;
  }

  std::vector<std::string> inputs;
  for (const std::string& arg : parsed.inputs) {
    if (arg == kMidPattern) {
      const std::vector<std::string> found = ListMidFiles(".");
      if (found.empty()) {
        std::fprintf(stderr, "notarex: *.mid matches no file in the working folder\n");
        return kBadCommandLine;
      }
      inputs.insert(inputs.end(), found.begin(), found.end());
    } else {
      inputs.push_back(arg);
    }
  }

  InstallTemporaryFileCleanup();
  int status = kAllConverted;
  for (const std::string& input : inputs) {
    const ConvertResult result = ConvertFile(input, parsed.style);
    for (const std::string& warning : result.warnings) {
      Report(input, "warning: " + warning);
    }
    if (result.ok) {
      std::printf("%s -> %s\n", input.c_str(), result.outputName.c_str());
    } else {
      Report(input, result.error);
      status = kSomeFailed;
    }
  }
  return status;
}
