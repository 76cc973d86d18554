// What the syntax parsers share: words, identifiers, node ranges, lifetimes and bounds.
#ifndef ZORVEL_PARSE_COMMON_H
#define ZORVEL_PARSE_COMMON_H

#include <cstdint>
#include <string_view>

#include "cursor.h"
#include "syntax.h"

namespace zorvel {
namespace syntax {

/// A strict or reserved word of every edition, which a plain identifier may not be
/// (`r#type` is an identifier, `type` is not; `async` and `dyn` are left to the context).
bool is_keyword(std::string_view word);
/// `self`, `Self`, `super`, `crate`: the keywords a path may use as a segment.
bool is_path_keyword(std::string_view word);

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

/// `'a`: returns the identifier's token.
Result<uint32_t> parse_lifetime(Cursor& cur);
/// `'a + 'b`: lifetimes separated by `+`, a trailing `+` allowed, possibly none.
void parse_lifetime_bounds(Cursor& cur);
/// `for<'a, 'b>`, at `for`.
Status parse_bound_lifetimes(Cursor& cur);

/// A token that can begin one bound of a bound list.
bool at_bound_start(const Cursor& cur);
/// One bound: `'a`, `?Sized`, `for<'a> Fn(&'a u8)`, `~const Tr`, `(Tr)`, `use<'a, T>`.
Status parse_bound(Cursor& cur, uint32_t depth);
/// Bounds separated by `+`, a trailing `+` allowed, possibly none; stops at the first token
/// that cannot begin a bound.
Status parse_bounds(Cursor& cur, uint32_t depth);

/// A constant in generic arguments or a const parameter's default: a literal (`true` and
/// `false` too), `-literal`, a block, or a fragment in an invisible group; with
/// `ConstArg::Path` also a path such as `N`, which in arguments would read as a type.
enum class ConstArg : uint8_t { NoPath, Path };
/// At a literal, `true`, `false`, `-literal` or a block (an invisible group is the
/// caller's to judge).
bool at_const_arg(const Cursor& cur);
Status parse_const_arg(Cursor& cur, ConstArg allow, uint32_t depth);

enum class PathStyle : uint8_t {
  Type,  // `a::B<C>`, `Fn(A) -> B`, `B::<C>`
  Expr,  // `a::b::<C>`: arguments only after `::`
  Mod,   // `a::b`: attribute and visibility paths, no arguments, any word as a segment
};
/// A type, filled in place. The parsers recurse through this one and build every node
/// where it will stay, so that no node is live on the stack while a nested one is read.
Status parse_type_into(Cursor& cur, TypeMode mode, Type& ty, uint32_t depth);
/// A path without a qualified-self prefix, into an empty `path`.
Status parse_path_into(Cursor& cur, PathStyle style, Path& path, uint32_t depth);
/// `a::b<C>::d`: the segments of `path`, appended, up to the first token that does not
/// continue it.
Status parse_path_segments(Cursor& cur, PathStyle style, Path& path, uint32_t depth);
/// After `<`: `T as Trait>::` or `T>::`, the type into `qself` and the trait's segments into
/// `path`; answers how many segments name the trait.
Result<uint32_t> parse_qself_rest(Cursor& cur, Type& qself, Path& path, uint32_t depth);

/// `<'a, T: Clone = u8, const N: usize>`, when the cursor is at `<`; none otherwise.
Result<Generics> parse_generics(Cursor& cur);
/// `where T: Clone, 'a: 'b,` when the cursor is at `where`; none otherwise. Stops at `{`,
/// `;` or the first token that cannot continue it.
Result<WhereClause> parse_where_clause(Cursor& cur);

/// Outer attributes as one range (generic parameters keep no list of them).
Result<TokRange> parse_attribute_range(Cursor& cur);

}  // namespace syntax
}  // namespace zorvel

#endif
