// The implementations for a struct.
#include "gen/expand_struct.h"

#include "gen/expand_common.h"
#include "gen/provide.h"
#include "model/prop.h"
#include "syntax/print.h"

namespace zorvel {

// The bounds the source method needs: `⟨type⟩: ::core::error::Error` for a transparent field,
// `⟨type⟩: ::core::error::Error + 'static` for a source, when the type names a parameter.
// Inferred before anything is written, so that the implementation's where clause comes first
// and the body is written in place after it.
static void source_bounds(const Struct& s, InferredBounds& bounds) {
  if (s.attrs.transparent) {
    const Field& only = s.fields[0];
    if (only.mentions_type_param) bounds.insert_error(*only.ts, only.ty->range, false);
    return;
  }
  const Field* source = source_field(s.fields);
  if (source && source->mentions_type_param) {
    const TokenStream& ts = *source->ts;
    bounds.insert_error(ts, unoptional_range(ts, *source->ty), true);
  }
}

// `::core::error::Error::source(self.⟨member⟩.as_dyn_error())` or
// `::core::option::Option::Some(self.⟨member⟩⟨.as_ref()?⟩.as_dyn_error())`.
static void source_body(TokenBuilder& out, const Struct& s, const Field* source) {
  if (s.attrs.transparent) {
    const Field& only = s.fields[0];
    const SpanId span = s.attrs.transparent->span;
    out.source("::core::error::Error::source(self.", span);
    only.member.write_tokens(out);
    out.source(".as_dyn_error())", span);
    return;
  }
  const TokenStream& ts = *source->ts;
  out.source("::core::option::Option::Some(");
  out.source("self.", source->source_span());
  source->member.write_tokens(out);
  if (type_is_option(ts, *source->ty)) out.source(".as_ref()?", source->member.member_span());
  out.source(".as_dyn_error()", source->source_span());
  out.source(")");
}

// The bounds of the display implementation: each field the message formats, with the trait
// its format spec asks.
static void display_bounds(const Struct& s, const TokenStream& ts, InferredBounds& bounds) {
  const TraitBound forwarded{0, Trait::Display};
  const TraitBound* field_bounds = &forwarded;
  uint32_t bound_count = 1;
  if (!s.attrs.transparent) {
    field_bounds = s.attrs.display->trait_bounds.data();
    bound_count = s.attrs.display->trait_bounds.size();
  }
  for (uint32_t i = 0; i < bound_count; ++i) {
    const TraitBound& b = field_bounds[i];
    if (b.field >= s.fields.size()) continue;
    const Field& f = s.fields[b.field];
    if (f.mentions_type_param) bounds.insert(ts, f.ty->range, b.trait);
  }
}

static void display_impl(TokenBuilder& out, const Struct& s, const TokenStream& ts,
                         const InferredBounds& bounds) {
  impl_header(out, ts, *s.generics);
  out.source("::core::fmt::Display");
  impl_self_type(out, ts, s.ident, *s.generics);
  bounds.augment_where_clause(ts, *s.generics, out);
  out.source(
      "{ #[allow(clippy::used_underscore_binding)] fn fmt(&self, __formatter: &mut "
      "::core::fmt::Formatter) -> ::core::fmt::Result {");
  if (s.attrs.transparent) {
    out.source("::core::fmt::Display::fmt(&self.");
    s.fields[0].member.write_tokens(out);
    out.source(", __formatter)");
  } else {
    const Display& d = *s.attrs.display;
    use_as_display(out, d.has_display_wrapper);
    out.source("#[allow(unused_variables, deprecated)] let Self");
    fields_pat(out, s.fields);
    out.source("= self;");
    d.write_tokens(out);
  }
  out.source("} }");
}

TokenStream impl_struct(Arena& answer, Struct s, const ExpandOptions& options) {
  const TokenStream& ts = *s.ts;
  Arena& arena = ts.mem();
  const Field* source = s.attrs.transparent ? nullptr : source_field(s.fields);
  const bool has_source = s.attrs.transparent || source != nullptr;
  InferredBounds error_bounds(arena);
  source_bounds(s, error_bounds);
  if (has_type_param(*s.generics)) error_bounds.insert_self();
  const bool has_display = s.attrs.transparent || s.attrs.display;
  InferredBounds bounds(arena);
  if (has_display) display_bounds(s, ts, bounds);

  TokenBuilder out(answer);
  // Sized up front, as an enum's: the implementations' own tokens and about three for each
  // token in, of at most four bytes each. The tokens, taken last, grow in place past it.
  const uint32_t estimate = 3 * ts.size() + 100;
  out.reserve(estimate, 2 * estimate);
  // Every implementation is written in place, its bounds inferred first: built apart and
  // copied in, a body would be held twice, and leave its arrays behind as it grew.
  error_impl_open(out, ts, *s.generics, s.ident, error_bounds);
  if (has_source) {
    source_method_open(out);
    source_body(out, s, source);
    out.source("}");
  }
  const Field* backtrace = backtrace_field(s.fields);
  if (backtrace && options.provide) provide_struct(out, s, *backtrace);
  out.close();
  if (has_display) display_impl(out, s, ts, bounds);
  if (const Field* f = from_field(s.fields))
    from_impl(out, ts, *s.generics, s.ident, nullptr, *f, distinct_backtrace_field(s.fields));
  return out.finish();
}

}  // namespace zorvel
