// Helpers shared by the engine's unit tests.
#include "test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorvel {

Arena& test_arena() {
  static Arena arena;
  return arena;
}

Lexed lex_ok(std::string_view src) {
  // Every arena lexed here is kept to the end, with whatever a test built in it.
  static std::vector<std::shared_ptr<Arena>> kept;
  Lexed lexed = lex(src);
  kept.push_back(lexed.arena);
  EXPECT_TRUE(lexed.ok) << "lex error at " << lexed.error_offset << ": " << lexed.error
                        << "\nin: " << src;
  return lexed;
}

std::string text_of(const TokenStream& ts) { return std::string(canonical(ts)); }

std::string where(const Lexed& lexed, std::string_view src, SpanId span) {
  if (span == CALL_SITE || span >= lexed.spans.size()) return "call-site";
  LineCol lc = line_col(src, lexed.spans[span].lo);
  return std::to_string(lc.line) + ":" + std::to_string(lc.column);
}

}  // namespace zorvel
