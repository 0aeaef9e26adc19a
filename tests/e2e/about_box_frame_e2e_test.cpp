// The About box under a real X server with a window manager (Xvfb and openbox): its outer
// frame, title bar included, is centred on the screen. Skipped where either is missing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/x_server.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

TEST(AboutBoxFrameEndToEndTest, OuterFrameIsCentredOnTheScreen) {
  const std::string xvfb = FindProgram("Xvfb");
  const std::string openbox = FindProgram("openbox");
  if (xvfb.empty() || openbox.empty()) {
    GTEST_SKIP() << "needs Xvfb and openbox";
  }
  XServerWithWindowManager server;
  ASSERT_TRUE(server.Start(xvfb, openbox));
  TempFolder temp;
  const std::string report = temp / "report";
  // On a real X display Qt talks to the session bus through libdbus, which keeps a
  // buffer to the end of the process; a sanitizer build must not count it as a leak.
  const std::string leaks = temp.Write("lsan_suppressions", "leak:libdbus-1.so\n");
  ASSERT_EQ(RunProcess(NOTAREX_ABOUT_BOX_PROBE, {report},
                       {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                        "LSAN_OPTIONS=suppressions=" + leaks}),
            0);
  std::istringstream in(ReadFile(report));
  std::string framed, word;
  int sx = 0, sy = 0, sw = 0, sh = 0, fx = 0, fy = 0, fw = 0, fh = 0;
  in >> framed >> word >> sx >> sy >> sw >> sh >> word >> fx >> fy >> fw >> fh;
  ASSERT_EQ(framed, "framed") << "the window manager never framed the box";
  EXPECT_GT(fh, 108) << "the frame holds a title bar";
  EXPECT_LE(std::abs((fx + fw / 2) - (sx + sw / 2)), 1) << ReadFile(report);
  EXPECT_LE(std::abs((fy + fh / 2) - (sy + sh / 2)), 1) << ReadFile(report);
}

}  // namespace
}  // namespace notarex::testing
