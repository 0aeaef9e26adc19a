/*
 * Checks how the platform Qt really runs on is judged against the display choice, and how that
 * choice becomes the argument list handed to Qt.
 */
#include "platform/session/display_choice.h"

#include <gtest/gtest.h>

namespace notarex {
namespace {

TEST(HasNoDisplayTest, OnlyAnOffscreenStandInMeansNoDisplay) {
  const DisplayChoice tried{QStringLiteral("xcb;offscreen"), true};
  EXPECT_TRUE(HasNoDisplay(tried, QStringLiteral("offscreen")));
  EXPECT_FALSE(HasNoDisplay(tried, QStringLiteral("xcb")));
  EXPECT_FALSE(HasNoDisplay(DisplayChoice{}, QStringLiteral("offscreen")));
}

TEST(QtArgumentsTest, HoldOnlyTheProgramNameAndThePlatform) {
  QtArguments plain("/bin/prog", DisplayChoice{});
  ASSERT_EQ(plain.argc(), 1);
  EXPECT_STREQ(plain.argv()[0], "/bin/prog");
  // The list ends with a null pointer at index argc, as main's does.
  EXPECT_EQ(plain.argv()[1], nullptr);

  QtArguments withPlatform("/bin/prog", DisplayChoice{QStringLiteral("xcb;offscreen"), true});
  ASSERT_EQ(withPlatform.argc(), 3);
  EXPECT_STREQ(withPlatform.argv()[1], "-platform");
  EXPECT_STREQ(withPlatform.argv()[2], "xcb;offscreen");
  EXPECT_EQ(withPlatform.argv()[3], nullptr);
}

}  // namespace
}  // namespace notarex
