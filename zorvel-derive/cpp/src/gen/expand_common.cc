// The fragments the struct and enum implementations share.
#include "gen/expand_common.h"

#include "syntax/print.h"

namespace zorvel {

// Opens each implementation. The caller then writes the trait path, `impl_self_type` and a where
// clause, in the order Rust's grammar demands: `impl<T>`, `::core::fmt::Display`, `for E<T>`,
// `where ...`.
void impl_header(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g) {
  out.source("#[allow(unused_qualifications)] #[automatically_derived] impl");
  print_impl_generics(ts, g, out);
}

void impl_self_type(TokenBuilder& out, const TokenStream& ts, const Ident& ident,
                    const syntax::Generics& g) {
  out.source("for");
  out.ident(ident.text, ident.span, ident.flags);
  print_type_generics(ts, g, out);
}

void error_impl_open(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g,
                     const Ident& ident, const InferredBounds& bounds) {
  impl_header(out, ts, g);
  out.source("::core::error::Error");
  impl_self_type(out, ts, ident, g);
  // The bounds must be complete by now, since the where clause is written here, ahead of the
  // methods that rely on them.
  bounds.augment_where_clause(ts, g, out);
  out.open(Delim::Brace, CALL_SITE);
}

// Lifetime and const parameters don't count: `<'a, const N: usize>` gives false.
bool has_type_param(const syntax::Generics& g) {
  for (const syntax::GenericParam& p : g.params)
    if (p.kind == syntax::GenericParamKind::Type) return true;
  return false;
}

void fields_pat(TokenBuilder& out, const Vec<Field>& fields) {
  // Returning here also keeps `fields[0]` below from being read on an empty list.
  if (fields.empty()) {
    out.source("{}");
    return;
  }
  // The first field decides the form for the whole list.
  if (fields[0].member.named) {
    out.open(Delim::Brace, CALL_SITE);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out.punct(',', Spacing::Alone, CALL_SITE);
      out.ident(fields[i].member.ident.text, fields[i].member.ident.span);
    }
  } else {
    out.open(Delim::Paren, CALL_SITE);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out.punct(',', Spacing::Alone, CALL_SITE);
      Digits d;
      out.ident(unnamed_binding(d, fields[i].member.index), fields[i].member.index_span);
    }
  }
  out.close();
}

Str unnamed_binding(Digits& d, uint32_t index) { return decimal(d, index, "_"); }

// The import brings into scope the trait behind the `.as_display()` calls that
// `Display::expand_shorthand` appends for fields without a format spec.
void use_as_display(TokenBuilder& out, bool needed) {
  if (needed) out.source("use zorvel::__private::AsDisplay as _;");
}

// Matches by spelling alone, on the last path segment: `std::option::Option<u8>` yields `u8`,
// while an alias of `Option` yields null. The result points into `ty`, so it lives no longer than
// the tree.
const syntax::Type* type_parameter_of_option(const TokenStream& ts, const syntax::Type& ty) {
  if (ty.kind != syntax::TypeKind::Path || ty.path.segments.empty()) return nullptr;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (ts.spelling(last.ident) != "Option") return nullptr;
  if (last.args_kind != syntax::PathArgsKind::Angle || last.angle.size() != 1) return nullptr;
  const syntax::GenericArg& arg = last.angle[0];
  if (arg.kind != syntax::GenericArgKind::Type || arg.type.empty()) return nullptr;
  return &arg.type[0];
}

bool type_is_option(const TokenStream& ts, const syntax::Type& ty) {
  return type_parameter_of_option(ts, ty) != nullptr;
}

TokRange unoptional_range(const TokenStream& ts, const syntax::Type& ty) {
  const syntax::Type* inner = type_parameter_of_option(ts, ty);
  return inner ? inner->range : ty.range;
}

void from_initializer(TokenBuilder& out, const Field& from, const Field* backtrace) {
  const TokenStream& ts = *from.ts;
  // Rust's brace form also builds tuple structs and variants, as in `E::V { 0: source, }`, so one
  // form serves both kinds.
  out.open(Delim::Brace, CALL_SITE);
  from.member.write_tokens(out);
  out.source(":");
  if (type_is_option(ts, *from.ty)) {
    out.source("::core::option::Option::Some(source)");
  } else {
    out.source("source");
  }
  out.source(",");
  if (backtrace) {
    backtrace->member.write_tokens(out);
    out.source(":");
    if (type_is_option(ts, *backtrace->ty)) {
      out.source("::core::option::Option::Some(std::backtrace::Backtrace::capture()),");
    } else {
      // `From::from` accepts a plain `Backtrace` field as well as a type converting from one, such
      // as `Arc<Backtrace>`.
      out.source("::core::convert::From::from(std::backtrace::Backtrace::capture()),");
    }
  }
  out.close();
}

void from_impl(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g,
               const Ident& ident, const Ident* variant, const Field& from,
               const Field* backtrace) {
  // For a field of type `Option<E>` the implementation is `From<E>`, and `from_initializer` wraps
  // the value in `Some` again.
  const TokRange from_type = unoptional_range(ts, *from.ty);
  impl_header(out, ts, g);
  out.source("::core::convert::From<");
  out.copy(ts, from_type);
  out.source(">");
  impl_self_type(out, ts, ident, g);
  print_where_clause(ts, g.where_clause, out);
  out.source("{ #[allow(deprecated)] fn from(source:");
  out.copy(ts, from_type);
  out.source(") -> Self {");
  out.ident(ident.text, ident.span, ident.flags);
  if (variant) {
    out.source("::");
    out.ident(variant->text, variant->span);
  }
  from_initializer(out, from, backtrace);
  out.source("} }");
}

// Leaves the function's brace open, so the caller must close it after the body; `impl_enum` does
// so with the second brace of its `} }`. The import serves the `.as_dyn_error()` calls in the
// arms.
void source_method_open(TokenBuilder& out) {
  out.source(
      "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {"
      " use zorvel::__private::AsDynError as _;");
}

}  // namespace zorvel
