// notarex: converts Standard MIDI Files into .mus note lists in the working folder.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "core/path_rules.h"
#include "tools/notarex/atomic_output_file.h"
#include "tools/notarex/convert_file.h"
#include "tools/notarex/converter_args.h"
#include "tools/notarex/desktop_notice.h"
#include "tools/notarex/output_claims.h"

namespace {

using namespace notarex::midi;

constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kBadCommandLine = 2;

void Report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "notarex: %s: %s\n", file.c_str(), message.c_str());
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1U << 20)) {
      return ".";
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// A file that outgrows the file-size limit, and an output stream whose reader has
// gone, make the write fail (EFBIG, EPIPE) instead of ending the process: the one
// conversion fails with a message, the others go on.
void KeepGoingOnWriteLimits() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

int RefuseCommandLine(const std::string& message) {
  std::fprintf(stderr, "notarex: %s\n", message.c_str());
  if (NobodyWatches()) {
    SendDesktopNotice({"notarex: nothing converted", message});
  }
  return kBadCommandLine;
}

}  // namespace

int main(int argc, char** argv) {
  KeepGoingOnWriteLimits();
  // One line at a time, so that a reader of the progress sees each file as it is done.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ConverterArgs parsed = ParseConverterArgs(args);
  switch (parsed.outcome) {
    case ConverterArgs::Outcome::Usage:
      std::fputs(UsageText(), stdout);
      return kAllConverted;
    case ConverterArgs::Outcome::Version:
      std::fputs(VersionText().c_str(), stdout);
      return kAllConverted;
    case ConverterArgs::Outcome::Error:
      return RefuseCommandLine(parsed.message);
    case ConverterArgs::Outcome::Run:
      break;
  }

  std::vector<std::string> inputs;
  for (const std::string& arg : parsed.inputs) {
    if (arg == kMidPattern) {
      const std::vector<std::string> found = ListMidFiles(".");
      if (found.empty()) {
        return RefuseCommandLine("*.mid matches no file in the working folder");
      }
      inputs.insert(inputs.end(), found.begin(), found.end());
    } else {
      inputs.push_back(arg);
    }
  }

  InstallTemporaryFileCleanup();
  OutputClaims claims;
  RunOutcome outcome;
  outcome.folder = WorkingFolder();
  const auto fail = [&outcome](const std::string& input, const std::string& message) {
    Report(input, message);
    if (outcome.failed++ == 0) {
      outcome.firstFailure = input + ": " + message;
    }
  };
  for (const std::string& input : inputs) {
    const std::string outputName = notarex::OutputNameOf(input);
    if (const auto earlier = claims.Claim(input, outputName)) {
      fail(input, "not converted: its output name " + outputName + " is already taken by " +
                      *earlier + " in this run");
      continue;
    }
    const ConvertResult result = ConvertFile(input, parsed.style);
    for (const std::string& warning : result.warnings) {
      Report(input, "warning: " + warning);
    }
    if (result.ok) {
      std::printf("%s -> %s\n", input.c_str(), result.outputName.c_str());
      ++outcome.converted;
    } else {
      fail(input, result.error);
    }
  }
  if (NobodyWatches()) {
    SendDesktopNotice(NoticeFor(outcome));
  }
  return outcome.failed > 0 ? kSomeFailed : kAllConverted;
}
