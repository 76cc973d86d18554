// The derive input: a struct, enum or union with its visibility, fields and variants.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or nothing. In a tuple
// field `pub (A, B)` the group is the field's type, so only those four forms are read.
static Result<TokRange> parse_visibility(Cursor& cur) {
  const uint32_t begin = cur.pos();
  if (cur.eat_word("pub") && cur.at_group(Delim::Paren)) {
    Cursor inner = cur.group_contents(Delim::Paren);
    // One word alone in the parentheses makes them part of the visibility. In the tuple field `pub
    // (crate::A)` more tokens follow `crate`, so `cur` stays at the group and it is read as the
    // type.
    if (inner.at_word("crate") || inner.at_word("self") || inner.at_word("super")) {
      Cursor after = inner;
      after.bump();
      if (after.eof()) cur.bump();
    } else if (inner.eat_word("in")) {
      Path path;
      Status s = parse_path_into(inner, PathStyle::Mod, path, 0);
      if (!s) return s.error();
      // `in` cannot begin a type, so from here on a mismatch is an error and not a sign of a tuple
      // type.
      if (!inner.eof()) return inner.error("unexpected token");
      cur.bump();
    }
  }
  return range_from(cur, begin);
}

// One field; `named` fields have `name:` before the type.
enum class FieldStyle : uint8_t { Named, Unnamed };

static Result<Field> parse_field(Cursor& cur, FieldStyle style) {
  Field f;
  const uint32_t begin = cur.pos();
  Result<Vec<Attribute>> attrs = parse_outer_attributes(cur);
  if (!attrs) return attrs.error();
  f.attrs = moved(attrs.value());
  Result<TokRange> vis = parse_visibility(cur);
  if (!vis) return vis.error();
  f.vis = vis.value();
  if (style == FieldStyle::Named) {
    Result<uint32_t> ident = parse_ident(cur);
    if (!ident) return ident.error();
    f.ident = ident.value();
    if (!cur.eat_punct(':')) return cur.error("expected `:`");
  }
  Status ty = parse_type_into(cur, TypeMode::Full, f.ty, 0);
  if (!ty) return ty.error();
  f.range = range_from(cur, begin);
  return f;
}

// `{ a: A, b: B }` or `(A, B)`, at the group.
static Status parse_fields(Cursor& cur, Fields& fields) {
  // Callers come here at a brace or parenthesis group, so not being at a brace means parentheses.
  const Delim d = cur.at_group(Delim::Brace) ? Delim::Brace : Delim::Paren;
  const FieldStyle style = d == Delim::Brace ? FieldStyle::Named : FieldStyle::Unnamed;
  fields.kind = d == Delim::Brace ? FieldsKind::Named : FieldsKind::Unnamed;
  const uint32_t open = cur.group_index(d);
  // Ranges exclude their end, hence the `+ 1`: a group opened at 10 and closed at 15 gives {10,
  // 16}, both delimiters included.
  fields.range = {open, cur.stream().tokens[open].partner + 1};
  fields.fields.reserve(cur.stream().mem(), elements_in(cur.stream(), open));
  Cursor inner = cur.group_contents(d);
  while (!inner.eof()) {
    Result<Field> f = parse_field(inner, style);
    if (!f) return f.error();
    fields.fields.push_back(cur.stream().mem(), moved(f.value()));
    // The end is tested before the comma is demanded, so the last field may go without one; after
    // a trailing comma the loop condition ends it.
    if (inner.eof()) break;
    if (!inner.eat_punct(',')) return inner.error("expected `,`");
  }
  cur.bump();
  return ok();
}

// No fields, marked by an empty range at the cursor. For a unit struct that is before the `;` or,
// after a where clause, behind it.
static void unit_fields(const Cursor& cur, Fields& fields) {
  fields.kind = FieldsKind::Unit;
  fields.range = {cur.pos(), cur.pos()};
}

// Works with `bump_tree` in the discriminant scan: a group is one step there, so the comma in
// `f(1, 2)` is not seen and does not end the value.
static bool at_raw_comma(const Cursor& cur) {
  const Token& t = cur.raw();
  return t.kind == TokenKind::Punct && cur.stream().spelling(t) == ",";
}

static Result<Variant> parse_variant(Cursor& cur) {
  Variant v;
  const uint32_t begin = cur.pos();
  Result<Vec<Attribute>> attrs = parse_outer_attributes(cur);
  if (!attrs) return attrs.error();
  v.attrs = moved(attrs.value());
  // Rust rejects a visibility on a variant only after expansion, so it may reach us.
  Result<TokRange> vis = parse_visibility(cur);
  // The visibility is checked and not stored; its tokens stay inside the variant's range.
  if (!vis) return vis.error();
  Result<uint32_t> ident = parse_ident(cur);
  if (!ident) return ident.error();
  v.ident = ident.value();
  if (cur.at_group(Delim::Brace) || cur.at_group(Delim::Paren)) {
    Status s = parse_fields(cur, v.fields);
    if (!s) return s.error();
  } else {
    unit_fields(cur, v.fields);
  }
  if (cur.eat_punct('=')) {
    // The discriminant is skipped, not parsed: a run of token trees up to the `,`.
    const uint32_t value_begin = cur.pos();
    while (!cur.raw_eof() && !at_raw_comma(cur)) cur.bump_tree();
    v.discriminant = range_from(cur, value_begin);
    // `A = ,` ends here. This also lets `parse_variants` read an empty discriminant as none having
    // been written.
    if (v.discriminant.empty()) return cur.error("expected expression");
  }
  v.range = range_from(cur, begin);
  return v;
}

