// The implementations for an enum: one match arm per variant.
#include "gen/expand_enum.h"

#include "gen/expand_common.h"
#include "gen/provide.h"
#include "model/prop.h"
#include "syntax/print.h"

namespace zorvel {

// `⟨enum ident⟩::⟨variant ident⟩`
static void variant_path(TokenBuilder& out, const Enum& e, const Variant& v) {
  out.ident(e.ident.text, e.ident.span, e.ident.flags);
  out.source("::");
  out.ident(v.ident.text, v.ident.span);
}

// The bounds a variant's source arm needs (as a struct's source method), inferred before the
// implementation is written.
static void source_arm_bounds(const Enum& e, const Variant& v, InferredBounds& bounds) {
  const TokenStream& ts = *e.ts;
  if (v.attrs.transparent) {
    const Field& only = v.fields[0];
    if (only.mentions_type_param) bounds.insert_error(ts, only.ty->range, false);
    return;
  }
  const Field* source = source_field(v.fields);
  if (source && source->mentions_type_param)
    bounds.insert_error(ts, unoptional_range(ts, *source->ty), true);
}

static void source_arm(TokenBuilder& out, const Enum& e, const Variant& v) {
  const TokenStream& ts = *e.ts;
  variant_path(out, e, v);
  if (v.attrs.transparent) {
    const Field& only = v.fields[0];
    out.open(Delim::Brace, CALL_SITE);
    only.member.write_tokens(out);
    out.source(": transparent");
    out.close();
    out.source("=>");
    out.source("::core::error::Error::source(transparent.as_dyn_error())",
               v.attrs.transparent->span);
    out.source(",");
    return;
  }
  const Field* source = source_field(v.fields);
  if (!source) {
    out.source("{..} => ::core::option::Option::None,");
    return;
  }
  out.open(Delim::Brace, CALL_SITE);
  source->member.write_tokens(out);
  out.source(": source, ..");
  out.close();
  out.source("=> ::core::option::Option::Some(source");
  if (type_is_option(ts, *source->ty)) out.source(".as_ref()?", source->member.member_span());
  out.source(".as_dyn_error()", source->source_span());
  out.source("),");
}

// A variant's own message, or, for a transparent variant, the single field's `Display`: the
// bounds its fields need, inferred before the implementation is written.
static void display_arm_bounds(const Enum& e, const Variant& v, InferredBounds& bounds) {
  const TraitBound forwarded{0, Trait::Display};
  const TraitBound* field_bounds = &forwarded;
  size_t bound_count = 1;
  if (v.attrs.display) {
    field_bounds = v.attrs.display->trait_bounds.data();
    bound_count = v.attrs.display->trait_bounds.size();
  }
  for (size_t i = 0; i < bound_count; ++i) {
    const TraitBound& b = field_bounds[i];
    if (b.field >= v.fields.size()) continue;
    const Field& f = v.fields[b.field];
    if (f.mentions_type_param) bounds.insert(*e.ts, f.ty->range, b.trait);
  }
}

static void display_arm(TokenBuilder& out, const Enum& e, const Variant& v) {
  variant_path(out, e, v);
  fields_pat(out, v.fields);
  out.source("=>");
  if (v.attrs.display) {
    v.attrs.display->write_tokens(out);
  } else {
    const FieldMember& m = v.fields[0].member;
    out.source("::core::fmt::Display::fmt(");
    if (m.named) {
      out.ident(m.ident.text, m.ident.span);
    } else {
      Digits d;
      out.ident(unnamed_binding(d, m.index), m.index_span);
    }
    out.source(", __formatter)");
  }
  out.source(",");
}

static void display_impl(TokenBuilder& out, const Enum& e, const InferredBounds& bounds) {
  const TokenStream& ts = *e.ts;
  bool wrapper = false;
  for (const Variant& v : e.variants)
    if (v.attrs.display && v.attrs.display->has_display_wrapper) wrapper = true;
  impl_header(out, ts, *e.generics);
  out.source("::core::fmt::Display");
  impl_self_type(out, ts, e.ident, *e.generics);
  bounds.augment_where_clause(ts, *e.generics, out);
  out.source("{ fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {");
  use_as_display(out, wrapper);
  out.source("#[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match");
  if (e.variants.empty()) out.source("*");
  out.source("self {");
  for (const Variant& v : e.variants) display_arm(out, e, v);
  out.source("} } }");
}

TokenStream impl_enum(Arena& answer, Enum e, const ExpandOptions& options) {
  const TokenStream& ts = *e.ts;
  Arena& arena = ts.mem();
  const bool has_source = enum_has_source(e);
  InferredBounds error_bounds(arena);
  if (has_source) {
    for (const Variant& v : e.variants) source_arm_bounds(e, v, error_bounds);
  }
  if (has_type_param(*e.generics)) error_bounds.insert_self();
  const bool has_display = enum_has_display(e);
  InferredBounds display_bounds(arena);
  if (has_display) {
    for (const Variant& v : e.variants) display_arm_bounds(e, v, display_bounds);
  }

  TokenBuilder out(answer);
  // About three tokens out for each one in, of at most four bytes each. The tokens, taken
  // last, grow in place past it.
  const uint32_t estimate = 3 * ts.size() + 200;
  out.reserve(estimate, 2 * estimate);
  // Every implementation is written in place, its bounds inferred first: built apart and
  // copied in, the arms would be held twice, and leave their arrays behind as they grew.
  error_impl_open(out, ts, *e.generics, e.ident, error_bounds);
  if (has_source) {
    source_method_open(out);
    out.source("#[allow(deprecated)] match self {");
    for (const Variant& v : e.variants) source_arm(out, e, v);
    out.source("} }");
  }
  if (options.provide && enum_has_backtrace(e)) provide_enum(out, e);
  out.close();
  if (has_display) display_impl(out, e, display_bounds);
  for (const Variant& v : e.variants) {
    if (const Field* f = from_field(v.fields))
      from_impl(out, ts, *e.generics, e.ident, &v.ident, *f, distinct_backtrace_field(v.fields));
  }
  return out.finish();
}

}  // namespace zorvel
