#include "platform/session/window_system.h"

#include <QGuiApplication>

namespace notarex {

WindowSystem WindowSystemOf(const QString& platformName) {
  WindowSystem system;
  if (platformName.startsWith(QLatin1String("wayland"))) {
    system.tellsWindowPlace = false;
    system.keepsWindowInFront = false;
  }
  return system;
}

WindowSystem CurrentWindowSystem() {
  return WindowSystemOf(QGuiApplication::platformName());
}

}  // namespace notarex
