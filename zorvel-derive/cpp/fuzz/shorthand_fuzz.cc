// The format-string shorthand expansion on arbitrary strings and arguments, against a few
// fields: the record it leaves is sound and writes out as tokens that read back as Rust.
//
// The input is one byte choosing the fields, the format string's value up to the first NUL,
// and the arguments after the literal as source text (empty when it does not lex).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "model/ast.h"
#include "model/attr.h"
#include "syntax/syntax.h"
#include "tokens/lexer.h"
#include "tokens/quote.h"

namespace zorvel {
namespace fuzz {

constexpr const char* FIELD_NAMES[] = {"a",  "b",   "c",   "r#type", "_0",   "_",
                                       "x1", "r#a", "abc", "r_type", "Self", "_1"};
constexpr size_t NAME_COUNT = sizeof(FIELD_NAMES) / sizeof(FIELD_NAMES[0]);

// Bits 0-2: how many fields; bit 3: named or tuple fields; bits 4-7: the first name's index.
static Vec<Field> make_fields(Arena& arena, uint8_t choice) {
  Vec<Field> fields;
  for (size_t i = 0; i < (choice & 7u); ++i) fields.emplace_back(arena);
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldMember& m = fields[i].member;
    if (choice & 8) {
      m.named = true;
      m.ident.text = FIELD_NAMES[((choice >> 4) + i) % NAME_COUNT];
    } else {
      m.index = static_cast<uint32_t>(i);
    }
  }
  return fields;
}

// Whether `s` is well-formed UTF-8, as every string literal's value is.
static bool is_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80                 ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    const uint32_t min = n == 1 ? 0 : n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

static void check_display(const Display& d, const Vec<Field>& fields, size_t spans) {
  check_stream(d.args, spans);
  for (size_t i = 0; i < d.trait_bounds.size(); ++i) {
    if (d.trait_bounds[i].field >= fields.size()) fail("a bound on no field");
    if (i > 0 && !(d.trait_bounds[i - 1] < d.trait_bounds[i])) fail("bounds out of order");
  }
  TokenBuilder out(d.args.mem());
  d.write_tokens(out);
  TokenStream written = out.finish();
  check_stream(written, spans);
  check_relexes(written);
  // The literal written is the format string, escaped so that it reads back unchanged. (A
  // value that is not UTF-8 comes from no real literal; it only has to write out safely.)
  if (!is_utf8(d.format.value)) return;
  for (uint32_t i = 0; i < written.size(); ++i) {
    if (written.tokens[i].kind != TokenKind::Literal) continue;
    if (written.tokens[i].span != d.format.span) continue;
    Str value;
    if (!syntax::string_literal_value(written.mem(), written.spelling(i), value) ||
        value != d.format.value) {
      fail("the format literal does not read back", std::string(written.spelling(i)));
    }
    return;
  }
  fail("the format literal is missing");
}

}  // namespace fuzz
}  // namespace zorvel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvel;
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t nul = rest.find('\0');
  std::string_view format = rest.substr(0, nul);
  std::string_view args = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  Lexed lexed = lex(args);
  const Vec<Field> fields = fuzz::make_fields(*lexed.arena, data[0]);

  Display d;
  d.format.value = format;
  d.format.span = static_cast<SpanId>(lexed.spans.size());  // a span of its own
  d.args = std::move(lexed.tokens);
  d.needs_write_macro = !d.args.empty();
  const bool plain = d.args.empty() && format.find_first_of("{}") == std::string_view::npos;

  d.expand_shorthand(fields);
  if (plain && (d.needs_write_macro || d.format.value != format || !d.args.empty())) {
    fuzz::fail("a string without braces or arguments was changed");
  }
  fuzz::check_display(d, fields, lexed.spans.size() + 1);
  return 0;
}
