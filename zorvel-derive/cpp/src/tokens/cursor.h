// The parse position over a token stream: peek, fork (copy) and commit (assign back).
#ifndef ZORVEL_CURSOR_H
#define ZORVEL_CURSOR_H

#include <cstdint>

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
  ZV_INLINE explicit Cursor(const TokenStream& ts) : Cursor(ts, 0, ts.size()) {}
  Cursor(const TokenStream& ts, uint32_t begin, uint32_t end);

  ZV_ACCESS const TokenStream& stream() const { return *ts_; }
  /// Where the next token tree starts (invisible closes already stepped over).
  ZV_INLINE uint32_t pos() const { return pos_; }
  ZV_INLINE uint32_t end() const { return end_; }
  /// No token remains, invisible delimiters aside.
  bool eof() const;
  /// No token tree remains at all.
  ZV_INLINE bool raw_eof() const { return pos_ >= end_; }

  /// The next token tree as it stands (an invisible group's Open token included); the
  /// closing token of the scope, or a call-site sentinel, at the end.
  const Token& raw() const;
  /// The see-through token `ahead` tokens on (a group of any visible delimiter counts as
  /// one, through its Open token).
  const Token& tok(uint32_t ahead = 0) const;
  uint32_t tok_index(uint32_t ahead = 0) const;
  Str text(uint32_t ahead = 0) const;

  bool at_ident(uint32_t ahead = 0) const;
  /// An identifier spelled exactly `word` (so `r#if` is not `if`).
  bool at_word(Str word, uint32_t ahead = 0) const;
  bool at_punct(char c, uint32_t ahead = 0) const;
  /// Punctuation characters `chars` in a row, each but the last joined to the next.
  bool at_puncts(Str chars) const;
  bool at_literal(uint32_t ahead = 0) const;
  /// A lifetime: `'` joined to an identifier.
  bool at_lifetime() const;
  /// A group with this delimiter (for `Delim::None`: at the raw position).
  bool at_group(Delim d) const;
  bool at_any_group() const;

  bool eat_word(Str word);
  bool eat_punct(char c);
  bool eat_puncts(Str chars);

  /// Steps over the next see-through token (a visible group whole).
  void bump();
  /// Steps over `n` see-through tokens.
  void bump_n(uint32_t n);
  /// Steps over the next raw token tree (an invisible group whole).
  void bump_tree();
  /// Steps to the end of the scope.
  ZV_INLINE void skip_rest() { pos_ = end_; }

  /// The contents of the group at the see-through position (visible delimiters), or at the
  /// raw position for `Delim::None`. The caller checked `at_group`.
  Cursor group_contents(Delim d) const;
  /// The index of the Open token of that group.
  uint32_t group_index(Delim d) const;

  /// An error at the next token, or "unexpected end of input, ..." at the scope's close; the
  /// message is a literal or text in the stream's arena.
  MacroError error(Str message) const;
  /// "unexpected token" at the next token, unless the scope is done.
  Status expect_end() const;

 private:
  // The steps below take the common case inline, a token that is no invisible delimiter,
  // and leave the loops over invisible delimiters out of line.
  ZV_INLINE const Token& at_index(uint32_t i) const { return i < end_ ? ts_->tokens[i] : at_end(); }
  // The token that closes the scope, or a call-site sentinel.
  const Token& at_end() const;
  ZV_INLINE bool invisible(uint32_t i, TokenKind kind) const {
    const Token& t = ts_->tokens[i];
    return t.kind == kind && t.delim == Delim::None;
  }
  // Past the closes of invisible groups at `i` that were entered by seeing through them.
  ZV_INLINE uint32_t skip_closes(uint32_t i) const {
    return i < end_ && invisible(i, TokenKind::Close) ? skip_invisible_closes(i) : i;
  }
  // The first see-through token at or after `i`.
  ZV_INLINE uint32_t see(uint32_t i) const {
    return i < end_ && (invisible(i, TokenKind::Close) || invisible(i, TokenKind::Open))
               ? skip_invisible(i)
               : i;
  }
  // Past the token tree at the see-through position `i`.
  ZV_INLINE uint32_t step(uint32_t i) const {
    i = see(i);
    if (i >= end_) return end_;
    return skip_closes(ts_->tree_end(i));
  }
  // The see-through token `ahead` tokens on: inline when it is the next one and no invisible
  // delimiter, as it nearly always is; else through `tok`.
  ZV_INLINE const Token& peek(uint32_t ahead) const {
    if (ahead == 0 && pos_ < end_) {
      const Token& t = ts_->tokens[pos_];
      if (t.delim != Delim::None || (t.kind != TokenKind::Open && t.kind != TokenKind::Close))
        return t;
    }
    return tok(ahead);
  }
  uint32_t skip_invisible_closes(uint32_t i) const;
  uint32_t skip_invisible(uint32_t i) const;

  const TokenStream* ts_;
  uint32_t pos_, end_;
};

/// Collects what was tried at one position and words the error when nothing matched:
/// "expected X", "expected X or Y", "expected one of: X, Y, Z".
class Lookahead {
 public:
  ZV_INLINE explicit Lookahead(const Cursor& cur) : cur_(cur) {}
  bool word(Str w, const char* display);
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
