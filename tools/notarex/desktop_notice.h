#pragma once

#include <string>

// One desktop notification at the end of a run that nobody watches: when standard error
// is not a terminal and a session bus is named by DBUS_SESSION_BUS_ADDRESS, the run's
// outcome goes to the freedesktop notification service (org.freedesktop.Notifications)
// through `gdbus call` (found on PATH, started with an argument vector). Sending never
// fails or holds up the run for long: gdbus gets a 3-second reply timeout, and is ended
// if it has not finished after 5 seconds; its failures are ignored.

namespace notarex::midi {

struct RunOutcome {
  int converted = 0;
  int failed = 0;
  std::string folder;        // where the outputs went (the working folder)
  std::string firstFailure;  // "<input>: <what is wrong>" of the first failure
};

struct NoticeText {
  std::string summary;
  std::string body;
};

NoticeText NoticeFor(const RunOutcome& outcome);

// True when standard error is not a terminal and DBUS_SESSION_BUS_ADDRESS is set and
// not empty.
bool NobodyWatches();

// Sends the notice; returns when it has been delivered, refused, or the wait ran out.
void SendDesktopNotice(const NoticeText& text);

// `text` as a GVariant text-format string literal (for gdbus's arguments): valid UTF-8
// in double quotes, with the quote, the backslash and control characters escaped.
std::string GVariantString(const std::string& text);

}  // namespace notarex::midi
