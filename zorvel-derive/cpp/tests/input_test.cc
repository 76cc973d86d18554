// An input handed over token by token through the C ABI: the records it makes are those the
// tokens stand for, with groups paired, and a stream whose groups do not nest is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_util.h"
#include "zorvel_abi.h"

namespace zorvel {
namespace {

struct Owned {
  ZorvelInput* input = zorvel_input_new(0, 0);
  ~Owned() { zorvel_input_free(input); }
};

// Hands `ts` to `in` as the macro crate does: a punctuation mark by its character, any other
// spelling in pieces (a raw identifier's `r#` apart from its name), groups by their ends.
void hand_over(const TokenStream& ts, ZorvelInput* in) {
  for (const Token& t : ts.tokens) {
    const Str s = ts.spelling(t);
    if (t.kind == TokenKind::Punct) {
      zorvel_input_punct(in, static_cast<unsigned char>(s[0]), static_cast<uint8_t>(t.spacing),
                         t.span);
      continue;
    }
    const size_t half = s.size() / 2;
    zorvel_input_text(in, s.data(), half);
    zorvel_input_text(in, s.data() + half, s.size() - half);
    // What a Close is given is not read: it takes its Open's delimiter and span.
    const bool close = t.kind == TokenKind::Close;
    zorvel_input_token(in, static_cast<uint8_t>(t.kind), close ? 0 : static_cast<uint8_t>(t.delim),
                       0, close ? 0 : t.span);
  }
}

TEST(Input, MakesTheRecordsOfTheTokensHandedOver) {
  const char* const sources[] = {
      "",
      "#[error(\"bad {0}\")] struct Bad(#[source] std::io::Error, Vec<u8>);",
      "enum E<'a, T: Clone> { A { r#type: [&'a T; 2] }, B(((u8,),)), C = 1 + -2 }",
      "struct S { x: u8 } {} [] ()",
  };
  for (const char* src : sources) {
    SCOPED_TRACE(src);
    Lexed lexed = lex_ok(src);
    Owned owned;
    ASSERT_NE(nullptr, owned.input);
    hand_over(lexed.tokens, owned.input);
    ZorvelTokens records{};
    ASSERT_EQ(ZORVEL_OK, zorvel_input_tokens(owned.input, &records));
    const TokenStream& want = lexed.tokens;
    ASSERT_EQ(want.size(), records.token_count);
    for (uint32_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      const Token& w = want.tokens[i];
      const ZorvelToken& r = records.tokens[i];
      EXPECT_EQ(static_cast<uint8_t>(w.kind), r.kind);
      EXPECT_EQ(want.span_of(i), r.span);
      EXPECT_EQ(std::string(want.spelling(w)), std::string(records.text + r.text, r.len));
      if (w.kind == TokenKind::Open || w.kind == TokenKind::Close) {
        EXPECT_EQ(static_cast<uint8_t>(w.delim), r.delim);
        EXPECT_EQ(w.partner, r.partner);
      } else if (w.kind == TokenKind::Punct) {
        EXPECT_EQ(static_cast<uint8_t>(w.spacing), r.spacing);
      }
    }
  }
}

TEST(Input, RefusesGroupsThatDoNotNest) {
  struct Case {
    const char* what;
    uint8_t kinds[3];
    int count;
  };
  const Case cases[] = {
      {"a group left open", {ZORVEL_OPEN, ZORVEL_OPEN, ZORVEL_CLOSE}, 3},
      {"a close with no group", {ZORVEL_CLOSE, ZORVEL_OPEN, ZORVEL_CLOSE}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owned owned;
    for (int k = 0; k < c.count; ++k) zorvel_input_token(owned.input, c.kinds[k], 0, 0, 1);
    ZorvelTokens records{nullptr, 7, nullptr, 7};
    EXPECT_EQ(ZORVEL_BAD_INPUT, zorvel_input_tokens(owned.input, &records));
    EXPECT_EQ(0u, records.token_count);
    EXPECT_EQ(nullptr, records.tokens);
  }
}

}  // namespace
}  // namespace zorvel
