// Tokens and spans: the engine's flat token trees.
#ifndef ZORVEL_TOKEN_H
#define ZORVEL_TOKEN_H

#include <cstdint>

#include "base/support.h"

namespace zorvel {

/// An index into the caller's span table; 0 is `Span::call_site()`.
using SpanId = uint32_t;
constexpr SpanId CALL_SITE = 0;

/// The extent of a syntax node: the span of its first token and of its last token tree.
struct Span {
  SpanId lo = CALL_SITE, hi = CALL_SITE;
};

constexpr uint32_t NONE = UINT32_MAX;

/// Token flag: the span gives only the token's location; the name resolves as if the derive
/// wrote it without a span. The generated bindings (`self` in `self.source.as_dyn_error()`,
/// spanned at `#[source]`) use it, so that they work when the user's tokens come from a
/// `macro_rules!` macro.
constexpr uint8_t LOCATED = 1;

enum class TokenKind : uint8_t { Ident, Punct, Literal, Open, Close };
enum class Delim : uint8_t { Paren, Bracket, Brace, None };
enum class Spacing : uint8_t { Alone, Joint };

/// One token. A group is an `Open` and a `Close` token whose `partner` fields name each
/// other; the `Open` token carries the span of the whole group. Identifiers are spelled as
/// written (`r#type` for a raw one), a punctuation token is one character, a literal is its
/// exact source text.
struct Token {
  TokenKind kind = TokenKind::Punct;
  Delim delim = Delim::None;         // Open/Close only
  Spacing spacing = Spacing::Alone;  // Punct only; `::` is ':' Joint, ':' Alone
  uint8_t flags = 0;                 // LOCATED, or nothing
  uint32_t text = 0, len = 0;        // spelling in TokenStream::text
  SpanId span = CALL_SITE;
  uint32_t partner = 0;  // Open <-> Close index
};
static_assert(sizeof(Token) == 20, "Token mirrors ZorvelToken");

/// A sequence of token trees, flat: groups are Open ... Close runs. Its arrays, and whatever
/// is built from it, live in `arena`.
struct TokenStream {
  Vec<Token> tokens;
  Text text;
  Arena* arena = nullptr;

  ZV_INLINE TokenStream() = default;
  ZV_INLINE explicit TokenStream(Arena& a) : arena(&a) {}
  /// The arena of the stream; every stream the engine works on has one.
  ZV_ACCESS Arena& mem() const {
    ZV_ASSERT(arena != nullptr);
    return *arena;
  }
  /// A copy with storage of its own, in the same arena.
  TokenStream clone() const {
    TokenStream s(mem());
    s.tokens = tokens.clone(mem());
    s.text.append(mem(), text);
    return s;
  }
  /// Another handle on the same tokens, which neither may append to afterwards.
  ZV_INLINE TokenStream share() const {
    TokenStream s;
    s.arena = arena;
    s.tokens = tokens.share();
    s.text = text.share();
    return s;
  }

  ZV_ACCESS Str spelling(const Token& t) const { return {text.data() + t.text, t.len}; }
  ZV_ACCESS Str spelling(uint32_t i) const { return spelling(tokens[i]); }
  ZV_ACCESS uint32_t size() const { return static_cast<uint32_t>(tokens.size()); }
  ZV_INLINE bool empty() const { return tokens.empty(); }
  /// The index just past the token tree that starts at `i`.
  ZV_ACCESS uint32_t tree_end(uint32_t i) const {
    return tokens[i].kind == TokenKind::Open ? tokens[i].partner + 1 : i + 1;
  }
  ZV_INLINE bool is_ident(uint32_t i, Str word) const {
    return i < size() && tokens[i].kind == TokenKind::Ident && spelling(i) == word;
  }
  ZV_ACCESS bool is_punct(uint32_t i, char c) const {
    return i < size() && tokens[i].kind == TokenKind::Punct && text[tokens[i].text] == c;
  }
  /// The span of the token tree at `i` (a group's whole span for its Open or Close).
  ZV_INLINE SpanId span_of(uint32_t i) const {
    const Token& t = tokens[i];
    return t.kind == TokenKind::Close ? tokens[t.partner].span : t.span;
  }
};

ZV_INLINE bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

/// `(`, `[`, `{`, or 0 for an invisible group; `close_char` likewise.
char open_char(Delim d);
char close_char(Delim d);

/// A half-open range `[begin, end)` of token indices in one stream.
struct TokRange {
  uint32_t begin = 0, end = 0;
  ZV_INLINE bool empty() const { return begin == end; }
};

/// The span of a node from its first token to its last token tree; call-site when empty.
Span range_span(const TokenStream& ts, TokRange r);

/// Checks that the groups of a stream are balanced and its partners and text offsets sound.
bool well_formed(const TokenStream& ts);

/// The canonical string form (in the stream's arena): tokens separated by single spaces, joint
/// punctuation written together, invisible groups by their contents. Two types or bounds are the
/// same exactly when these strings are equal.
Str canonical(const TokenStream& ts, TokRange r);
ZV_INLINE Str canonical(const TokenStream& ts) { return canonical(ts, {0, ts.size()}); }

/// Readable plain text of tokens (as `canonical`, but without spaces where Rust needs none).
Str to_plain_text(const TokenStream& ts);

}  // namespace zorvel

#endif
