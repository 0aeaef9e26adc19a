// The system's error texts on Windows in the language of the converter's texts, as
// FormatMessageW gives them (under Wine: its own translations).

#include "tools/notarex/program/win32_error_text.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/files/windows_error.h"
#include "core/text/wide_text.h"
#include "tools/notarex/program/message_language.h"

namespace notarex::program {
namespace {

using ::testing::EndsWith;
using ::testing::Not;

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xE3 is negative and would pass for ASCII without
    // the cast.
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

struct CodeCase {
  const char* name;
  unsigned long code;
};

void PrintTo(const CodeCase& row, std::ostream* os) {
  *os << row.name;
}

class SystemTextOfCode : public ::testing::TestWithParam<CodeCase> {};

// Checks the shape of the text for each code in both languages, then that the two really differ: a
// Japanese request answered in English would pass the checks of shape but fail those after the
// loop.
TEST_P(SystemTextOfCode, IsOneLineInEachLanguageAndJapaneseWhereAsked) {
  const unsigned long code = GetParam().code;
  const std::string english = Win32ErrorText(code, SystemTextLanguage::kEnglish);
  const std::string japanese = Win32ErrorText(code, SystemTextLanguage::kJapanese);
  for (const std::string& text : {english, japanese}) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    // Messages of the system usually end in a full stop and a line break. Both must be gone, so
    // that the text can stand inside a longer line.
    EXPECT_THAT(text, Not(EndsWith("."))) << text;
    EXPECT_THAT(text, Not(EndsWith("\xE3\x80\x82"))) << text;  // 。
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
  }
  EXPECT_TRUE(IsAscii(english)) << english;
  EXPECT_FALSE(IsAscii(japanese)) << japanese;
  EXPECT_NE(japanese, english);
  // Not the C runtime's text of the nearest errno value: the system's own.
  EXPECT_NE(english, std::strerror(ErrnoOfWindowsError(code)));
}

INSTANTIATE_TEST_SUITE_P(Table, SystemTextOfCode,
                         ::testing::Values(CodeCase{"FileNotFound", ERROR_FILE_NOT_FOUND},
                                           CodeCase{"PathNotFound", ERROR_PATH_NOT_FOUND},
                                           CodeCase{"AccessDenied", ERROR_ACCESS_DENIED},
                                           CodeCase{"SharingViolation", ERROR_SHARING_VIOLATION},
                                           CodeCase{"DiskFull", ERROR_DISK_FULL},
                                           CodeCase{"HandleDiskFull", ERROR_HANDLE_DISK_FULL},
                                           CodeCase{"WriteProtect", ERROR_WRITE_PROTECT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemText, WithoutOneInAnyLanguageIsTheEnglishTextOfTheNearestErrno) {
  // A code with the customer bit: no system has a text for it.
  const unsigned long unknown = 0x20000000UL | 1234;
  // Asking for Japanese does not change the result here: with no system text to give, both
  // languages end at the C runtime's text for EIO.
  EXPECT_EQ(Win32ErrorText(unknown, SystemTextLanguage::kJapanese), std::strerror(EIO));
  EXPECT_EQ(Win32ErrorText(unknown, SystemTextLanguage::kEnglish), std::strerror(EIO));
}

// Goes from an errno value to a Win32 code and from there to the system's text. Neither side names
// a language, so the two agree whichever one is in use.
TEST(SystemText, OfAnErrnoValueIsTheSystemsTextOfItsWin32Kin) {
  EXPECT_EQ(SystemErrorText(ENOSPC), Win32ErrorText(ERROR_DISK_FULL));
  EXPECT_EQ(SystemErrorText(EACCES), Win32ErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SystemErrorText(ENOENT), Win32ErrorText(ERROR_FILE_NOT_FOUND));
  // No kin: the C runtime's English text.
  EXPECT_EQ(WindowsErrorOfErrno(EISDIR), 0UL);
  // WindowsErrorOfErrno answers 0 for a value without a counterpart, and the text then comes from
  // strerror.
  EXPECT_EQ(SystemErrorText(EISDIR), std::strerror(EISDIR));
}

// Two matching letters are not enough: "jav" begins with "ja" and still gives English. The
// language code has to end there, or be followed by a territory or a modifier as in "ja_JP" and
// "ja@x". An empty name gives English.
TEST(SystemTextLanguage, IsJapaneseForAJapaneseCatalogOnly) {
  const struct {
    const char* catalog;
    SystemTextLanguage language;
  } rows[] = {
      {"ja", SystemTextLanguage::kJapanese},          {"ja_JP", SystemTextLanguage::kJapanese},
      {"ja_JP.UTF-8", SystemTextLanguage::kJapanese}, {"ja@x", SystemTextLanguage::kJapanese},
      {"en_US", SystemTextLanguage::kEnglish},        {"de", SystemTextLanguage::kEnglish},
      {"jav", SystemTextLanguage::kEnglish},          {"", SystemTextLanguage::kEnglish},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SystemTextLanguageOfCatalog(row.catalog), row.language) << row.catalog;
  }
}

// Line breaks and runs of spaces become one space, and none stay at either end. One full stop is
// then taken off the end, Western or Japanese, and no more than one: "One stop only..\r\n" keeps
// its first stop. A text of nothing but a line break becomes empty.
TEST(OneLineSystemText, EndsAsAMessageDoes) {
  const struct {
    const wchar_t* text;
    const wchar_t* line;
  } rows[] = {
      {L"Access is denied.\r\n", L"Access is denied"},
      {L"\x30A2\x30AF\x30BB\x30B9\x3002\r\n", L"\x30A2\x30AF\x30BB\x30B9"},
      {L"The first line,\r\nthe second one.\r\n", L"The first line, the second one"},
      {L"  Spaced  out \n", L"Spaced out"},
      {L"No stop", L"No stop"},
      {L"One stop only..\r\n", L"One stop only."},
      {L"\r\n", L""},
  };
  for (const auto& row : rows) {
    // The message is converted because a narrow stream cannot print wide text.
    EXPECT_EQ(OneLineSystemText(row.text), row.line) << Utf8FromWide(row.text);
  }
}

}  // namespace
}  // namespace notarex::program
