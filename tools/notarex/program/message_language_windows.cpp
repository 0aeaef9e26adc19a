/*
 * Tells LoadMessageCatalog, on Windows, which languages to try and where the catalogs lie. The
 * environment's locale variables go before the system's UI language. An empty list from either
 * function leaves the search nothing to try, so the texts stay as written.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "core/text/wide_text.h"
#include "tools/notarex/program/message_language.h"

namespace notarex::program {

std::vector<std::string> UserLanguages() {
  const std::string messages = FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
  if (!messages.empty()) {
    if (messages == "C" || messages == "POSIX") {
      return {};
    }
    return LanguageList(messages);
  }
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) {
    return {};
  }
  // "ja-JP" -> "ja_JP"; a script part ("zh-Hant-TW") stays in the territory's place.
  std::string language = Utf8FromWide(name);
  for (char& c : language) {
    if (c == '-') {
      c = '_';
    }
  }
  return {language};
}

std::vector<std::string> CatalogFolders() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return {};
    }
    // A path that does not fit is cut and its length given as the buffer's size, so only a smaller
    // length means a whole path.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Doubling from 260 reaches 33280, which is still tried before giving up.
    if (path.size() > 32768) {
      return {};
    }
    path.resize(path.size() * 2);
  }
  std::string program = Utf8FromWide(path);
  const std::size_t slash = program.find_last_of("\\/");
  if (slash == std::string::npos) {
    return {};
  }
  return {program.substr(0, slash) + "\\locale"};
}

}  // namespace notarex::program
