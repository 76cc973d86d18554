// Validation of the input model.
#include "model/valid.h"

#include "model/prop.h"

namespace zorvel {

// Checks a parsed struct or enum against the placement rules for the helper attributes and returns
// the first breach as an error tied to a token range. `validate` picks the struct or enum route;
// both run the container check and then the field checks, the enum route once per variant. Each
// failed Status is returned at once, so the order of the checks decides which message the user
// sees. The model is only read, and nothing is kept between calls.
static MacroError at(const TokenStream& ts, TokRange r, const char* message) {
  return MacroError(syntax::node_span(ts, r), message);
}

static MacroError at(const TokenStream& ts, const syntax::Attribute* a, const char* message) {
  return at(ts, a->range, message);
}

// Applied to the struct, to the enum itself and to each variant, since none of these is a field
// that could carry the three field-only attributes.
static Status check_non_field_attrs(const TokenStream& ts, const Attrs& attrs) {
  if (attrs.from)
    return at(ts, attrs.from,
              "not expected here; the #[from] attribute belongs on a specific field");
  if (attrs.source)
    return at(ts, attrs.source,
              "not expected here; the #[source] attribute belongs on a specific field");
  if (attrs.backtrace)
    return at(ts, attrs.backtrace,
              "not expected here; the #[backtrace] attribute belongs on a specific field");
  if (attrs.display && attrs.transparent)
    return at(ts, attrs.display->attribute,
              "cannot have both #[error(transparent)] and a display attribute");
  return ok();
}

// Walks with an explicit stack and stops at the first hit. For `Foo<Vec<&'a u8>>` it pops `Foo`,
// pushes `Vec<..>`, pops that, pushes the reference, and then finds `'a`.
bool contains_non_static_lifetime(const TokenStream& ts, const syntax::Type& ty) {
  // Type arguments nest no deeper than the parser allowed; walk them with a small stack.
  Arena& arena = ts.mem();
  Vec<const syntax::Type*> todo;
  todo.push_back(arena, &ty);
  while (!todo.empty()) {
    const syntax::Type* t = todo.back();
    todo.pop_back();
    // The reference's own lifetime alone decides: an omitted one does not count, and the type
    // behind the reference is not pushed.
    if (t->kind == syntax::TypeKind::Reference) {
      if (t->lifetime != NONE && ts.spelling(t->lifetime) != "static") return true;
      continue;
    }
    if (t->kind != syntax::TypeKind::Path || t->path.segments.empty()) continue;
    const syntax::PathSegment& last = t->path.segments.back();
    if (last.args_kind != syntax::PathArgsKind::Angle) continue;
    // Arguments are examined in order, so push them reversed.
    for (size_t i = last.angle.size(); i-- > 0;) {
      // Constants, associated items and constraints match neither branch below and are passed
      // over.
      const syntax::GenericArg& arg = last.angle[i];
      if (arg.kind == syntax::GenericArgKind::Lifetime) {
        if (arg.ident != NONE && ts.spelling(arg.ident) != "static") return true;
      } else if (arg.kind == syntax::GenericArgKind::Type && !arg.type.empty()) {
        todo.push_back(arena, &arg.type[0]);
      }
    }
  }
  return false;
}

// The loop finds the single holder of each attribute and rejects a second one. Rules that relate
// fields to each other wait until after the loop, because they need the whole list.
static Status check_field_attrs(const TokenStream& ts, const Vec<Field>& fields) {
  const Field* from = nullptr;
  const Field* source = nullptr;
  const Field* backtrace = nullptr;
  // Wider than `backtrace`: it is also set by a field that carries no attribute but answers
  // `is_backtrace()`.
  bool has_backtrace = false;
  for (const Field& f : fields) {
    if (f.attrs.from) {
      if (from) return at(ts, f.attrs.from, "duplicate #[from] attribute");
      from = &f;
    }
    if (f.attrs.source) {
      if (source) return at(ts, f.attrs.source, "duplicate #[source] attribute");
      source = &f;
    }
    if (f.attrs.backtrace) {
      if (backtrace) return at(ts, f.attrs.backtrace, "duplicate #[backtrace] attribute");
      backtrace = &f;
      has_backtrace = true;
    }
    if (f.attrs.transparent)
      return at(ts, f.attrs.transparent->attribute,
                "#[error(transparent)] needs to go outside the enum or struct, not on an "
                "individual field");
    if (f.is_backtrace()) has_backtrace = true;
  }
  if (from && source && !from->member.same(source->member))
    return at(ts, from->attrs.from,
              "#[from] is only supported on the source field, not any other field");
  if (from) {
    // The `#[from]` field counts as one, and a separate backtrace field may be the second. With
    // `#[from]` and `#[backtrace]` on the same field the limit is 1; with them on two fields it is
    // 2, so a third field is an error.
    size_t allowed;
    if (backtrace)
      allowed = from->member.same(backtrace->member) ? 1 : 2;
    else
      allowed = has_backtrace ? 2 : 1;
    if (fields.size() > allowed)
      return at(ts, from->attrs.from,
                "deriving From requires no fields other than source and backtrace");
  }
  // If both attributes are present they sit on the same field by now, so the choice matters only
  // when one is missing.
  const Field* examined = source ? source : from;
  if (examined && contains_non_static_lifetime(ts, *examined->ty))
    return at(ts, examined->ty->range,
              "non-static lifetimes are not allowed in the source of an error, because "
              "std::error::Error requires the source is dyn Error + 'static");
  return ok();
}

// The display check comes second, so a field that breaks several rules reports its other
// attributes first.
static Status check_fields(const TokenStream& ts, const Vec<Field>& fields) {
  Status s = check_field_attrs(ts, fields);
  if (!s) return s;
  for (const Field& f : fields) {
    if (f.attrs.display)
      return at(ts, f.attrs.display->attribute,
                "not expected here; the #[error(...)] attribute belongs on top of a struct or an "
                "enum variant");
  }
  return ok();
}

static const syntax::Attribute* first_source_attr(const Vec<Field>& fields) {
  for (const Field& f : fields)
    if (f.attrs.source) return f.attrs.source;
  return nullptr;
}

static Status validate_struct(const TokenStream& ts, const Struct& s) {
  Status st = check_non_field_attrs(ts, s.attrs);
  if (!st) return st;
  if (s.attrs.transparent) {
    if (s.fields.size() != 1)
      return at(ts, s.attrs.transparent->attribute,
                "#[error(transparent)] requires exactly one field");
    if (const syntax::Attribute* a = first_source_attr(s.fields))
      return at(ts, a, "transparent error struct can't contain #[source]");
  }
  return check_fields(ts, s.fields);
}

static Status validate_variant(const TokenStream& ts, const Variant& v) {
  Status st = check_non_field_attrs(ts, v.attrs);
  if (!st) return st;
  // Unlike for a struct, a wrong field count is reported on the whole variant, not on the
  // attribute.
  if (v.attrs.transparent) {
    if (v.fields.size() != 1)
      return at(ts, v.syntax->range, "#[error(transparent)] requires exactly one field");
    if (const syntax::Attribute* a = first_source_attr(v.fields))
      return at(ts, a, "transparent variant can't contain #[source]");
  }
  return check_fields(ts, v.fields);
}

static Status validate_enum(const TokenStream& ts, const Enum& e) {
  Status st = check_non_field_attrs(ts, e.attrs);
  if (!st) return st;
  // Asked of the whole enum before the loop, so the requirement is the same for each variant
  // whatever its position.
  const bool has_display = enum_has_display(e);
  for (const Variant& v : e.variants) {
    st = validate_variant(ts, v);
    if (!st) return st;
    if (has_display && !v.attrs.display && !v.attrs.transparent)
      return at(ts, v.syntax->range, "missing #[error(\"...\")] display attribute");
  }
  // Runs only after each variant has passed, so none has two `#[from]` fields. The index serves as
  // a set: the stored 0 is never read, and a refused insert means the type was seen before. With
  // `A(#[from] E)` and `B(#[from] E)`, the error falls on the field of `B`.
  StrIndex from_types(ts.mem());
  for (const Variant& v : e.variants) {
    const Field* from = from_field(v.fields);
    if (!from) continue;
    if (!from_types.insert(canonical(ts, from->ty->range), 0))
      return at(ts, from->syntax->range,
                "cannot derive From because another variant has the same source type");
  }
  return ok();
}

Status validate(const TokenStream& ts, const Input& input) {
  switch (input.kind) {
    case InputKind::Struct: return validate_struct(ts, input.struct_);
    case InputKind::Enum: return validate_enum(ts, input.enum_);
  }
  return ok();
}

}  // namespace zorvel
