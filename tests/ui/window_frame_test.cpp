#include "ui/window_frame.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "tests/ui/ui_test_app.h"
#include "ui/stay_on_top.h"

namespace notarex {

namespace {

struct PlaceCase {
  const char* name;
  QList<QRect> screens;  // available areas
  QRect outer;           // the stored bounds
  QPoint place;          // where the window goes
};

// A failing row says which case it is.
void PrintTo(const PlaceCase& row, std::ostream* os) {
  *os << row.name;
}

const QRect kScreen(0, 0, 1024, 768);
const QRect kRight(1024, 0, 800, 600);

const PlaceCase kPlaceCases[] = {
    {"OnTheScreen", {kScreen}, {444, 333, 400, 300}, {444, 333}},
    // A window that hangs over an edge but whose title bar can be taken stays.
    {"MostlyOffToTheRightWithAGrip", {kScreen}, {1024 - 48, 700, 299, 246}, {1024 - 48, 700}},
    {"MostlyOffToTheLeftWithAGrip", {kScreen}, {48 - 299, 10, 299, 246}, {48 - 299, 10}},
    // Too little of the title bar on the screen: moved in as little as it takes.
    {"TitleBarAboveTheTopEdge", {kScreen}, {-3, -30, 299, 246}, {0, 0}},
    {"FarToTheRight", {kScreen}, {5000, 100, 299, 246}, {1024 - 299, 100}},
    {"FarBelow", {kScreen}, {200, 4000, 299, 246}, {200, 768 - 246}},
    {"OnlyTheFrameBottomOnTheScreen", {kScreen}, {100, -200, 299, 246}, {100, 0}},
    // The nearest screen takes it; a place on the second screen stays.
    {"OnTheSecondScreen", {kScreen, kRight}, {1300, 50, 299, 246}, {1300, 50}},
    {"BeyondTheSecondScreen", {kScreen, kRight}, {9000, 50, 299, 246}, {1824 - 299, 50}},
    {"BelowTheSecondScreen", {kScreen, kRight}, {1300, 700, 299, 246}, {1300, 600 - 246}},
    // Larger than the screen: the top-left corner, with the title bar, on the screen.
    {"LargerThanTheScreen", {kScreen}, {-500, -500, 2000, 1000}, {0, 0}},
    // No screen known: nothing to move to.
    {"NoScreen", {}, {5000, 5000, 299, 246}, {5000, 5000}},
};

class ReachablePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReachablePlaceTest, TitleBarLiesOnAScreen) {
  const PlaceCase& row = GetParam();
  EXPECT_EQ(ReachablePlace(row.outer, row.screens), row.place);
}

INSTANTIATE_TEST_SUITE_P(Table, ReachablePlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           return std::string(info.param.name);
                         });

// Where the windowing system tells no place (Wayland), the bounds saved keep the place
// given, whatever Qt reports; the size is the one held as everywhere.
TEST(WindowFrameTest, UntoldPlaceIsThePlaceGiven) {
  EnsureTestApplication();
  for (const bool tellsPlace : {true, false}) {
    QWidget window;
    WindowFrame frame(window, tellsPlace);
    frame.SetOuterBounds(QRect(444, 333, 400, 300));
    EXPECT_EQ(frame.OuterBounds(), QRect(444, 333, 400, 300)) << tellsPlace;
    window.move(-3, -30);  // what Qt's wayland plugin made up
    EXPECT_EQ(frame.OuterBounds(),
              QRect(tellsPlace ? QPoint(-3, -30) : QPoint(444, 333), QSize(400, 300)))
        << tellsPlace;
  }
}

// A stored place off every screen is not moved on where it is not told either: the
// compositor places the window, and the stored place is kept for the systems that do.
TEST(WindowFrameTest, UntoldPlaceKeepsAPlaceOffTheScreens) {
  EnsureTestApplication();
  QWidget window;
  WindowFrame frame(window, false);
  frame.SetOuterBounds(QRect(-3, -30, 299, 246));
  EXPECT_EQ(frame.OuterBounds().topLeft(), QPoint(-3, -30));
}

// Where a window can be kept in front, the flag follows the option; where not, the
// window is left as it is.
TEST(StayOnTopTest, FlagFollowsTheOptionWhereTheSystemKeepsWindowsInFront) {
  EnsureTestApplication();
  for (const bool keepsInFront : {true, false}) {
    QWidget window;
    SetStaysOnTop(window, true, keepsInFront);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), keepsInFront);
    SetStaysOnTop(window, false, keepsInFront);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }
}

}  // namespace

}  // namespace notarex
