// The derive input: a struct, enum or union with its attributes, generics and fields.
#ifndef ZORVEL_PARSE_ITEM_H
#define ZORVEL_PARSE_ITEM_H

#include "syntax/syntax.h"
#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {
namespace syntax {

/// A struct, enum or union item, with outer attributes and visibility.
Result<DeriveInput> parse_derive_input(const TokenStream& ts);

}  // namespace syntax
}  // namespace zorvel

#endif
