// Helpers shared by the engine's unit tests.
#include "test_util.h"

#include <gtest/gtest.h>

namespace zorvel {

Lexed lex_ok(std::string_view src) {
  Lexed lexed = lex(src);
  EXPECT_TRUE(lexed.ok) << "lex error at " << lexed.error_offset << ": " << lexed.error
                        << "\nin: " << src;
  return lexed;
}

std::string text_of(const TokenStream& ts) { return canonical(ts); }

std::string where(const Lexed& lexed, std::string_view src, SpanId span) {
  if (span == CALL_SITE || span >= lexed.spans.size()) return "call-site";
  LineCol lc = line_col(src, lexed.spans[span].lo);
  return std::to_string(lc.line) + ":" + std::to_string(lc.column);
}

}  // namespace zorvel
