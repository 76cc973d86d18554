// Generic parameters and where clauses.
#ifndef ZORVEL_PARSE_GENERICS_H
#define ZORVEL_PARSE_GENERICS_H

#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {
namespace syntax {

/// `<'a, T: Clone = u8, const N: usize>`, when the cursor is at `<`; none otherwise.
Result<Generics> parse_generics(Cursor& cur);
/// `where T: Clone, 'a: 'b,` when the cursor is at `where`; none otherwise. Stops at `{`,
/// `;` or the first token that cannot continue it.
Result<WhereClause> parse_where_clause(Cursor& cur);

}  // namespace syntax
}  // namespace zorvel

#endif
