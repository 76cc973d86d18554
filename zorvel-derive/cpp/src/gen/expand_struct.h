// The implementations for a struct.
#ifndef ZORVEL_EXPAND_STRUCT_H
#define ZORVEL_EXPAND_STRUCT_H

#include "gen/expand.h"
#include "model/ast.h"
#include "tokens/token.h"

namespace zorvel {

/// `Error`, `Display` and `From` for the struct, with the bounds they need, in `answer`.
TokenStream impl_struct(Arena& answer, Struct s, const ExpandOptions& options);

}  // namespace zorvel

#endif
