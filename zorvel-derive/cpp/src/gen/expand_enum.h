// The implementations for an enum: one match arm per variant.
#ifndef ZORVEL_EXPAND_ENUM_H
#define ZORVEL_EXPAND_ENUM_H

#include "gen/expand.h"
#include "model/ast.h"
#include "tokens/token.h"

namespace zorvel {

/// `Error`, `Display` and `From` for the enum, with the bounds they need, in `answer`.
TokenStream impl_enum(Arena& answer, Enum e, const ExpandOptions& options);

}  // namespace zorvel

#endif
