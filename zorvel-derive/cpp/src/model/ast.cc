// Building the input model from the parsed derive input.
#include "model/ast.h"

#include "model/generics.h"
#include "model/prop.h"

namespace zorvel {

// Turns the parsed derive input into the model that the generators read, either a struct or an
// enum. For each node the helper attributes are read first, since their span is passed on to its
// unnamed fields, then the fields are built, and display shorthands are expanded last because they
// refer to those fields. The first error met ends the build and is returned. The model points into
// the token stream and syntax tree instead of copying them, so both must outlive it.
void FieldMember::write_tokens(TokenBuilder& out) const {
  if (named) {
    out.ident(ident.text, ident.span, ident.flags);
  } else {
    Digits d;
    // An unnamed member still takes its flags from `ident`, which `field_from_tree` fills for both
    // kinds of field.
    out.literal(decimal(d, index), index_span, ident.flags);
  }
}

bool Field::is_backtrace() const { return type_is_backtrace(*ts, *ty); }

// The attribute that made the field a source is preferred, `#[source]` before `#[from]`, so that
// compiler errors about the generated source call point at it.
SpanId Field::source_span() const {
  const TokenStream& input = *ts;
  if (attrs.source) return input.tokens[attrs.source->ident].span;
  if (attrs.from) return input.tokens[attrs.from->ident].span;
  return member.member_span();
}

static Ident copy_ident(const TokenStream& ts, uint32_t token) {
  return Ident{ts.spelling(token), ts.tokens[token].span, 0};
}

// `copy_ident` always leaves the flags at 0, so callers assign this result after copying the name.
static uint8_t deprecation_flags(const TokenStream& ts, const Vec<syntax::Attribute>& attrs) {
  for (const syntax::Attribute& a : attrs)
    if (a.ident != NONE && ts.spelling(a.ident) == "deprecated") return LOCATED;
  return 0;
}

static Result<Field> field_from_tree(const TokenStream& ts, const syntax::Field& node, uint32_t i,
                                     const ParamsInScope& scope, SpanId span) {
  Result<Attrs> attrs = get(ts, node.attrs);
  if (!attrs) return attrs.error();
  Field field;
  field.ts = &ts;
  field.syntax = &node;
  field.attrs = moved(attrs.value());
  if (node.ident != NONE) {
    field.member.named = true;
    field.member.ident = copy_ident(ts, node.ident);
  } else {
    // A tuple field has no name token to point at, so its position borrows the span of the
    // enclosing node's attribute.
    field.member.index = i;
    field.member.index_span = span;
  }
  field.member.ident.flags = deprecation_flags(ts, node.attrs);
  field.ty = &node.ty;
  // Decided once here, so that code inferring bounds can skip fields whose types name no
  // parameter.
  field.mentions_type_param = scope.intersects(node.ty);
  return field;
}

static Result<Vec<Field>> fields_from_tree(const TokenStream& ts, const syntax::Fields& fields,
                                           const ParamsInScope& scope, SpanId span) {
  Vec<Field> out;
  out.reserve(ts.mem(), fields.fields.size());
  for (uint32_t i = 0; i < fields.fields.size(); ++i) {
    Result<Field> f = field_from_tree(ts, fields.fields[i], i, scope, span);
    if (!f) return f.error();
    out.push_back(ts.mem(), f.value());
  }
  return out;
}

static Result<Struct> struct_from_tree(const syntax::DeriveInput& input) {
  const TokenStream& ts = *input.tokens;
  Result<Attrs> attrs = get(ts, input.attrs);
  if (!attrs) return attrs.error();
  ParamsInScope scope(ts, input.generics);
  // The format string's span if there is one, else that of `transparent`, else the call site.
  SpanId span = attrs.value().span().value_or(CALL_SITE);
  Result<Vec<Field>> fields = fields_from_tree(ts, input.fields, scope, span);
  if (!fields) return fields.error();
  Struct s;
  s.ts = &ts;
  s.attrs = moved(attrs.value());
  s.ident = copy_ident(ts, input.ident);
  s.ident.flags = deprecation_flags(ts, input.attrs);
  s.generics = &input.generics;
  s.fields = moved(fields.value());
  // Has to follow the assignment of `s.fields`, against which `{name}` and `{0}` are resolved.
  if (s.attrs.display) s.attrs.display->expand_shorthand(s.fields);
  return s;
}

static Result<Variant> variant_from_tree(const TokenStream& ts, const syntax::Variant& node,
                                         const ParamsInScope& scope, SpanId enum_span) {
  Result<Attrs> attrs = get(ts, node.attrs);
  if (!attrs) return attrs.error();
  // A variant without an attribute span falls back to the enum's, which itself falls back to
  // `CALL_SITE`.
  SpanId span = attrs.value().span().value_or(enum_span);
  Result<Vec<Field>> fields = fields_from_tree(ts, node.fields, scope, span);
  if (!fields) return fields.error();
  Variant v;
  v.syntax = &node;
  v.attrs = moved(attrs.value());
  // The flags stay 0 even for a `#[deprecated]` variant; only items and fields get them.
  v.ident = copy_ident(ts, node.ident);
  v.fields = moved(fields.value());
  return v;
}

static Result<Enum> enum_from_tree(const syntax::DeriveInput& input) {
  const TokenStream& ts = *input.tokens;
  Result<Attrs> attrs = get(ts, input.attrs);
  if (!attrs) return attrs.error();
  ParamsInScope scope(ts, input.generics);
  Enum e;
  e.ts = &ts;
  e.attrs = moved(attrs.value());
  // Read after the move on purpose, from `e.attrs`, which now holds the attributes.
  SpanId span = e.attrs.span().value_or(CALL_SITE);
  e.variants.reserve(ts.mem(), input.variants.size());
  for (const syntax::Variant& node : input.variants) {
    Result<Variant> v = variant_from_tree(ts, node, scope, span);
    if (!v) return v.error();
    Variant& variant = v.value();
    // A variant without a message of its own takes the enum's, expanded against its own
    // fields; only a variant left without any takes the enum's `transparent`.
    if (!variant.attrs.display && e.attrs.display)
      variant.attrs.display =
          new (ts.mem().alloc(sizeof(Display))) Display(e.attrs.display->share());
    // An inherited message is a separate `Display` by now, so expanding it replaces this variant's
    // format, arguments and bounds and leaves the enum's unexpanded for the next variant. With
    // `{0}` on the enum, each variant thus resolves it to its own first field.
    if (variant.attrs.display) {
      variant.attrs.display->expand_shorthand(variant.fields);
    } else if (!variant.attrs.transparent) {
      // Copies only the pointer, so variants that inherit `transparent` share the enum's object
      // and its keyword span.
      variant.attrs.transparent = e.attrs.transparent;
    }
    e.variants.push_back(ts.mem(), variant);
  }
  e.ident = copy_ident(ts, input.ident);
  e.ident.flags = deprecation_flags(ts, input.attrs);
  e.generics = &input.generics;
  return e;
}

// `kind` tells which of `struct_` and `enum_` was filled; the other keeps its defaults.
Result<Input> Input::from_tree(const syntax::DeriveInput& input) {
  Input out;
  switch (input.kind) {
    case syntax::DataKind::Struct: {
      Result<Struct> s = struct_from_tree(input);
      if (!s) return s.error();
      out.kind = InputKind::Struct;
      out.struct_ = moved(s.value());
      return out;
    }
    case syntax::DataKind::Enum: {
      Result<Enum> e = enum_from_tree(input);
      if (!e) return e.error();
      out.kind = InputKind::Enum;
      out.enum_ = moved(e.value());
      return out;
    }
    case syntax::DataKind::Union: break;
  }
  // Only a union gets here, since the other cases return; the error spans the whole item.
  return MacroError(syntax::node_span(*input.tokens, input.range),
                    "union as errors are not supported");
}

}  // namespace zorvel
