// Outer attributes: `#[path]`, `#[path(..)]`, `#[path = expr]`.
#ifndef ZORVEL_PARSE_ATTR_H
#define ZORVEL_PARSE_ATTR_H

#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {
namespace syntax {

Result<Vec<Attribute>> parse_outer_attributes(Cursor& cur);

/// Outer attributes as one range (generic parameters keep no list of them).
Result<TokRange> parse_attribute_range(Cursor& cur);

}  // namespace syntax
}  // namespace zorvel

#endif
