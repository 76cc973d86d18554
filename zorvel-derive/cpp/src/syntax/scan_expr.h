// Stepping over one expression token by token, without parsing it.
#ifndef ZORVEL_SCAN_EXPR_H
#define ZORVEL_SCAN_EXPR_H

#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {

/// Moves `cur` over exactly one expression, stopping at the end of the tokens or before the
/// top-level `,` that ends it (the `,` is not taken). On failure the position is unspecified;
/// the message, "unsupported expression" or the path or type parser's own, is for the caller
/// to drop: it only tells that the tokens are not one expression this scanner understands.
Status scan_expr(Cursor& cur);

/// A keyword, a reserved word, or `_`: a word that cannot name a field or a method unless
/// written raw (`r#type`, which this answers false for).
bool is_reserved_word(Str word);

}  // namespace zorvel

#endif
