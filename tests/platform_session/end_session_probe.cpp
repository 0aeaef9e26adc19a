// Ends the desktop session for the main window of notarex-runner.exe the way Windows does
// at log-off: WM_QUERYENDSESSION, then WM_ENDSESSION. Exit status: 0 when the window
// agreed to the end and took it; 2 when no such window appeared within 30 seconds; 3 when
// it refused the end or did not answer; 4 when it did not take the end.

#include <windows.h>

#include <cstdio>

int wmain() {
  const wchar_t* const title = L"notarex\u5b9f\u884c\u30c4\u30fc\u30eb";
  HWND window = nullptr;
  for (int attempt = 0; attempt < 300 && window == nullptr; ++attempt) {
    window = ::FindWindowW(nullptr, title);
    if (window == nullptr) {
      ::Sleep(100);
    }
  }
  if (window == nullptr) {
    std::fputs("end_session_probe: no main window appeared\n", stderr);
    return 2;
  }
  DWORD_PTR answer = 0;
  if (::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            10000, &answer) == 0 ||
      answer == FALSE) {
    std::fputs("end_session_probe: the window did not agree to end the session\n", stderr);
    return 3;
  }
  if (::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                            &answer) == 0) {
    std::fputs("end_session_probe: the window did not take the end of the session\n", stderr);
    return 4;
  }
  return 0;
}
