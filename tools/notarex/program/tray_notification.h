#pragma once

#ifdef _WIN32

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <chrono>
#include <memory>

#include "tools/notarex/program/desktop_notice.h"

// Windows: the outcome of a run shown as a notification of the notification area
// (Shell_NotifyIconW with NIF_INFO; Windows 10 and 11 show it as a toast), from a hidden
// window of the converter's own that a thread of its own serves.
//
// The icon (id kNotificationId) carries the program icon (the resource MAINICON of the
// running program, at the small icon size) and the tip "notarex"; the notification has
// the notice's summary as its title and its body as its text (cut to the 63 and 255
// characters the system takes, with "…" at the cut), and the information icon, the
// warning icon when some inputs were converted with warnings, or the error icon when
// something failed. The icon goes again when the notification times out,
// is clicked or is hidden, at the latest kShowLimit after it was shown.

namespace notarex::program {

// The system call every notification goes through: Shell_NotifyIconW unless a stand-in
// was put in its place (a test's, before the notification is shown; nullptr puts the
// system's back).
using NotifyIconCall = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);
void SetNotifyIconCall(NotifyIconCall call);

// The message the shell sends to the hidden window about the notification (with
// NOTIFYICON_VERSION_4: the event in the low word of lParam), and the icon's id.
inline constexpr UINT kNotificationCallback = WM_APP + 1;
inline constexpr UINT kNotificationId = 1;

// The program icon as the notification gives it: MAINICON of the running program at the
// small icon size, shared (the same handle on every call); nullptr without the resource.
HICON ProgramIcon();

class TrayNotification {
 public:
  static constexpr std::chrono::seconds kShowLimit{6};

  // Shows `text`; returns once the shell has taken it or refused it.
  explicit TrayNotification(const NoticeText& text);
  // Removes the notification at once if it is still there.
  ~TrayNotification();
  TrayNotification(const TrayNotification&) = delete;
  TrayNotification& operator=(const TrayNotification&) = delete;

  // True when the shell took the notification.
  bool Shown() const;
  // Returns when the notification is gone: timed out, clicked, hidden, or kShowLimit
  // after it was shown.
  void WaitUntilGone();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace notarex::program

#endif  // _WIN32
