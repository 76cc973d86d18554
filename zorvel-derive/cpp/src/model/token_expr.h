// Leading-dot field references in display arguments, rewritten to the bindings.
#ifndef ZORVEL_TOKEN_EXPR_H
#define ZORVEL_TOKEN_EXPR_H

#include "tokens/cursor.h"
#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {

/// Rewrites leading-dot field references in display arguments: `.name` to `name`, `.0` to
/// `_0`, `.0.1` to `_0.1`. Consumes the cursor to its end.
Result<TokenStream> parse_token_expr(Cursor& cur, bool at_expression_start);

}  // namespace zorvel

#endif
