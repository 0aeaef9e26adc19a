/*
 * Picks the platform list from environment variables tested in a fixed order, the first one set
 * deciding.
 */
#include "platform/session/display_choice.h"

namespace notarex {

namespace {

// An empty value counts as unset: with only DISPLAY="" present, the choice is plain "offscreen".
bool IsSet(const std::function<const char*(const char*)>& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>& environment) {
  if (IsSet(environment, "QT_QPA_PLATFORM") || IsSet(environment, "WAYLAND_DISPLAY")) {
    return {};
  }
  if (IsSet(environment, "DISPLAY")) {
    return {QStringLiteral("xcb;offscreen"), true};
  }
  return {QStringLiteral("offscreen"), true};
}

}  // namespace notarex
