// The parse position: see-through stepping over invisible groups, and parser messages.
#include "tokens/cursor.h"

namespace zorvel {

namespace {
// Walks a half-open range of a flat token stream in which groups are Open and Close tokens linked
// by partner indices. Peeks and steps look through invisible groups, while the raw variants stop
// at them so that a caller can take such a group whole. The eat methods test first and move only
// on a match. Lookahead gathers the descriptions of failed tests and turns them into one message.
// This sentinel stands in for the end token where the stream has none; being a Close, it fails the
// tests for words, literals and opening delimiters.
const Token SENTINEL = {TokenKind::Close, Delim::None, Spacing::Alone, 0, 0, 0, CALL_SITE, 0};
}  // namespace

Cursor::Cursor(const TokenStream& ts, uint32_t begin, uint32_t end)
    : ts_(&ts), pos_(begin), end_(end) {
  pos_ = skip_closes(pos_);
}

// For a cursor over a group's contents this is the group's own closing token, which gives
// end-of-input messages a span.
const Token& Cursor::at_end() const {
  if (end_ < ts_->size()) return ts_->tokens[end_];
  return SENTINEL;
}

ZV_COLD uint32_t Cursor::skip_invisible_closes(uint32_t i) const {
  while (i < end_ && invisible(i, TokenKind::Close)) ++i;
  return i;
}

// Invisible closes, and the opens of invisible groups with the closes after each.
ZV_COLD uint32_t Cursor::skip_invisible(uint32_t i) const {
  i = skip_invisible_closes(i);
  while (i < end_ && invisible(i, TokenKind::Open)) i = skip_invisible_closes(i + 1);
  return i;
}

// Leftover invisible tokens do not count as input, so a range holding only those is already at its
// end.
bool Cursor::eof() const { return see(pos_) >= end_; }

ZV_COLD const Token& Cursor::raw() const { return at_index(pos_); }

// Counts visible tokens and clamps to the end, so looking too far ahead yields the end index.
uint32_t Cursor::tok_index(uint32_t ahead) const {
  uint32_t i = see(pos_);
  for (uint32_t k = 0; k < ahead && i < end_; ++k) i = see(step(i));
  return i < end_ ? i : end_;
}

const Token& Cursor::tok(uint32_t ahead) const { return at_index(tok_index(ahead)); }

bool Cursor::at_ident(uint32_t ahead) const { return tok(ahead).kind == TokenKind::Ident; }

ZV_COLD bool Cursor::at_literal(uint32_t ahead) const {
  return tok(ahead).kind == TokenKind::Literal;
}

ZV_COLD bool Cursor::at_any_group() const { return raw().kind == TokenKind::Open; }

// An invisible group can only be found at the raw position, since tok_index looks through it. This
// must choose the same token as at_group.
ZV_COLD uint32_t Cursor::group_index(Delim d) const {
  return d == Delim::None ? pos_ : tok_index();
}

Str Cursor::text(uint32_t ahead) const {
  const Token& t = tok(ahead);
  if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) return {};
  return ts_->spelling(t);
}

bool Cursor::at_word(Str word, uint32_t ahead) const {
  const Token& t = tok(ahead);
  return t.kind == TokenKind::Ident && ts_->spelling(t) == word;
}

bool Cursor::at_punct(char c, uint32_t ahead) const {
  const Token& t = peek(ahead);
  return t.kind == TokenKind::Punct && t.len == 1 && ts_->text[t.text] == c;
}

// Each character is its own token, and all but the last must be joined to the next. The last one's
// spacing is not checked, so `..` also matches the front of `..=`; callers must try the longer
// operator first.
bool Cursor::at_puncts(Str chars) const {
  uint32_t i = see(pos_);
  for (size_t k = 0; k < chars.size(); ++k) {
    if (i >= end_) return false;
    const Token& t = ts_->tokens[i];
    if (t.kind != TokenKind::Punct || ts_->text[t.text] != chars[k]) return false;
    if (k + 1 < chars.size()) {
      if (t.spacing != Spacing::Joint) return false;
      i = see(step(i));
    }
  }
  return true;
}

