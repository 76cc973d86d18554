// The parse position over a token stream: peek, fork (copy) and commit (assign back).
#ifndef ZORVEL_CURSOR_H
#define ZORVEL_CURSOR_H

#include <cstdint>
#include <string_view>

#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {

/// A position in one stream, bounded by the end of the current group. Copying a cursor is
/// a fork; assigning the copy back is a commit.
///
/// Invisible (`None`-delimited) groups, which `macro_rules!` substitution produces, are seen
/// through by the token accessors (`tok`, `at_*`, `eat_*`, `bump`): their delimiters are
/// skipped as if absent. `raw`, `bump_tree` and `at_group(Delim::None)` see them as one
/// token tree, for the places that take a whole fragment.
class Cursor {
 public:
  explicit Cursor(const TokenStream& ts) : Cursor(ts, 0, ts.size()) {}
  Cursor(const TokenStream& ts, uint32_t begin, uint32_t end);

  const TokenStream& stream() const { return *ts_; }
  /// Where the next token tree starts (invisible closes already stepped over).
  uint32_t pos() const { return pos_; }
  uint32_t end() const { return end_; }
  /// No token remains, invisible delimiters aside.
  bool eof() const { return see(pos_) >= end_; }
  /// No token tree remains at all.
  bool raw_eof() const { return pos_ >= end_; }

  /// The next token tree as it stands (an invisible group's Open token included); the
  /// closing token of the scope, or a call-site sentinel, at the end.
  const Token& raw() const { return at_index(pos_); }
  /// The see-through token `ahead` tokens on (a group of any visible delimiter counts as
  /// one, through its Open token).
  const Token& tok(uint32_t ahead = 0) const { return at_index(tok_index(ahead)); }
  uint32_t tok_index(uint32_t ahead = 0) const;
  std::string_view text(uint32_t ahead = 0) const;

  bool at_ident(uint32_t ahead = 0) const { return tok(ahead).kind == TokenKind::Ident; }
  /// An identifier spelled exactly `word` (so `r#if` is not `if`).
  bool at_word(std::string_view word, uint32_t ahead = 0) const;
  bool at_punct(char c, uint32_t ahead = 0) const;
  /// Punctuation characters `chars` in a row, each but the last joined to the next.
  bool at_puncts(std::string_view chars) const;
  bool at_literal(uint32_t ahead = 0) const { return tok(ahead).kind == TokenKind::Literal; }
  /// A lifetime: `'` joined to an identifier.
  bool at_lifetime() const;
  /// A group with this delimiter (for `Delim::None`: at the raw position).
  bool at_group(Delim d) const;
  bool at_any_group() const { return raw().kind == TokenKind::Open; }

  bool eat_word(std::string_view word);
  bool eat_punct(char c);
  bool eat_puncts(std::string_view chars);

  /// Steps over the next see-through token (a visible group whole).
  void bump();
  /// Steps over `n` see-through tokens.
  void bump_n(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) bump();
  }
  /// Steps over the next raw token tree (an invisible group whole).
  void bump_tree();
  /// Steps to the end of the scope.
  void skip_rest() { pos_ = end_; }

  /// The contents of the group at the see-through position (visible delimiters), or at the
  /// raw position for `Delim::None`. The caller checked `at_group`.
  Cursor group_contents(Delim d) const;
  /// The index of the Open token of that group.
  uint32_t group_index(Delim d) const { return d == Delim::None ? pos_ : tok_index(); }

  /// An error at the next token, or "unexpected end of input, ..." at the scope's close; the
  /// message is a literal or text in the stream's arena.
  MacroError error(std::string_view message) const;
  /// "unexpected token" at the next token, unless the scope is done.
  Status expect_end() const;

 private:
  const Token& at_index(uint32_t i) const;
  uint32_t skip_closes(uint32_t i) const;
  uint32_t see(uint32_t i) const;
  uint32_t step(uint32_t i) const;

  const TokenStream* ts_;
  uint32_t pos_, end_;
};

/// Collects what was tried at one position and words the error when nothing matched:
/// "expected X", "expected X or Y", "expected one of: X, Y, Z".
class Lookahead {
 public:
  explicit Lookahead(const Cursor& cur) : cur_(cur) {}
  bool word(std::string_view w, const char* display);
  bool ident();
  bool punct(char c, const char* display);
  bool lifetime();
  bool literal(const char* display);
  bool string_literal();
  bool group(Delim d, const char* display);
  /// Records a display name for a test made by the caller.
  bool check(bool matched, const char* display);
  MacroError error() const;

 private:
  static constexpr int MAX = 12;
  const Cursor& cur_;
  const char* expected_[MAX] = {};
  int count_ = 0;
};

}  // namespace zorvel

#endif
