#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/notarex/program/message_language.h"

namespace notarex::program {

namespace {

// Whether the locale `name` of `category` is installed; its character set in `codeset`.
bool LocaleExists(int categoryMask, const std::string& name, std::string* codeset) {
  // newlocale makes a separate object, so asking leaves the process's own locale as it is.
  const locale_t locale = ::newlocale(categoryMask, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return false;
  }
  // Copied before freelocale, because the returned text belongs to the locale object.
  if (codeset != nullptr) {
    *codeset = ::nl_langinfo_l(CODESET, locale);
  }
  ::freelocale(locale);
  return true;
}

// The locale of the system's error texts; none (English) until UseSystemErrorLanguage.
locale_t g_systemErrorLocale = static_cast<locale_t>(0);

}  // namespace

void UseSystemErrorLanguage(const std::string& /*catalogName*/) {
  if (g_systemErrorLocale != static_cast<locale_t>(0)) {
    return;
  }
  // The translation is converted to the character set of LC_CTYPE (the "C" one would
  // turn Japanese into question marks): both categories are the user's, every other one
  // stays "C".
  const std::string ctype = FirstSetVariable({"LC_ALL", "LC_CTYPE", "LANG"});
  const std::string messages = FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
  const locale_t characters =
      ::newlocale(LC_CTYPE_MASK, ctype.empty() ? "C" : ctype.c_str(), static_cast<locale_t>(0));
  if (characters == static_cast<locale_t>(0)) {
    return;
  }
  const locale_t both =
      ::newlocale(LC_MESSAGES_MASK, messages.empty() ? "C" : messages.c_str(), characters);
  if (both == static_cast<locale_t>(0)) {
    ::freelocale(characters);
    return;
  }
  // Kept for the life of the process: the texts may be asked for until its end.
  g_systemErrorLocale = both;
}

std::string SystemErrorText(int error) {
  if (g_systemErrorLocale == static_cast<locale_t>(0)) {
    return std::strerror(error);
  }
  return ::strerror_l(error, g_systemErrorLocale);
}

std::vector<std::string> UserLanguages() {
  const std::string messages = FirstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
  if (messages.empty() || messages == "C" || messages == "POSIX" ||
      !LocaleExists(LC_MESSAGES_MASK, messages, nullptr)) {
    return {};
  }
  // The catalog's texts are UTF-8; the terminal takes what LC_CTYPE says.
  std::string codeset;
  // Looked up apart from the messages locale, as the two may differ: LC_MESSAGES=ja_JP.UTF-8 with
  // LC_CTYPE=C gives no languages.
  const std::string ctype = FirstSetVariable({"LC_ALL", "LC_CTYPE", "LANG"});
  if (!LocaleExists(LC_CTYPE_MASK, ctype.empty() ? "C" : ctype, &codeset) || codeset != "UTF-8") {
    return {};
  }
  return LanguageList(messages);
}

std::vector<std::string> CatalogFolders() {
  std::vector<std::string> folders;
  std::vector<char> path(4096);
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a result that fills the buffer is not used and
  // only the configured folder remains.
  if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
    std::string program(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
      const std::string folder = program.substr(0, slash);
      folders.push_back(folder + "/locale");
      folders.push_back(folder + "/../share/locale");
    }
  }
  folders.push_back(NOTAREX_LOCALE_DIR);
  return folders;
}

}  // namespace notarex::program
