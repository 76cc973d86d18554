// Paths and their generic arguments, in type, expression and module form.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// Reads a path off the cursor segment by segment, and each segment's arguments by recursing into
// the type parser. The path style settles which words may be segments and whether arguments may
// follow them. Each step moves the shared cursor past what it accepts and returns at the first
// error, leaving the output partly filled. Nested types are read one level deeper, and the checks
// against MAX_NESTING turn runaway recursion into an error.
static bool at_segment(const Cursor& cur, PathStyle style) {
  if (!cur.at_ident()) return false;
  Str w = cur.text();
  if (w == "_") return false;
  return style == PathStyle::Mod || !is_keyword(w) || is_path_keyword(w);
}

// The keyword message arises only in Type and Expr style, since Mod style accepts every identifier
// except `_`.
static MacroError segment_error(const Cursor& cur) {
  if (cur.at_ident() && cur.text() != "_") {
    StrBuf m(cur.stream().mem());
    m += "expected identifier, found keyword `";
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
  // Tested before at_const_arg, which accepts `-1` as well: the single bump there would take the
  // minus and leave the `1` behind.
  if (cur.at_punct('-') && cur.at_literal(1)) {
    cur.bump_n(2);
    return ok();
  }
  if (at_const_arg(cur)) {
    cur.bump();
    return ok();
  }
  if (allow == ConstArg::Path && (cur.at_ident() || at_path_sep(cur))) {
    Path path;
    return parse_path_into(cur, PathStyle::Expr, path, depth);
  }
  return cur.error("expected const expression");
}

// A type where a generic argument may be a constant too: the value of a plain argument or
// of `Name = ...`. A fragment in an invisible group is a type when it parses as one and a
// constant otherwise (`$n:expr` passed on as `Foo<$n>`).
static Status parse_arg_value(Cursor& cur, GenericArg& arg, GenericArgKind as_type,
                              GenericArgKind as_const, uint32_t depth) {
  if (cur.at_group(Delim::None)) {
    // The attempt runs on a copy, so when it fails `cur` still stands at the group and can step
    // over it whole as a constant. The error from the attempt is dropped.
    Cursor ahead = cur;
    arg.type.emplace_back(cur.stream().mem());
    if (parse_type_into(ahead, TypeMode::Full, arg.type.back(), depth + 1)) {
      cur = ahead;
      arg.kind = as_type;
      return ok();
    }
    // Removes the half-read type, so that an argument marked as a constant holds none.
    arg.type.clear();
    cur.bump_tree();
    arg.kind = as_const;
    return ok();
  }
  if (at_const_arg(cur)) {
    arg.kind = as_const;
    return parse_const_arg(cur, ConstArg::NoPath, depth);
  }
  arg.kind = as_type;
  arg.type.emplace_back(cur.stream().mem());
  return parse_type_into(cur, TypeMode::Full, arg.type.back(), depth + 1);
}

// `Item` or `Item<'a>`: a type that may turn out to name an associated item.
static bool is_assoc_name(const Type& ty) {
  return ty.kind == TypeKind::Path && !ty.has_qself && !ty.path.leading_colon &&
         ty.path.segments.size() == 1 && ty.path.segments[0].args_kind != PathArgsKind::Paren;
}

static Status parse_generic_arg(Cursor& cur, GenericArg& arg, uint32_t depth) {
  const uint32_t begin = cur.pos();
  // A lifetime is two tokens, so offset 2 is what follows it. In `'a + Tr` the lifetime is the
  // first bound of a trait object, and the whole is left to the type parser.
  if (cur.at_lifetime() && !cur.at_punct('+', 2)) {
    arg.kind = GenericArgKind::Lifetime;
    arg.ident = cur.tok_index(1);
    cur.bump_n(2);
  } else {
    Status value = parse_arg_value(cur, arg, GenericArgKind::Type, GenericArgKind::Const, depth);
    if (!value) return value;
    // Only the token after the name tells `Item` from `Item = u8`, so the name is first read as a
    // type and then reinterpreted. For `Item = u8` the type `Item` is discarded, its identifier
    // goes to `arg.ident`, and `u8` becomes the type. A longer path such as `a::Item` is not
    // reinterpreted, and an `=` after it fails in parse_angle_args.
    if (arg.kind == GenericArgKind::Type && is_assoc_name(arg.type[0])) {
      // Copied out first, because clearing `arg.type` destroys the segment it comes from.
      const uint32_t name = arg.type[0].path.segments[0].ident;
      if (cur.eat_punct('=')) {
        arg.ident = name;
        arg.type.clear();
        value =
            parse_arg_value(cur, arg, GenericArgKind::AssocType, GenericArgKind::AssocConst, depth);
        if (!value) return value;
      } else if (at_single_colon(cur)) {
        cur.bump();
        arg.kind = GenericArgKind::Constraint;
        arg.ident = name;
        arg.type.clear();
        // `Item: Tr<Item: Tr<..>>` nests without passing through a type.
        Status bounds = parse_bounds(cur, depth + 1);
        if (!bounds) return bounds;
      }
    }
  }
  arg.range = range_from(cur, begin);
  return ok();
}

static MacroError expected_comma_or_gt(const Cursor& cur) {
  Lookahead look(cur);
  look.punct(',', "`,`");
  look.punct('>', "`>`");
  return look.error();
}

// `<A, 'b, C = D>`, or `::<...>` in turbofish form.
static Status parse_angle_args(Cursor& cur, PathSegment& seg, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  cur.eat_puncts("::");
  if (!cur.eat_punct('<')) return cur.error("expected `<`");
  for (;;) {
    // Tested before each argument, which admits both an empty `<>` and a trailing comma as in
    // `<A,>`.
    if (cur.eat_punct('>')) break;
    seg.angle.emplace_back(cur.stream().mem());
    Status arg = parse_generic_arg(cur, seg.angle.back(), depth);
    if (!arg) return arg;
    if (cur.eat_punct(',')) continue;
    if (cur.eat_punct('>')) break;
    return expected_comma_or_gt(cur);
  }
  seg.args_kind = PathArgsKind::Angle;
  seg.args = range_from(cur, begin);
  return ok();
}

// `(A, B) -> C` after `Fn` and its kin.
static Status parse_paren_args(Cursor& cur, PathSegment& seg, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  Cursor inner = cur.group_contents(Delim::Paren);
  while (!inner.eof()) {
    seg.inputs.emplace_back(cur.stream().mem());
    Status input = parse_type_into(inner, TypeMode::Full, seg.inputs.back(), depth + 1);
    if (!input) return input;
    if (inner.eof()) break;
    if (!inner.eat_punct(',')) return inner.error("expected `,`");
  }
  // `inner` has read only the contents; this moves `cur` itself past the whole parenthesised
  // group.
  cur.bump();
  if (cur.at_puncts("->")) {
    cur.bump_n(2);
    seg.output.emplace_back(cur.stream().mem());
    // With NoPlus, `Fn(A) -> B + Send` ends its output at `B`, leaving `+ Send` as a further bound
    // of the enclosing type.
    Status output = parse_type_into(cur, TypeMode::NoPlus, seg.output.back(), depth + 1);
    if (!output) return output;
  }
  seg.args_kind = PathArgsKind::Paren;
  seg.args = range_from(cur, begin);
  return ok();
}

static Status parse_segment(Cursor& cur, PathStyle style, Path& path, uint32_t depth) {
  if (!at_segment(cur, style)) return segment_error(cur);
  path.segments.emplace_back(cur.stream().mem());
  // The reference stays valid while the arguments are read, because nested types fill paths of
  // their own and `path.segments` grows only at the next segment.
  PathSegment& seg = path.segments.back();
  seg.ident = cur.tok_index();
  cur.bump();
  const bool turbofish = at_path_sep(cur) && cur.at_punct('<', 2);
  switch (style) {
    case PathStyle::Type:
      if (turbofish || cur.at_punct('<')) return parse_angle_args(cur, seg, depth);
      if (cur.at_group(Delim::Paren)) return parse_paren_args(cur, seg, depth);
      return ok();
    case PathStyle::Expr:
      // A bare `<` is left unread in this style, since in an expression it may be a comparison.
      if (turbofish) return parse_angle_args(cur, seg, depth);
      return ok();
    case PathStyle::Mod: return ok();
  }
  return ok();
}

// The segments of the path at `cur` up to the first with arguments: room for them up front,
// rather than an array left behind at each growth.
static uint32_t plain_segments_ahead(const Cursor& cur) {
  // Counts the segment at the cursor, then three tokens for each further one: two colons and a
  // name. `a::b<C>::d` gives 2, as the scan stops at `<`.
  uint32_t n = 1;
  Cursor c = cur;
  c.bump();
  while (at_path_sep(c) && c.at_ident(2)) {
    c.bump_n(3);
    ++n;
  }
  return n;
}

Status parse_path_segments(Cursor& cur, PathStyle style, Path& path, uint32_t depth) {
  if (cur.at_ident()) path.segments.reserve(cur.stream().mem(), plain_segments_ahead(cur));
  for (;;) {
    Status seg = parse_segment(cur, style, path, depth);
    if (!seg) return seg;
    // Once a `::` is consumed another segment must follow, so `a::` is an error.
    if (!at_path_sep(cur)) return ok();
    cur.bump_n(2);
  }
}

Status parse_path_into(Cursor& cur, PathStyle style, Path& path, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  path.leading_colon = cur.eat_puncts("::");
  Status segments = parse_path_segments(cur, style, path, depth);
  if (!segments) return segments;
  path.range = range_from(cur, begin);
  return ok();
}

Result<uint32_t> parse_qself_rest(Cursor& cur, Type& qself, Path& path, uint32_t depth) {
  Status s = parse_type_into(cur, TypeMode::Full, qself, depth + 1);
  if (!s) return s.error();
  const bool as_trait = cur.eat_word("as");
  if (as_trait) {
    s = parse_path_into(cur, PathStyle::Type, path, depth);
    if (!s) return s.error();
  }
  if (!cur.eat_punct('>')) {
    Lookahead look(cur);
    if (!as_trait) look.word("as", "`as`");
    look.punct('>', "`>`");
    return look.error();
  }
  if (!at_path_sep(cur)) return cur.error("expected `::`");
  cur.bump_n(2);
  // The caller appends the remaining segments to the same path, so this count marks where the
  // trait ends: 2 for `<T as a::Tr>::X`, whose path ends up with three segments, and 0 for
  // `<T>::X`.
  return static_cast<uint32_t>(path.segments.size());
}

Result<Path> parse_expr_path(Cursor& cur, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  Path path;
  const uint32_t begin = cur.pos();
  if (cur.eat_punct('<')) {
    // Parsed for its syntax and then dropped: the result keeps the segments, and a range that
    // starts at the `<`.
    Type qself;
    Result<uint32_t> rest = parse_qself_rest(cur, qself, path, depth);
    if (!rest) return rest.error();
  } else {
    path.leading_colon = cur.eat_puncts("::");
  }
  Status segments = parse_path_segments(cur, PathStyle::Expr, path, depth);
  if (!segments) return segments.error();
  path.range = range_from(cur, begin);
  return path;
}

Status parse_optional_turbofish(Cursor& cur, uint32_t depth) {
  if (!at_path_sep(cur)) return ok();
  // A scratch segment: the arguments are checked and passed over, not kept. A `::` without `<`
  // after it is an error here.
  PathSegment seg;
  return parse_angle_args(cur, seg, depth);
}

}  // namespace syntax
}  // namespace zorvel
