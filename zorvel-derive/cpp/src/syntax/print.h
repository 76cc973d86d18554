// Printing syntax nodes back to tokens: the pieces an implementation header needs.
#ifndef ZORVEL_PRINT_H
#define ZORVEL_PRINT_H

#include "syntax/syntax.h"
#include "tokens/quote.h"

namespace zorvel {

/// `<'a: 'b, T: Clone, const N: usize>`: the parameters with their bounds, without defaults;
/// nothing when the item has no parameters.
void print_impl_generics(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out);
/// `<'a, T, N>`: the parameter names; nothing when the item has none.
void print_type_generics(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out);
/// The where clause as written; nothing when there is none or it has no predicates.
void print_where_clause(const TokenStream& ts, const syntax::WhereClause& w, TokenBuilder& out);

}  // namespace zorvel

#endif
