// notarex: converts Standard MIDI Files into .mus note lists in the working folder.

#include <cstdio>
#include <string>
#include <vector>

#include "core/launch/dll_search.h"
#include "core/launch/program_words.h"
#include "core/text/path_rules.h"
#include "tools/notarex/program/atomic_output_file.h"
#include "tools/notarex/program/convert_file.h"
#include "tools/notarex/program/converter_args.h"
#include "tools/notarex/program/desktop_notice.h"
#include "tools/notarex/program/message_language.h"
#include "tools/notarex/program/ordered_conversions.h"
#include "tools/notarex/program/output_claims.h"
#include "tools/notarex/program/program_io.h"
#include "tools/notarex/program/run_outcome.h"
#include "tools/notarex/texts/messages.h"

namespace {

using notarex::program::ConsoleSummary;
using notarex::program::ConverterArgs;
using notarex::program::ConvertResult;
using notarex::program::ExpandedInputs;
using notarex::program::ExpandInputs;
using notarex::program::InstallTemporaryFileCleanup;
using notarex::program::LoadMessageCatalog;
using notarex::program::NobodyWatches;
using notarex::program::NoticeFor;
using notarex::program::OrderedConversions;
using notarex::program::OutputClaims;
using notarex::program::ParseConverterArgs;
using notarex::program::PrepareProcess;
using notarex::program::RunOutcome;
using notarex::program::SendDesktopNotice;
using notarex::program::UsageText;
using notarex::program::VersionText;
using notarex::program::WorkingFolder;
using notarex::program::WriteLine;
using notarex::texts::Format;
using notarex::texts::Tr;

// The exit statuses. One failed input is enough for 1, even when the others were converted; 2
// means the run ended before a single input was taken up.
constexpr int kAllConverted = 0;
constexpr int kSomeFailed = 1;
constexpr int kBadCommandLine = 2;

// Warnings and failures both go to standard error, so the "input -> output" lines on standard
// output can be piped on without them.
void Report(const std::string& file, const std::string& message) {
  WriteLine(stderr, "notarex: " + file + ": " + message);
}

// Ends a run for which no RunOutcome exists yet, so the notice is put together here instead of by
// NoticeFor. The status is handed back for main to return.
int RefuseCommandLine(const std::string& message) {
  WriteLine(stderr, "notarex: " + message);
  if (NobodyWatches()) {
    SendDesktopNotice({Tr("notarex: nothing converted"), message, true});
  }
  return kBadCommandLine;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can load a library by name: never from the working folder.
  notarex::RestrictLibrarySearch();
  PrepareProcess();
  // Has to come before the arguments are parsed: the usage text and the refusals below are looked
  // up in the catalog.
  LoadMessageCatalog();
  const ConverterArgs parsed =
      ParseConverterArgs(notarex::ProgramWords(argc, argv, notarex::EmptyWords::Kept));
  switch (parsed.outcome) {
    case ConverterArgs::Outcome::Usage:
      std::fputs(UsageText().c_str(), stdout);
      return kAllConverted;
    case ConverterArgs::Outcome::Version:
      std::fputs(VersionText().c_str(), stdout);
      return kAllConverted;
    case ConverterArgs::Outcome::Error:
      return RefuseCommandLine(parsed.message);
    case ConverterArgs::Outcome::Run:
      break;
  }

  const ExpandedInputs inputs = ExpandInputs(parsed.inputs);
  if (!inputs.error.empty()) {
    return RefuseCommandLine(inputs.error);
  }

  // Set up before the conversions exist, so that a signal in the middle of one finds the handler
  // in place.
  InstallTemporaryFileCleanup();
  OutputClaims claims;
  RunOutcome outcome(WorkingFolder());
  // Prints and records in one step, which keeps the exit status and the summary in agreement with
  // the lines shown.
  const auto fail = [&outcome](const std::string& input, const std::string& message) {
    Report(input, message);
    outcome.Failed(input, message);
  };
  // Several files are converted at once; their lines come out in input order.
  OrderedConversions conversions(inputs.files, parsed.style, parsed.workers);
  for (std::size_t index = 0; index < inputs.files.size(); ++index) {
    const std::string& input = inputs.files[index];
    const std::string outputName = notarex::OutputNameOf(input);
    // Names are claimed in input order, so the earlier of two inputs with the same output name
    // keeps it. The later one counts as failed and its index is never passed to Take, which
    // therefore sees rising indexes that may have gaps.
    if (const auto earlier = claims.Claim(input, outputName)) {
      fail(input, Format(Tr("not converted: its output name %s is already taken by %s in this run"),
                         {outputName, *earlier}));
      continue;
    }
    const ConvertResult result = conversions.Take(index);
    // Warnings are printed for a failed conversion too, but only a successful one hands them on to
    // the outcome.
    for (const std::string& warning : result.warnings) {
      Report(input, Format(Tr("warning: %s"), {warning}));
    }
    if (result.ok) {
      WriteLine(stdout, input + " -> " + result.outputName);
      outcome.Converted(input, result.warnings);
    } else {
      fail(input, result.error);
    }
  }
  // The run summed up last, where it stays in sight (on Windows above the wait for
  // Enter); a run of one file converted cleanly says no more than its line.
  if (const auto summary = ConsoleSummary(outcome, inputs.files.size())) {
    // Standard output may be buffered while standard error is not; without the flush the summary
    // could appear above the last result lines.
    std::fflush(stdout);
    WriteLine(stderr, *summary);
  }
  if (NobodyWatches()) {
    SendDesktopNotice(NoticeFor(outcome));
  }
  // Warnings leave the status alone: three inputs with one refused give 1, three converted with
  // warnings give 0.
  return outcome.failed() > 0 ? kSomeFailed : kAllConverted;
}
