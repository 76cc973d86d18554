// The `provide` method that hands out a backtrace, asking the source first where one exists.
#ifndef ZORVEL_PROVIDE_H
#define ZORVEL_PROVIDE_H

#include "model/ast.h"
#include "tokens/quote.h"

namespace zorvel {

/// The `provide` method of a struct with a backtrace field.
void provide_struct(TokenBuilder& out, const Struct& s, const Field& backtrace);
/// The `provide` method of an enum some variant of which has a backtrace field.
void provide_enum(TokenBuilder& out, const Enum& e);

}  // namespace zorvel

#endif
