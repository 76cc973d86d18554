// The implementations for a struct.
#include "gen/expand_struct.h"

#include "gen/expand_common.h"
#include "gen/provide.h"
#include "model/prop.h"
#include "syntax/print.h"

namespace zorvel {

// `::core::error::Error::source(self.⟨member⟩.as_dyn_error())` or
// `::core::option::Option::Some(self.⟨member⟩⟨.as_ref()?⟩.as_dyn_error())`.
static bool source_body(TokenBuilder& out, const Struct& s, InferredBounds& bounds) {
  if (s.attrs.transparent) {
    const Field& only = s.fields[0];
    const TokenStream& ts = *only.ts;
    if (only.mentions_type_param)
      bounds.insert(tokens_of(ts, only.ty->range), source_trait_tokens(ts.mem(), false));
    const SpanId span = s.attrs.transparent->span;
    out.source("::core::error::Error::source(self.", span);
    only.member.write_tokens(out);
    out.source(".as_dyn_error())", span);
    return true;
  }
  const Field* source = source_field(s.fields);
  if (!source) return false;
  const TokenStream& ts = *source->ts;
  if (source->mentions_type_param)
    bounds.insert(unoptional_type(ts, *source->ty), source_trait_tokens(ts.mem(), true));
  out.source("::core::option::Option::Some(");
  out.source("self.", source->source_span());
  source->member.write_tokens(out);
  if (type_is_option(ts, *source->ty)) out.source(".as_ref()?", source->member.member_span());
  out.source(".as_dyn_error()", source->source_span());
  out.source(")");
  return true;
}

static void display_impl(TokenBuilder& out, const Struct& s, const TokenStream& ts) {
  Arena& arena = ts.mem();
  Vec<TraitBound> field_bounds;
  TokenBuilder body(arena);
  if (s.attrs.transparent) {
    field_bounds.push_back(arena, {0, Trait::Display});
    body.source("::core::fmt::Display::fmt(&self.");
    s.fields[0].member.write_tokens(body);
    body.source(", __formatter)");
  } else {
    const Display& d = *s.attrs.display;
    field_bounds = d.trait_bounds.share();
    use_as_display(body, d.has_display_wrapper);
    body.source("#[allow(unused_variables, deprecated)] let Self");
    fields_pat(body, s.fields);
    body.source("= self;");
    d.write_tokens(body);
  }
  InferredBounds bounds(arena);
  for (const TraitBound& b : field_bounds) {
    if (b.field >= s.fields.size()) continue;
    const Field& f = s.fields[b.field];
    if (f.mentions_type_param)
      bounds.insert(tokens_of(ts, f.ty->range), trait_tokens(arena, b.trait));
  }
  impl_header(out, ts, *s.generics);
  out.source("::core::fmt::Display");
  impl_self_type(out, ts, s.ident, *s.generics);
  bounds.augment_where_clause(ts, *s.generics, out);
  out.source(
      "{ #[allow(clippy::used_underscore_binding)] fn fmt(&self, __formatter: &mut "
      "::core::fmt::Formatter) -> ::core::fmt::Result {");
  out.splice(body);
  out.source("} }");
}

TokenStream impl_struct(Struct s, const ExpandOptions& options) {
  const TokenStream& ts = *s.ts;
  Arena& arena = ts.mem();
  InferredBounds error_bounds(arena);
  TokenBuilder items(arena);
  TokenBuilder body(arena);
  if (source_body(body, s, error_bounds)) {
    source_method_open(items);
    items.splice(body);
    items.source("}");
  }
  const Field* backtrace = backtrace_field(s.fields);
  if (backtrace && options.provide) provide_struct(items, s, *backtrace);

  if (has_type_param(*s.generics)) insert_self_bounds(error_bounds);

  TokenBuilder out(arena);
  // Sized up front, as an enum's: the implementations' own tokens and about four for each
  // token in, of about three bytes each.
  const uint32_t estimate = 4 * ts.size() + 160;
  out.reserve(estimate, 3 * estimate);
  error_impl(out, ts, *s.generics, s.ident, error_bounds, items);
  // Written in place: built apart and copied in, these would be held twice at the peak.
  if (s.attrs.transparent || s.attrs.display) display_impl(out, s, ts);
  if (const Field* f = from_field(s.fields))
    from_impl(out, ts, *s.generics, s.ident, nullptr, *f, distinct_backtrace_field(s.fields));
  return out.finish();
}

}  // namespace zorvel
