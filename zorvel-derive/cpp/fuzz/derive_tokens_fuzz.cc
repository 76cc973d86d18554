// The whole derive on token trees that the lexer never makes: punctuation joined to anything,
// invisible groups anywhere, literals that are not Rust, call-site spans among real ones.
// The same trees go through the C ABI too, which must agree with the direct call.
//
// The input is read as a loose notation, so that seeds stay readable and mutations stay
// near real items:
//   whitespace       separates tokens; a punctuation character with anything else right
//                    after it is Joint
//   ( [ {  ) ] }     open a group; any closer closes the innermost group, whatever it is
//   \x01  \x02       open an invisible group; close the innermost group
//   \x7f             switches between fresh spans and the call-site span
//   \x03..\x1f       one entry of VOCABULARY (other than the whitespace controls)
//   "..."            a literal up to the next unescaped quote, or to the end of the input
//   'c'              a character literal; a lone `'` is punctuation
//   digits           a literal, with the letters, digits and `_` that follow
//   words            an identifier (`r#word` raw), bytes from 0x80 up counting as letters
//   $crate           the identifier `$crate`, as a `macro_rules!` expansion hands it over
//   anything else    one punctuation character
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "tokens/token.h"
#include "zorvel_abi.h"

namespace zorvel {
namespace fuzz {
namespace {

// A vocabulary entry is read as notation itself, or pushed whole as one literal.
enum class EntryKind : uint8_t { Notation, Literal };

struct Entry {
  EntryKind kind;
  std::string_view text;
};

constexpr Entry VOCABULARY[] = {
    {EntryKind::Notation, "#[error(\"{}\")]"},
    {EntryKind::Notation, "#[error(transparent)]"},
    {EntryKind::Notation, "#[from]"},
    {EntryKind::Notation, "#[source]"},
    {EntryKind::Notation, "#[backtrace]"},
    {EntryKind::Notation, "struct"},
    {EntryKind::Notation, "enum"},
    {EntryKind::Notation, "error"},
    {EntryKind::Notation, "from"},
    {EntryKind::Notation, "source"},
    {EntryKind::Notation, "transparent"},
    {EntryKind::Notation, "backtrace"},
    {EntryKind::Notation, "'a"},
    {EntryKind::Notation, "::"},
    {EntryKind::Notation, "Box<dyn std::error::Error + Send + 'static>"},
    {EntryKind::Notation, "Option<std::backtrace::Backtrace>"},
    {EntryKind::Notation, "r#type"},
    {EntryKind::Notation, "where T: ::core::fmt::Debug,"},
    {EntryKind::Literal, "\"{0} {1:?}\""},
    {EntryKind::Literal, "\"{a} {r#type:#x} {b:>8} {}\""},
    {EntryKind::Literal, "\"{{}} }}{\""},
    {EntryKind::Literal, "r#\"{0}\"#"},
    {EntryKind::Literal, "\"\\u{7b}x}\""},
    {EntryKind::Literal, "b\"{}\""},
};

// The bytes that name vocabulary entries, in order: the controls that are not whitespace
// and not used by the notation itself.
static int vocabulary_index(unsigned char c) {
  if (c >= 0x03 && c <= 0x08) return c - 0x03;
  if (c >= 0x0e && c <= 0x1f) return c - 0x0e + 6;
  return -1;
}

static bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
static bool is_word_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
static bool is_word(unsigned char c) { return is_word_start(c) || is_digit(c); }

class TreeBuilder {
 public:
  void read(std::string_view src, bool vocabulary);
  TokenStream finish() {
    while (!open_.empty()) close();
    return std::move(ts_);
  }
  uint32_t span_count() const { return next_span_; }

 private:
  void push(TokenKind kind, std::string_view text, Spacing spacing = Spacing::Alone) {
    Token t;
    t.kind = kind;
    t.spacing = spacing;
    t.text = static_cast<uint32_t>(ts_.text.size());
    t.len = static_cast<uint32_t>(text.size());
    t.span = call_site_ ? CALL_SITE : next_span_++;
    ts_.text.append(arena_, text);
    ts_.tokens.push_back(arena_, t);
  }
  void open(Delim d) {
    push(TokenKind::Open, {});
    ts_.tokens.back().delim = d;
    open_.push_back(ts_.size() - 1);
  }
  void close() {
    if (open_.empty()) return;
    const uint32_t o = open_.back();
    open_.pop_back();
    push(TokenKind::Close, {});
    Token& c = ts_.tokens.back();
    c.delim = ts_.tokens[o].delim;
    c.partner = o;
    ts_.tokens[o].partner = ts_.size() - 1;
  }

