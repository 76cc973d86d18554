// Printing generics for an implementation header: parameters, names, where clause.
#include "syntax/print.h"

namespace zorvel {

using syntax::GenericParam;
using syntax::GenericParamKind;

// Rebuilds the generics of a parsed item by copying token ranges out of the input stream, so that
// printed tokens keep their spans. The declaration and name lists share the helpers for brackets
// and separators and differ only in what they write for a parameter. Optional tokens are stored as
// indices, and an index outside the stream writes nothing or falls back to a call-site span.
static void copy_token(const TokenStream& ts, uint32_t i, TokenBuilder& out) {
  if (i < ts.size()) out.copy(ts, {i, i + 1});
}

// The `<` with its span. What follows it is a parameter's name, never punctuation it could
// join (the attributes that may stand between are not printed).
static void print_open(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out) {
  const SpanId span = g.lt_token < ts.size() ? ts.tokens[g.lt_token].span : CALL_SITE;
  out.punct('<', Spacing::Alone, span);
}

// The `>` is never joined to what the caller writes next.
static void print_close(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out) {
  const SpanId span = g.gt_token < ts.size() ? ts.tokens[g.gt_token].span : CALL_SITE;
  out.punct('>', Spacing::Alone, span);
}

// A written comma is copied even after the last parameter, so `<T, U,>` keeps both. Without one, a
// comma is made up only between parameters: for `<T, U>`, i = 1 writes nothing because 1 + 1 < 2
// fails.
static void print_separator(const TokenStream& ts, const syntax::Generics& g, size_t i,
                            TokenBuilder& out) {
  const GenericParam& p = g.params[i];
  if (p.comma != NONE) {
    copy_token(ts, p.comma, out);
  } else if (i + 1 < g.params.size()) {
    out.punct(',', Spacing::Alone, CALL_SITE);
  }
}

void print_impl_generics(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out) {
  if (g.params.empty()) return;
  print_open(ts, g, out);
  for (size_t i = 0; i < g.params.size(); ++i) {
    const GenericParam& p = g.params[i];
    out.copy(ts, p.name);
    switch (p.kind) {
      case GenericParamKind::Lifetime:
      case GenericParamKind::Type:
        // The colon goes with the bounds: `T:` with nothing after it prints as `T`.
        if (!p.bounds.empty()) {
          copy_token(ts, p.colon, out);
          out.copy(ts, p.bounds);
        }
        break;
      case GenericParamKind::Const:
        // The name range already holds the `const` keyword, so `const N: usize = 3` comes out as
        // `const N: usize`.
        copy_token(ts, p.colon, out);
        out.copy(ts, p.const_type);
        break;
    }
    print_separator(ts, g, i, out);
  }
  print_close(ts, g, out);
}

void print_type_generics(const TokenStream& ts, const syntax::Generics& g, TokenBuilder& out) {
  if (g.params.empty()) return;
  print_open(ts, g, out);
  for (size_t i = 0; i < g.params.size(); ++i) {
    const GenericParam& p = g.params[i];
    switch (p.kind) {
      case GenericParamKind::Lifetime: out.copy(ts, p.name); break;
      case GenericParamKind::Type:
      // The name range of a const parameter is `const N`, so the single identifier token is taken
      // to give `N`. A lifetime needs its whole range, as its identifier leaves out the `'`.
      case GenericParamKind::Const: copy_token(ts, p.ident, out); break;
    }
    print_separator(ts, g, i, out);
  }
  print_close(ts, g, out);
}

void print_where_clause(const TokenStream& ts, const syntax::WhereClause& w, TokenBuilder& out) {
  if (w.where_token == NONE || w.predicates.empty()) return;
  out.copy(ts, w.range);
}

}  // namespace zorvel
