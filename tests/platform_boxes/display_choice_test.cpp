/*
 * Checks three steps on the way to starting Qt: choosing platforms from environment variables,
 * judging from the running platform whether there is no display, and building Qt's argument list.
 * The table rows hand ChooseDisplay a lookup function over their own map, so a case needs no
 * change to the process's real environment. The later tests build their DisplayChoice by hand and
 * so don't depend on that choice.
 */
#include "platform/display_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace notarex {
namespace {

struct ChoiceCase {
  const char* name;
  std::map<std::string, std::string> environment;  // unset variables are missing
  const char* platforms;
  bool offscreenMeansNoDisplay;
};

// The last two rows set DISPLAY as well, which shows that the other variable wins over it.
const ChoiceCase kChoiceCases[] = {
    {"NothingSet", {}, "offscreen", true},
    {"EmptyCountsAsUnset",
     {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
     "offscreen",
     true},
    {"XDisplayIsTriedFirst", {{"DISPLAY", ":0"}}, "xcb;offscreen", true},
    {"ChosenPlatformIsLeftToQt", {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, "", false},
    {"WaylandIsLeftToQt", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "", false},
};

class ChooseDisplayTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseDisplayTest, ChoosesThePlatforms) {
  const ChoiceCase& c = GetParam();
  const DisplayChoice choice = ChooseDisplay([&c](const char* name) -> const char* {
    // Like getenv, a missing name gives nullptr while a variable set to "" gives a pointer to an
    // empty string, so NothingSet and EmptyCountsAsUnset are different inputs.
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(choice.platforms, QString::fromLatin1(c.platforms));
  EXPECT_EQ(choice.offscreenMeansNoDisplay, c.offscreenMeansNoDisplay);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseDisplayTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HasNoDisplayTest, OnlyAnOffscreenStandInMeansNoDisplay) {
  const DisplayChoice tried{QStringLiteral("xcb;offscreen"), true};
  EXPECT_TRUE(HasNoDisplay(tried, QStringLiteral("offscreen")));
  EXPECT_FALSE(HasNoDisplay(tried, QStringLiteral("xcb")));
  // The platform is offscreen here too, so its name alone does not decide.
  EXPECT_FALSE(HasNoDisplay(DisplayChoice{}, QStringLiteral("offscreen")));
}

TEST(QtArgumentsTest, HoldOnlyTheProgramNameAndThePlatform) {
  QtArguments plain("/bin/prog", DisplayChoice{});
  ASSERT_EQ(plain.argc(), 1);
  EXPECT_STREQ(plain.argv()[0], "/bin/prog");
  EXPECT_EQ(plain.argv()[1], nullptr);

  QtArguments withPlatform("/bin/prog", DisplayChoice{QStringLiteral("xcb;offscreen"), true});
  ASSERT_EQ(withPlatform.argc(), 3);
  EXPECT_STREQ(withPlatform.argv()[1], "-platform");
  EXPECT_STREQ(withPlatform.argv()[2], "xcb;offscreen");
  EXPECT_EQ(withPlatform.argv()[3], nullptr);
}

}  // namespace
}  // namespace notarex
