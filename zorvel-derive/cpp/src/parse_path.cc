// Paths and their generic arguments, in type, expression and module form.
#include "parse_common.h"

namespace zorvel {
namespace syntax {

// Reads paths and their generic arguments from a token cursor, with `PathStyle` deciding which
// words may be segments and where arguments may stand. `parse_path` and `parse_expr_path` handle
// the start of a path, then `parse_path_segments` loops over `parse_segment`, which hands
// arguments to the angle or parenthesis parser. Those call `parse_type`, which leads back here for
// nested paths, so `depth` is passed along and checked against `MAX_NESTING`. Parsers advance the
// caller's cursor as they go and do not rewind it on error.
static bool at_segment(const Cursor& cur, PathStyle style) {
  if (!cur.at_ident()) return false;
  std::string_view w = cur.text();
  if (w == "_") return false;
  // Module paths take any word but `_`, so `type` is a segment there; the other styles refuse it
  // yet still accept `self` or `crate`.
  return style == PathStyle::Mod || !is_keyword(w) || is_path_keyword(w);
}

static MacroError segment_error(const Cursor& cur) {
  if (cur.at_ident() && cur.text() != "_") {
    std::string m = "expected identifier, found keyword `";
    m += cur.text();
    m += '`';
    return cur.error(m);
  }
  return cur.error("expected identifier");
}

bool at_const_arg(const Cursor& cur) {
  return cur.at_literal() || cur.at_word("true") || cur.at_word("false") ||
         (cur.at_punct('-') && cur.at_literal(1)) || cur.at_group(Delim::Brace);
}

Status parse_const_arg(Cursor& cur, ConstArg allow, uint32_t depth) {
  if (cur.at_group(Delim::None)) {
    cur.bump_tree();
    return ok();
  }
  // Tested before the general case because it takes two tokens, where the forms below take one
  // step.
  if (cur.at_punct('-') && cur.at_literal(1)) {
    cur.bump_n(2);
    return ok();
  }
  if (at_const_arg(cur)) {
    cur.bump();
    return ok();
  }
  // The path is parsed only to move the cursor past it and to report its errors; the result is
  // dropped.
  if (allow == ConstArg::Path && (cur.at_ident() || at_path_sep(cur))) {
    Result<Path> path = parse_path(cur, PathStyle::Expr, depth);
    if (!path) return path.error();
    return ok();
  }
  return cur.error("expected const expression");
}

// A type where a generic argument may be a constant too: the value of a plain argument or
// of `Name = ...`. A fragment in an invisible group is a type when it parses as one and a
// constant otherwise (`$n:expr` passed on as `Foo<$n>`).
static Status parse_arg_value(Cursor& cur, GenericArg& arg, GenericArgKind as_type,
                              GenericArgKind as_const, uint32_t depth) {
  if (cur.at_group(Delim::None)) {
    // The trial runs on a copy. If it fails, `cur` still stands at the group, so `bump_tree` can
    // take the group whole as a constant.
    Cursor ahead = cur;
    Result<Type> ty = parse_type(ahead, TypeMode::Full, depth + 1);
    if (ty) {
      cur = ahead;
      arg.kind = as_type;
      arg.type.push_back(std::move(ty.value()));
      return ok();
    }
    cur.bump_tree();
    arg.kind = as_const;
    return ok();
  }
  // Constants are recognised first, and with `NoPath`: `3` becomes `as_const`, while a bare `N`
  // goes on to be read as a type.
  if (at_const_arg(cur)) {
    arg.kind = as_const;
    return parse_const_arg(cur, ConstArg::NoPath, depth);
  }
  Result<Type> ty = parse_type(cur, TypeMode::Full, depth + 1);
  if (!ty) return ty.error();
  arg.kind = as_type;
  arg.type.push_back(std::move(ty.value()));
  return ok();
}

// `Item` or `Item<'a>`: a type that may turn out to name an associated item.
static bool is_assoc_name(const Type& ty) {
  return ty.kind == TypeKind::Path && !ty.has_qself && !ty.path.leading_colon &&
         ty.path.segments.size() == 1 && ty.path.segments[0].args_kind != PathArgsKind::Paren;
}

static Result<GenericArg> parse_generic_arg(Cursor& cur, uint32_t depth) {
  GenericArg arg;
  const uint32_t begin = cur.pos();
  // A lifetime is two tokens, so offset 2 is what follows it. `'a + Tr` is therefore left to the
  // type parser instead of being cut after `'a`.
  if (cur.at_lifetime() && !cur.at_punct('+', 2)) {
    arg.kind = GenericArgKind::Lifetime;
    arg.ident = cur.tok_index(1);
    cur.bump_n(2);
  } else {
    Status value = parse_arg_value(cur, arg, GenericArgKind::Type, GenericArgKind::Const, depth);
    if (!value) return value.error();
    // Whether a name is a type or an associated item shows only at the next token. `Item = u8` is
    // first read as the type `Item`; at `=` the name is kept, the type is cleared, and `u8` is
    // parsed in its place as `AssocType`.
    if (arg.kind == GenericArgKind::Type && is_assoc_name(arg.type[0])) {
      // Copied out now, because `arg.type.clear()` below destroys the segment that holds it.
      const uint32_t name = arg.type[0].path.segments[0].ident;
      if (cur.eat_punct('=')) {
        arg.ident = name;
        arg.type.clear();
        value = parse_arg_value(cur, arg, GenericArgKind::AssocType, GenericArgKind::AssocConst,
                                depth);
        if (!value) return value.error();
      } else if (at_single_colon(cur)) {
        cur.bump();
        arg.kind = GenericArgKind::Constraint;
        arg.ident = name;
        arg.type.clear();
        // `Item: Tr<Item: Tr<..>>` nests without passing through a type.
        Status bounds = parse_bounds(cur, depth + 1);
        if (!bounds) return bounds.error();
      }
    }
  }
  arg.range = range_from(cur, begin);
  return arg;
}

// `<A, 'b, C = D>`, or `::<...>` in turbofish form.
static Status parse_angle_args(Cursor& cur, PathSegment& seg, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  // Optional, so `B<C>` and `B::<C>` both work. `begin` was taken before it, so the range covers
  // the `::` too.
  cur.eat_puncts("::");
  if (!cur.eat_punct('<')) return cur.error("expected `<`");
  for (;;) {
    // Testing for `>` at the top of each round accepts both `<>` and a trailing comma, as in
    // `<A,>`.
    if (cur.eat_punct('>')) break;
    Result<GenericArg> arg = parse_generic_arg(cur, depth);
    if (!arg) return arg.error();
    seg.angle.push_back(std::move(arg.value()));
    if (cur.eat_punct(',')) continue;
    if (cur.eat_punct('>')) break;
    Lookahead look(cur);
    look.punct(',', "`,`");
    look.punct('>', "`>`");
    return look.error();
  }
  seg.args_kind = PathArgsKind::Angle;
  seg.args = range_from(cur, begin);
  return ok();
}

// `(A, B) -> C` after `Fn` and its kin.
static Status parse_paren_args(Cursor& cur, PathSegment& seg, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  // The contents are read through a separate cursor; `cur` stays at the group until the `bump`
  // after the loop.
  Cursor inner = cur.group_contents(Delim::Paren);
  while (!inner.eof()) {
    Result<Type> input = parse_type(inner, TypeMode::Full, depth + 1);
    if (!input) return input.error();
    seg.inputs.push_back(std::move(input.value()));
    if (inner.eof()) break;
    if (!inner.eat_punct(',')) return inner.error("expected `,`");
  }
  cur.bump();
  if (cur.at_puncts("->")) {
    cur.bump_n(2);
    // `NoPlus` leaves a following `+` unread: in `Fn(A) -> B + Send`, the `+ Send` belongs to the
    // surrounding bounds, not to `B`.
    Result<Type> output = parse_type(cur, TypeMode::NoPlus, depth + 1);
    if (!output) return output.error();
    seg.output.push_back(std::move(output.value()));
  }
  seg.args_kind = PathArgsKind::Paren;
  seg.args = range_from(cur, begin);
  return ok();
}

static Status parse_segment(Cursor& cur, PathStyle style, Path& path, uint32_t depth) {
  if (!at_segment(cur, style)) return segment_error(cur);
  PathSegment seg;
  seg.ident = cur.tok_index();
  cur.bump();
  // `::` fills offsets 0 and 1, so the `<` is looked for at 2. A `::` without it is a separator
  // and stays for `parse_path_segments`.
  const bool turbofish = at_path_sep(cur) && cur.at_punct('<', 2);
  Status args = ok();
  switch (style) {
    case PathStyle::Type:
      if (turbofish || cur.at_punct('<')) {
        args = parse_angle_args(cur, seg, depth);
      } else if (cur.at_group(Delim::Paren)) {
        args = parse_paren_args(cur, seg, depth);
      }
      break;
    case PathStyle::Expr:
      // A bare `<` is not taken here, since in an expression it may be a comparison, as in `a <
      // b`.
      if (turbofish) args = parse_angle_args(cur, seg, depth);
      break;
    case PathStyle::Mod:
      break;
  }
  if (!args) return args;
  path.segments.push_back(std::move(seg));
  return ok();
}

// Once a `::` is consumed another segment must follow, so `a::` is an error. Segments are
// appended, which lets a caller pass a path that already holds some.
Status parse_path_segments(Cursor& cur, PathStyle style, Path& path, uint32_t depth) {
  for (;;) {
    Status seg = parse_segment(cur, style, path, depth);
    if (!seg) return seg;
    if (!at_path_sep(cur)) return ok();
    cur.bump_n(2);
  }
}

Result<Path> parse_path(Cursor& cur, PathStyle style, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  Path path;
  const uint32_t begin = cur.pos();
  path.leading_colon = cur.eat_puncts("::");
  Status segments = parse_path_segments(cur, style, path, depth);
  if (!segments) return segments.error();
  path.range = range_from(cur, begin);
  return path;
}

// Also accepts a qualified self type, which is parsed but not stored in the path. `<T as
// a::Tr>::f` yields the segments `a`, `Tr`, `f`, and `<T>::f` yields only `f`; in both the range
// starts at the `<`.
Result<Path> parse_expr_path(Cursor& cur, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  Path path;
  const uint32_t begin = cur.pos();
  if (cur.eat_punct('<')) {
    Result<Type> qself = parse_type(cur, TypeMode::Full, depth + 1);
    if (!qself) return qself.error();
    const bool as_trait = cur.eat_word("as");
    if (as_trait) {
      Result<Path> trait = parse_path(cur, PathStyle::Type, depth);
      if (!trait) return trait.error();
      path = std::move(trait.value());
    }
    if (!cur.eat_punct('>')) {
      Lookahead look(cur);
      // `as` is offered as an alternative only if it has not been read already.
      if (!as_trait) look.word("as", "`as`");
      look.punct('>', "`>`");
      return look.error();
    }
    if (!at_path_sep(cur)) return cur.error("expected `::`");
    cur.bump_n(2);
  } else {
    path.leading_colon = cur.eat_puncts("::");
  }
  Status segments = parse_path_segments(cur, PathStyle::Expr, path, depth);
  if (!segments) return segments.error();
  path.range = range_from(cur, begin);
  return path;
}

// Does nothing without a `::`, but once one is there a `<` must follow. The arguments are checked
// and then dropped with `seg`.
Status parse_optional_turbofish(Cursor& cur, uint32_t depth) {
  if (!at_path_sep(cur)) return ok();
  PathSegment seg;
  return parse_angle_args(cur, seg, depth);
}

}  // namespace syntax
}  // namespace zorvel
