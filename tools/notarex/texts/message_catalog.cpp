/*
 * Parses a gettext .mo image into an in-memory map and answers singular and plural lookups from
 * it. FromBytes checks the header and table bounds first, copies the strings through the
 * bounds-checked Reader, then takes the charset and plural rule from the header entry. The rule is
 * kept as text: PluralExpression parses and evaluates it anew for each number, and FindPlural uses
 * the resulting index to step through the NUL-separated forms. Lookups return pointers into the
 * catalog's own strings, valid only while those entries live.
 */
#include "tools/notarex/texts/message_catalog.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace notarex::texts {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderSize = 28;
constexpr std::uint64_t kMostPluralForms = 100;

class Reader {
 public:
  Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  // Builds the value from its most significant byte down, so the host's byte order plays no part:
  // unswapped means little-endian, where the bytes DE 12 04 95 give 0x950412de.
  std::optional<std::uint32_t> Word(std::uint64_t at) const {
    if (at + 4 > bytes_.size()) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint8_t>(bytes_[at + (swapped_ ? i : 3 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // The string described by the (length, offset) pair at `entry`.
  std::optional<std::string_view> String(std::uint64_t entry) const {
    const auto length = Word(entry);
    const auto offset = Word(entry + 4);
    // The sum is taken in 64 bits; in 32 bits, offset 0xFFFFFFFF with length 2 would wrap to 1 and
    // pass the check.
    if (!length || !offset || std::uint64_t{*offset} + *length > bytes_.size()) {
      return std::nullopt;
    }
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;  // written on a machine of the other byte order
};

std::string_view Trimmed(std::string_view text) {
  // The cast matters because isspace is undefined for negative char values, which UTF-8 bytes can
  // be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The value of `field` ("Content-Type", ...) in the catalog's header, empty when absent.
std::string_view HeaderField(std::string_view header, std::string_view field) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string_view::npos) {
      end = header.size();
    }
    const std::string_view line = header.substr(start, end - start);
    // The size test keeps the index in range, and the colon right after the name rules out longer
    // names with the same beginning. Names match in any case; the first matching line wins.
    if (line.size() > field.size() && line[field.size()] == ':' &&
        Lower(line.substr(0, field.size())) == Lower(field)) {
      return Trimmed(line.substr(field.size() + 1));
    }
    start = end + 1;
  }
  return {};
}

// Evaluates gettext's plural rules: C expressions over the unsigned number n with
// ?:, ||, &&, == != < > <= >=, + -, * / %, ! and parentheses.
class PluralExpression {
 public:
  PluralExpression(std::string_view text, std::uint64_t n) : text_(text), n_(n) {}

  // Parsing and computing are one pass and pos_ is never rewound, so an object serves a single
  // call. Text left over after the expression, like the 2 in "n 2", makes the rule unreadable.
  std::optional<std::uint64_t> Evaluate() {
    const auto value = Conditional();
    Blanks();
    if (!value || pos_ != text_.size()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  using Value = std::optional<std::uint64_t>;

  void Blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      ++pos_;
    }
  }
  // Skips blanks even when the token does not match, which is harmless because blanks mean nothing
  // between tokens.
  bool Take(std::string_view token) {
    Blanks();
    if (text_.substr(pos_, token.size()) == token) {
      pos_ += token.size();
      return true;
    }
    return false;
  }

  Value Conditional() {
    // Parentheses and nested conditionals both recurse through here, so this bounds their depth.
    // Failing paths leave depth_ raised, since a failure ends the whole evaluation.
    if (++depth_ > 100) {
      return std::nullopt;
    }
    const Value condition = Or();
    if (!condition || !Take("?")) {
      --depth_;
      return condition;
    }
    const Value yes = Conditional();
    if (!yes || !Take(":")) {
      return std::nullopt;
    }
    // Both branches are parsed whatever the condition, because pos_ has to move past them.
    // Recursing here makes ?: group to the right, as in "n==1 ? 0 : n<5 ? 1 : 2".
    const Value no = Conditional();
    --depth_;
    if (!no) {
      return std::nullopt;
    }
    return *condition != 0 ? yes : no;
  }
  Value Or() {
    Value left = And();
    // No short circuit: the right side must be consumed even when the left already decides the
    // result.
    while (left && Take("||")) {
      const Value right = And();
      left = right ? Value(*left != 0 || *right != 0) : std::nullopt;
    }
    return left;
  }
  Value And() {
    Value left = Equality();
    while (left && Take("&&")) {
      const Value right = Equality();
      left = right ? Value(*left != 0 && *right != 0) : std::nullopt;
    }
    return left;
  }
  Value Equality() {
    Value left = Relation();
    while (left) {
      const bool equal = Take("==");
      if (!equal && !Take("!=")) {
        break;
      }
      const Value right = Relation();
      // Comparing with `equal` inverts the result for "!=": 3 != 3 gives (true) == false, which is
      // 0.
      left = right ? Value((*left == *right) == equal) : std::nullopt;
    }
    return left;
  }
  Value Relation() {
    Value left = Sum();
    while (left) {
      int op = 0;
      // The two-character operators are tried first; otherwise "<" would match the start of "<="
      // and leave a stray "=".
      if (Take("<=")) {
        op = 1;
      } else if (Take(">=")) {
        op = 2;
      } else if (Take("<")) {
        op = 3;
      } else if (Take(">")) {
        op = 4;
      } else {
        break;
      }
      const Value right = Sum();
      if (!right) {
        return std::nullopt;
      }
      const std::uint64_t a = *left;
      const std::uint64_t b = *right;
      left = op == 1 ? a <= b : op == 2 ? a >= b : op == 3 ? a < b : a > b;
    }
    return left;
  }
  Value Sum() {
    Value left = Product();
    while (left) {
      const bool plus = Take("+");
      if (!plus && !Take("-")) {
        break;
      }
      const Value right = Product();
      // Unsigned arithmetic wraps, so 0 - 1 is 2^64 - 1; PluralIndex rejects such an index by its
      // range check.
      left = right ? Value(plus ? *left + *right : *left - *right) : std::nullopt;
    }
    return left;
  }
  Value Product() {
    Value left = Unary();
    while (left) {
      char op = 0;
      if (Take("*")) {
        op = '*';
      } else if (Take("/")) {
        op = '/';
      } else if (Take("%")) {
        op = '%';
      } else {
        break;
      }
      const Value right = Unary();
      // A zero divisor makes the rule unreadable instead of reaching an undefined division.
      if (!right || (op != '*' && *right == 0)) {
        return std::nullopt;
      }
      left = op == '*' ? *left * *right : op == '/' ? *left / *right : *left % *right;
    }
    return left;
  }
  Value Unary() {
    Blanks();
    if (pos_ + 1 < text_.size() && text_[pos_] == '!' && text_[pos_ + 1] != '=') {
      ++pos_;
      const Value value = Unary();
      return value ? Value(*value == 0) : std::nullopt;
    }
    return Primary();
  }
  Value Primary() {
    if (Take("(")) {
      const Value value = Conditional();
      return value && Take(")") ? value : std::nullopt;
    }
    if (Take("n")) {
      return n_;
    }
    Blanks();
    std::uint64_t value = 0;
    const std::size_t start = pos_;
    // Eighteen digits always fit in 64 bits. A longer number leaves digits behind that no caller
    // accepts, so the rule fails.
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) &&
           pos_ - start < 18) {
      value = value * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
    }
    if (pos_ == start) {
      return std::nullopt;
    }
    return value;
  }

  std::string_view text_;
  std::uint64_t n_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

MessageCatalog MessageCatalog::FromBytes(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) {
    return {};
  }
  const Reader native(bytes, false);
  // The size check above guarantees this word and the header words read below, so these optionals
  // hold a value.
  const std::uint32_t magic = *native.Word(0);
  if (magic != kMagic && magic != kSwappedMagic) {
    return {};
  }
  const Reader reader(bytes, magic == kSwappedMagic);
  const std::uint32_t revision = *reader.Word(4);
  const std::uint64_t count = *reader.Word(8);
  const std::uint64_t originals = *reader.Word(12);
  const std::uint64_t translated = *reader.Word(16);
  // Both tables must fit before the loop trusts count; the products stay below 2^36 and cannot
  // overflow in 64 bits.
  if ((revision >> 16) != 0 || originals + count * 8 > bytes.size() ||
      translated + count * 8 > bytes.size()) {
    return {};
  }
  MessageCatalog catalog;
  std::string_view header;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto original = reader.String(originals + i * 8);
    const auto translation = reader.String(translated + i * 8);
    if (!original || !translation) {
      return {};
    }
    // A plural entry is keyed by the part before its NUL; without a NUL, find gives npos and the
    // whole string is the key.
    const std::string_view singular = original->substr(0, original->find('\0'));
    if (singular.empty()) {
      header = *translation;
    } else if (!translation->empty()) {
      // Untranslated entries are left out, so a lookup misses and the caller keeps the English
      // text. For duplicate keys, emplace keeps the first.
      catalog.translations_.emplace(std::string(singular), std::string(*translation));
    }
  }
  const std::string contentType = Lower(HeaderField(header, "Content-Type"));
  const std::size_t charset = contentType.find("charset=");
  if (charset == std::string::npos ||
      Trimmed(std::string_view(contentType).substr(charset + 8)) != "utf-8") {
    return {};
  }
  // "nplurals=N; plural=EXPRESSION;"
  const std::string_view plural = HeaderField(header, "Plural-Forms");
  const std::size_t countAt = plural.find("nplurals=");
  const std::size_t ruleAt =
      plural.find("plural=", countAt == std::string_view::npos ? 0 : countAt + 9);
  if (countAt != std::string_view::npos && ruleAt != std::string_view::npos) {
    std::uint64_t forms = 0;
    // Stopping once forms reaches the limit prevents overflow: "250" goes 2, 25, 250 and is then
    // refused below.
    for (std::size_t at = countAt + 9;
         at < plural.size() && std::isdigit(static_cast<unsigned char>(plural[at])) &&
         forms < kMostPluralForms;
         ++at) {
      forms = forms * 10 + static_cast<std::uint64_t>(plural[at] - '0');
    }
    std::string_view rule = plural.substr(ruleAt + 7);
    rule = rule.substr(0, rule.find(';'));
    // The trial run with n = 1 only checks that the rule can be evaluated. On failure the count
    // and rule keep their defaults together.
    if (forms > 0 && forms <= kMostPluralForms && PluralExpression(rule, 1).Evaluate()) {
      catalog.pluralCount_ = forms;
      catalog.pluralRule_ = std::string(rule);
    }
  }
  return catalog;
}

