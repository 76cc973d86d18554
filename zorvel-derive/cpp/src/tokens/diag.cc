// Errors rendered as `compile_error!` invocations.
#include "tokens/diag.h"

#include "syntax/lit.h"
#include "tokens/quote.h"

namespace zorvel {

void render_error(const MacroError& error, TokenBuilder& out) {
  // The message's own spans, not `LOCATED` ones: the compiler reports the error there as
  // the derive's.
  for (const Message& m : error.messages) {
    const SpanId lo = m.span.lo;
    out.punct(':', Spacing::Joint, lo);
    out.punct(':', Spacing::Alone, lo);
    out.ident("core", lo);
    out.punct(':', Spacing::Joint, lo);
    out.punct(':', Spacing::Alone, lo);
    out.ident("compile_error", lo);
    out.punct('!', Spacing::Alone, lo);
    out.open(Delim::Brace, m.span.hi);
    out.string_literal(m.text, m.span.hi);
    out.close();
  }
}

}  // namespace zorvel
