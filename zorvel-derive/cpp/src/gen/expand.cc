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

uint32_t header_tokens(const TokenStream& item) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < item.size();) {
    if (item.tokens[i].kind != TokenKind::Open && !item.is_punct(i, '#') && !item.is_punct(i, ';'))
      ++n;
    const uint32_t next = item.tree_end(i);
    i = next > i ? next : i + 1;
  }
  return n;
}

TokenStream derive_error(Arena& arena, const TokenStream& item, const ExpandOptions& options) {
  return derive_error(arena, arena, item, options);
}

TokenStream derive_error(Arena& answer, Arena& scratch, const TokenStream& item,
                         const ExpandOptions& options) {
  // The item's tokens seen from `scratch`: whatever the stages build from them goes there.
  TokenStream in = item.share();
  in.arena = &scratch;
  Status shallow = check_group_depth(in);
  Result<syntax::DeriveInput> input =
      shallow ? syntax::parse_derive_input(in) : Result<syntax::DeriveInput>(shallow.error());
  if (!input) {
    TokenBuilder out(answer);
    render_error(input.error(), out);
    return out.finish();
  }
  return derive(answer, input.value(), options);
}

TokenStream derive_error(const TokenStream& item, const ExpandOptions& options) {
  return derive_error(item.mem(), item, options);
}

TokenStream derive(Arena& answer, const syntax::DeriveInput& input, const ExpandOptions& options) {
  Result<TokenStream> expanded = try_expand(answer, input, options);
  if (expanded) return moved(expanded.value());
  return fallback(answer, input, moved(expanded.error()));
}

Result<TokenStream> try_expand(Arena& answer, const syntax::DeriveInput& input,
                               const ExpandOptions& options) {
  Result<Input> model = Input::from_tree(input);
  if (!model) return model.error();
  Status valid = validate(*input.tokens, model.value());
  if (!valid) return valid.error();
  Input& m = model.value();
  switch (m.kind) {
    case InputKind::Struct: return impl_struct(answer, moved(m.struct_), options);
    case InputKind::Enum: return impl_enum(answer, moved(m.enum_), options);
  }
  return TokenStream();
}

TokenStream fallback(Arena& answer, const syntax::DeriveInput& input, MacroError error) {
  const TokenStream& ts = *input.tokens;
  const syntax::Generics& g = input.generics;
  const Ident ident{ts.spelling(input.ident), ts.tokens[input.ident].span, 0};
  TokenBuilder out(answer);
  // The error, the two implementations' own tokens and the item's generics four times over.
  const uint32_t estimate = 100 + 4 * (g.range.end - g.range.begin) +
                            2 * (g.where_clause.range.end - g.where_clause.range.begin);
  out.reserve(estimate, 4 * estimate);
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
