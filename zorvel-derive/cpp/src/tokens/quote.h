// The token builder for generated code: templates written as Rust text, nodes copied as tokens.
#ifndef ZORVEL_QUOTE_H
#define ZORVEL_QUOTE_H

#include <cstdint>

#include "tokens/token.h"

namespace zorvel {

/// Builds a token stream in an arena.
class TokenBuilder {
 public:
  ZV_INLINE explicit TokenBuilder(Arena& arena) : arena_(&arena), out_(arena) {}

  /// Fixed Rust text: identifiers, lifetimes, unsuffixed integers and punctuation (adjacent
  /// characters are joined, as the compiler's tokenizer joins them). An opening bracket opens
  /// a group that a closing bracket closes, in this call or a later one. Every token gets
  /// `span`; with a span of the input, the generated bindings (`self`, `source`, ...) are
  /// located there but resolve as the derive's own (`LOCATED`).
  void source(Str text, SpanId span = CALL_SITE);

  /// `flags`: `LOCATED` for a name of the input that the generated code uses where the
  /// compiler must not lint it as the user's own (a deprecated item or field).
  void ident(Str text, SpanId span, uint8_t flags = 0);
  void punct(char c, Spacing spacing, SpanId span);
  void literal(Str text, SpanId span, uint8_t flags = 0);
  /// A string literal for `value`, escaped as needed.
  void string_literal(Str value, SpanId span);
  void open(Delim d, SpanId span);
  void close();

  /// Appends tokens of another stream verbatim, spans included.
  void copy(const TokenStream& from, TokRange r);
  void copy(const TokenStream& from) { copy(from, {0, from.size()}); }

  /// Room for `text` bytes of spelling and `tokens` tokens, taken in that order, so that the
  /// tokens, taken last, grow in place past the estimate while nothing else is allocated.
  void reserve(uint32_t tokens, uint32_t text);

  ZV_INLINE bool empty() const { return out_.tokens.empty(); }
  ZV_INLINE Arena& arena() const { return *arena_; }
  /// The tokens so far; groups must be balanced. Storage they do not use is given back to
  /// the arena when nothing was allocated after it.
  TokenStream finish();

 private:
  // Appends a token and its spelling.
  void add_spelled(TokenKind kind, Str spelling, SpanId span, Spacing spacing = Spacing::Alone,
                   uint8_t flags = 0);
  ZV_ACCESS void append_token(const Token& t) {
    if (out_.tokens.size() == out_.tokens.capacity()) grow_tokens();
    out_.tokens.push_unchecked(t);
  }
  ZV_ACCESS void open_group(Delim d, SpanId span) {
    open_.push_back(*arena_, out_.tokens.size());
    append_token(Token{TokenKind::Open, d, Spacing::Alone, 0, out_.text.size(), 0, span, 0});
  }
  ZV_ACCESS void close_group() {
    ZV_ASSERT(!open_.empty());
    const uint32_t o = open_.back();
    open_.pop_back();
    const uint32_t i = out_.tokens.size();
    Token& open = out_.tokens[o];
    open.partner = i;
    append_token(
        Token{TokenKind::Close, open.delim, Spacing::Alone, 0, out_.text.size(), 0, open.span, o});
  }
  // Room for one more token, rarely needed: out of the way of the common path.
  ZV_RARE void grow_tokens();
  ZV_RARE bool grow_into_text();
  bool text_follows_tokens() const;

  Arena* arena_;
  TokenStream out_;
  Vec<uint32_t> open_;
};

}  // namespace zorvel

#endif
