// The converter's own reader of gettext catalogs (.mo) and the formatting of its texts.

#include "tools/notarex/texts/message_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/notarex/mo_builder.h"
#include "tools/notarex/program/message_language.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::texts {
namespace {

using program::CatalogNames;
using ::testing::ElementsAre;
using testing::MakeMo;
using testing::PutWord;

// Builds small .mo catalogs in memory and checks how the converter reads them, picks plural forms,
// fills in arguments and chooses catalog names. Three tables of cases drive parameterized tests:
// damaged or unusual catalog bytes, plural rules, and format patterns. The byte cases patch or cut
// one well-formed catalog, so they depend on the layout that MakeMo writes. The last tests install
// a catalog for Tr and TrPlural, then put an empty one back.
constexpr const char* kUtf8Header =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=1; plural=0;\n";

// The order of the entries matters: the table below patches the descriptor of "empty file" by its
// position, entry 1 of 3. With three entries the original table starts at byte 28, the translation
// table at 52 and the strings at 76.
std::string JapaneseMo(bool bigEndian = false) {
  return MakeMo({{"", kUtf8Header},
                 {"empty file", "空のファイルです"},
                 {std::string("%s file\0%s files", 15), "%s 個のファイル"}},
                bigEndian);
}

struct CatalogCase {
  // Also used as the gtest parameter name, so it must be unique within the table and hold no
  // spaces or punctuation.
  const char* name;
  std::string bytes;
  const char* emptyFile;  // the translation of "empty file"; nullptr: none
};

// A failing row says which case it is.
void PrintTo(const CatalogCase& row, std::ostream* os) {
  *os << row.name;
}

class CatalogBytes : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogBytes, GiveTheTranslationOrNoneAndNeverReadOutsideTheFile) {
  const CatalogCase& c = GetParam();
  const MessageCatalog catalog = MessageCatalog::FromBytes(c.bytes);
  const char* found = catalog.Find("empty file");
  if (c.emptyFile == nullptr) {
    EXPECT_EQ(found, nullptr);
    // A catalog with one bad part is dropped whole, not just the entry that is damaged.
    EXPECT_TRUE(catalog.empty());
  } else {
    // Stops here on null, since EXPECT_STREQ would report a null only as a differing string.
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, c.emptyFile);
  }
}

// Takes the bytes by value, so each row patches its own copy. The word is written little-endian,
// which fits JapaneseMo() only in its default byte order, and PutWord checks no bounds: at + 4
// must not pass the end.
std::string Changed(std::string bytes, std::size_t at, std::uint32_t value) {
  PutWord(bytes, at, value, false);
  return bytes;
}

// Words of the header: 0 magic, 4 revision (major in the high half, so 1 is minor and 0x10000 is
// major), 8 count, 16 translation table. Byte 28 + 8 * 3 + 8 = 60 holds the length of the
// translation of "empty file", byte 64 its offset. The offset 0xFFFFFFF0 plus that length, 24,
// would wrap to 8 in 32 bits, so a range check must not add in that width. StringsCutShort damages
// only the last translation, yet "empty file" is lost too.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogBytes,
    ::testing::Values(
        CatalogCase{"LittleEndian", JapaneseMo(), "空のファイルです"},
        CatalogCase{"BigEndian", JapaneseMo(true), "空のファイルです"},
        CatalogCase{"MinorRevision", Changed(JapaneseMo(), 4, 1), "空のファイルです"},
        CatalogCase{"Empty", "", nullptr},
        CatalogCase{"HeaderCutShort", JapaneseMo().substr(0, 20), nullptr},
        CatalogCase{"TablesCutShort", JapaneseMo().substr(0, 40), nullptr},
        CatalogCase{"StringsCutShort", JapaneseMo().substr(0, JapaneseMo().size() - 12), nullptr},
        CatalogCase{"WrongMagic", Changed(JapaneseMo(), 0, 0x12345678), nullptr},
        CatalogCase{"UnknownMajorRevision", Changed(JapaneseMo(), 4, 0x10000), nullptr},
        CatalogCase{"HugeCount", Changed(JapaneseMo(), 8, 0xFFFFFFFF), nullptr},
        CatalogCase{"TableOutsideTheFile", Changed(JapaneseMo(), 16, 0xFFFFFFF0), nullptr},
        CatalogCase{"StringOffsetOutsideTheFile",
                    Changed(JapaneseMo(), 28 + 8 * 3 + 8 + 4, 0xFFFFFFF0), nullptr},
        CatalogCase{"StringLengthOutsideTheFile", Changed(JapaneseMo(), 28 + 8 * 3 + 8, 0x7FFFFFFF),
                    nullptr},
        CatalogCase{"NotUtf8",
                    MakeMo({{"", "Content-Type: text/plain; charset=EUC-JP\n"},
                            {"empty file", "\xB6\xF5"}}),
                    nullptr},
        CatalogCase{"NoHeader", MakeMo({{"empty file", "空のファイルです"}}), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct PluralCase {
  const char* name;
  const char* rule;
  // The count that the rule is evaluated with, as its variable n.
  std::uint64_t n;
  const char* form;  // nullptr: the catalog gives none (English is used)
};

// A failing row says which case it is.
void PrintTo(const PluralCase& row, std::ostream* os) {
  *os << row.name;
}

class PluralRules : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralRules, PickTheFormTheCatalogsRuleNames) {
  const PluralCase& c = GetParam();
  const std::string header =
      std::string("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: ") + c.rule + "\n";
  // The length 12 is 3 + 1 + 3 + 1 + 4: without it the string would end at the first NUL and the
  // entry would have a single form.
  const MessageCatalog catalog = MessageCatalog::FromBytes(MakeMo(
      {{"", header}, {std::string("%s file\0%s files", 15), std::string("one\0few\0many", 12)}}));
  const char* form = catalog.FindPlural("%s file", c.n);
  if (c.form == nullptr) {
    EXPECT_EQ(form, nullptr);
  } else {
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form, c.form);
  }
}

