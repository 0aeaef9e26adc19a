// On Windows Qt always chooses the platform and the program always has a display.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <map>
#include <string>

#include "platform/session/display_choice.h"

namespace notarex {
namespace {

TEST(ChooseDisplayWindowsTest, LeavesTheChoiceToQtWhateverTheEnvironment) {
  const std::map<std::string, std::string> environments[] = {
      {},
      {{"DISPLAY", ":0"}},
      {{"QT_QPA_PLATFORM", "offscreen"}},
      {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
  };
  for (const auto& environment : environments) {
    const DisplayChoice choice = ChooseDisplay([&environment](const char* name) -> const char* {
      const auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_TRUE(choice.platforms.isEmpty());
    EXPECT_FALSE(choice.offscreenMeansNoDisplay);
  }
}

TEST(ChooseDisplayWindowsTest, OffscreenAskedForByTheEnvironmentIsADisplay) {
  // The tests run with QT_QPA_PLATFORM=offscreen.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  EXPECT_FALSE(HasNoDisplay(ChooseDisplay(), QGuiApplication::platformName()));
}

}  // namespace
}  // namespace notarex