// A lifetime is two tokens, a joined `'` and an identifier, so consuming it takes two steps.
ZV_COLD bool Cursor::at_lifetime() const {
  const Token& t = tok(0);
  return t.kind == TokenKind::Punct && ts_->text[t.text] == '\'' && t.spacing == Spacing::Joint &&
         at_ident(1);
}

bool Cursor::at_group(Delim d) const {
  const Token& t = d == Delim::None ? raw() : tok();
  return t.kind == TokenKind::Open && t.delim == d;
}

bool Cursor::eat_word(Str word) {
  if (!at_word(word)) return false;
  bump();
  return true;
}

bool Cursor::eat_punct(char c) {
  if (!at_punct(c)) return false;
  bump();
  return true;
}

ZV_COLD bool Cursor::eat_puncts(Str chars) {
  if (!at_puncts(chars)) return false;
  bump_n(static_cast<uint32_t>(chars.size()));
  return true;
}

void Cursor::bump() { pos_ = step(pos_); }

ZV_COLD void Cursor::bump_n(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) pos_ = step(pos_);
}

ZV_COLD void Cursor::bump_tree() {
  if (pos_ < end_) pos_ = skip_closes(ts_->tree_end(pos_));
}

// Requires at_group(d) to hold, as the partner index is used without a check. The new cursor ends
// at the closing token, and this one does not move.
ZV_COLD Cursor Cursor::group_contents(Delim d) const {
  uint32_t open = group_index(d);
  return Cursor(*ts_, open + 1, ts_->tokens[open].partner);
}

ZV_COLD MacroError Cursor::error(Str message) const {
  if (eof()) {
    SpanId s = at_index(end_).span;
    Str text = "unexpected end of input";
    // An empty message or the same text adds nothing; otherwise "expected `<`" becomes "unexpected
    // end of input, expected `<`".
    if (!message.empty() && message != text)
      text = concat(ts_->mem(), "unexpected end of input, ", message);
    return MacroError({s, s}, text);
  }
  SpanId s = ts_->span_of(tok_index());
  return MacroError({s, s}, message);
}

ZV_COLD Status Cursor::expect_end() const {
  if (!raw_eof()) {
    SpanId s = ts_->span_of(pos_);
    return MacroError({s, s}, "unexpected token");
  }
  return ok();
}

ZV_COLD bool Lookahead::check(bool matched, const char* display) {
  // Only failed tests are recorded, in the order tried; once MAX are held, further ones are left
  // out of the message.
  if (!matched && count_ < MAX) expected_[count_++] = display;
  return matched;
}

ZV_COLD bool Lookahead::word(Str w, const char* display) { return check(cur_.at_word(w), display); }
ZV_COLD bool Lookahead::ident() { return check(cur_.at_ident(), "identifier"); }
ZV_COLD bool Lookahead::punct(char c, const char* display) {
  return check(cur_.at_punct(c), display);
}
ZV_COLD bool Lookahead::lifetime() { return check(cur_.at_lifetime(), "lifetime"); }
ZV_COLD bool Lookahead::literal(const char* display) { return check(cur_.at_literal(), display); }
ZV_COLD bool Lookahead::string_literal() {
  bool is_str = false;
  if (cur_.at_literal()) {
    Str t = cur_.text();
    // Accepts `"..."`, `r"..."` and `r#"..."#`; a byte string starts with `b` and fails.
    is_str = !t.empty() &&
             (t[0] == '"' || (t[0] == 'r' && t.size() > 1 && (t[1] == '"' || t[1] == '#')));
  }
  return check(is_str, "string literal");
}
ZV_COLD bool Lookahead::group(Delim d, const char* display) {
  return check(cur_.at_group(d), display);
}

ZV_COLD MacroError Lookahead::error() const {
  if (count_ == 0) return cur_.eof() ? cur_.error("") : cur_.error("unexpected token");
  StrBuf m(cur_.stream().mem());
  m += "expected ";
  if (count_ == 1) {
    m += expected_[0];
  } else if (count_ == 2) {
    m += expected_[0];
    m += " or ";
    m += expected_[1];
  } else {
    // Drops the "expected " already written, since three or more entries use another wording.
    m.clear();
    m += "expected one of: ";
    for (int i = 0; i < count_; ++i) {
      if (i) m += ", ";
      m += expected_[i];
    }
  }
  return cur_.error(m);
}

}  // namespace zorvel