  Arena arena_;  // the built stream's, and its expansion's
  TokenStream ts_{arena_};
  std::vector<uint32_t> open_;
  uint32_t next_span_ = 1;
  bool call_site_ = false;
};

void TreeBuilder::read(std::string_view src, bool vocabulary) {
  const size_t n = src.size();
  const auto at = [&](size_t k) -> unsigned char { return k < n ? src[k] : 0; };
  size_t i = 0;
  while (i < n) {
    const unsigned char c = at(i);
    const size_t start = i;
    if (is_space(c)) {
      ++i;
    } else if (c == 0x01) {
      open(Delim::None);
      ++i;
    } else if (c == 0x02 || c == ')' || c == ']' || c == '}') {
      close();
      ++i;
    } else if (c == 0x7f) {
      call_site_ = !call_site_;
      ++i;
    } else if (vocabulary && vocabulary_index(c) >= 0) {
      const Entry& e = VOCABULARY[vocabulary_index(c)];
      if (e.kind == EntryKind::Literal) {
        push(TokenKind::Literal, e.text);
      } else {
        read(e.text, false);
      }
      ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      open(c == '(' ? Delim::Paren : c == '[' ? Delim::Bracket : Delim::Brace);
      ++i;
    } else if (c == '"' || ((c == 'b' || c == 'c') && at(i + 1) == '"')) {
      i = src.find('"', i) + 1;
      while (i < n && at(i) != '"') i += at(i) == '\\' ? 2 : 1;
      i = i < n ? i + 1 : n;
      while (i < n && is_word(at(i))) ++i;  // a suffix
      push(TokenKind::Literal, src.substr(start, i - start));
    } else if (c == '\'' && at(i + 2) == '\'' && i + 2 < n) {
      i += 3;
      push(TokenKind::Literal, src.substr(start, 3));
    } else if (is_digit(c)) {
      while (i < n && (is_word(at(i)) || (at(i) == '.' && is_digit(at(i + 1))))) ++i;
      push(TokenKind::Literal, src.substr(start, i - start));
    } else if (c == '$' && src.substr(i + 1, 5) == "crate" && !is_word(at(i + 6))) {
      i += 6;
      push(TokenKind::Ident, "$crate");
    } else if (is_word_start(c)) {
      if (c == 'r' && at(i + 1) == '#' && is_word_start(at(i + 2))) i += 2;
      while (i < n && is_word(at(i))) ++i;
      push(TokenKind::Ident, src.substr(start, i - start));
    } else {
      ++i;
      const bool joint = i < n && !is_space(at(i));
      push(TokenKind::Punct, src.substr(start, 1), joint ? Spacing::Joint : Spacing::Alone);
    }
  }
}

// The same input through `zorvel_expand`, as the macro crate calls it. The engine's token
// and the C record are the same bytes.
static void check_abi(const TokenStream& item, uint32_t span_count, const TokenStream& direct) {
  static_assert(sizeof(ZorvelToken) == sizeof(Token), "records mirror tokens");
  std::vector<ZorvelToken> tokens(item.size());
  if (!tokens.empty()) std::memcpy(tokens.data(), item.tokens.data(), item.size() * sizeof(Token));
  const ZorvelTokens in{tokens.data(), item.size(), item.text.data(),
                        static_cast<uint32_t>(item.text.size())};
  ZorvelTokens out{};
  void* owner = nullptr;
  const int32_t rc = zorvel_expand(&in, span_count, ZORVEL_OPTION_PROVIDE, &out, &owner);
  if (rc != ZORVEL_OK) fail("zorvel_expand refused a well-formed input", std::to_string(rc));
  TokenStream got(item.mem());
  got.text.append(item.mem(), std::string_view(out.text, out.text_len));
  got.tokens.resize(item.mem(), out.token_count);
  if (out.token_count > 0)
    std::memcpy(got.tokens.data(), out.tokens, out.token_count * sizeof(Token));
  zorvel_free(owner);
  if (!same_tokens(got, direct)) fail("zorvel_expand and derive_error disagree");
}

}  // namespace
}  // namespace fuzz
}  // namespace zorvel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvel;
  fuzz::TreeBuilder builder;
  builder.read(std::string_view(reinterpret_cast<const char*>(data), size), true);
  TokenStream item = builder.finish();
  const uint32_t span_count = builder.span_count();
  if (!well_formed(item)) fuzz::fail("the fuzzer built a broken stream");
  TokenStream out = fuzz::expand_checked(item, span_count);
  fuzz::check_abi(item, span_count, out);
  return 0;
}
