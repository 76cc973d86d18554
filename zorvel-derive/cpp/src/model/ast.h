// The input model: the item as the derive sees it (struct or enum, variants, fields).
#ifndef ZORVEL_AST_H
#define ZORVEL_AST_H

#include <cstdint>

#include "model/attr.h"
#include "syntax/syntax.h"
#include "tokens/diag.h"

namespace zorvel {

/// An identifier copied from the input, with its span.
struct Ident {
  Str text;
  SpanId span = CALL_SITE;
  /// `LOCATED` for the name of a `#[deprecated]` item or field: where the generated code
  /// names it outside an `#[allow(deprecated)]`, the compiler must not take that for a use.
  uint8_t flags = 0;
};

/// A field's name, or its zero-based position with a span chosen by the model builder.
struct FieldMember {
  bool named = false;
  Ident ident;         // named
  uint32_t index = 0;  // unnamed
  SpanId index_span = CALL_SITE;

  /// Same name, or same position; spans are not compared.
  bool same(const FieldMember& o) const {
    return named == o.named && (named ? ident.text == o.ident.text : index == o.index);
  }
  /// The identifier, or an unsuffixed integer literal carrying the member's span.
  void write_tokens(TokenBuilder& out) const;
  ZV_INLINE SpanId member_span() const { return named ? ident.span : index_span; }
};

struct Field {
  const TokenStream* ts = nullptr;  // the input the syntax nodes point into
  const syntax::Field* syntax = nullptr;
  Attrs attrs;
  FieldMember member;
  const syntax::Type* ty = nullptr;
  bool mentions_type_param = false;

  bool is_backtrace() const;
  SpanId source_span() const;
};

struct Variant {
  const syntax::Variant* syntax = nullptr;
  Attrs attrs;
  Ident ident;
  Vec<Field> fields;
};

struct Struct {
  const TokenStream* ts = nullptr;  // the input the syntax nodes point into
  Attrs attrs;
  Ident ident;
  const syntax::Generics* generics = nullptr;
  Vec<Field> fields;
};

struct Enum {
  const TokenStream* ts = nullptr;  // the input the syntax nodes point into
  Attrs attrs;
  Ident ident;
  const syntax::Generics* generics = nullptr;
  Vec<Variant> variants;
};

enum class InputKind : uint8_t { Struct, Enum };

struct Input {
  InputKind kind = InputKind::Struct;
  Struct struct_;
  Enum enum_;

  static Result<Input> from_tree(const syntax::DeriveInput& input);
};

}  // namespace zorvel

#endif
