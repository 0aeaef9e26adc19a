/*
 * Checks MakeAbsolute against a table of paths and current folders. A relative path gets the
 * folder in front with one delimiter between; an absolute or empty path, or an empty current
 * folder, leaves the path as it was. Each row becomes a test under its own name, which gtest needs
 * to be unique and made of letters, digits or underscores.
 */
#include "core/text/absolute_path.h"

#include <gtest/gtest.h>

#include <string>

namespace notarex {
namespace {

struct AbsoluteCase {
  const char* name;
  std::string path;
  std::string currentFolder;
  std::string expected;
};

void PrintTo(const AbsoluteCase& c, std::ostream* os) {
  *os << c.name;
}

class MakeAbsoluteTest : public testing::TestWithParam<AbsoluteCase> {};

TEST_P(MakeAbsoluteTest, JoinsOnlyRelativePaths) {
  const AbsoluteCase& c = GetParam();
  EXPECT_EQ(MakeAbsolute(c.path, c.currentFolder), c.expected);
}

// The folders "/" and "/tmp/" already end in a delimiter, so no second one is added: "/" and
// "a.mid" give "/a.mid", not "//a.mid".
const AbsoluteCase kCases[] = {
    {"RelativeFileJoined", "a.mid", "/home/user", "/home/user/a.mid"},
    {"RelativeSubfolderJoined", "sub/a.mid", "/home/user", "/home/user/sub/a.mid"},
    {"DotsAreNotNormalised", "../x/./a.mid", "/home/user", "/home/user/../x/./a.mid"},
    {"RootFolderGivesOneDelimiter", "a.mid", "/", "/a.mid"},
    {"FolderWithTrailingDelimiter", "a.mid", "/tmp/", "/tmp/a.mid"},
    {"AbsoluteUnchanged", "/music/a.mid", "/home/user", "/music/a.mid"},
    {"AbsoluteWithDoubleDelimitersUnchanged", "//music//./a.mid", "/home/user", "//music//./a.mid"},
    {"EmptyStaysEmpty", "", "/home/user", ""},
    {"UnknownCurrentFolderLeavesItAlone", "a.mid", "", "a.mid"},
    {"JapaneseBytesKept", "曲/歌.mid", "/home/ユーザー", "/home/ユーザー/曲/歌.mid"},
    {"NonUtf8BytesKept", "\x83\x5C.mid", "/tmp", "/tmp/\x83\x5C.mid"},
    {"BlanksAndQuotesKept", "\"a b\".mid", "/tmp", "/tmp/\"a b\".mid"},
};

INSTANTIATE_TEST_SUITE_P(Table, MakeAbsoluteTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AbsoluteCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace notarex
