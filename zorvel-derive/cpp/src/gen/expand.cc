// The driver of one expansion, and the fallback implementations written beside its errors.
#include "gen/expand.h"

#include "gen/expand_common.h"
#include "gen/expand_enum.h"
#include "gen/expand_struct.h"
#include "model/ast.h"
#include "model/valid.h"
#include "syntax/print.h"

namespace zorvel {

// No real item nests its delimiters this deep, and refusing deeper ones up front keeps every
// later stage's walk over groups short, whatever it is. The error marks the first group
// past the limit.
static Status check_group_depth(const TokenStream& item) {
  uint32_t depth = 0;
  for (const Token& t : item.tokens) {
    if (t.kind == TokenKind::Close) --depth;
    if (t.kind != TokenKind::Open) continue;
    if (++depth > syntax::MAX_NESTING) {
      return MacroError({t.span, t.span}, "delimiters are nested too deeply");
    }
  }
  return ok();
}

TokenStream derive_error(Arena& arena, const TokenStream& item, const ExpandOptions& options) {
  // The item's tokens seen from `arena`: whatever the stages build from them goes there.
  TokenStream in = item.share();
  in.arena = &arena;
  Status shallow = check_group_depth(in);
  Result<syntax::DeriveInput> input =
      shallow ? syntax::parse_derive_input(in) : Result<syntax::DeriveInput>(shallow.error());
  if (!input) {
    TokenBuilder out(arena);
    render_error(input.error(), out);
    return out.finish();
  }
  return derive(input.value(), options);
}

TokenStream derive_error(const TokenStream& item, const ExpandOptions& options) {
  return derive_error(item.mem(), item, options);
}

TokenStream derive(const syntax::DeriveInput& input, const ExpandOptions& options) {
  Result<TokenStream> expanded = try_expand(input, options);
  if (expanded) return moved(expanded.value());
  return fallback(input, moved(expanded.error()));
}

Result<TokenStream> try_expand(const syntax::DeriveInput& input, const ExpandOptions& options) {
  Result<Input> model = Input::from_tree(input);
  if (!model) return model.error();
  Status valid = validate(*input.tokens, model.value());
  if (!valid) return valid.error();
  Input& m = model.value();
  switch (m.kind) {
    case InputKind::Struct: return impl_struct(moved(m.struct_), options);
    case InputKind::Enum: return impl_enum(moved(m.enum_), options);
  }
  return TokenStream();
}

TokenStream fallback(const syntax::DeriveInput& input, MacroError error) {
  const TokenStream& ts = *input.tokens;
  const syntax::Generics& g = input.generics;
  const Ident ident{ts.spelling(input.ident), ts.tokens[input.ident].span, 0};
  TokenBuilder out(ts.mem());
  render_error(error, out);

  impl_header(out, ts, g);
  out.source("::core::error::Error");
  impl_self_type(out, ts, ident, g);
  out.source("where");
  const syntax::WhereClause& w = g.where_clause;
  if (w.where_token != NONE && !w.predicates.empty()) {
    out.copy(ts, {w.where_token + 1, w.range.end});
    if (!w.trailing_comma) out.punct(',', Spacing::Alone, CALL_SITE);
  }
  out.source("for<'workaround>");
  out.ident(ident.text, ident.span, ident.flags);
  print_type_generics(ts, g, out);
  out.source(": ::core::fmt::Debug, {}");

  impl_header(out, ts, g);
  out.source("::core::fmt::Display");
  impl_self_type(out, ts, ident, g);
  print_where_clause(ts, w, out);
  out.source(
      "{ fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
      " ::core::unreachable!() } }");
  return out.finish();
}

}  // namespace zorvel
