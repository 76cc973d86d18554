// Outer attributes: `#[path]`, `#[path(..)]`, `#[path[..]]`, `#[path{..}]`, `#[path = expr]`.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// The inside of the brackets; the path and its arguments.
static Status parse_meta(Cursor& inner, Attribute& attr) {
  const uint32_t path_begin = inner.pos();
  Path p;
  Status path = parse_path_into(inner, PathStyle::Mod, p, 0);
  if (!path) return path;
  attr.path = range_from(inner, path_begin);
  // `ident` is set for a one-word path such as `doc`; `a::b` and `::doc` leave it as it was.
  if (!p.leading_colon && p.segments.size() == 1) attr.ident = p.segments[0].ident;
  p.segments.release(inner.stream().mem());  // a module path: segments without arguments
  if (inner.eof()) return ok();
  const Delim delims[] = {Delim::Paren, Delim::Bracket, Delim::Brace};
  for (Delim d : delims) {
    if (!inner.at_group(d)) continue;
    attr.args = AttrArgs::List;
    attr.list_open = inner.group_index(d);
    inner.bump();
    // The group must end the attribute: `#[a(b) c]` stops here at `c`.
    if (!inner.eof()) return inner.error("unexpected token");
    return ok();
  }
  if (inner.at_punct('=')) {
    attr.args = AttrArgs::NameValue;
    attr.eq = inner.tok_index();
    inner.bump();
    if (inner.eof()) return inner.error("expected expression");
    const uint32_t value_begin = inner.pos();
    // The expression is not parsed: whatever remains in the brackets becomes the value, and the
    // check above keeps it from being empty.
    inner.skip_rest();
    attr.value = range_from(inner, value_begin);
    return ok();
  }
  // Neither a group nor `=` follows, so these tests fail too; they are run to gather the names for
  // the error.
  Lookahead look(inner);
  look.group(Delim::Paren, "`(`");
  look.group(Delim::Bracket, "`[`");
  look.group(Delim::Brace, "`{`");
  look.punct('=', "`=`");
  return look.error();
}

static Result<Attribute> parse_attribute(Cursor& cur) {
  const TokenStream& ts = cur.stream();
  Attribute attr;
  const uint32_t begin = cur.pos();
  const uint32_t hash = cur.tok_index();
  // Tested before anything is taken. The copy steps over `#!` so that the error covers `#![x]` up
  // to its bracket group, or just `#!` when no group follows.
  if (cur.at_punct('!', 1)) {
    Cursor rest = cur;
    rest.bump_n(2);
    const uint32_t last = rest.at_group(Delim::Bracket) ? rest.tok_index() : cur.tok_index(1);
    return MacroError({ts.span_of(hash), ts.span_of(last)},
                      "an inner attribute is not permitted in this context");
  }
  cur.bump();
  if (!cur.at_group(Delim::Bracket)) return cur.error("expected `[`");
  Cursor inner = cur.group_contents(Delim::Bracket);
  Status meta = parse_meta(inner, attr);
  if (!meta) return meta.error();
  // `inner` moved on its own, so `cur` is still at the bracket group; stepping over it here makes
  // the range below cover the whole `#[..]`.
  cur.bump();
  attr.range = range_from(cur, begin);
  return attr;
}

Result<Vec<Attribute>> parse_outer_attributes(Cursor& cur) {
  Vec<Attribute> attrs;
  // Counted first (a `#` and a bracket group each), so that the array does not grow.
  uint32_t count = 0;
  // Runs on a copy and stops at a `#` without a bracket group, which is left for `parse_attribute`
  // to report.
  for (Cursor ahead = cur; ahead.at_punct('#'); ++count) {
    ahead.bump();
    if (!ahead.at_group(Delim::Bracket)) break;
    ahead.bump();
  }
  if (count > 1) attrs.reserve(cur.stream().mem(), count);
  while (cur.at_punct('#')) {
    Result<Attribute> attr = parse_attribute(cur);
    if (!attr) return attr.error();
    attrs.push_back(cur.stream().mem(), moved(attr.value()));
  }
  return attrs;
}

Result<TokRange> parse_attribute_range(Cursor& cur) {
  const uint32_t begin = cur.pos();
  // The attributes are parsed in full but their list is dropped; with none present the range is
  // empty at the cursor.
  Result<Vec<Attribute>> attrs = parse_outer_attributes(cur);
  if (!attrs) return attrs.error();
  return range_from(cur, begin);
}

}  // namespace syntax
}  // namespace zorvel
