#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/notarex/message_catalog.h"

// The converter's texts for a person, in the user's language. The texts are written in
// English in the code, marked with Tr, TrPlural or TrLater (the keywords po/notarex.pot is
// extracted by), and looked up in the catalog that main() loads; without one (and in the tests,
// which load none unless they say so) they stay as written, byte for byte.

namespace notarex::midi {

// The translation of `english`, or `english` itself.
const char* Tr(const char* english);

// Marks `english` for translation where it is only handed on, to be translated with
// Tr where it is used (a noun that goes into a message only when something failed).
constexpr const char* TrLater(const char* english) {
  return english;
}

// The form of `singular`/`plural` for the number `n`: the catalog's, or English's.
const char* TrPlural(const char* singular, const char* plural, std::uint64_t n);

// `pattern` with its "%s" replaced by `args` in turn, "%<k>$s" by the k-th (from 1) and
// "%%" by "%"; a directive without its argument becomes nothing, anything else after
// "%" stays as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

// Makes `catalog` the one Tr and TrPlural use.
void UseMessageCatalog(MessageCatalog catalog);

// The catalog names to try for a language setting, most precise first, as gettext
// tries them: "ja_JP.UTF-8@x" -> ja_JP.UTF-8@x, ja_JP.utf8@x, ja_JP@x, ja@x, ja_JP.UTF-8,
// ja_JP.utf8, ja_JP, ja (repeats left out).
std::vector<std::string> CatalogNames(const std::string& language);

// The value of the first of the environment variables `names` that is set and not
// empty; empty when none is.
std::string FirstSetVariable(std::initializer_list<const char*> names);

// The languages to try for the locale `messagesLocale` (not "C"): the entries of
// LANGUAGE when it has any, else the locale's name.
std::vector<std::string> LanguageList(const std::string& messagesLocale);

// Linux: the languages that gettext would use with the locale of the environment:
// none when LC_ALL, else LC_MESSAGES, else LANG names no locale, names "C" or "POSIX",
// or names one that is not installed, or when the character set of LC_CTYPE is not
// UTF-8 (the catalog's); else the entries of LANGUAGE when it is set, else the locale's
// name. Windows: as on Linux when LC_ALL, LC_MESSAGES or LANG is set (as GNU libintl
// does there; no locale check), else the user's UI language (GetUserDefaultUILanguage)
// as "ll_CC".
std::vector<std::string> UserLanguages();

// The folders that hold <name>/LC_MESSAGES/notarex.mo, in the order they are tried.
// Linux: <program's folder>/locale (the build folder), <program's folder>/../share/locale
// (an installed prefix), then the prefix the build was configured for. Windows:
// <program's folder>\locale (the portable folder).
std::vector<std::string> CatalogFolders();

// Reads the first catalog found for the user's languages in the catalog folders and
// uses it; keeps the texts as written when there is none.
void LoadMessageCatalog();

}  // namespace notarex::midi
