// The driver of one expansion: tokens of a derive input in, implementations or errors out.
#ifndef ZORVEL_EXPAND_H
#define ZORVEL_EXPAND_H

#include "syntax/syntax.h"
#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {

/// What the compiler offers the generated code.
struct ExpandOptions {
  /// The provide API (`error_generic_member_access`): an error with a backtrace gets a
  /// `provide` method. Without it nothing hands the backtrace out.
  bool provide = true;
};

/// The whole derive: parses `item` and answers with implementations, with compile errors
/// and fallback implementations, or with the parser's errors alone. Never fails. The answer,
/// and everything built on the way, is in `arena`; `item` is only read.
TokenStream derive_error(Arena& arena, const TokenStream& item, const ExpandOptions& options = {});
/// The same with the answer alone in `answer`, and everything else built on the way (the
/// syntax tree, the model) in `scratch`, which nothing refers to once it returns.
TokenStream derive_error(Arena& answer, Arena& scratch, const TokenStream& item,
                         const ExpandOptions& options = {});
/// The same in the item's own arena.
TokenStream derive_error(const TokenStream& item, const ExpandOptions& options = {});

/// The tokens of `item` outside every group but the `#` of its attributes and a closing `;`:
/// for the size of its arena (`first_chunk_size`).
uint32_t header_tokens(const TokenStream& item);

/// The steps after the parse, the answer in `answer`.
TokenStream derive(Arena& answer, const syntax::DeriveInput& input,
                   const ExpandOptions& options = {});
Result<TokenStream> try_expand(Arena& answer, const syntax::DeriveInput& input,
                               const ExpandOptions& options = {});
TokenStream fallback(Arena& answer, const syntax::DeriveInput& input, MacroError error);

}  // namespace zorvel

#endif
