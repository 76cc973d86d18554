// The driver, the fallback, and the shared fragments of the generated implementations.
#include "expand.h"

#include "ast.h"
#include "expand_impl.h"
#include "print.h"
#include "valid.h"

namespace zorvel {

// No real item nests its delimiters this deep, and refusing deeper ones up front keeps every
// later stage's walk over groups short, whatever it is. The error marks the first group
// past the limit.
static Status check_group_depth(const TokenStream& item) {
  // Counts the groups open at the current token, so siblings do not add up: `(a)(b)` reaches 1
  // twice, `((a))` reaches 2. Relies on every Close following its Open. Exactly `MAX_NESTING`
  // levels still pass.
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
  // The parser runs only on input that passed the depth check. Otherwise the check's error is
  // rewrapped in the parser's result type, so one branch below handles both.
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

// An error from `try_expand` is not returned but handed to `fallback`, which reports it and still
// implements the traits.
TokenStream derive(const syntax::DeriveInput& input, const ExpandOptions& options) {
  Result<TokenStream> expanded = try_expand(input, options);
  if (expanded) return std::move(expanded.value());
  return fallback(input, std::move(expanded.error()));
}

// Validation comes before the model is moved into a generator, and the first stage to fail ends
// the expansion with its error.
Result<TokenStream> try_expand(const syntax::DeriveInput& input, const ExpandOptions& options) {
  Result<Input> model = Input::from_tree(input);
  if (!model) return model.error();
  Status valid = validate(*input.tokens, model.value());
  if (!valid) return valid.error();
  Input& m = model.value();
  switch (m.kind) {
    case InputKind::Struct: return impl_struct(std::move(m.struct_), options);
    case InputKind::Enum: return impl_enum(std::move(m.enum_), options);
  }
  // Reached only if `kind` holds neither enumerator.
  return TokenStream();
}

// Stops after the generic parameters. The caller must then write the trait, `impl_self_type`, the
// where clause and the body, in that order.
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

// Emits the errors, then placeholder `Error` and `Display` implementations, so that code using the
// type as an error does not add complaints about missing traits to the real message.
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
  // The `where` keyword is already written, so only the predicates are copied, from the token
  // after it. `where T: Copy` needs a comma before the extra bound below; `where T: Copy,` brings
  // its own.
  if (w.where_token != NONE && !w.predicates.empty()) {
    out.copy(ts, {w.where_token + 1, w.range.end});
    if (!w.trailing_comma) out.punct(',', Spacing::Alone, CALL_SITE);
  }
  // `Error` requires `Debug`, so a type lacking it would raise a second error. Stating it as a
  // bound avoids that, and the unused higher-ranked lifetime keeps the compiler from rejecting the
  // bound outright when the type has no generics.
  out.source("for<'workaround>");
  out.ident(ident.text, ident.span, ident.flags);
  print_type_generics(ts, g, out);
  out.source(": ::core::fmt::Debug, {}");

  // `Display` is the other supertrait of `Error`. It gets the item's own where clause, without the
  // added `Debug` bound.
  impl_header(out, ts, g);
  out.source("::core::fmt::Display");
  impl_self_type(out, ts, ident, g);
  print_where_clause(ts, w, out);
  out.source(
      "{ fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
      " ::core::unreachable!() } }");
  return out.finish();
}

bool has_type_param(const syntax::Generics& g) {
  for (const syntax::GenericParam& p : g.params)
    if (p.kind == syntax::GenericParamKind::Type) return true;
  return false;
}

// Builds the pattern that follows a type or variant name: `{ x, y }` for named fields, `(_0, _1)`
// for unnamed ones. The first field decides the form for all. `{}` matches any form without
// fields, unit and tuple included.
void fields_pat(TokenBuilder& out, const Vec<Field>& fields) {
  if (fields.empty()) {
    out.source("{}");
    return;
  }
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
      out.ident(unnamed_binding(out.arena(), fields[i].member.index), fields[i].member.index_span);
    }
  }
  out.close();
}

Str unnamed_binding(Arena& arena, uint32_t index) {
  return concat(arena, "_", decimal(arena, index));
}

void use_as_display(TokenBuilder& out, bool needed) {
  if (needed) out.source("use zorvel::__private::AsDisplay as _;");
}

// Goes by spelling alone: `Option<T>` and `std::option::Option<T>` both match, an alias of it does
// not. There must be exactly one angle argument, and it must be a type. The result points into
// `ty` and lives no longer than it.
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

TokenStream unoptional_type(const TokenStream& ts, const syntax::Type& ty) {
  const syntax::Type* inner = type_parameter_of_option(ts, ty);
  return tokens_of(ts, inner ? inner->range : ty.range);
}

// Writes only the source field and the optional backtrace, so the struct or variant must have no
// other fields. Braces serve tuple forms too, as Rust accepts `Name { 0: source }`.
void from_initializer(TokenBuilder& out, const Field& from, const Field* backtrace) {
  const TokenStream& ts = *from.ts;
  out.open(Delim::Brace, CALL_SITE);
  from.member.write_tokens(out);
  out.source(":");
  // The `source` parameter has the type without its `Option` (see `from_impl`), so an optional
  // field has to wrap it again.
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
      // Conversion through `From` accepts `Backtrace` itself as well as any field type that can be
      // made from one.
      out.source("::core::convert::From::from(std::backtrace::Backtrace::capture()),");
    }
  }
  out.close();
}

// A null `variant` builds the struct itself; otherwise the value is `Name::Variant`. A field of
// type `Option<E>` gives `From<E>`, not `From<Option<E>>`.
void from_impl(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g,
               const Ident& ident, const Ident* variant, const Field& from,
               const Field* backtrace) {
  TokenStream from_type = unoptional_type(ts, *from.ty);
  impl_header(out, ts, g);
  out.source("::core::convert::From<");
  out.copy(from_type);
  out.source(">");
  impl_self_type(out, ts, ident, g);
  print_where_clause(ts, g.where_clause, out);
  out.source("{ #[allow(deprecated)] fn from(source:");
  out.copy(from_type);
  out.source(") -> Self {");
  out.ident(ident.text, ident.span, ident.flags);
  if (variant) {
    out.source("::");
    out.ident(variant->text, variant->span);
  }
  from_initializer(out, from, backtrace);
  out.source("} }");
}

TokenStream source_trait_tokens(Arena& arena, bool with_static) {
  TokenBuilder b(arena);
  b.source(with_static ? "::core::error::Error + 'static" : "::core::error::Error");
  return b.finish();
}

TokenStream trait_tokens(Arena& arena, Trait t) {
  TokenBuilder b(arena);
  write_tokens(t, b, CALL_SITE);
  return b.finish();
}

void insert_self_bounds(InferredBounds& bounds) {
  Arena& arena = bounds.arena();
  TokenBuilder self_ty(arena);
  self_ty.ident("Self", CALL_SITE);
  TokenStream s = self_ty.finish();
  // The first bound gets a shared handle on the `Self` tokens and the second takes the stream
  // over, so the move has to come last.
  bounds.insert(s.share(), trait_tokens(arena, Trait::Debug));
  bounds.insert(std::move(s), trait_tokens(arena, Trait::Display));
}

// Leaves the method's brace open: the caller writes the body and closes it.
void source_method_open(TokenBuilder& out) {
  out.source(
      "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {"
      " use zorvel::__private::AsDynError as _;");
}

}  // namespace zorvel
