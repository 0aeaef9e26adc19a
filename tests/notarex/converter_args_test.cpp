// The converter's command line as the table of note-name styles gives it: every style's
// switch picks that style, any other first argument is refused with the list of the
// switches, and --help names each switch and the limits of --workers. The window's
// note-name items launch the converter's styles in their order.

#include "tools/notarex/program/converter_args.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/launch/converter_launch.h"
#include "core/settings/note_name_items.h"

namespace notarex::program {

using midi::kNoteNameStyles;
using midi::NoteNameStyle;
using midi::NoteNameStyleRow;

namespace {

// A row's `given` goes to the parser unchanged as the first word, and `name` becomes the end of
// the test's name, where GoogleTest takes letters, digits and underscores and wants no two rows
// alike.
struct SwitchCase {
  const char* name;
  const char* given;
  NoteNameStyle style;
};

// A failing row says which case it is.
void PrintTo(const SwitchCase& row, std::ostream* os) {
  *os << row.name;
}

class SwitchPicks : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchPicks, ItsStyle) {
  // The test creates no a.mid: what is checked is how the words are read, not whether the input
  // can be opened.
  const ConverterArgs args = ParseConverterArgs({GetParam().given, "a.mid"});
  // A refused command line stops the test here and prints the parser's own message, so the style
  // and the inputs are compared for an accepted one alone.
  ASSERT_EQ(args.outcome, ConverterArgs::Outcome::Run) << args.message;
  EXPECT_EQ(args.style, GetParam().style);
  // The switch must be taken out of the list: left in, it would later be treated as a file to
  // convert.
  EXPECT_EQ(args.inputs, std::vector<std::string>{"a.mid"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwitchPicks,
    ::testing::Values(SwitchCase{"Italian", "/x0", NoteNameStyle::Italian},
                      SwitchCase{"English", "/x1", NoteNameStyle::English},
                      SwitchCase{"EnglishCapitalX", "/X1", NoteNameStyle::English},
                      SwitchCase{"German", "/x2", NoteNameStyle::German},
                      SwitchCase{"GermanCapitalX", "/X2", NoteNameStyle::German}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks the style table itself, so a style added to it is checked without a new row here. A row
// with the digit 1 is tried as "/x1" and has to come back as that same row's style.
TEST(NoteNameSwitches, EachRowsDigitPicksItsRow) {
  for (const NoteNameStyleRow& row : kNoteNameStyles) {
    const ConverterArgs args = ParseConverterArgs({std::string("/x") + row.switchDigit, "a.mid"});
    ASSERT_EQ(args.outcome, ConverterArgs::Outcome::Run) << row.headerWord;
    EXPECT_EQ(args.style, row.style) << row.headerWord;
  }
}

TEST(NoteNameSwitches, TheWindowsItemsAreTheConvertersStyles) {
  // The window's item at position p launches with NoteNameSwitch(p): the converter's
  // style of that digit, in the same order, and no item without a style or style
  // without an item.
  ASSERT_EQ(kNoteNameItems.size(), kNoteNameStyles.size());
  // The equal sizes asserted above catch an item or a style added on one side, which this loop
  // would miss if it lay past kHighestScale. Both tables are indexed by the same position, so
  // their order is compared too.
  for (int position = 0; position <= kHighestScale; ++position) {
    std::string noteNameSwitch = NoteNameSwitch(position);
    ASSERT_EQ(noteNameSwitch.back(), ' ');
    // The launcher's switch ends with a space, while the parser is handed separate words: "/x1 "
    // has to become "/x1" before it is passed on.
    noteNameSwitch.pop_back();
    const ConverterArgs args = ParseConverterArgs({noteNameSwitch, "a.mid"});
    ASSERT_EQ(args.outcome, ConverterArgs::Outcome::Run) << noteNameSwitch;
    EXPECT_EQ(args.style, kNoteNameStyles[static_cast<std::size_t>(position)].style)
        << kNoteNameItems[static_cast<std::size_t>(position)].name;
  }
  // The first position past the last item has no switch, so the result is an empty text rather
  // than a digit the converter would refuse.
  EXPECT_EQ(NoteNameSwitch(kHighestScale + 1), "");
}

// There is no expected text in a row: the refusal reads the same for each of them except for the
// quoted word, which is `given`.
struct WrongCase {
  const char* name;
  const char* given;
};

// A failing row says which case it is.
void PrintTo(const WrongCase& row, std::ostream* os) {
  *os << row.name;
}

class WrongSwitch : public ::testing::TestWithParam<WrongCase> {};

// The second word is a plain file name, so the refusal can come from the first word alone. For
// "/x3" the message ends with: not "/x3".
TEST_P(WrongSwitch, IsRefusedWithTheSwitchesInWords) {
  const ConverterArgs args = ParseConverterArgs({GetParam().given, "a.mid"});
  EXPECT_EQ(args.outcome, ConverterArgs::Outcome::Error);
  // The three switches are written out here instead of being built from the style table, which
  // pins the wording the user sees.
  EXPECT_EQ(args.message, std::string("the first argument must be the note-name switch /x0, /x1 "
                                      "or /x2, not \"") +
                              GetParam().given + "\"");
}

// "/x10" starts with the valid "/x1", so it would pass if the parser compared just the beginning
// of the word. "a.mid" stands for a forgotten switch: a file name in first place is refused, not
// converted with some default style.
INSTANTIATE_TEST_SUITE_P(Table, WrongSwitch,
                         ::testing::Values(WrongCase{"DigitPastTheStyles", "/x3"},
                                           WrongCase{"DigitNine", "/x9"},
                                           WrongCase{"NoDigit", "/x"},
                                           WrongCase{"TwoDigits", "/x10"},
                                           WrongCase{"OtherLetter", "/y1"},
                                           WrongCase{"NoSlash", "x1"}, WrongCase{"AFile", "a.mid"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole text is compared, with the styles, the 1 to 256 workers and the 8 threads a file as
// literals: a change to a limit or a style that reaches the help has to be made here as well.
TEST(Usage, NamesEverySwitchAndTheLimits) {
  EXPECT_EQ(UsageText(),
            "notarex - converts Standard MIDI Files into .mus note lists\n"
            "\n"
            "usage: notarex [--workers=N] /x<style> <file.mid>...\n"
            "       notarex [--workers=N] /x<style> *.mid\n"
            "       notarex --help | --version\n"
            "\n"
            "  /x0  Italian note names  (Do Do# Re ... Si)\n"
            "  /x1  English note names  (C C# D ... B)\n"
            "  /x2  German note names   (C Cis D ... B H)\n"
            "  --workers=N  convert N files at once (1 to 256; default: one per core);\n"
            "               workers left without a file help with the files being\n"
            "               converted, up to 8 threads a file (one big file too);\n"
            "               the output and the messages are the same for every N\n"
            "\n"
            "Each input is written as <name>.mus into the working folder, replacing an\n"
            "existing file of that name. \"*.mid\" converts the .mid files of the working\n"
            "folder. Two inputs with the same output name: the first is converted, the\n"
            "second refused. Each input is converted, converted with warnings (defects\n"
            "read through, its .mus written) or fails; a last line on standard error\n"
            "counts them and names the failed inputs, unless the run was of one input\n"
            "converted without a warning.\n"
            "Exit status: 0 all converted (warnings too), 1 some failed, 2 bad command line.\n");
}

}  // namespace
}  // namespace notarex::program
