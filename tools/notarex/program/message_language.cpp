/*
 * Finds the message catalog for the user's languages and installs it. LoadMessageCatalog walks
 * three nested lists: the languages from UserLanguages, the names CatalogNames makes of each, and
 * the folders from CatalogFolders. An earlier language therefore wins even with a less precise
 * name, and a more precise name wins even in a later folder. FirstSetVariable and LanguageList
 * read the environment for the platform's UserLanguages.
 */
#include "tools/notarex/program/message_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "tools/notarex/texts/message_catalog.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using texts::MessageCatalog;
using texts::UseMessageCatalog;

namespace {

// The contents of the file at `path` (UTF-8), empty when it cannot be read.
std::string ReadWholeFile(const std::string& path) {
  // Through char8_t the bytes are taken as UTF-8; a path built from a plain std::string would be
  // read in the ANSI code page on Windows.
  const std::filesystem::path name(std::u8string(path.begin(), path.end()));
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> CatalogNames(const std::string& language) {
  // language[_territory][.codeset][@modifier]
  std::string rest = language;
  std::string modifier;
  // The parts are cut from the right, so that a '.' or '_' inside the modifier is not taken for a
  // codeset or a territory. Each keeps its separator: "ja_JP.UTF-8@x" gives "@x", ".UTF-8", "_JP"
  // and leaves "ja".
  if (const std::size_t at = rest.find('@'); at != std::string::npos) {
    modifier = rest.substr(at);
    rest.resize(at);
  }
  std::string codeset;
  if (const std::size_t at = rest.find('.'); at != std::string::npos) {
    codeset = rest.substr(at);
    rest.resize(at);
  }
  std::string territory;
  if (const std::size_t at = rest.find('_'); at != std::string::npos) {
    territory = rest.substr(at);
    rest.resize(at);
  }
  // gettext's normalized codeset: letters in lower case and digits, nothing else.
  std::string normalized;
  for (const char c : codeset) {
    // The casts keep a negative char out of isalnum and tolower, where it is undefined. The
    // codeset's own '.' is dropped here, so it is put back below.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!normalized.empty()) {
    normalized = "." + normalized;
  }
  std::vector<std::string> names;
  const auto add = [&names](const std::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  };
  const std::string& lang = rest;
  if (lang.empty()) {
    return names;
  }
  // Without a modifier both passes build the same names, and `add` drops the second lot.
  for (const std::string& mod : {modifier, std::string()}) {
    if (!codeset.empty()) {
      add(lang + territory + codeset + mod);
      add(lang + territory + normalized + mod);
    }
    add(lang + territory + mod);
    add(lang + mod);
  }
  return names;
}

std::string FirstSetVariable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return {};
}

std::vector<std::string> LanguageList(const std::string& messagesLocale) {
  std::vector<std::string> languages;
  const char* value = std::getenv("LANGUAGE");
  const std::string list = value != nullptr ? value : "";
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) {
      end = list.size();
    }
    // Empty entries are skipped: "ja::en" gives "ja" and "en", and ":" gives none, so the locale's
    // name is used.
    if (end > start) {
      languages.push_back(list.substr(start, end - start));
    }
    start = end + 1;
  }
  if (languages.empty()) {
    languages.push_back(messagesLocale);
  }
  return languages;
}

void LoadMessageCatalog() {
  const std::vector<std::string> folders = CatalogFolders();
  for (const std::string& language : UserLanguages()) {
    for (const std::string& name : CatalogNames(language)) {
      for (const std::string& folder : folders) {
        const std::string bytes = ReadWholeFile(folder + "/" + name + "/LC_MESSAGES/notarex.mo");
        if (bytes.empty()) {
          continue;
        }
        // A catalog that cannot be read counts as none; the next place is tried.
        MessageCatalog catalog = MessageCatalog::FromBytes(bytes);
        if (!catalog.empty()) {
          UseMessageCatalog(std::move(catalog));
          // Gets the name the catalog was found under, which may be shorter than the language
          // asked for.
          UseSystemErrorLanguage(name);
          return;
        }
      }
    }
  }
}

}  // namespace notarex::program
