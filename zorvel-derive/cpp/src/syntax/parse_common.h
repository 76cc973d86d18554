// What the syntax parsers share: words, identifiers, node ranges, lifetimes and bounds.
#ifndef ZORVEL_PARSE_COMMON_H
#define ZORVEL_PARSE_COMMON_H

#include <cstdint>

#include "syntax/parse_generics.h"
#include "syntax/syntax.h"
#include "tokens/cursor.h"

namespace zorvel {
namespace syntax {

/// A strict or reserved word of every edition, which a plain identifier may not be
/// (`r#type` is an identifier, `type` is not; `async` and `dyn` are left to the context).
bool is_keyword(Str word);
/// `self`, `Self`, `super`, `crate`: the keywords a path may use as a segment.
bool is_path_keyword(Str word);

/// At an identifier that may name an item, field or parameter: a raw identifier, or a
/// plain one that is no keyword and not `_`.
bool at_plain_ident(const Cursor& cur, uint32_t ahead = 0);

/// Takes such an identifier and returns its token; the error names a keyword found instead.
Result<uint32_t> parse_ident(Cursor& cur);

/// `::` at `ahead`: two `:` with the first joined to the second.
bool at_path_sep(const Cursor& cur, uint32_t ahead = 0);
/// A `:` that does not begin `::`.
bool at_single_colon(const Cursor& cur, uint32_t ahead = 0);

/// The node that began at `begin` and ends at the cursor. An invisible group the node
/// entered or left at one of its edges without taking it whole is trimmed off, so that a
/// fragment substituted by `macro_rules!` does not cut the node.
TokRange range_from(const Cursor& cur, uint32_t begin);

/// How many comma-separated elements the group opened at `open` holds, at most: its top-level
/// commas outside angle brackets, and one more unless the last token is a comma. Room for the
/// fields or variants up front, rather than an array left behind at each growth.
uint32_t elements_in(const TokenStream& ts, uint32_t open);
/// Whether any group of the stream is invisible (`None`-delimited).
bool has_invisible_groups(const TokenStream& ts);

/// `'a`: returns the identifier's token.
Result<uint32_t> parse_lifetime(Cursor& cur);
/// `'a + 'b`: lifetimes separated by `+`, a trailing `+` allowed, possibly none.
void parse_lifetime_bounds(Cursor& cur);
/// `for<'a, 'b>`, at `for`.
Status parse_bound_lifetimes(Cursor& cur);

}  // namespace syntax
}  // namespace zorvel

#endif
