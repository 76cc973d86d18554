// The driver of one expansion: tokens of a derive input in, implementations or errors out.
#ifndef ZORVEL_EXPAND_H
#define ZORVEL_EXPAND_H

#include "diag.h"
#include "syntax.h"
#include "token.h"

namespace zorvel {

/// The whole derive: parses `item` and answers with implementations, with compile errors
/// and fallback implementations, or with the parser's errors alone. Never fails.
TokenStream derive_error(const TokenStream& item);

TokenStream derive(const syntax::DeriveInput& input);
Result<TokenStream> try_expand(const syntax::DeriveInput& input);
TokenStream fallback(const syntax::DeriveInput& input, MacroError error);

}  // namespace zorvel

#endif
