// Generic parameters and where clauses.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// After the name: `: bounds` for a lifetime or type parameter.
static Status parse_param_bounds(Cursor& cur, GenericParam& p) {
  // Bounds are optional: without a `:` the parameter keeps its default `colon` and `bounds`.
  if (!cur.at_punct(':')) return ok();
  p.colon = cur.tok_index();
  cur.bump();
  const uint32_t begin = cur.pos();
  if (p.kind == GenericParamKind::Lifetime) {
    // This may take nothing, so `'a:` passes and gets an empty bounds range.
    parse_lifetime_bounds(cur);
  } else {
    Status s = parse_bounds(cur, 0);
    if (!s) return s;
  }
  p.bounds = range_from(cur, begin);
  return ok();
}

// Reads one parameter after its attributes. The tests run in the order lifetime, `const`, name,
// and the error at the end is worded from them.
static Status parse_param_body(Cursor& cur, GenericParam& p) {
  const uint32_t name_begin = cur.pos();
  Lookahead look(cur);
  if (look.lifetime()) {
    p.kind = GenericParamKind::Lifetime;
    // A lifetime is two tokens, the quote and the word: `ident` is the second, while `name` covers
    // both.
    p.ident = cur.tok_index(1);
    cur.bump_n(2);
    p.name = range_from(cur, name_begin);
    return parse_param_bounds(cur, p);
  }
  if (look.word("const", "`const`")) {
    p.kind = GenericParamKind::Const;
    cur.bump();
    Result<uint32_t> ident = parse_ident(cur);
    if (!ident) return ident.error();
    p.ident = ident.value();
    p.name = range_from(cur, name_begin);
    if (!cur.at_punct(':')) return cur.error("expected `:`");
    p.colon = cur.tok_index();
    cur.bump();
    const uint32_t type_begin = cur.pos();
    // `ty` serves to move the cursor past the type; what is kept is the token range.
    Type ty;
    Status parsed = parse_type_into(cur, TypeMode::Full, ty, 0);
    if (!parsed) return parsed;
    p.const_type = range_from(cur, type_begin);
    if (cur.eat_punct('=')) {
      const uint32_t default_begin = cur.pos();
      Status value = parse_const_arg(cur, ConstArg::Path, 0);
      if (!value) return value;
      p.default_value = range_from(cur, default_begin);
    }
    return ok();
  }
  if (look.check(at_plain_ident(cur), "identifier")) {
    p.kind = GenericParamKind::Type;
    p.ident = cur.tok_index();
    cur.bump();
    p.name = range_from(cur, name_begin);
    Status bounds = parse_param_bounds(cur, p);
    if (!bounds) return bounds;
    if (cur.eat_punct('=')) {
      const uint32_t default_begin = cur.pos();
      Type ty;
      Status parsed = parse_type_into(cur, TypeMode::Full, ty, 0);
      if (!parsed) return parsed;
      p.default_value = range_from(cur, default_begin);
    }
    return ok();
  }
  return look.error();
}

Result<Generics> parse_generics(Cursor& cur) {
  Generics g;
  const uint32_t begin = cur.pos();
  // Without a `<` this empty range at the cursor is the result, with no parameters.
  g.range = {begin, begin};
  if (!cur.at_punct('<')) return g;
  g.lt_token = cur.tok_index();
  cur.bump();
  for (;;) {
    // Tested before each parameter, which lets `<>` and a trailing comma as in `<T,>` through.
    if (cur.at_punct('>')) break;
    GenericParam p;
    const uint32_t param_begin = cur.pos();
    Result<TokRange> attrs = parse_attribute_range(cur);
    if (!attrs) return attrs.error();
    p.attrs = attrs.value();
    Status body = parse_param_body(cur, p);
    if (!body) return body.error();
    // Taken before the comma is stepped over, so the range leaves it out; the comma is kept by
    // itself in `p.comma`.
    p.range = range_from(cur, param_begin);
    const bool comma = cur.at_punct(',');
    if (comma) {
      p.comma = cur.tok_index();
      cur.bump();
    }
    g.params.push_back(cur.stream().mem(), moved(p));
    if (comma) continue;
    if (cur.at_punct('>')) break;
    Lookahead look(cur);
    look.punct(',', "`,`");
    look.punct('>', "`>`");
    return look.error();
  }
  // Both ways out of the loop leave the cursor at `>`.
  g.gt_token = cur.tok_index();
  cur.bump();
  g.range = range_from(cur, begin);
  return g;
}

// `'a: 'b + 'c`, `T: A + B`, `for<'a> F: Fn(&'a u8)`.
static Status parse_where_predicate(Cursor& cur) {
  if (cur.at_lifetime()) {
    cur.bump_n(2);
    if (!cur.eat_punct(':')) return cur.error("expected `:`");
    parse_lifetime_bounds(cur);
    return ok();
  }
  if (cur.at_word("for") && cur.at_punct('<', 1)) {
    // The binder is read for its syntax and dropped; it stays within the predicate's range, which
    // the caller began before it.
    Status binder = parse_bound_lifetimes(cur);
    if (!binder) return binder;
  }
  Type ty;
  Status parsed = parse_type_into(cur, TypeMode::Full, ty, 0);
  if (!parsed) return parsed;
  if (!cur.eat_punct(':')) return cur.error("expected `:`");
  return parse_bounds(cur, 0);
}

Result<WhereClause> parse_where_clause(Cursor& cur) {
  WhereClause w;
  if (!cur.at_word("where")) return w;
  const uint32_t begin = cur.pos();
  w.where_token = cur.tok_index();
  cur.bump();
  // A body or `;` right after `where` ends the loop at once, so a clause without predicates is
  // accepted.
  while (!cur.eof() && !cur.at_group(Delim::Brace) && !cur.at_punct(';')) {
    const uint32_t pred_begin = cur.pos();
    Status pred = parse_where_predicate(cur);
    if (!pred) return pred.error();
    w.predicates.push_back(cur.stream().mem(), {range_from(cur, pred_begin)});
    // Rewritten for each predicate, so in the end it describes the last one. Without a comma the
    // clause ends here, and the caller decides whether the next token may follow.
    w.trailing_comma = cur.eat_punct(',');
    if (!w.trailing_comma) break;
  }
  w.range = range_from(cur, begin);
  return w;
}

}  // namespace syntax
}  // namespace zorvel
