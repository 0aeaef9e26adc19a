/*
 * Checks how a command line text is split into words, and how the program's own word and empty
 * words are then treated. In the splitting, bytes from 0x01 to 0x20 separate words, quotes keep
 * blanks inside a word, a backslash is an ordinary character and a NUL ends the text. The code
 * page decides whether a byte can be a Shift-JIS lead byte that takes its neighbour along. On
 * Linux the second table runs twice, through WordsAfterProgram and through ProgramWords, so both
 * must follow the same rules.
 */
#include "core/launch/command_line.h"
#include "core/launch/program_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notarex {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
  const char* name;
  // A std::string rather than a pointer, because some rows contain a NUL; those give their length
  // explicitly, as a plain literal would be cut off there.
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

// Empty pairs at the start of a word vanish without making an empty word: in """a b" the first two
// quotes are skipped and the third opens the stretch, which gives "a b". The two rows with a quote
// after 0x95 share their bytes. As Shift-JIS that quote belongs to the character; as UTF-8 it
// closes the stretch, x follows as plain text, and the last quote opens a stretch that takes in
// the blank and y.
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
  // ElementsAreArray compares number and order as well, so a row with an empty list demands that
  // no words come back.
  EXPECT_THAT(SplitCommandLine(c.text, c.codePage), ElementsAreArray(c.words));
}

INSTANTIATE_TEST_SUITE_P(Table, SplitCommandLineTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordsCase {
  const char* name;
  std::vector<std::string> words;    // the program as invoked first
  std::vector<std::string> dropped;  // with EmptyWords::Dropped
  std::vector<std::string> kept;     // with EmptyWords::Kept
};

// A failing row says which case it is.
void PrintTo(const WordsCase& row, std::ostream* os) {
  *os << row.name;
}

// The program's word goes by position, before empty words are looked at. With {"", "x.mid"} the
// opposite order would drop the empty word first and then lose x.mid as if it were the program.
const WordsCase kWordsCases[] = {
    {"NoWordsAtAll", {}, {}, {}},
    {"OnlyTheProgram", {"prog"}, {}, {}},
    {"EmptyWordsAsTheRuleSays", {"prog", "", "/m/a.mid", ""}, {"/m/a.mid"}, {"", "/m/a.mid", ""}},
    {"OnlyEmptyWords", {"prog", "", ""}, {}, {"", ""}},
    {"AnEmptyProgramWordIsStillTheProgram", {"", "x.mid"}, {"x.mid"}, {"x.mid"}},
    {"OptionLikeWordsStay",
     {"prog", "-platform", "x.mid", "-session", "--style=a", "-reverse"},
     {"-platform", "x.mid", "-session", "--style=a", "-reverse"},
     {"-platform", "x.mid", "-session", "--style=a", "-reverse"}},
    {"BytesStayAsGiven",
     {"prog", " a b ", "\x95\\", "\"q\""},
     {" a b ", "\x95\\", "\"q\""},
     {" a b ", "\x95\\", "\"q\""}},
};

class WordsAfterProgramTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(WordsAfterProgramTest, DropsTheProgramAndTreatsEmptyWordsAsTold) {
  const WordsCase& c = GetParam();
  EXPECT_THAT(WordsAfterProgram(c.words, EmptyWords::Dropped), ElementsAreArray(c.dropped));
  EXPECT_THAT(WordsAfterProgram(c.words, EmptyWords::Kept), ElementsAreArray(c.kept));
}

// Also covers the Linux test below: gtest combines test bodies and rows when it registers the
// tests, whatever their order in the source.
INSTANTIATE_TEST_SUITE_P(Table, WordsAfterProgramTest, ::testing::ValuesIn(kWordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// On Linux the words are the argument vector's, up to argc or a null pointer.
TEST_P(WordsAfterProgramTest, AreTheArgumentVectorsOnLinux) {
  const WordsCase& c = GetParam();
  std::vector<const char*> argv;
  for (const std::string& word : c.words) {
    // These pointers refer to the strings of the test parameter, which outlive the calls below.
    argv.push_back(word.c_str());
  }
  // Ends the vector as a real argv does. The last check passes an argc five too high, so reading
  // has to stop at this null pointer; for the row without words it is the very first entry.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(c.words.size());
  EXPECT_THAT(ProgramWords(argc, argv.data(), EmptyWords::Dropped), ElementsAreArray(c.dropped));
  EXPECT_THAT(ProgramWords(argc, argv.data(), EmptyWords::Kept), ElementsAreArray(c.kept));
  EXPECT_THAT(ProgramWords(argc + 5, argv.data(), EmptyWords::Kept), ElementsAreArray(c.kept));
}
#endif

}  // namespace
}  // namespace notarex
