// A stand-in for the notification area, built with the converter's own main.cpp into
// notarex_notice_probe.exe: the converter as it is, whose Shell_NotifyIconW calls go
// here. Each call is appended to the file that NOTAREX_TEST_NOTICE_RECORD names, as
// lines of text (UTF-8):
//   add <flags> window=<hidden|shown|none> callback=<ok|wrong> icon=<program|other|none>
//       info=<info|error|...>
//   tip=<tip>
//   title=<title>
//   text=<text, line feeds as \n>
//   version=<uVersion>
//   delete
// After the version, the stand-in answers as the shell would when the notification
// ends, as NOTAREX_TEST_NOTICE_ANSWER says: "timeout" (NIN_BALLOONTIMEOUT), "click"
// (NIN_BALLOONUSERCLICK), or anything else: no answer.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text/wide_text.h"
#include "tools/notarex/program/tray_notification.h"

namespace {

using notarex::Utf8FromWide;
using notarex::program::kNotificationCallback;
using notarex::program::kNotificationId;
using notarex::program::SetNotifyIconCall;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

void Append(const std::string& lines) {
  const std::string file = Variable("NOTAREX_TEST_NOTICE_RECORD");
  if (file.empty()) {
    return;
  }
  if (std::FILE* out = _wfopen(notarex::WideFromUtf8(file).c_str(), L"ab")) {
    std::fwrite(lines.data(), 1, lines.size(), out);
    std::fclose(out);
  }
}

std::string Escaped(const wchar_t* text) {
  std::string escaped;
  for (const char c : Utf8FromWide(text)) {
    if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string FlagsOf(UINT flags) {
  std::string names;
  const struct {
    UINT flag;
    const char* name;
  } known[] = {{NIF_MESSAGE, "message"},   {NIF_ICON, "icon"},      {NIF_TIP, "tip"},
               {NIF_STATE, "state"},       {NIF_INFO, "info"},      {NIF_GUID, "guid"},
               {NIF_REALTIME, "realtime"}, {NIF_SHOWTIP, "showtip"}};
  for (const auto& k : known) {
    if ((flags & k.flag) != 0) {
      names += names.empty() ? "" : ",";
      names += k.name;
      flags &= ~k.flag;
    }
  }
  if (flags != 0) {
    names += ",other";
  }
  return names;
}

std::string InfoIconOf(DWORD flags) {
  switch (flags) {
    case NIIF_NONE:
      return "none";
    case NIIF_INFO:
      return "info";
    case NIIF_WARNING:
      return "warning";
    case NIIF_ERROR:
      return "error";
    default:
      return "other(" + std::to_string(flags) + ")";
  }
}

std::string WindowOf(HWND window) {
  DWORD process = 0;
  if (window == nullptr || !::IsWindow(window) ||
      ::GetWindowThreadProcessId(window, &process) == 0 || process != ::GetCurrentProcessId()) {
    return "none";
  }
  return ::IsWindowVisible(window) ? "shown" : "hidden";
}

BOOL WINAPI StandIn(DWORD message, PNOTIFYICONDATAW data) {
  if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAW) || data->uID != kNotificationId) {
    Append("bad call\n");
    return FALSE;
  }
  switch (message) {
    case NIM_ADD: {
      // The program icon: what the running program's MAINICON gives, loaded as shared.
      const HICON program = static_cast<HICON>(::LoadImageW(
          ::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
          ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
      const std::string icon = data->hIcon == nullptr                         ? "none"
                               : program != nullptr && data->hIcon == program ? "program"
                                                                              : "other";
      Append("add " + FlagsOf(data->uFlags) + " window=" + WindowOf(data->hWnd) + " callback=" +
             (data->uCallbackMessage == kNotificationCallback ? "ok" : "wrong") + " icon=" + icon +
             " info=" + InfoIconOf(data->dwInfoFlags) + "\n" + "tip=" + Escaped(data->szTip) +
             "\ntitle=" + Escaped(data->szInfoTitle) + "\ntext=" + Escaped(data->szInfo) + "\n");
      return TRUE;
    }
    case NIM_SETVERSION: {
      Append("version=" + std::to_string(data->uVersion) + "\n");
      const std::string answer = Variable("NOTAREX_TEST_NOTICE_ANSWER");
      const WORD event = answer == "timeout" ? NIN_BALLOONTIMEOUT
                         : answer == "click" ? NIN_BALLOONUSERCLICK
                                             : 0;
      if (event != 0) {
        // NOTIFYICON_VERSION_4: the event in the low word, the icon's id in the high.
        ::PostMessageW(data->hWnd, kNotificationCallback, 0, MAKELPARAM(event, data->uID));
      }
      return TRUE;
    }
    case NIM_DELETE:
      Append("delete\n");
      return TRUE;
    default:
      Append("message " + std::to_string(message) + "\n");
      return TRUE;
  }
}

// In place before main() runs.
[[maybe_unused]] const bool kInstalled = (SetNotifyIconCall(&StandIn), true);

}  // namespace
