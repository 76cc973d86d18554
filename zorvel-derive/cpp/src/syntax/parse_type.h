// Types and bounds.
#ifndef ZORVEL_PARSE_TYPE_H
#define ZORVEL_PARSE_TYPE_H

#include <cstdint>

#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {
namespace syntax {

/// One type; `TypeMode::NoPlus` stops before a top-level `+` bound list.
Result<Type> parse_type(Cursor& cur, TypeMode mode, uint32_t depth);

/// A type, filled in place. The parsers recurse through this one and build every node
/// where it will stay, so that no node is live on the stack while a nested one is read.
Status parse_type_into(Cursor& cur, TypeMode mode, Type& ty, uint32_t depth);

/// A token that can begin one bound of a bound list.
bool at_bound_start(const Cursor& cur);
/// One bound: `'a`, `?Sized`, `for<'a> Fn(&'a u8)`, `~const Tr`, `(Tr)`, `use<'a, T>`.
Status parse_bound(Cursor& cur, uint32_t depth);
/// Bounds separated by `+`, a trailing `+` allowed, possibly none; stops at the first token
/// that cannot begin a bound.
Status parse_bounds(Cursor& cur, uint32_t depth);

}  // namespace syntax
}  // namespace zorvel

#endif
