// Display format strings: the names the user binds in the arguments, and the pieces of a
// format string that the shorthand expansion (`Display::expand_shorthand`) takes apart.
#ifndef ZORVEL_FMT_H
#define ZORVEL_FMT_H

#include "model/ast.h"
#include "model/attr.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {

struct FmtArguments {
  /// The name of every `name = expression` argument, as written (`r#type` keeps its `r#`);
  /// sorted, each once.
  Vec<Str> named_args;
};

/// The names bound by `, name = expr` in display arguments, which begin with their `,`.
/// Consumes `cur` to its end and never fails: arguments it cannot read give fewer names.
FmtArguments explicit_named_args(Cursor& cur);
/// Walks the arguments one expression at a time; fails on anything that is not a
/// `,`-separated list of expressions.
Result<FmtArguments> try_explicit_named_args(Cursor& cur);
/// Finds `, name =` patterns among the top-level token trees; never fails.
Result<FmtArguments> fallback_explicit_named_args(Cursor& cur);
/// Whether a parser for the whole expression grammar is available to step over arguments.
/// This engine has none: it answers false, and every argument goes through `scan_expr`.
bool full_expr_parser_available();

/// Takes the run of ASCII digits at the front of `remaining` (which begins with a digit).
Str take_int(Str& remaining);

/// The identifier `take_ident` took: `name`, `type`, `r#type`. `is_ident` is false for a
/// text beginning with `r#` that no raw identifier can spell (`r#`, `r#1`, `r#self`); such
/// a text binds nothing and is left for the compiler's format checking.
struct TakenIdent {
  Str text;
  bool is_ident = false;
};
/// Takes `r#` if it is there, then the run of identifier characters (ASCII letters, digits
/// and `_`, and the letters, digits and marks beyond ASCII that continue an identifier), from
/// the front of `remaining` (which begins with `r#`, a letter or `_`).
TakenIdent take_ident(Str& remaining);

/// Rewrites the `{name}` and `{0}` shorthands of `display` into named arguments against
/// `fields`, with the trait bounds their format specs ask; a malformed format string is left
/// as written, for the compiler's format checking to report.
void expand_shorthands(Display& display, const Vec<Field>& fields);

}  // namespace zorvel

#endif
