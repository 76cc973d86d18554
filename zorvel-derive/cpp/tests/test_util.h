// Helpers shared by the engine's unit tests: inputs are Rust source text.
#ifndef ZORVEL_TEST_UTIL_H
#define ZORVEL_TEST_UTIL_H

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lexer.h"
#include "syntax.h"
#include "token.h"

namespace zorvel {

// The engine's own strings and arrays beside the standard ones the tests compare with.
inline std::ostream& operator<<(std::ostream& os, const String& s) { return os << s.view(); }
inline std::string operator+(std::string a, const String& b) { return a.append(b.data(), b.size()); }
inline std::string operator+(const String& a, std::string_view b) {
  return std::string(a.view()).append(b);
}
template <typename T>
std::vector<T> to_std(const Vec<T>& v) {
  return std::vector<T>(v.begin(), v.end());
}
inline std::vector<std::string> to_std(const Vec<String>& v) {
  return std::vector<std::string>(v.begin(), v.end());
}
template <typename T>
Vec<T> to_vec(const std::vector<T>& v) {
  Vec<T> out;
  for (const T& x : v) out.push_back(x);
  return out;
}

namespace syntax {
inline bool string_literal_value(std::string_view text, std::string& value) {
  String v;
  bool ok = string_literal_value(text, v);
  value = std::string(v);
  return ok;
}
}  // namespace syntax

/// Lexes `src`, failing the current test on a lex error.
Lexed lex_ok(std::string_view src);
/// The canonical text of a whole stream.
std::string text_of(const TokenStream& ts);
/// "LINE:COL" of a span's start in `src`.
std::string where(const Lexed& lexed, std::string_view src, SpanId span);

}  // namespace zorvel

#endif
