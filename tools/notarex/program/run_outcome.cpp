/*
 * Counts inputs by outcome and turns the counts into texts. Converted and Failed fill a
 * RunOutcome, which counts every input but keeps the names and messages of the first few;
 * OutcomeSummary, NoticeFor and ConsoleSummary only read it. How many inputs go unnamed is
 * therefore worked out from the counts, not from the lengths of the lists.
 */
#include "tools/notarex/program/run_outcome.h"

#include <cstdint>

#include "core/text/path_rules.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using texts::Format;
using texts::Tr;
using texts::TrPlural;

namespace {

std::string Count(int n) {
  return std::to_string(n);
}

std::uint64_t Number(int n) {
  return static_cast<std::uint64_t>(n);
}

}  // namespace

void RunOutcome::Converted(const std::string& input, const std::vector<std::string>& warnings) {
  if (warnings.empty()) {
    ++clean_;
    return;
  }
  ++warned_;
  // Past kKept entries only the count grows: after seven warned inputs warned_ is 7 and warnings_
  // holds five, each with its first warning.
  if (warnings_.size() < kKept) {
    warnings_.push_back({input, warnings.front()});
  }
}

void RunOutcome::Failed(const std::string& input, const std::string& message) {
  ++failed_;
  if (failures_.size() < kKept) {
    failures_.push_back({input, message});
  }
}

std::string OutcomeSummary(const RunOutcome& outcome) {
  const int converted = outcome.converted();
  // With nothing converted the failures become the subject: "notarex: 3 files failed". A run
  // without any input falls through to the text for 0 files converted.
  if (converted == 0 && outcome.failed() > 0) {
    return Format(
        TrPlural("notarex: %s file failed", "notarex: %s files failed", Number(outcome.failed())),
        {Count(outcome.failed())});
  }
  std::string summary = Format(
      TrPlural("notarex: %s file converted", "notarex: %s files converted", Number(converted)),
      {Count(converted)});
  if (outcome.warned() > 0) {
    // Of those converted.
    summary +=
        Format(TrPlural(" (%s with warnings)", " (%s with warnings)", Number(outcome.warned())),
               {Count(outcome.warned())});
  }
  if (outcome.failed() > 0) {
    summary += Format(TrPlural(", %s failed", ", %s failed", Number(outcome.failed())),
                      {Count(outcome.failed())});
  }
  return summary;
}

NoticeText NoticeFor(const RunOutcome& outcome) {
  NoticeText text;
  text.summary = OutcomeSummary(outcome);
  text.failed = outcome.failed() > 0;
  text.warned = outcome.warned() > 0;
  text.body = Format(Tr("Output folder: %s"), {outcome.folder()});
  // Lines of the named inputs of one outcome, then how many more: `more` is the text for
  // the number left unnamed.
  const auto list = [&text](const std::vector<NamedOutcome>& named, int count, const char* each,
                            const auto& more) {
    std::size_t shown = 0;
    for (; shown < named.size() && shown < RunOutcome::kNamedInNotice; ++shown) {
      text.body += '\n';
      text.body += Format(
          each, {notarex::ExtractFileName(named[shown].input) + ": " + named[shown].message});
    }
    // With seven failures the list holds five, three are named, and the rest is 7 - 3 = 4.
    if (static_cast<std::size_t>(count) > shown) {
      const int rest = count - static_cast<int>(shown);
      text.body += '\n';
      text.body += Format(more(Number(rest)), {Count(rest)});
    }
  };
  // The plural form depends on the rest, which is known only inside `list`, so the text is passed
  // as a function and not as a string.
  list(outcome.failures(), outcome.failed(), Tr("Failed: %s"), [](std::uint64_t rest) {
    return TrPlural("and %s more failed", "and %s more failed", rest);
  });
  list(outcome.warnings(), outcome.warned(), Tr("Warning: %s"), [](std::uint64_t rest) {
    return TrPlural("and %s more with warnings", "and %s more with warnings", rest);
  });
  return text;
}

std::optional<std::string> ConsoleSummary(const RunOutcome& outcome, std::size_t inputs) {
  // A warning or a failure brings the line out even for a single input.
  if (inputs <= 1 && outcome.warned() == 0 && outcome.failed() == 0) {
    return std::nullopt;
  }
  std::string line = OutcomeSummary(outcome);
  // Warned inputs are counted in the summary but not named on the console.
  if (outcome.failed() == 0) {
    return line;
  }
  std::string names;
  for (const NamedOutcome& named : outcome.failures()) {
    names += names.empty() ? "" : ", ";
    names += named.input;
  }
  // Seven failures give five names and then " and 2 more"; up to five leave a rest of 0.
  const int rest = outcome.failed() - static_cast<int>(outcome.failures().size());
  if (rest > 0) {
    names += Format(TrPlural(" and %s more", " and %s more", Number(rest)), {Count(rest)});
  }
  return line + ": " + names;
}

}  // namespace notarex::program
