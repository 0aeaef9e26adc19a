#include "core/launch/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notarex {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
  const char* name;
  std::string text;
  CodePage codePage;
  std::vector<std::string> words;
};

// A failing row says which case it is.
void PrintTo(const SplitCase& row, std::ostream* os) {
  *os << row.name;
}

// Shift-JIS characters whose second byte looks like ASCII: "表" is 0x95 0x5C.
const std::string kHyo = "\x95\x5C";

const SplitCase kSplitCases[] = {
    {"Empty", "", CodePage::Utf8, {}},
    {"OnlyBlanks", "\x01 \t\x1F\x20\r\n", CodePage::Utf8, {}},
    {"SingleBlanks", "a b c", CodePage::Utf8, {"a", "b", "c"}},
    {"RunsOfBlanksAtBothEnds", "  a \t\r\n b  ", CodePage::Utf8, {"a", "b"}},
    // Octal escapes: 0x01, 0x08, 0x1F; then 0x7F, which is no blank.
    {"EveryLowControlByteSeparates",
     "a\001b\010c\037d\040e",
     CodePage::Utf8,
     {"a", "b", "c", "d", "e"}},
    {"ByteAboveBlankIsOrdinary", "a!b a\177b", CodePage::Utf8, {"a!b", "a\177b"}},
    {"Utf8WordsStayWhole", "日本語 /x0", CodePage::Utf8, {"日本語", "/x0"}},
    {"QuotedStretchKeepsBlanks", "\"a b\tc\" d", CodePage::Utf8, {"a b\tc", "d"}},
    {"StretchTouchingTextJoins", "a\"b c\"d", CodePage::Utf8, {"ab cd"}},
    {"TwoStretchesJoin", "\"a\"\"b\" c", CodePage::Utf8, {"ab", "c"}},
    {"EmptyStretchInsideWordIsDropped", "a\"\"b", CodePage::Utf8, {"ab"}},
    {"UnclosedStretchRunsToEnd", "x \"a  b", CodePage::Utf8, {"x", "a  b"}},
    {"EmptyPairAtWordStartSkipped", "\"\" a", CodePage::Utf8, {"a"}},
    {"EmptyPairAtEndGivesNothing", "a \"\"", CodePage::Utf8, {"a"}},
    {"SeveralEmptyPairsGiveNothing", "\"\"\"\" \"\"", CodePage::Utf8, {}},
    {"EmptyPairThenWord", "\"\"b", CodePage::Utf8, {"b"}},
    {"EmptyPairThenStretch", "\"\"\"a b\"", CodePage::Utf8, {"a b"}},
    {"LoneQuoteAtEndEndsTheText", "a \"", CodePage::Utf8, {"a"}},
    {"BackslashIsNoEscape", "a\\\"b c\" \\\\", CodePage::Utf8, {"a\\b c", "\\\\"}},
    {"BackslashBeforeClosingQuote", "\"C:\\dir\\\" next", CodePage::Utf8, {"C:\\dir\\", "next"}},
    {"NulEndsText", std::string("a b\0c d", 7), CodePage::Utf8, {"a", "b"}},
    {"ShiftJisTrail5CStaysWhole",
     "\"C:\\" + kHyo + "\\x.mid\" " + kHyo,
     CodePage::ShiftJis,
     {"C:\\" + kHyo + "\\x.mid", kHyo}},
    // A lead byte takes the next byte with it, so a quote in second place neither opens
    // nor closes a stretch.
    {"ShiftJisLeadTakesQuote", "\"\x95\"x\" y", CodePage::ShiftJis, {"\x95\"x", "y"}},
    {"Utf8SameBytesQuoteCloses", "\"\x95\"x\" y", CodePage::Utf8, {"\x95x y"}},
    {"ShiftJisLeadTakesBlank", "\x95 a b", CodePage::ShiftJis, {"\x95 a", "b"}},
    {"Utf8SameBytesBlankSeparates", "\x95 a b", CodePage::Utf8, {"\x95", "a", "b"}},
    {"ShiftJisLeadByteAtEndStandsAlone", "a \x95", CodePage::ShiftJis, {"a", "\x95"}},
    {"ShiftJisLeadBeforeNul", std::string("a\x95\0b", 4), CodePage::ShiftJis, {"a\x95"}},
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheWords) {
  const SplitCase& c = GetParam();
  EXPECT_THAT(SplitCommandLine(c.text, c.codePage), ElementsAreArray(c.words));
}

INSTANTIATE_TEST_SUITE_P(Table, SplitCommandLineTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> argv;  // argv[0] first
  std::vector<std::string> arguments;
};

// A failing row says which case it is.
void PrintTo(const ArgumentsCase& row, std::ostream* os) {
  *os << row.name;
}

const ArgumentsCase kArgumentsCases[] = {
    {"OnlyTheProgram", {"prog"}, {}},
    {"EmptyWordsAreNoArguments", {"prog", "", "/m/a.mid", ""}, {"/m/a.mid"}},
    {"OnlyEmptyWordsGiveNone", {"prog", "", ""}, {}},
    {"OptionLikeWordsStay",
     {"prog", "-platform", "x.mid", "-session", "--style=a", "-reverse"},
     {"-platform", "x.mid", "-session", "--style=a", "-reverse"}},
    {"BytesStayAsGiven", {"prog", " a b ", "\x95\\", "\"q\""}, {" a b ", "\x95\\", "\"q\""}},
};

class ProgramArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsTest, GivesTheArguments) {
  const ArgumentsCase& c = GetParam();
  std::vector<const char*> argv;
  for (const std::string& word : c.argv) {
    argv.push_back(word.c_str());
  }
  argv.push_back(nullptr);
  EXPECT_THAT(ProgramArguments(static_cast<int>(c.argv.size()), argv.data()),
              ElementsAreArray(c.arguments));
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramArgumentsTest, ::testing::ValuesIn(kArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarex
