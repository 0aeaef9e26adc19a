// The outcome of a run counted a file at a time, and the texts that tell it: the
// notice's summary and body, the console's last line; in English, through a catalog's
// plural forms, and through the real Japanese catalog.

#include "tools/notarex/program/run_outcome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/notarex/mo_builder.h"
#include "tests/support/temp_folder.h"
#include "tools/notarex/texts/message_catalog.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using texts::MessageCatalog;
using texts::UseMessageCatalog;

namespace {

// A run of `clean` clean inputs (c1.mid, ...), then `warned` inputs with two warnings
// each (w1.mid: "w1 first", "w1 second"), then `failed` failed ones (f1.mid: "why f1"),
// each in the folder `in`.
RunOutcome RunOf(int clean, int warned, int failed, const std::string& in = "") {
  // (Appended, not prepended: GCC 12 warns falsely about a text put before a number.)
  const auto named = [](char letter, int i) {
    return std::string(1, letter).append(std::to_string(i));
  };
  // The notice's body quotes this folder after "Output folder: ", so the expected bodies below
  // depend on this exact text.
  RunOutcome outcome("/home/u/mus");
  for (int i = 1; i <= clean; ++i) {
    outcome.Converted(in + named('c', i) + ".mid", {});
  }
  for (int i = 1; i <= warned; ++i) {
    const std::string name = named('w', i);
    // Two warnings still make one warned input, and the notice quotes the first alone: "w1 second"
    // stands in no expected text, so a body that listed it would fail.
    outcome.Converted(in + name + ".mid", {name + " first", name + " second"});
  }
  // Failures are added last, yet the expected bodies list them before the warnings. The order in
  // the notice therefore has to come from NoticeFor, not from the order of these calls.
  for (int i = 1; i <= failed; ++i) {
    const std::string name = named('f', i);
    outcome.Failed(in + name + ".mid", std::string("why ").append(name));
  }
  return outcome;
}

// One run and the texts expected of it. The three counts go to RunOf, which makes up the file
// names, so a row's texts must use the names f1.mid, f2.mid and so on.
struct SummaryCase {
  const char* name;
  int clean;
  int warned;
  int failed;
  // Handed to ConsoleSummary apart from the outcome; in each row it equals the sum of the three
  // counts. It does not settle alone whether there is a last line: one clean input gets none, one
  // warned or failed input does.
  std::size_t inputs;
  const char* summary;
  const char* console;  // nullptr: no last line
};

// A failing row says which case it is.
void PrintTo(const SummaryCase& row, std::ostream* os) {
  *os << row.name;
}

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, GivesTheCountsThatAreNotZeroAndNamesTheFirstFailures) {
  const SummaryCase& c = GetParam();
  const RunOutcome outcome = RunOf(c.clean, c.warned, c.failed);
  // A warned input counts as converted too. AllThree has 1 clean and 1 warned, so its text says 2
  // files converted, 1 of them with warnings, while clean() stays at 1.
  EXPECT_EQ(outcome.clean(), c.clean);
  EXPECT_EQ(outcome.warned(), c.warned);
  EXPECT_EQ(outcome.failed(), c.failed);
  EXPECT_EQ(OutcomeSummary(outcome), c.summary);
  // The notice carries the same summary as OutcomeSummary, without file names; the console's line
  // adds the failed names after a colon.
  EXPECT_EQ(NoticeFor(outcome).summary, c.summary);
  const std::optional<std::string> line = ConsoleSummary(outcome, c.inputs);
  if (c.console == nullptr) {
    EXPECT_EQ(line, std::nullopt);
  } else {
    EXPECT_EQ(line, std::optional<std::string>(c.console));
  }
}

// The console names at most five failed files and counts the rest: 5 failures are all named, 6
// leave "1 more", and 2000 leave 2000 - 5 = 1995. With nothing converted the text changes from ",
// 5 failed" to "2000 files failed".
INSTANTIATE_TEST_SUITE_P(
    Table, Summary,
    ::testing::Values(
        SummaryCase{"OneCleanSaysNoMore", 1, 0, 0, 1, "notarex: 1 file converted", nullptr},
        SummaryCase{"SeveralClean", 3, 0, 0, 3, "notarex: 3 files converted",
                    "notarex: 3 files converted"},
        // The same file named twice: two inputs, one line each.
        SummaryCase{"TwoInputsOfOneFile", 2, 0, 0, 2, "notarex: 2 files converted",
                    "notarex: 2 files converted"},
        SummaryCase{"OneWarned", 0, 1, 0, 1, "notarex: 1 file converted (1 with warnings)",
                    "notarex: 1 file converted (1 with warnings)"},
        SummaryCase{"OneFailed", 0, 0, 1, 1, "notarex: 1 file failed",
                    "notarex: 1 file failed: f1.mid"},
        SummaryCase{"AllThree", 1, 1, 2, 4,
                    "notarex: 2 files converted (1 with warnings), 2 failed",
                    "notarex: 2 files converted (1 with warnings), 2 failed: f1.mid, f2.mid"},
        SummaryCase{"CleanAndOneFailed", 1, 0, 1, 2, "notarex: 1 file converted, 1 failed",
                    "notarex: 1 file converted, 1 failed: f1.mid"},
        SummaryCase{"FiveFailedAllNamed", 0, 2, 5, 7,
                    "notarex: 2 files converted (2 with warnings), 5 failed",
                    "notarex: 2 files converted (2 with warnings), 5 failed: f1.mid, f2.mid, "
                    "f3.mid, f4.mid, f5.mid"},
        SummaryCase{"SixFailedOneMore", 3, 0, 6, 9, "notarex: 3 files converted, 6 failed",
                    "notarex: 3 files converted, 6 failed: f1.mid, f2.mid, f3.mid, f4.mid, f5.mid "
                    "and 1 more"},
        SummaryCase{"ManyFailed", 0, 0, 2000, 2000, "notarex: 2000 files failed",
                    "notarex: 2000 files failed: f1.mid, f2.mid, f3.mid, f4.mid, f5.mid and 1995 "
                    "more"}),
    [](const auto& info) { return std::string(info.param.name); });

// One run and the notice expected of it. The two flags are independent: isFailed goes with at
// least one failed input, isWarned with at least one warned input, and a run with both sets both.
struct BodyCase {
  const char* name;
  int clean;
  int warned;
  int failed;
  const char* body;
  bool isFailed;
  bool isWarned;
};

// A failing row says which case it is.
void PrintTo(const BodyCase& row, std::ostream* os) {
  *os << row.name;
}

class NoticeBody : public ::testing::TestWithParam<BodyCase> {};

// A folder in the system's own path syntax.
#ifdef _WIN32
constexpr const char* kInputFolder = "C:\\in\\put\\";
#else
// RunOf joins folder and name as they are, so the separator at the end is needed. It must be one
// the system knows, because the body is expected to cut "/in/put/f1.mid" down to "f1.mid".
constexpr const char* kInputFolder = "/in/put/";
#endif

TEST_P(NoticeBody, NamesTheFirstFewOfEachOutcomeByTheirFileNames) {
  const BodyCase& c = GetParam();
  const NoticeText text = NoticeFor(RunOf(c.clean, c.warned, c.failed, kInputFolder));
  EXPECT_EQ(text.body, c.body);
  EXPECT_EQ(text.failed, c.isFailed);
  EXPECT_EQ(text.warned, c.isWarned);
}