const char* MessageCatalog::Find(std::string_view original) const {
  const auto found = translations_.find(std::string(original));
  // For a plural entry the C string ends at the first NUL, so the caller sees the first form.
  return found == translations_.end() ? nullptr : found->second.c_str();
}

std::uint64_t MessageCatalog::PluralIndex(std::uint64_t n) const {
  const auto index = PluralExpression(pluralRule_, n).Evaluate();
  // An index outside the declared forms also falls back: with two forms, the rule "n-1" wraps for
  // n = 0 and yields 1.
  return index && *index < pluralCount_ ? *index : (n != 1 ? 1 : 0);
}

const char* MessageCatalog::FindPlural(std::string_view singular, std::uint64_t n) const {
  const auto found = translations_.find(std::string(singular));
  if (found == translations_.end()) {
    return nullptr;
  }
  const std::string& forms = found->second;
  std::uint64_t index = PluralIndex(n);
  std::size_t at = 0;
  // Each round moves past one NUL: in "plik\0pliki\0..." index 2 takes `at` from 0 to 5 to 11.
  while (index-- > 0) {
    at = forms.find('\0', at);
    if (at == std::string::npos) {
      return nullptr;
    }
    ++at;
  }
  // An empty last form counts as missing, so the caller falls back to English.
  return at < forms.size() ? forms.c_str() + at : nullptr;
}

}  // namespace notarex::texts
