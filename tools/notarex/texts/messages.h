#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/notarex/texts/message_catalog.h"

// The converter's texts for a person, in the user's language. The texts are written in
// English in the code, marked with Tr, TrPlural or TrLater (the keywords po/notarex.pot is
// extracted by), and looked up in the catalog in use (program/message_language.h reads
// the user's); without one (and in the tests, which use none unless they say so) they
// stay as written, byte for byte.

namespace notarex::texts {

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

}  // namespace notarex::texts