static Status parse_variants(Cursor& cur, DeriveInput& input) {
  input.variants.reserve(cur.stream().mem(),
                         elements_in(cur.stream(), cur.group_index(Delim::Brace)));
  Cursor inner = cur.group_contents(Delim::Brace);
  while (!inner.eof()) {
    Result<Variant> v = parse_variant(inner);
    if (!v) return v.error();
    const bool has_discriminant = !v.value().discriminant.empty();
    input.variants.push_back(cur.stream().mem(), moved(v.value()));
    if (inner.eof()) break;
    if (inner.eat_punct(',')) continue;
    Lookahead look(inner);
    look.punct(',', "`,`");
    // `=` is offered for a variant such as `A` in `A B`, which could still take a discriminant.
    if (!has_discriminant) look.punct('=', "`=`");
    return look.error();
  }
  cur.bump();
  return ok();
}

// What may follow a where clause: a `,` when the last predicate has none, then the body.
static MacroError after_where_error(const Cursor& cur, const WhereClause& w, bool unit) {
  Lookahead look(cur);
  // A comma is suggested after `where T: A`, whose last predicate lacks one, but not after `where
  // T: A,` or a bare `where`.
  if (!w.predicates.empty() && !w.trailing_comma) look.punct(',', "`,`");
  look.group(Delim::Brace, "`{`");
  if (unit) look.punct(';', "`;`");
  return look.error();
}

// The where clause stands before the body of a struct with named fields or none, but between the
// parentheses and the `;` of a tuple struct. Hence the clause is read at two places, and
// parentheses after a leading one are refused.
static Status parse_struct_body(Cursor& cur, DeriveInput& input) {
  Lookahead look(cur);
  if (look.word("where", "`where`")) {
    Result<WhereClause> w = parse_where_clause(cur);
    if (!w) return w.error();
    input.generics.where_clause = moved(w.value());
    if (cur.at_group(Delim::Brace)) return parse_fields(cur, input.fields);
    if (!cur.eat_punct(';')) return after_where_error(cur, input.generics.where_clause, true);
    unit_fields(cur, input.fields);
    return ok();
  }
  if (look.group(Delim::Paren, "`(`")) {
    Status s = parse_fields(cur, input.fields);
    if (!s) return s;
    Result<WhereClause> w = parse_where_clause(cur);
    if (!w) return w.error();
    input.generics.where_clause = moved(w.value());
    if (cur.eat_punct(';')) return ok();
    const WhereClause& wc = input.generics.where_clause;
    Lookahead semi(cur);
    // `where` and `,` are named just where they could still come: the first if no clause was read,
    // the second after a last predicate without a comma.
    if (wc.where_token == NONE) semi.word("where", "`where`");
    if (!wc.predicates.empty() && !wc.trailing_comma) semi.punct(',', "`,`");
    semi.punct(';', "`;`");
    return semi.error();
  }
  if (look.group(Delim::Brace, "`{`")) return parse_fields(cur, input.fields);
  if (look.punct(';', "`;`")) {
    unit_fields(cur, input.fields);
    cur.bump();
    return ok();
  }
  return look.error();
}

// An enum's variants or a union's fields, after an optional where clause.
static Status parse_braced_body(Cursor& cur, DeriveInput& input) {
  Result<WhereClause> w = parse_where_clause(cur);
  if (!w) return w.error();
  input.generics.where_clause = moved(w.value());
  const WhereClause& wc = input.generics.where_clause;
  // With a clause read, the wording depends on how it ended; without one, `where` itself is still
  // possible.
  if (!cur.at_group(Delim::Brace)) {
    if (wc.where_token != NONE) return after_where_error(cur, wc, false);
    Lookahead look(cur);
    look.word("where", "`where`");
    look.group(Delim::Brace, "`{`");
    return look.error();
  }
  if (input.kind == DataKind::Enum) return parse_variants(cur, input);
  // A union; the brace test above ensures that its fields are read as named.
  return parse_fields(cur, input.fields);
}

// ---- Whole token trees ---------------------------------------------------------------------
//
// An invisible group that a node cuts through (a `macro_rules!` fragment that does not
// match the syntax around it) would leave half a group in a printed node. Such input is
// refused; ranges trimmed at their edges (`range_from`) cover the fragments real macros
// produce.

namespace {
// Walks the parsed tree and tests the ranges of its nodes. `bad` keeps the first failure in the
// order of the walk, and later calls to `range` return at once without replacing it.
struct TreeCheck {
  const TokenStream& ts;
  uint32_t bad = NONE;  // a delimiter cut by some node

