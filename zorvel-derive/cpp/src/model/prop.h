// Field roles: which field is the source, the `From` field and the backtrace field.
#ifndef ZORVEL_PROP_H
#define ZORVEL_PROP_H

#include "model/ast.h"

namespace zorvel {

const Field* from_field(const Vec<Field>& fields);
/// A field marked `#[source]` or `#[from]`, else a named field called `source`.
const Field* source_field(const Vec<Field>& fields);
/// A field marked `#[backtrace]`, else the first field of type `Backtrace`.
const Field* backtrace_field(const Vec<Field>& fields);
/// The backtrace field, unless it is the `From` field itself.
const Field* distinct_backtrace_field(const Field* backtrace, const Field* from);
const Field* distinct_backtrace_field(const Vec<Field>& fields);
/// `Backtrace`, `std::backtrace::Backtrace`, `Backtrace<>`: a path whose last segment is
/// `Backtrace` without arguments.
bool type_is_backtrace(const TokenStream& ts, const syntax::Type& ty);

bool enum_has_source(const Enum& e);
bool enum_has_backtrace(const Enum& e);
bool enum_has_display(const Enum& e);

}  // namespace zorvel

#endif
