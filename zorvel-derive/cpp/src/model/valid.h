// Where the helper attributes may stand and how they combine.
#ifndef ZORVEL_VALID_H
#define ZORVEL_VALID_H

#include "model/ast.h"
#include "tokens/diag.h"

namespace zorvel {

/// The first rule the model breaks, with its message on the node at fault.
Status validate(const TokenStream& ts, const Input& input);

/// A lifetime other than `'static` in the last path segment's arguments (looked into
/// through type arguments), or on a reference.
bool contains_non_static_lifetime(const TokenStream& ts, const syntax::Type& ty);

}  // namespace zorvel

#endif
