// The implementations for a struct.
#ifndef ZORVEL_EXPAND_STRUCT_H
#define ZORVEL_EXPAND_STRUCT_H

#include "gen/expand.h"
#include "model/ast.h"
#include "tokens/token.h"

namespace zorvel {

/// `Error`, `Display` and `From` for the struct, with the bounds they need.
TokenStream impl_struct(Struct s, const ExpandOptions& options);

}  // namespace zorvel

#endif
