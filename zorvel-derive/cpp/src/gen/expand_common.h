// The fragments the struct and enum implementations share.
#ifndef ZORVEL_EXPAND_COMMON_H
#define ZORVEL_EXPAND_COMMON_H

#include "gen/expand.h"
#include "model/ast.h"
#include "model/generics.h"
#include "tokens/quote.h"

namespace zorvel {

/// `#[allow(unused_qualifications)] #[automatically_derived] impl ⟨impl generics⟩`
void impl_header(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g);
/// `for ⟨ident⟩ ⟨type generics⟩`
void impl_self_type(TokenBuilder& out, const TokenStream& ts, const Ident& ident,
                    const syntax::Generics& g);
bool has_type_param(const syntax::Generics& g);
/// `impl ⟨impl generics⟩ ::core::error::Error for ⟨ident⟩ ⟨type generics⟩ ⟨where clause and
/// the inferred bounds⟩ {`, the brace left open for the items.
void error_impl_open(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g,
                     const Ident& ident, const InferredBounds& bounds);

/// `{}`, `{ a , b }` or `( _0 , _1 )`.
void fields_pat(TokenBuilder& out, const Vec<Field>& fields);
/// `_0`, `_1`, ...: the binding of an unnamed field, in `d`.
Str unnamed_binding(Digits& d, uint32_t index);
/// `use zorvel::__private::AsDisplay as _;` when needed.
void use_as_display(TokenBuilder& out, bool needed);
/// `{ ⟨from member⟩ : source , ⟨backtrace member⟩ : ... , }`
void from_initializer(TokenBuilder& out, const Field& from, const Field* backtrace);
/// `impl From<⟨from type⟩> for ⟨ident⟩`, building `⟨ident⟩` (or `⟨ident⟩::⟨variant⟩`) from
/// the source and, when given, a captured backtrace.
void from_impl(TokenBuilder& out, const TokenStream& ts, const syntax::Generics& g,
               const Ident& ident, const Ident* variant, const Field& from, const Field* backtrace);

/// `T` of `Option<T>` (whatever the path before `Option`).
const syntax::Type* type_parameter_of_option(const TokenStream& ts, const syntax::Type& ty);
bool type_is_option(const TokenStream& ts, const syntax::Type& ty);
/// The tokens of `T` for `Option<T>`, else of the whole type.
TokRange unoptional_range(const TokenStream& ts, const syntax::Type& ty);

/// `fn source(&self) -> ... { use zorvel::__private::AsDynError as _;` (left open).
void source_method_open(TokenBuilder& out);

}  // namespace zorvel

#endif