// 21 ends in 1 and is not 11, giving form 0; 23 ends in 3 and 23 >= 20, giving form 1; 12 ends in
// 2, but 12 is neither below 10 nor at least 20, giving form 2.
constexpr const char* kSlavic =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);";

// A rule that cannot be parsed or evaluated falls back to n != 1: 5 gives form 1, "few", and 1
// gives form 0, "one". A valid rule whose result exceeds the entry's forms is different: index 4
// of three forms gives null, not the last form.
INSTANTIATE_TEST_SUITE_P(
    Table, PluralRules,
    ::testing::Values(PluralCase{"OneFormForAll", "nplurals=1; plural=0;", 7, "one"},
                      PluralCase{"GermanicOne", "nplurals=2; plural=n != 1;", 1, "one"},
                      PluralCase{"GermanicMany", "nplurals=2; plural=n != 1;", 0, "few"},
                      PluralCase{"SlavicOne", kSlavic, 21, "one"},
                      PluralCase{"SlavicFew", kSlavic, 23, "few"},
                      PluralCase{"SlavicMany", kSlavic, 12, "many"},
                      PluralCase{"NegationAndParentheses", "nplurals=2; plural=!(n == 1);", 1,
                                 "one"},
                      PluralCase{"UnreadableRuleIsGermanic", "nplurals=2; plural=n +;", 5, "few"},
                      PluralCase{"DivisionByZeroIsGermanic", "nplurals=2; plural=n / 0;", 1, "one"},
                      PluralCase{"FormBeyondTheEntrysForms", "nplurals=5; plural=4;", 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* name;
  const char* pattern;
  const char* expected;
};

// A failing row says which case it is.
void PrintTo(const FormatCase& row, std::ostream* os) {
  *os << row.name;
}

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, FillsTheArgumentsInTheirPlaces) {
  const FormatCase& c = GetParam();
  // Each pattern gets the same two arguments, so a third %s or a %9$s has nothing to take and
  // leaves an empty string.
  EXPECT_EQ(Format(c.pattern, {"a.mid", "42"}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Formatting,
    ::testing::Values(FormatCase{"InTurn", "%s at offset %s", "a.mid at offset 42"},
                      FormatCase{"Numbered", "%2$s: %1$s", "42: a.mid"},
                      FormatCase{"Percent", "100%% of %s", "100% of a.mid"},
                      FormatCase{"MissingArgumentGivesNothing", "%s %s [%s]", "a.mid 42 []"},
                      FormatCase{"NumberBeyondTheArguments", "%9$s.", "."},
                      FormatCase{"OtherDirectivesStay", "%d %x %", "%d %x %"},
                      FormatCase{"NoDirective", "empty file", "empty file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageCatalogUse, TranslatesOnlyWhatTheCatalogHoldsAndGoesBackToEnglish) {
  UseMessageCatalog(MessageCatalog::FromBytes(JapaneseMo()));
  EXPECT_STREQ(Tr("empty file"), "空のファイルです");
  EXPECT_STREQ(Tr("not a regular file"), "not a regular file");
  // The catalog's rule is plural=0, so 3 picks the only form. The %s stays in the result because
  // TrPlural chooses a text and does not fill it.
  EXPECT_STREQ(TrPlural("%s file", "%s files", 3), "%s 個のファイル");
  EXPECT_STREQ(TrPlural("%s folder", "%s folders", 3), "%s folders");
  // Tr takes no catalog, so the one installed above would stay in use for later tests in this
  // process. Installing an empty one also shows that English returns, with its own plural rule: 1
  // is singular, 0 plural.
  UseMessageCatalog(MessageCatalog());
  EXPECT_STREQ(Tr("empty file"), "empty file");
  EXPECT_STREQ(TrPlural("%s file", "%s files", 1), "%s file");
  EXPECT_STREQ(TrPlural("%s file", "%s files", 0), "%s files");
}

// With a modifier, the name that drops the territory, sr@latin, comes before the one that drops
// the modifier, sr_RS. A codeset is tried as written and then as utf8 before it is left out.
TEST(CatalogNames, GoFromTheMostPreciseToTheLanguageAlone) {
  EXPECT_THAT(CatalogNames("ja_JP.UTF-8"), ElementsAre("ja_JP.UTF-8", "ja_JP.utf8", "ja_JP", "ja"));
  EXPECT_THAT(CatalogNames("sr_RS@latin"), ElementsAre("sr_RS@latin", "sr@latin", "sr_RS", "sr"));
  EXPECT_THAT(CatalogNames("ja"), ElementsAre("ja"));
  EXPECT_THAT(CatalogNames(""), ElementsAre());
}

}  // namespace
}  // namespace notarex::texts
