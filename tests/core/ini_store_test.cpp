/*
 * Checks the reading and writing of INI text from the bottom up. The first tests cut bytes into
 * lines and sort each line into skipped, header, key or plain; the later ones load whole texts
 * into a store and look values up, change them and turn the store back into bytes. Lookups ignore
 * ASCII case, yet the store keeps the spelling and order of the lines it read. Each test builds
 * its own store, so they share no state and run in any order.
 */
#include "core/settings/ini_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/settings/ini_line.h"

namespace notarex {
namespace {

using testing::ElementsAre;

struct ClassifyRow {
  const char* name;
  std::string line;
  IniLineKind kind;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClassifyRow; without it a failure would not show the row's name.
void PrintTo(const ClassifyRow& row, std::ostream* os) {
  *os << row.name;
}

class ClassifyIniLineTest : public testing::TestWithParam<ClassifyRow> {};

TEST_P(ClassifyIniLineTest, FirstFittingRule) {
  const IniLine line = ClassifyIniLine(GetParam().line);
  EXPECT_EQ(line.kind, GetParam().kind);
  // The text of a skipped line is not compared, so the empty text in those rows is a filler and
  // not an expectation.
  if (GetParam().kind != IniLineKind::kSkipped) {
    EXPECT_EQ(line.text, GetParam().text);
  }
}

// The rules are tried in turn: "[a=b" has no closing bracket, so it fails as a header and its
// equals sign makes it a key line, while "[a=b]" is a header despite the sign.
const ClassifyRow kClassifyRows[] = {
    {"Empty", "", IniLineKind::kSkipped, ""},
    {"OnlyControlBytes", std::string("\x01\t\x1f \x0b", 5), IniLineKind::kSkipped, ""},
    {"Comment", "  ;note=1", IniLineKind::kSkipped, ""},
    {"Header", "[Window]", IniLineKind::kSectionHeader, "Window"},
    {"HeaderNameStripped", "\t[ \x01Win dow\x1f ]  ", IniLineKind::kSectionHeader, "Win dow"},
    {"EmptyHeader", "[]", IniLineKind::kSectionHeader, ""},
    {"HeaderWithEquals", "[a=b]", IniLineKind::kSectionHeader, "a=b"},
    {"HeaderWithInnerBracket", "[a]b]", IniLineKind::kSectionHeader, "a]b"},
    {"LoneOpeningBracket", "[", IniLineKind::kPlainLine, "["},
    {"UnclosedHeaderIsKey", "[a=b", IniLineKind::kKeyLine, "[a=b"},
    {"KeyStrippedAroundEquals", " top \t=\x0c 5 ", IniLineKind::kKeyLine, "top=5"},
    {"SplitAtFirstEquals", "a = b = c", IniLineKind::kKeyLine, "a=b = c"},
    {"EmptyValue", "Top=", IniLineKind::kKeyLine, "Top="},
    {"EmptyName", " = x", IniLineKind::kKeyLine, "=x"},
    {"InnerBlanksKept", "Out Folder=C:\\My Music\\", IniLineKind::kKeyLine,
     "Out Folder=C:\\My Music\\"},
    {"Plain", "  plain line ", IniLineKind::kPlainLine, "plain line"},
    {"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBF[Window]", IniLineKind::kPlainLine,
     "\xEF\xBB\xBF[Window]"},
};

// The row names become part of the test names, so they must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ClassifyIniLineTest, testing::ValuesIn(kClassifyRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TakeIniLineTest, CrLfCrAndLfEachEndOneLine) {
  // "\r\n" is one line end but "\n\r" is two: "d\r\r\ne" gives "d", "" and "e", and "e\n\rf" gives
  // "e", "" and "f".
  std::string_view rest = "a\r\nb\rc\nd\r\r\ne\n\rf";
  std::vector<std::string_view> lines;
  while (!rest.empty()) {
    // The call also cuts the line and its ending off the front of rest, which is what ends the
    // loop.
    lines.push_back(TakeIniLine(rest));
  }
  EXPECT_THAT(lines, ElementsAre("a", "b", "c", "d", "", "e", "", "f"));
}

TEST(IniStoreTest, ReadsSectionsAndLinesInFileOrderWithoutMerging) {
  // "before=1" precedes the first header and is dropped, as are the comment and the blank line; "k
  // = 3" is kept as "k=3".
  const IniStore store = IniStore::FromBytes(
      "before=1\r\n[A]\r\nk=1\r\nplain\r\nk=2\r\n[a]\r\n;c\r\n\r\nk = 3\r\n[B]\r\n");
  // An assertion that stops the test, since the lines below index three sections.
  ASSERT_EQ(store.Sections().size(), 3u);
  EXPECT_EQ(store.Sections()[0].name, "A");
  EXPECT_THAT(store.Sections()[0].lines, ElementsAre("k=1", "plain", "k=2"));
  EXPECT_EQ(store.Sections()[1].name, "a");
  EXPECT_THAT(store.Sections()[1].lines, ElementsAre("k=3"));
  EXPECT_EQ(store.Sections()[2].name, "B");
  EXPECT_TRUE(store.Sections()[2].lines.empty());
}

TEST(IniStoreTest, LookupTakesTheLastSectionAndTheLastKeyOfTheName) {
  const IniStore store =
      IniStore::FromBytes("[Win]\nLeft=1\nTop=1\n[WIN]\ntop=2\nTOP=3\nplain\n[Other]\nTop=4\n");
  EXPECT_EQ(store.FindValue("win", "Top"), "3");
  // The first [Win] is hidden by the later one, even for keys only it holds.
  EXPECT_EQ(store.FindValue("Win", "Left"), std::nullopt);
  EXPECT_EQ(store.FindValue("Win", "plain"), std::nullopt);
  EXPECT_EQ(store.FindValue("Missing", "Top"), std::nullopt);
}

// In Shift-JIS the trail byte of "\x83\x61" is the letter "a": names are folded character
// by character, so it never matches "\x83\x41", while ASCII letters still fold.
TEST(IniStoreTest, ShiftJisNamesFoldOnlyTheirAsciiLetters) {
  const std::string bytes = "[S\x83\x61]\nk\x83\x61=1\n";
  const IniStore shiftJis = IniStore::FromBytes(bytes, CodePage::ShiftJis);
  EXPECT_EQ(shiftJis.FindValue("s\x83\x61", "K\x83\x61"), "1");
  EXPECT_EQ(shiftJis.FindValue("S\x83\x61", "k\x83\x41"), std::nullopt);
  EXPECT_EQ(shiftJis.FindValue("S\x83\x41", "k\x83\x61"), std::nullopt);
  // The same bytes read as UTF-8: 0x61 is now a letter of its own and folds with 0x41, so the
  // names match.
  const IniStore utf8 = IniStore::FromBytes(bytes, CodePage::Utf8);
  EXPECT_EQ(utf8.FindValue("S\x83\x41", "k\x83\x41"), "1");
}

TEST(IniStoreTest, EmptyValueIsAValueButUnreadableNumbersGiveTheDefault) {
  const IniStore store = IniStore::FromBytes("[S]\nText=\nNumber=\nFlag=yes\nOn=-7\n");
  EXPECT_EQ(store.FindValue("S", "Text"), std::optional<std::string_view>(""));
  EXPECT_EQ(store.FindValue("S", "Missing"), std::nullopt);
  EXPECT_EQ(store.ReadInteger("S", "Number", 42), 42);
  EXPECT_TRUE(store.ReadBool("S", "Flag", true));
  EXPECT_FALSE(store.ReadBool("S", "Flag", false));
  // The default is false, so true can come only from the stored -7: a number other than zero
  // counts as true.
  EXPECT_TRUE(store.ReadBool("S", "On", false));
}

TEST(IniStoreTest, WritingReplacesTheLastKeyInTheWritersCaseOrAppends) {
  IniStore store = IniStore::FromBytes("[window]\ntop=1\nTOP=2\nx=y\n");
  store.WriteInteger("Window", "Top", -7);
  store.WriteBool("WINDOW", "Flag", true);
  store.WriteString("New", "Key", " a=b ");
  // "top=1" stays because the later "TOP=2" is the one replaced, in its place. Flag joins the
  // existing section despite the other case, and New is added at the end. Line ends come out as CR
  // LF although the input had LF, with a blank line after each section.
  EXPECT_EQ(store.ToBytes(),
            "[window]\r\ntop=1\r\nTop=-7\r\nx=y\r\nFlag=1\r\n\r\n[New]\r\nKey= a=b \r\n\r\n");
}

TEST(IniStoreTest, EmptyStoreWritesNothing) {
  EXPECT_EQ(IniStore().ToBytes(), "");
}

}  // namespace
}  // namespace notarex
