// What the real front-end loads as it starts. A batch run shows nothing: it launches the
// converter and ends without building a window or decoding an image. The interactive
// start shows its window, with its icon, and draws its texts. Qt's plugin loader and
// fontconfig say what they load when asked to (QT_DEBUG_PLUGINS, FC_DEBUG). Qt would
// read the font configuration as it is taken down, in every Qt program; a batch run
// ends without taking it down, so it reads none.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/record_fields.h"
#include "tests/e2e/runner_process.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

// Qt names each plugin folder it searches; fontconfig, with FC_DEBUG=1024, names each
// configuration file as it reads it during its initialisation (on standard output,
// which RunnerProcess keeps with the standard error).
const char kImagePlugins[] = "imageformats";
const char kFontConfiguration[] = "fonts.conf";

std::vector<std::string> LoadReportingEnvironment(const std::string& record) {
  return {"QT_QPA_PLATFORM=offscreen", "RECORD_ARGS_OUT=" + record, "QT_DEBUG_PLUGINS=1",
          "FC_DEBUG=1024"};
}

TEST(StartupLoadsEndToEndTest, BatchRunLaunchesWithoutLoadingImagesOrFonts) {
  TempFolder temp;
  std::filesystem::create_directories(temp / "app");
  RunnerProcess runner(
      temp, "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) + "\r\nScale=1\r\n\r\n");
  const std::string record = temp / "record";
  const std::string song = temp.Write("music/song.mid");
  ASSERT_EQ(runner.Run({song}, LoadReportingEnvironment(record)), 0);
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  ASSERT_EQ(fields.size(), 5u + 3u);
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.end()),
            (std::vector<std::string>{NOTAREX_RECORD_ARGS, "/x1", song}));

  const std::string loaded = runner.StandardError();
  // The reports are on: the platform plugin was looked for.
  EXPECT_NE(loaded.find("platforms"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find(kImagePlugins), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find(kFontConfiguration), std::string::npos) << loaded;
}

TEST(StartupLoadsEndToEndTest, InteractiveStartLoadsItsIconAndFonts) {
  TempFolder temp;
  std::filesystem::create_directories(temp / "app");
  RunnerProcess runner(temp, "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) +
                                 "\r\nIconCnv=0\r\n\r\n");
  const std::string song = temp.Write("music/song.mid");
  ASSERT_TRUE(runner.Start({song}, LoadReportingEnvironment(temp / "record")));
  ASSERT_TRUE(WaitForSocket(runner.Pid()));
  // The window draws its texts: the font configuration is read as it is drawn.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (runner.StandardError().find(kFontConfiguration) == std::string::npos &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(::kill(runner.Pid(), SIGTERM), 0);
  EXPECT_EQ(runner.WaitForExit(), 0);
  const std::string loaded = runner.StandardError();
  EXPECT_NE(loaded.find(kImagePlugins), std::string::npos) << loaded;
  EXPECT_NE(loaded.find(kFontConfiguration), std::string::npos) << loaded;
}

}  // namespace
}  // namespace notarex::testing
