/*
 * Holds the one catalog in use and looks texts up in it, falling back to the English arguments.
 * UseMessageCatalog replaces that catalog, and Format fills the arguments into the text looked up.
 */
#include "tools/notarex/texts/messages.h"

#include <utility>

namespace notarex::texts {

namespace {

MessageCatalog& Catalog() {
  static MessageCatalog catalog;
  return catalog;
}

}  // namespace

const char* Tr(const char* english) {
  const char* translated = Catalog().Find(english);
  return translated != nullptr ? translated : english;
}

const char* TrPlural(const char* singular, const char* plural, std::uint64_t n) {
  const char* translated = Catalog().FindPlural(singular, n);
  if (translated != nullptr) {
    return translated;
  }
  return n == 1 ? singular : plural;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c != '%' || i + 1 >= pattern.size()) {
      out += c;
      ++i;
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    std::size_t index = next;
    std::size_t end = i + 1;
    if (pattern[end] >= '1' && pattern[end] <= '9') {
      std::size_t digits = end;
      std::size_t k = 0;
      while (digits < pattern.size() && pattern[digits] >= '0' && pattern[digits] <= '9' &&
             digits - end < 4) {
        k = k * 10 + static_cast<std::size_t>(pattern[digits] - '0');
        ++digits;
      }
      // Without "$s" only the "%" is copied here; the digits follow as ordinary text.
      if (pattern.substr(digits, 2) != "$s") {
        out += c;
        ++i;
        continue;
      }
      // The first digit is not 0, so k is at least 1. Numbered directives leave `next` alone:
      // "%2$s: %s" with a and b gives "b: a".
      index = k - 1;
      end = digits + 1;
    } else if (pattern[end] != 's') {
      out += c;
      ++i;
      continue;
    } else {
      ++next;
    }
    if (index < args.size()) {
      out += *(args.begin() + static_cast<std::ptrdiff_t>(index));
    }
    i = end + 1;
  }
  return out;
}

void UseMessageCatalog(MessageCatalog catalog) {
  // Frees the old strings, so pointers into them from Tr or TrPlural must not be kept across this.
  Catalog() = std::move(catalog);
}

}  // namespace notarex::texts
