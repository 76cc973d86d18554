// Paths in type, expression and module form, their generic arguments, and constants.
#ifndef ZORVEL_PARSE_PATH_H
#define ZORVEL_PARSE_PATH_H

#include <cstdint>

#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"

namespace zorvel {
namespace syntax {

enum class PathStyle : uint8_t {
  Type,  // `a::B<C>`, `Fn(A) -> B`, `B::<C>`
  Expr,  // `a::b::<C>`: arguments only after `::`
  Mod,   // `a::b`: attribute and visibility paths, no arguments, any word as a segment
};

/// A path without a qualified-self prefix, into an empty `path`.
Status parse_path_into(Cursor& cur, PathStyle style, Path& path, uint32_t depth);
/// `a::b<C>::d`: the segments of `path`, appended, up to the first token that does not
/// continue it.
Status parse_path_segments(Cursor& cur, PathStyle style, Path& path, uint32_t depth);
/// After `<`: `T as Trait>::` or `T>::`, the type into `qself` and the trait's segments into
/// `path`; answers how many segments name the trait.
Result<uint32_t> parse_qself_rest(Cursor& cur, Type& qself, Path& path, uint32_t depth);

/// A path in expression form: `a::b::<T>`, `<T as Trait>::c`, `::a`.
Result<Path> parse_expr_path(Cursor& cur, uint32_t depth);
/// Angle-bracketed generic arguments in turbofish form at `::<`, if present.
Status parse_optional_turbofish(Cursor& cur, uint32_t depth);

/// A constant in generic arguments or a const parameter's default: a literal (`true` and
/// `false` too), `-literal`, a block, or a fragment in an invisible group; with
/// `ConstArg::Path` also a path such as `N`, which in arguments would read as a type.
enum class ConstArg : uint8_t { NoPath, Path };
/// At a literal, `true`, `false`, `-literal` or a block (an invisible group is the
/// caller's to judge).
bool at_const_arg(const Cursor& cur);
Status parse_const_arg(Cursor& cur, ConstArg allow, uint32_t depth);

}  // namespace syntax
}  // namespace zorvel

#endif
