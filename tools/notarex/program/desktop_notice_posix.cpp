#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tools/notarex/midi/text_decoding.h"
#include "tools/notarex/program/desktop_notice.h"

namespace notarex::program {

using midi::DecodeText;

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(5);
// Limits the wait for the Notify reply alone; kWaitLimit also covers connecting and closing.
constexpr int kReplyTimeoutMs = 3000;
constexpr guchar kNormalUrgency = 1;
constexpr guchar kCriticalUrgency = 2;
// The installed icon (hicolor) and the desktop launcher of the program.
constexpr const char* kIconName = "notarex-runner";
constexpr const char* kDesktopEntry = "notarex-runner";

// Cancels `cancellable` when the wait limit is reached before Stop().
class Deadline {
 public:
  explicit Deadline(GCancellable* cancellable)
      : thread_([this, cancellable] {
          std::unique_lock lock(mutex_);
          // The predicate ignores spurious wake-ups, and returns at once if the destructor set the
          // flag before this wait began. Only a real timeout yields false and cancels.
          if (!changed_.wait_for(lock, kWaitLimit, [this] { return stopped_; })) {
            g_cancellable_cancel(cancellable);
          }
        }) {}
  ~Deadline() {
    {
      const std::lock_guard lock(mutex_);
      // Set under the mutex, so the change cannot slip in between the thread's check of the flag
      // and its going to sleep.
      stopped_ = true;
    }
    changed_.notify_all();
    // After the join the thread can no longer touch the cancellable or the members.
    thread_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  // Must stay the last member: members are initialised in declaration order, and the thread uses
  // the mutex, condition and flag as soon as it starts.
  std::thread thread_;
};

}  // namespace

bool NobodyWatches() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return ::isatty(STDERR_FILENO) == 0 && bus != nullptr && *bus != '\0';
}

void SendDesktopNotice(const NoticeText& text) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The address is checked again here, so the function can be called without NobodyWatches.
  if (address == nullptr || *address == '\0' || !NotificationsWanted()) {
    return;
  }
  // The service takes UTF-8 only; names in another encoding are decoded as the .mus
  // texts are.
  const std::string summary = DecodeText(text.summary).utf8;
  const std::string body = DecodeText(text.body).utf8;

  GCancellable* cancellable = g_cancellable_new();
  {
    // This inner scope ends the deadline, and joins its thread, before the cancellable is released
    // below.
    const Deadline deadline(cancellable);
    GError* error = nullptr;
    // Opens a connection of its own instead of the shared session bus object, so it can be closed
    // here without affecting other users.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, &error);
    if (bus == nullptr) {
      g_clear_error(&error);
    } else {
      GVariantBuilder hints;
      // The signature is a dictionary from string to variant, the type of Notify's hints argument.
      // g_variant_builder_end in the call finishes the builder.
      g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
      g_variant_builder_add(&hints, "{sv}", "urgency",
                            g_variant_new_byte(text.failed ? kCriticalUrgency : kNormalUrgency));
      // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
          "org.freedesktop.Notifications", "Notify",
          g_variant_new("(susss@as@a{sv}i)", "notarex", 0U, kIconName, summary.c_str(),
                        body.c_str(), g_variant_new_strv(nullptr, 0), g_variant_builder_end(&hints),
                        -1),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, cancellable, &error);
      // The reply holds only the notification's id, which is not needed. On failure it is null and
      // `error` is set instead.
      if (reply != nullptr) {
        g_variant_unref(reply);
      }
      g_clear_error(&error);
      // Closing takes the same cancellable, so it too stays under the deadline.
      g_dbus_connection_close_sync(bus, cancellable, nullptr);
      g_object_unref(bus);
    }
  }
  g_object_unref(cancellable);
}

}  // namespace notarex::program
