// Helpers shared by the engine's unit tests: inputs are Rust source text.
#ifndef ZORVEL_TEST_UTIL_H
#define ZORVEL_TEST_UTIL_H

#include <string>
#include <string_view>

#include "lexer.h"
#include "token.h"

namespace zorvel {

/// Lexes `src`, failing the current test on a lex error.
Lexed lex_ok(std::string_view src);
/// The canonical text of a whole stream.
std::string text_of(const TokenStream& ts);
/// "LINE:COL" of a span's start in `src`.
std::string where(const Lexed& lexed, std::string_view src, SpanId span);

}  // namespace zorvel

#endif
