// Field roles.
#include "model/prop.h"

namespace zorvel {

// The first match in field order wins. The result points into `fields`, so it lasts only as long
// as that list stays unchanged.
const Field* from_field(const Vec<Field>& fields) {
  for (const Field& f : fields)
    if (f.attrs.from) return &f;
  return nullptr;
}

// Two passes let an attribute beat the name: with a plain field `source` followed by a `#[from]`
// field `inner`, the result is `inner`.
const Field* source_field(const Vec<Field>& fields) {
  for (const Field& f : fields)
    if (f.attrs.from || f.attrs.source) return &f;
  for (const Field& f : fields)
    if (f.member.named && f.member.ident.text == "source") return &f;
  return nullptr;
}

const Field* backtrace_field(const Vec<Field>& fields) {
  for (const Field& f : fields)
    if (f.attrs.backtrace) return &f;
  for (const Field& f : fields)
    if (f.is_backtrace()) return &f;
  return nullptr;
}

// Compares members rather than addresses. Without a `from` field the backtrace is returned as it
// is, null included.
const Field* distinct_backtrace_field(const Field* backtrace, const Field* from) {
  if (from && backtrace && from->member.same(backtrace->member)) return nullptr;
  return backtrace;
}

const Field* distinct_backtrace_field(const Vec<Field>& fields) {
  const Field* backtrace = backtrace_field(fields);
  if (!backtrace) return nullptr;
  return distinct_backtrace_field(backtrace, from_field(fields));
}

// Only the last segment is checked, so any path prefix is accepted, while `Backtrace<T>` is not.
bool type_is_backtrace(const TokenStream& ts, const syntax::Type& ty) {
  if (ty.kind != syntax::TypeKind::Path || ty.path.segments.empty()) return false;
  const syntax::PathSegment& last = ty.path.segments.back();
  if (ts.spelling(last.ident) != "Backtrace") return false;
  switch (last.args_kind) {
    case syntax::PathArgsKind::None: return true;
    case syntax::PathArgsKind::Angle: return last.angle.empty();
    case syntax::PathArgsKind::Paren: return false;
  }
  return false;
}

// A transparent variant counts even when none of its fields is a source.
bool enum_has_source(const Enum& e) {
  for (const Variant& v : e.variants)
    if (source_field(v.fields) || v.attrs.transparent) return true;
  return false;
}

bool enum_has_backtrace(const Enum& e) {
  for (const Variant& v : e.variants)
    if (backtrace_field(v.fields)) return true;
  return false;
}

// One variant with a display attribute is enough; failing that, every variant must be transparent.
// An enum with no variants passes the last loop and gives true.
bool enum_has_display(const Enum& e) {
  if (e.attrs.display || e.attrs.transparent) return true;
  for (const Variant& v : e.variants)
    if (v.attrs.display) return true;
  for (const Variant& v : e.variants)
    if (!v.attrs.transparent) return false;
  return true;
}

}  // namespace zorvel
