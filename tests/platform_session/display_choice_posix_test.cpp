// The Linux rule: the X display is tried, and offscreen stands in where none is reached.

#include "platform/session/display_choice.h"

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

// A failing row says which case it is.
void PrintTo(const ChoiceCase& row, std::ostream* os) {
  *os << row.name;
}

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
    const auto found = c.environment.find(name);
    return found == c.environment.end() ? nullptr : found->second.c_str();
  });
  EXPECT_EQ(choice.platforms, QString::fromLatin1(c.platforms));
  EXPECT_EQ(choice.offscreenMeansNoDisplay, c.offscreenMeansNoDisplay);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseDisplayTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex
