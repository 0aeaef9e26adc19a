// The guide on Windows: a program is unpacked with its guide beside it, so there is no
// installed guide in a prefix's share/doc/, whatever folders the program's path has.

#include <gtest/gtest.h>

#include "core/files/guide_location.h"

namespace notarex {
namespace {

TEST(InstalledGuidePathWindowsTest, IsNoneForAnyProgramPath) {
  EXPECT_EQ(InstalledGuidePath("C:\\Program Files\\bin\\notarex-runner.exe"), "");
  EXPECT_EQ(InstalledGuidePath("C:\\notarex-runner.exe"), "");
  EXPECT_EQ(InstalledGuidePath("notarex-runner.exe"), "");
}

TEST(InstalledGuidePathWindowsTest, TheGuideIsTheOneBesideTheProgram) {
  EXPECT_EQ(GuidePathFor("C:\\no such folder\\bin\\notarex-runner.exe"),
            "C:\\no such folder\\bin\\notarex-runner.html");
}

}  // namespace
}  // namespace notarex
