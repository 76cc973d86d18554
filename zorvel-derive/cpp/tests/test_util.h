// Helpers shared by the engine's unit tests: inputs are Rust source text.
#ifndef ZORVEL_TEST_UTIL_H
#define ZORVEL_TEST_UTIL_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/syntax.h"
#include "tokens/lexer.h"
#include "tokens/token.h"

namespace zorvel {

// Text of the engine beside the standard strings the tests compare with.
inline std::string operator+(std::string a, std::string_view b) { return a.append(b); }
inline std::string operator+(std::string a, Str b) { return a.append(b.data(), b.size()); }
// Printed as its characters in the tests' messages.
inline std::ostream& operator<<(std::ostream& os, Str s) { return os.write(s.data(), s.size()); }

/// An arena that lives as long as the test binary, for streams a test builds by hand.
Arena& test_arena();

namespace syntax {
inline bool string_literal_value(std::string_view text, std::string& value) {
  Str v;
  bool ok = string_literal_value(test_arena(), text, v);
  value = std::string(v);
  return ok;
}
}  // namespace syntax

/// Lexes `src`, failing the current test on a lex error. The tokens stay valid until the
/// test binary ends, so that a test may keep them past the returned record.
Lexed lex_ok(std::string_view src);
/// The canonical text of a whole stream.
std::string text_of(const TokenStream& ts);
/// "LINE:COL" of a span's start in `src`.
std::string where(const Lexed& lexed, std::string_view src, SpanId span);

}  // namespace zorvel

#endif
