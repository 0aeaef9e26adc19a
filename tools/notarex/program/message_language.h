#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// The user's language and the catalog of the converter's texts in it: which languages
// the user asks for, where the catalogs are, and reading the first one found into
// texts/messages.h.

namespace notarex::program {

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
// uses it, and has the system's error texts follow it (UseSystemErrorLanguage); keeps
// the texts as written when there is none.
void LoadMessageCatalog();

// Makes SystemErrorText speak the language of the converter's texts, whose catalog was
// found under `catalogName` (a name of CatalogNames). Linux: a locale of the user's
// LC_MESSAGES and LC_CTYPE alone (numbers stay as they are everywhere else), made once;
// the C library picks its translation in it as gettext does (LANGUAGE included), and
// `catalogName` is not needed. Windows: the system's texts in Japanese for a Japanese
// catalog, else in English (program/win32_error_text.h). Called before any thread asks
// for a text.
void UseSystemErrorLanguage(const std::string& catalogName);

// The system's text of the errno value `error`: translated into the language chosen by
// UseSystemErrorLanguage where the system has the translation, else English. Linux: the
// C library's (std::strerror in the "C" locale for English). Windows: the system's text
// of the Win32 error of the same cause (FormatMessageW, Win32ErrorText), else the C
// runtime's English one.
std::string SystemErrorText(int error);

}  // namespace notarex::program
