#pragma once

#include <string>

// The outcome of a run that nobody watches, told to the user at its end.
//
// Linux: one desktop notification when standard error is not a terminal and a session
// bus is named by DBUS_SESSION_BUS_ADDRESS: the run's outcome goes to the freedesktop
// notification service (org.freedesktop.Notifications.Notify) through GIO, with the
// program's icon (notarex-runner), the hint desktop-entry=notarex-runner and the urgency
// critical when something failed, normal otherwise (also when some inputs were only
// warned about: each of them has its .mus, and a critical notification would stay on the
// screen until it is dismissed). Sending never fails or holds up the
// run for long: the reply is awaited for 3 seconds, and connecting and sending together
// are given up after 5; failures are ignored.
//
// Windows: when this process is the only one attached to its console, that console has
// a window and standard error goes there (the converter was started from the desktop:
// by the front-end, through the shell or Send To, not from a command prompt), the run
// ends with one notification of the notification area (tray_notification.h) with the
// same texts, the information icon, the warning icon when some inputs were converted
// with warnings, or the error icon when something failed. A run in
// which every input was converted (warnings or not) then ends at once (its console window is hidden
// while the notification is up, at most a few seconds); when something failed, the console shows
// the notice and stays open until Enter is pressed (or the window is closed), so that
// the messages can be read. A run from a command prompt or with standard error
// redirected ends at once, without a notification.
//
// On both systems the environment variable NOTAREX_NO_NOTIFICATION, set to anything but
// "" or "0", turns the notification off (on Windows the wait for Enter stays).

namespace notarex::program {

// The texts of a notice (run_outcome.h makes those of a run) and its worst outcome.
struct NoticeText {
  std::string summary;
  std::string body;
  bool failed = false;  // some input failed, or the command line was refused
  bool warned = false;  // some input was converted with warnings
};

inline constexpr const char* kNoNotificationVariable = "NOTAREX_NO_NOTIFICATION";

// False when NOTAREX_NO_NOTIFICATION is set to anything but "" or "0".
bool NotificationsWanted();

// Linux: true when standard error is not a terminal and DBUS_SESSION_BUS_ADDRESS is set
// and not empty. Windows: true when standard error is a console that has a window and
// this process is the only one attached to it.
bool NobodyWatches();

// Linux: sends the notice (unless NotificationsWanted() says no); returns when it has
// been delivered, refused, or the wait ran out. Windows: shows the notification (unless
// NotificationsWanted() says no); then, for a failed run, writes the notice to the
// console and waits for Enter, else waits until the notification is gone.
void SendDesktopNotice(const NoticeText& text);

}  // namespace notarex::program
