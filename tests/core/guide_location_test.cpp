// The user guide that the help command opens: beside the program, else installed in the
// documentation folder of the program's prefix.

#include "core/files/guide_location.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

// Puts the temporary folder in for each "@", since its path is known only at run time. The
// inserted text is not searched again, so an "@" in the folder's own path does no harm.
std::string Expand(const std::string& text, const std::string& temp) {
  std::string result;
  for (const char c : text) {
    result += c == '@' ? temp : std::string(1, c);
  }
  return result;
}

struct GuideCase {
  const char* name;
  bool besideExists;
  bool installedExists;
  const char* expected;  // "@" stands for the temporary folder
};

// A failing row says which case it is.
void PrintTo(const GuideCase& row, std::ostream* os) {
  *os << row.name;
}

class GuidePathTest : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuidePathTest, PrefersTheGuideBesideTheProgram) {
  const GuideCase& c = GetParam();
  TempFolder temp;
  // Both guide places derive from this path: the same folder with ".html" added, or "share/doc"
  // beside "bin".
  const std::string program = temp.Write("usr/bin/notarex-runner", "program");
  if (c.besideExists) {
    temp.Write("usr/bin/notarex-runner.html", "guide");
  }
  if (c.installedExists) {
    temp.Write("usr/share/doc/notarex-runner/notarex-runner.html", "guide");
  }
  // With both guides present the one beside wins; with neither, its path is still returned, so the
  // result is never empty here.
  EXPECT_EQ(GuidePathFor(program), Expand(c.expected, temp.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuidePathTest,
    ::testing::Values(
        GuideCase{"Beside", true, true, "@usr/bin/notarex-runner.html"},
        GuideCase{"Installed", false, true, "@usr/share/doc/notarex-runner/notarex-runner.html"},
        GuideCase{"NeitherNamesTheOneBeside", false, false, "@usr/bin/notarex-runner.html"}),
    [](const ::testing::TestParamInfo<GuideCase>& info) { return std::string(info.param.name); });

// Works on the path text alone, without files: "/usr/bin/notarex-runner" loses its name and "bin",
// which leaves the prefix "/usr".
TEST(InstalledGuidePathTest, LivesInThePrefixDocumentationFolder) {
  EXPECT_EQ(InstalledGuidePath("/usr/bin/notarex-runner"),
            "/usr/share/doc/notarex-runner/notarex-runner.html");
  EXPECT_EQ(InstalledGuidePath("/home/u/.local/bin/notarex-runner"),
            "/home/u/.local/share/doc/notarex-runner/notarex-runner.html");
  // The root has no folder above it, so it is its own prefix.
  EXPECT_EQ(InstalledGuidePath("/notarex-runner"), "/share/doc/notarex-runner/notarex-runner.html");
  // Without a folder in the path no prefix can be derived, and the result is empty.
  EXPECT_EQ(InstalledGuidePath("notarex-runner"), "");
}

}  // namespace
}  // namespace notarex::testing
