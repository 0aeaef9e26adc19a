#pragma once

#include <QString>

// What the windowing system lets a program know and do with its top-level windows.
// X11 and Windows tell a window's place on the screen, place it where asked and keep it
// in front of the others on request. Wayland does neither: no client learns where its
// window is (Qt reports a place of its own making) or puts it anywhere, and Qt has no
// Wayland protocol for always-in-front; the compositor decides.

namespace notarex {

struct WindowSystem {
  // The window's place (its frame's top-left corner) is told and can be set.
  bool tellsWindowPlace = true;
  // A window can be kept in front of the others (Qt::WindowStaysOnTopHint).
  bool keepsWindowInFront = true;
};

// The abilities of the Qt platform plugin named `platformName`
// (QGuiApplication::platformName(): "xcb", "wayland", "wayland-egl", "windows",
// "offscreen", ...).
WindowSystem WindowSystemOf(const QString& platformName);

// The abilities of the running application's platform plugin.
WindowSystem CurrentWindowSystem();

}  // namespace notarex