// Failures and warnings each have their own limit of three lines and their own count of the rest:
// 5 warned leave 2 more, 4 failed leave 1, 2000 failed leave 1997. Clean inputs get no line at
// all, as the first two rows show.
INSTANTIATE_TEST_SUITE_P(
    Table, NoticeBody,
    ::testing::Values(
        BodyCase{"CleanOnlyTheFolder", 2, 0, 0, "Output folder: /home/u/mus", false, false},
        BodyCase{"WarnedWithTheirFirstWarning", 1, 2, 0,
                 "Output folder: /home/u/mus\n"
                 "Warning: w1.mid: w1 first\n"
                 "Warning: w2.mid: w2 first",
                 false, true},
        BodyCase{"FailuresBeforeWarnings", 1, 1, 2,
                 "Output folder: /home/u/mus\n"
                 "Failed: f1.mid: why f1\n"
                 "Failed: f2.mid: why f2\n"
                 "Warning: w1.mid: w1 first",
                 true, true},
        BodyCase{"ThreeOfEachNamed", 0, 3, 3,
                 "Output folder: /home/u/mus\n"
                 "Failed: f1.mid: why f1\nFailed: f2.mid: why f2\nFailed: f3.mid: why f3\n"
                 "Warning: w1.mid: w1 first\nWarning: w2.mid: w2 first\n"
                 "Warning: w3.mid: w3 first",
                 true, true},
        BodyCase{"TheRestCounted", 0, 5, 4,
                 "Output folder: /home/u/mus\n"
                 "Failed: f1.mid: why f1\nFailed: f2.mid: why f2\nFailed: f3.mid: why f3\n"
                 "and 1 more failed\n"
                 "Warning: w1.mid: w1 first\nWarning: w2.mid: w2 first\n"
                 "Warning: w3.mid: w3 first\n"
                 "and 2 more with warnings",
                 true, true},
        BodyCase{"ManyFailuresStayShort", 0, 0, 2000,
                 "Output folder: /home/u/mus\n"
                 "Failed: f1.mid: why f1\nFailed: f2.mid: why f2\nFailed: f3.mid: why f3\n"
                 "and 1997 more failed",
                 true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalog of two plural forms (n != 1), each form marked.
class PluralForms : public ::testing::Test {
 protected:
  // The texts are made without a catalog argument, so the catalog is set for the whole process
  // before the test body runs.
  void SetUp() override {
    const auto plural = [](const char* singular, const char* plural, const std::string& one,
                           const std::string& many) {
      // A MO file keeps the singular and plural of a message in one string with a NUL between
      // them, and its translated forms likewise. The NUL is added as a char because a C string
      // would end at it.
      return testing::MoEntry{std::string(singular) + '\0' + plural, one + '\0' + many};
    };
    // The entry with the empty key is the catalog's header, whose Plural-Forms line picks the
    // form: a count of 1 takes the first, any other count the second. The brackets show which
    // message and form each piece of a text came from.
    UseMessageCatalog(MessageCatalog::FromBytes(testing::MakeMo(
        {{"",
          "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n != 1;\n"},
         plural("notarex: %s file converted", "notarex: %s files converted", "[conv-1 %s]",
                "[conv-n %s]"),
         plural(" (%s with warnings)", " (%s with warnings)", "[warn-1 %s]", "[warn-n %s]"),
         plural(", %s failed", ", %s failed", "[fail-1 %s]", "[fail-n %s]"),
         plural("notarex: %s file failed", "notarex: %s files failed", "[only-fail-1 %s]",
                "[only-fail-n %s]"),
         plural(" and %s more", " and %s more", "[more-1 %s]", "[more-n %s]"),
         plural("and %s more failed", "and %s more failed", "[more-fail-1 %s]", "[more-fail-n %s]"),
         plural("and %s more with warnings", "and %s more with warnings", "[more-warn-1 %s]",
                "[more-warn-n %s]")})));
  }
  // Puts the empty catalog back, since the other tests in this program expect the English texts.
  void TearDown() override { UseMessageCatalog(MessageCatalog()); }
};

// Each number chooses its form by itself. In the row {1, 1, 2} the converted count is 1 + 1 = 2
// and takes the plural, the warned count 1 the singular and the failed count 2 the plural. Six
// failures with five named leave 1, so "more" is singular there.
TEST_F(PluralForms, FollowEachCountThroughTheCatalog) {
  const struct {
    int clean, warned, failed;
    const char* console;
  } rows[] = {
      {0, 1, 1, "[conv-1 1][warn-1 1][fail-1 1]: f1.mid"},
      {1, 1, 2, "[conv-n 2][warn-1 1][fail-n 2]: f1.mid, f2.mid"},
      {0, 2, 0, "[conv-n 2][warn-n 2]"},
      {0, 0, 6, "[only-fail-n 6]: f1.mid, f2.mid, f3.mid, f4.mid, f5.mid[more-1 1]"},
      {0, 0, 7, "[only-fail-n 7]: f1.mid, f2.mid, f3.mid, f4.mid, f5.mid[more-n 2]"},
      {1, 0, 1, "[conv-1 1][fail-1 1]: f1.mid"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.console);
    // The fixed 2 inputs keep clear of the single clean input, for which the table above expects
    // no line.
    EXPECT_EQ(ConsoleSummary(RunOf(row.clean, row.warned, row.failed), 2),
              std::optional<std::string>(row.console));
  }
  // Four of each, with three named, leave 1 and so the singular; the five of each below leave 2
  // and the plural.
  const std::string fourOfEach = NoticeFor(RunOf(0, 4, 4)).body;
  // The count of failures has a line break on both sides because warnings follow it. The count of
  // warnings ends the body, so only the break before it is looked for.
  EXPECT_NE(fourOfEach.find("\n[more-fail-1 1]\n"), std::string::npos) << fourOfEach;
  EXPECT_NE(fourOfEach.find("\n[more-warn-1 1]"), std::string::npos) << fourOfEach;
  const std::string fiveOfEach = NoticeFor(RunOf(0, 5, 5)).body;
  EXPECT_NE(fiveOfEach.find("\n[more-fail-n 2]\n"), std::string::npos) << fiveOfEach;
  EXPECT_NE(fiveOfEach.find("\n[more-warn-n 2]"), std::string::npos) << fiveOfEach;
}

// The catalog the build makes from po/ja.po.
class JapaneseTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file must have been built before the test runs, and NOTAREX_BUILD_DIR must be a string
    // literal to join with the path after it.
    const MessageCatalog catalog = MessageCatalog::FromBytes(
        testing::ReadFile(NOTAREX_BUILD_DIR "/locale/ja/LC_MESSAGES/notarex.mo"));
    // A fatal failure here keeps the test body from running, so a catalog that did not load shows
    // up as such and not as a set of wrong texts.
    ASSERT_FALSE(catalog.empty());
    UseMessageCatalog(catalog);
  }
  // GoogleTest calls this even after a fatal failure in SetUp, so later tests start from the empty
  // catalog either way.
  void TearDown() override { UseMessageCatalog(MessageCatalog()); }
};

TEST_F(JapaneseTexts, SumTheRunUpInNaturalJapanese) {
  const struct {
    int clean, warned, failed;
    const char* console;
  } rows[] = {
      {3, 0, 0, "notarex: 3 個のファイルを変換しました"},
      {1, 1, 2,
       "notarex: 2 個のファイルを変換しました (うち 1 個は警告あり)、2 個が失敗しました: f1.mid, "
       "f2.mid"},
      {0, 0, 7,
       "notarex: 7 個のファイルの変換に失敗しました: f1.mid, f2.mid, f3.mid, f4.mid, f5.mid ほか 2 "
       "個"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.console);
    EXPECT_EQ(ConsoleSummary(RunOf(row.clean, row.warned, row.failed), 3),
              std::optional<std::string>(row.console));
  }
  // The same limits as in English: 5 failures with three named leave 2, and 4 warned inputs with
  // three named leave 1.
  EXPECT_EQ(NoticeFor(RunOf(0, 4, 5)).body,
            "出力フォルダ: /home/u/mus\n"
            "失敗: f1.mid: why f1\n失敗: f2.mid: why f2\n失敗: f3.mid: why f3\n"
            "ほかに 2 個が失敗しました\n"
            "警告: w1.mid: w1 first\n警告: w2.mid: w2 first\n警告: w3.mid: w3 first\n"
            "ほかに 1 個に警告があります");
}

}  // namespace
}  // namespace notarex::program
