/*
 * Feeds a table of Qt platform names to WindowSystemOf and expects both window capabilities to be
 * off for the three names that begin with "wayland" and on for the other four; a failing row
 * prints its name.
 */
#include "platform/session/window_system.h"

#include <gtest/gtest.h>

namespace notarex {
namespace {

TEST(WindowSystemTest, WaylandTellsNoPlaceAndKeepsNothingInFront) {
  const struct {
    const char* platform;
    bool tellsPlace;
  } cases[] = {
      {"xcb", true},      {"windows", true},      {"offscreen", true},     {"minimal", true},
      {"wayland", false}, {"wayland-egl", false}, {"wayland-brcm", false},
  };
  for (const auto& c : cases) {
    const WindowSystem system = WindowSystemOf(QString::fromLatin1(c.platform));
    EXPECT_EQ(system.tellsWindowPlace, c.tellsPlace) << c.platform;
    EXPECT_EQ(system.keepsWindowInFront, c.tellsPlace) << c.platform;
  }
}

}  // namespace
}  // namespace notarex
