#include "ui/frame_centring.h"

#include <gtest/gtest.h>

namespace notarex {

namespace {

struct CentringCase {
  const char* name;
  QRect screen;
  QSize client;
  QMargins frame;
  QPoint position;  // of the frame's top-left corner
};

// A failing row says which case it is.
void PrintTo(const CentringCase& row, std::ostream* os) {
  *os << row.name;
}

const CentringCase kCentringCases[] = {
    // No frame known: the client area is centred.
    {"NoFrame", {0, 0, 1024, 768}, {322, 108}, {}, {351, 330}},
    // A title bar of 19 and borders of 1: the whole frame is centred, so the client sits
    // lower by half the title bar than without the frame.
    {"TitleBarAndBorders", {0, 0, 1024, 768}, {322, 108}, {1, 19, 1, 1}, {350, 320}},
    {"SecondScreen", {1024, 0, 800, 600}, {322, 108}, {4, 24, 4, 4}, {1024 + 235, 232}},
};

class FrameCentredPositionTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(FrameCentredPositionTest, CentresTheOuterFrame) {
  const CentringCase& c = GetParam();
  EXPECT_EQ(FrameCentredPosition(c.screen, c.client, c.frame), c.position);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameCentredPositionTest, ::testing::ValuesIn(kCentringCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace notarex
