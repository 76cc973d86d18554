// Source text to token trees, with spans that map back to lines and columns.
#ifndef ZORVEL_LEXER_H
#define ZORVEL_LEXER_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.h"

namespace zorvel {

/// Byte offsets `[lo, hi)` of a token in the source.
struct SourceSpan {
  uint32_t lo = 0, hi = 0;
};

struct Lexed {
  /// Holds the tokens and whatever is built from them.
  std::shared_ptr<Arena> arena;
  TokenStream tokens;
  /// Indexed by SpanId; entry 0 is the call site (0, 0).
  std::vector<SourceSpan> spans;
  bool ok = false;
  uint32_t error_offset = 0;  // where the bad input starts
  std::string error;          // e.g. "unterminated double quote string"
};

/// Lexes Rust source text the way the compiler hands tokens to a proc macro: lifetimes are
/// `'` joined to an identifier, doc comments become `#[doc = "..."]`, punctuation carries
/// `Joint` when another punctuation character follows it directly. A group's Open token
/// spans the whole group, its Close token the closing delimiter.
Lexed lex(std::string_view source);

/// 1-based line and column (in characters) of a byte offset.
struct LineCol {
  uint32_t line = 1, column = 1;
};
LineCol line_col(std::string_view source, uint32_t offset);

}  // namespace zorvel

#endif
