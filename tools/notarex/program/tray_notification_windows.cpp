/*
 * Shows one notification from a thread that makes a hidden window, adds the icon and serves the
 * window's messages until the icon is removed. The constructor fills in the data, starts the
 * thread and waits for its answer; after that both sides meet in State, under its mutex. The
 * shell's events, the limit timer and the destructor's kRemoveNow all lead to Remove, which
 * destroys the window and so ends the message loop; only then is `gone` set.
 */
#include "tools/notarex/program/tray_notification.h"

#include <condition_variable>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>

#include "core/text/wide_text.h"

namespace notarex::program {

namespace {

// nullptr: the system's call. Constant-initialised, so that a stand-in put in place
// while the program's statics are made is never overwritten.
NotifyIconCall g_notifyIconCall = nullptr;

BOOL NotifyIcon(DWORD message, NOTIFYICONDATAW& data) {
  return g_notifyIconCall != nullptr ? g_notifyIconCall(message, &data)
                                     : ::Shell_NotifyIconW(message, &data);
}

// Asks the hidden window to remove the notification now.
constexpr UINT kRemoveNow = WM_APP + 2;
constexpr UINT_PTR kLimitTimer = 1;
constexpr const wchar_t* kWindowClass = L"notarex.notification";

// `text` in a field of `capacity` characters with its terminating zero; a longer text is
// cut, with "…" at the cut, never between the two halves of a surrogate pair.
template <std::size_t capacity>
void Fill(wchar_t (&field)[capacity], std::wstring text) {
  if (text.size() >= capacity) {
    // One place is for the "…" and one for the terminating zero: a field of 64 keeps 62 characters
    // of the text.
    std::size_t keep = capacity - 2;
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) {
      --keep;
    }
    text.resize(keep);
    text += L'\u2026';
  }
  std::wmemcpy(field, text.c_str(), text.size() + 1);
}

// Runs on the window's own thread, as DestroyWindow requires. The shell knows the icon by window
// and id, so the icon is deleted while the window still exists.
void Remove(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kNotificationId;
  NotifyIcon(NIM_DELETE, data);
  ::DestroyWindow(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kNotificationCallback:
      switch (LOWORD(lParam)) {
        case NIN_BALLOONTIMEOUT:
        case NIN_BALLOONUSERCLICK:
        case NIN_BALLOONHIDE:
          Remove(window);
          break;
        default:
          break;
      }
      return 0;
    // kLimitTimer is the only timer set on this window, so wParam needs no check.
    case WM_TIMER:
    case kRemoveNow:
      Remove(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

void SetNotifyIconCall(NotifyIconCall call) {
  g_notifyIconCall = call;
}

HICON ProgramIcon() {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                         ::GetSystemMetrics(SM_CXSMICON),
                                         ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

// Shared by the notification's thread and its owner. It outlives the thread, because the
// destructor joins before state_ is released.
struct TrayNotification::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool shown = false;
  bool gone = false;
  HWND window = nullptr;
  std::chrono::steady_clock::time_point shownAt;
  std::thread thread;
};

TrayNotification::TrayNotification(const NoticeText& text) : state_(std::make_unique<State>()) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.uID = kNotificationId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data.uCallbackMessage = kNotificationCallback;
  data.hIcon = ProgramIcon();
  Fill(data.szTip, L"notarex");
  Fill(data.szInfoTitle, WideFromUtf8(text.summary));
  Fill(data.szInfo, WideFromUtf8(text.body));
  data.dwInfoFlags = text.failed ? NIIF_ERROR : text.warned ? NIIF_WARNING : NIIF_INFO;

  State& state = *state_;
  // The thread works on its own copy of `data`, to which it adds the window. The window is made
  // here because its messages go to the thread that created it.
  state.thread = std::thread([&state, data]() mutable {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassW(&windowClass);
    // Never shown: it only receives the shell's messages.
    const HWND window = ::CreateWindowExW(0, kWindowClass, L"notarex", WS_OVERLAPPED, 0, 0, 0, 0,
                                          nullptr, nullptr, instance, nullptr);
    bool shown = false;
    if (window != nullptr) {
      data.hWnd = window;
      shown = NotifyIcon(NIM_ADD, data) != FALSE;
      if (shown) {
        // The version is set on an icon that already exists, hence after NIM_ADD; WindowProc
        // relies on it to find the event in the low word of lParam.
        data.uVersion = NOTIFYICON_VERSION_4;
        NotifyIcon(NIM_SETVERSION, data);
        ::SetTimer(window, kLimitTimer,
                   static_cast<UINT>(std::chrono::milliseconds(kShowLimit).count()), nullptr);
      } else {
        ::DestroyWindow(window);
      }
    }
    {
      const std::lock_guard lock(state.mutex);
      // Set on failure too, or the constructor would wait for ever. After a refusal `window` is
      // already destroyed, and the destructor leaves it alone because `shown` is false.
      state.started = true;
      state.shown = shown;
      state.window = window;
      state.shownAt = std::chrono::steady_clock::now();
    }
    state.changed.notify_all();
    if (shown) {
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageW(&message);
      }
    }
    {
      const std::lock_guard lock(state.mutex);
      // Reached at once when nothing was shown, so that WaitUntilGone does not wait for a refused
      // notification.
      state.gone = true;
    }
    state.changed.notify_all();
  });
  std::unique_lock lock(state.mutex);
  // The condition also covers a thread that has answered before this wait begins.
  state.changed.wait(lock, [&state] { return state.started; });
}

TrayNotification::~TrayNotification() {
  {
    const std::lock_guard lock(state_->mutex);
    // The removal is posted, not called, because the window belongs to the other thread.
    if (state_->shown && !state_->gone) {
      ::PostMessageW(state_->window, kRemoveNow, 0, 0);
    }
  }
  // The lock is released before the join: the thread needs the mutex to set `gone` before it can
  // end.
  state_->thread.join();
}

bool TrayNotification::Shown() const {
  const std::lock_guard lock(state_->mutex);
  return state_->shown;
}

// Waits at most until 7 seconds after shownAt: kShowLimit and one more for the removal itself.
void TrayNotification::WaitUntilGone() {
  std::unique_lock lock(state_->mutex);
  // The window's timer removes it at the limit; the wait ends soon after in any case.
  state_->changed.wait_until(lock, state_->shownAt + kShowLimit + std::chrono::seconds(1),
                             [this] { return state_->gone; });
}

}  // namespace notarex::program
