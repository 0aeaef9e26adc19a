#include "tools/notarex/program/desktop_notice.h"

#include <windows.h>

#include <optional>

#include "core/text/wide_text.h"
#include "tools/notarex/program/tray_notification.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using texts::Tr;

bool NobodyWatches() {
  // Messages that go to a file or a pipe are kept there; only a console shows them.
  DWORD mode = 0;
  if (!::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode)) {
    return false;
  }
  // A console without a window shows nobody anything.
  if (::GetConsoleWindow() == nullptr) {
    return false;
  }
  // Two entries: this process and, when one shares the console, a second.
  DWORD processes[2] = {0, 0};
  return ::GetConsoleProcessList(processes, 2) == 1;
}

namespace {

// Writes the notice to the console and waits for Enter there.
void WaitForEnter(const NoticeText& text) {
  const HANDLE output =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE && input != INVALID_HANDLE_VALUE) {
    const std::wstring notice = WideFromUtf8("\n" + text.summary + "\n" + text.body + "\n\n" +
                                             Tr("Press Enter to close this window."));
    DWORD written = 0;
    ::WriteConsoleW(output, notice.data(), static_cast<DWORD>(notice.size()), &written, nullptr);
    // Keys pressed while the conversion ran do not close the window unseen.
    ::FlushConsoleInputBuffer(input);
    ::SetConsoleMode(input, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    wchar_t line[256];
    DWORD read = 0;
    ::ReadConsoleW(input, line, 256, &read, nullptr);
  }
  if (output != INVALID_HANDLE_VALUE) {
    ::CloseHandle(output);
  }
  if (input != INVALID_HANDLE_VALUE) {
    ::CloseHandle(input);
  }
}

}  // namespace

void SendDesktopNotice(const NoticeText& text) {
  std::optional<TrayNotification> notification;
  if (NotificationsWanted()) {
    notification.emplace(text);
  }
  if (text.failed) {
    // The console keeps the failure readable; the notification goes on its own (at its
    // limit at the latest), or with Enter if it is still there.
    WaitForEnter(text);
    return;
  }
  if (notification.has_value() && notification->Shown()) {
    // A run in which all went well ends for the user at once: its console window goes,
    // and the notification tells the outcome.
    ::ShowWindow(::GetConsoleWindow(), SW_HIDE);
    notification->WaitUntilGone();
  }
}

}  // namespace notarex::program
