#pragma once

#include <string>

// The outcome of a run that nobody watches, told to the user at its end.
//
// Linux: one desktop notification when standard error is not a terminal and a session
// bus is named by DBUS_SESSION_BUS_ADDRESS: the run's outcome goes to the freedesktop
// notification service (org.freedesktop.Notifications.Notify) through GIO, with the
// program's icon (notarex-runner), the hint desktop-entry=notarex-runner and the urgency
// critical when something failed, normal otherwise. Sending never fails or holds up the
// run for long: the reply is awaited for 3 seconds, and connecting and sending together
// are given up after 5; failures are ignored.
//
// Windows has no such service for console programs. A converter started from the
// desktop (by the front-end, through the shell) gets a console window of its own, which
// closes when it ends, so its messages would flash by unread. When this process is the
// only one attached to its console, standard error goes there and something failed, the
// console shows the notice and stays open until Enter is pressed (or the window is
// closed); a run in which all went well, and any run from a command prompt or with
// standard error redirected, ends at once.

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
  bool failed = false;  // some input failed, or the command line was refused
};

NoticeText NoticeFor(const RunOutcome& outcome);

// Linux: true when standard error is not a terminal and DBUS_SESSION_BUS_ADDRESS is set
// and not empty. Windows: true when standard error is a console that has a window and
// this process is the only one attached to it.
bool NobodyWatches();

// Linux: sends the notice; returns when it has been delivered, refused, or the wait ran
// out. Windows: for a failed run, writes the notice to the console and waits for Enter.
void SendDesktopNotice(const NoticeText& text);

}  // namespace notarex::midi