  void range(TokRange r) {
    if (bad != NONE || r.begin > r.end || r.end > ts.size()) {
      // A range that is reversed or runs past the stream has no delimiter to point at, so index 0
      // stands for it.
      if (bad == NONE) bad = 0;
      return;
    }
    for (uint32_t i = r.begin; i < r.end; ++i) {
      const Token& t = ts.tokens[i];
      // A delimiter whose partner lies outside the range is cut. For {5, 9}, an opening at 7 with
      // its partner at 9 sets `bad` to 7, as 9 is already past the node's last token.
      if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) &&
          (t.partner < r.begin || t.partner >= r.end)) {
        bad = i;
        return;
      }
    }
  }
  void type(const Type& ty);
  void path(const Path& p);
  void attrs(const Vec<Attribute>& list);
  void fields(const Fields& f);
};
}  // namespace

// The tree's depth is bounded by the parser's nesting limit, so this recursion is too.
void TreeCheck::type(const Type& ty) {
  range(ty.range);
  for (const Type& q : ty.qself) type(q);
  path(ty.path);
  for (const Type& e : ty.elems) type(e);
}

void TreeCheck::path(const Path& p) {
  range(p.range);
  for (const PathSegment& seg : p.segments) {
    range(seg.args);
    for (const GenericArg& arg : seg.angle) {
      range(arg.range);
      for (const Type& t : arg.type) type(t);
    }
    for (const Type& t : seg.inputs) type(t);
    for (const Type& t : seg.output) type(t);
  }
}

void TreeCheck::attrs(const Vec<Attribute>& list) {
  for (const Attribute& a : list) {
    range(a.range);
    range(a.path);
    range(a.value);
  }
}

void TreeCheck::fields(const Fields& f) {
  range(f.range);
  for (const Field& field : f.fields) {
    range(field.range);
    attrs(field.attrs);
    range(field.vis);
    type(field.ty);
  }
}

static Status check_whole_trees(const DeriveInput& input) {
  const TokenStream& ts = *input.tokens;
  // Without invisible groups in the stream there is nothing this check looks for, so the walk is
  // skipped.
  if (!has_invisible_groups(ts)) return ok();
  TreeCheck check{ts};
  check.range(input.range);
  check.attrs(input.attrs);
  check.range(input.vis);
  const Generics& g = input.generics;
  check.range(g.range);
  for (const GenericParam& p : g.params) {
    const TokRange ranges[] = {p.range, p.attrs, p.name, p.bounds, p.const_type, p.default_value};
    for (TokRange r : ranges) check.range(r);
  }
  check.range(g.where_clause.range);
  for (const WherePredicate& w : g.where_clause.predicates) check.range(w.range);
  check.fields(input.fields);
  for (const Variant& v : input.variants) {
    check.range(v.range);
    check.attrs(v.attrs);
    check.fields(v.fields);
    check.range(v.discriminant);
  }
  if (check.bad == NONE) return ok();
  // For an empty stream even index 0 names no token, and the call site is used.
  const SpanId s = check.bad < ts.size() ? ts.span_of(check.bad) : CALL_SITE;
  return MacroError({s, s}, "macro fragment does not fit the item's syntax here");
}

// ---- The item -----------------------------------------------------------------------------

Result<DeriveInput> parse_derive_input(const TokenStream& ts) {
  DeriveInput input;
  // The result holds a pointer to `ts`, and its ranges are indices into it, so the stream must
  // outlive the returned input.
  input.tokens = &ts;
  Cursor cur(ts);
  const uint32_t begin = cur.pos();
  Result<Vec<Attribute>> attrs = parse_outer_attributes(cur);
  if (!attrs) return attrs.error();
  input.attrs = moved(attrs.value());
  Result<TokRange> vis = parse_visibility(cur);
  if (!vis) return vis.error();
  input.vis = vis.value();

  // `union` is not in the keyword list, so it counts as the item's keyword when an identifier
  // follows it; if no test matches, the error is worded from the three.
  Lookahead look(cur);
  if (look.word("struct", "`struct`")) {
    input.kind = DataKind::Struct;
  } else if (look.word("enum", "`enum`")) {
    input.kind = DataKind::Enum;
  } else if (look.check(cur.at_word("union") && cur.at_ident(1), "`union`")) {
    input.kind = DataKind::Union;
  } else {
    return look.error();
  }
  cur.bump();
  Result<uint32_t> ident = parse_ident(cur);
  if (!ident) return ident.error();
  input.ident = ident.value();
  Result<Generics> generics = parse_generics(cur);
  if (!generics) return generics.error();
  // Has to come before the body, which stores its where clause inside `input.generics`; assigned
  // later, this would overwrite it.
  input.generics = moved(generics.value());

  Status body = input.kind == DataKind::Struct ? parse_struct_body(cur, input)
                                               : parse_braced_body(cur, input);
  if (!body) return body.error();
  input.range = range_from(cur, begin);
  Status end = cur.expect_end();
  if (!end) return end.error();
  // Comes last, since it reads the ranges set above, `input.range` among them.
  Status whole = check_whole_trees(input);
  if (!whole) return whole.error();
  return input;
}

}  // namespace syntax
}  // namespace zorvel
