/*
 * Decides from the environment whether a notification is wanted, and words the outcome of a run
 * for it.
 */
#include "tools/notarex/program/desktop_notice.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/notarex/texts/messages.h"

namespace notarex::midi {

bool NotificationsWanted() {
  const char* off = std::getenv(kNoNotificationVariable);
  return off == nullptr || *off == '\0' || std::string_view(off) == "0";
}

NoticeText NoticeFor(const RunOutcome& outcome) {
  NoticeText text;
  // The count of converted files picks the singular or plural form. With 0 converted and 2 failed
  // the English summary reads "notarex: 0 files converted, 2 failed".
  text.summary = Format(TrPlural("notarex: %s file converted", "notarex: %s files converted",
                                 static_cast<std::uint64_t>(outcome.converted)),
                        {std::to_string(outcome.converted)});
  if (outcome.failed > 0) {
    text.summary += Format(Tr(", %s failed"), {std::to_string(outcome.failed)});
  }
  text.failed = outcome.failed > 0;
  text.body = Format(Tr("Output folder: %s"), {outcome.folder});
  // Without a failure there is no first one to quote.
  if (outcome.failed > 0) {
    text.body += '\n';
    text.body += Format(Tr("First failure: %s"), {outcome.firstFailure});
  }
  return text;
}

}  // namespace notarex::midi
