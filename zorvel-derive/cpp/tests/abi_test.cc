// The C ABI: a well-formed input comes back as the engine's answer, anything else is refused
// before the engine reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/answer.h"
#include "gen/expand.h"
#include "test_util.h"
#include "zorvel_abi.h"

namespace zorvel {
namespace {

// The records the macro crate would send for `src`, and the options of the call.
struct Input {
  std::vector<ZorvelToken> tokens;
  std::string text;
  // Size of the span table; a token's span must be below it.
  uint32_t span_count = 0;
  uint32_t options = ZORVEL_OPTION_PROVIDE;

  // Borrows the storage of this Input, so take the view after the last change to the vectors and
  // keep the Input alive while it is used.
  ZorvelTokens view() const {
    return {tokens.data(), static_cast<uint32_t>(tokens.size()), text.data(),
            static_cast<uint32_t>(text.size())};
  }
};

// The text is copied whole and from its start, so the offsets in the records stay right without
// adjustment.
Input records(std::string_view src) {
  Lexed lexed = lex_ok(src);
  Input in;
  for (const Token& t : lexed.tokens.tokens) in.tokens.push_back(record_of(t));
  in.text = std::string(lexed.tokens.text.view());
  in.span_count = static_cast<uint32_t>(lexed.spans.size());
  return in;
}

// Copies tokens and text into the test arena, so the stream can still be read after zorvel_free
// has released the answer. The text starts at offset 0 of a new stream, which keeps the token
// offsets valid.
TokenStream stream_of(const ZorvelTokens& out) {
  TokenStream ts(test_arena());
  for (uint32_t i = 0; i < out.token_count; ++i)
    ts.tokens.push_back(test_arena(), token_of(out.tokens[i]));
  ts.text.append(test_arena(), std::string_view(out.text, out.text_len));
  return ts;
}

// The mutations below rely on this layout: token 0 is the punctuation `#`, token 1 opens the `[`
// group, and token 2 is the identifier `error`.
constexpr const char* ITEM = "#[error(\"bad {0}\")] struct Bad(#[source] std::io::Error, Vec<u8>);";

// Runs each source through the C ABI and directly through derive_error, then compares the two in
// canonical form. The union and the empty source must also return ZORVEL_OK with a non-empty
// stream: input is refused for its records, not for what the item says.
TEST(Abi, AnswersWithTheEnginesOutput) {
  const char* const sources[] = {ITEM, "enum E { #[error(\"x\")] A }", "union U { a: u8 }", ""};
  for (const char* src : sources) {
    SCOPED_TRACE(src);
    Input in = records(src);
    ZorvelTokens input = in.view();
    ZorvelTokens output{};
    void* owner = nullptr;
    ASSERT_EQ(ZORVEL_OK,
              zorvel_expand(&input, in.span_count, ZORVEL_OPTION_PROVIDE, &output, &owner));
    ASSERT_NE(nullptr, owner);
    TokenStream answer = stream_of(output);
    EXPECT_TRUE(well_formed(answer));
    // The canonical strings compared below hold no spans, so this is the check that each one lies
    // inside the caller's table.
    for (const Token& t : answer.tokens) EXPECT_LT(t.span, in.span_count);
    EXPECT_EQ(canonical(derive_error(lex_ok(src).tokens)), canonical(answer));
    EXPECT_FALSE(answer.empty());
    zorvel_free(owner);
  }
}

// The options word decides whether an error with a backtrace gets `provide`.
TEST(Abi, ProvideOption) {
  const char* const src = "#[error(\"x\")] struct S { backtrace: Backtrace }";
  for (const uint32_t options : {0u, ZORVEL_OPTION_PROVIDE}) {
    SCOPED_TRACE(options);
    Input in = records(src);
    ZorvelTokens input = in.view();
    ZorvelTokens output{};
    void* owner = nullptr;
    ASSERT_EQ(ZORVEL_OK, zorvel_expand(&input, in.span_count, options, &output, &owner));
    const std::string answer(canonical(stream_of(output)));
    // The search can rely on one space between `fn` and `provide` because canonical separates
    // tokens that way.
    EXPECT_EQ(options != 0, answer.find("fn provide") != std::string::npos) << answer;
    zorvel_free(owner);
  }
}

using Mutation = void (*)(Input&);

struct BadCase {
  const char* what;
  // A plain function pointer is enough because none of the lambdas in the table captures anything.
  Mutation mutate;
};

// Index of the first and of the last token of a kind in ITEM.
uint32_t first(const Input& in, uint8_t kind) {
  for (uint32_t i = 0; i < in.tokens.size(); ++i) {
    if (in.tokens[i].kind == kind) return i;
  }
  return 0;
}
uint32_t last(const Input& in, uint8_t kind) {
  uint32_t found = 0;
  for (uint32_t i = 0; i < in.tokens.size(); ++i) {
    if (in.tokens[i].kind == kind) found = i;
  }
  return found;
}

// Every way the records can be wrong, each refused before the engine reads them; the same
// records untouched are answered (above).
TEST(Abi, RefusesMalformedInput) {
  // Each entry breaks the records of ITEM in one way, or replaces them with a small stream of its
  // own, so that a refusal points at the named rule.
  const BadCase cases[] = {
      {"unknown kind", [](Input& in) { in.tokens[0].kind = 9; }},
      {"unknown delimiter", [](Input& in) { in.tokens[first(in, ZORVEL_OPEN)].delim = 4; }},
      {"unknown spacing", [](Input& in) { in.tokens[0].spacing = 2; }},
      {"span outside the table", [](Input& in) { in.tokens[2].span = in.span_count; }},
      {"spelling past the arena",
       [](Input& in) { in.tokens[2].text = static_cast<uint32_t>(in.text.size()); }},
      {"spelling whose end wraps around",
       [](Input& in) {
         // In 32 bits 2 + (UINT32_MAX - 1) wraps to 0, so a check that compared the sum with the
         // text size would let this through.
         in.tokens[2].text = 2;
         in.tokens[2].len = UINT32_MAX - 1;
       }},
      {"punctuation of two bytes", [](Input& in) { in.tokens[0].len = 2; }},
      {"empty identifier", [](Input& in) { in.tokens[first(in, ZORVEL_IDENT)].len = 0; }},
      {"no span table at all", [](Input& in) { in.span_count = 0; }},
      {"unknown option", [](Input& in) { in.options = 1u << 31; }},
      {"close without open", [](Input& in) { in.tokens[0].kind = ZORVEL_CLOSE; }},
      {"close without open, naming no token",
       [](Input& in) {
         // With this partner the token must be refused before the value is used as an index.
         in.tokens[0].kind = ZORVEL_CLOSE;
         in.tokens[0].partner = UINT32_MAX;
       }},
      {"open without close",
       [](Input& in) { in.tokens[last(in, ZORVEL_CLOSE)].kind = ZORVEL_IDENT; }},
      {"open that names itself",
       [](Input& in) { in.tokens[first(in, ZORVEL_OPEN)].partner = first(in, ZORVEL_OPEN); }},
      {"open whose partner is behind it",
       [](Input& in) { in.tokens[first(in, ZORVEL_OPEN)].partner = 0; }},
      {"open whose partner is past the end",
       [](Input& in) {
         // The token count is the smallest index out of range, which catches a bound that is off
         // by one.
         in.tokens[first(in, ZORVEL_OPEN)].partner = static_cast<uint32_t>(in.tokens.size());
       }},
      {"close that names another open",
       [](Input& in) {
         // The Open still names its Close, but the Close now names token 2, so only the check in
         // the backward direction can fail.
         const uint32_t open = first(in, ZORVEL_OPEN);
         in.tokens[in.tokens[open].partner].partner = open + 1;
       }},
      {"close with another delimiter",
       [](Input& in) {
         const uint32_t open = first(in, ZORVEL_OPEN);
         // The replacement is itself a known delimiter, so only the mismatch with the Open is
         // wrong. ITEM's first group is a bracket, so this picks ZORVEL_PAREN.
         const uint8_t other = in.tokens[open].delim == ZORVEL_PAREN ? ZORVEL_BRACE : ZORVEL_PAREN;
         in.tokens[in.tokens[open].partner].delim = other;
       }},
      {"groups that cross: ( [ ) ]",
       [](Input& in) {
         // Partners agree both ways (0 with 2, 1 with 3) and so do the delimiters; only the
         // nesting is wrong. The close at 2 names 0 while the group opened at 1 is still open.
         in.tokens = {{ZORVEL_OPEN, ZORVEL_PAREN, 0, 0, 0, 0, 0, 2},
                      {ZORVEL_OPEN, ZORVEL_BRACKET, 0, 0, 0, 0, 0, 3},
                      {ZORVEL_CLOSE, ZORVEL_PAREN, 0, 0, 0, 0, 0, 0},
                      {ZORVEL_CLOSE, ZORVEL_BRACKET, 0, 0, 0, 0, 0, 1}};
       }},
      {"unclosed group: ( ,",
       [](Input& in) {
         // Partner 1 is in range and after the Open, so it passes a bounds check, but token 1 is a
         // comma and the group never closes.
         in.tokens = {{ZORVEL_OPEN, ZORVEL_PAREN, 0, 0, 0, 0, 0, 1},
                      {ZORVEL_PUNCT, 0, 0, 0, 0, 1, 0, 0}};
         // Gives the comma a valid one-byte spelling at offset 0, leaving the unclosed group as
         // the only error.
         in.text = ",";
       }},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh records for each case, so that one mutation does not carry over into the next.
    Input in = records(ITEM);
    c.mutate(in);
    ZorvelTokens input = in.view();
    ZorvelTokens output{};
    void* owner = &output;  // must be cleared
    // Span count and options come from the Input, not from constants, because two of the cases
    // change just those.
    EXPECT_EQ(ZORVEL_BAD_INPUT, zorvel_expand(&input, in.span_count, in.options, &output, &owner));
    EXPECT_EQ(nullptr, owner);
    EXPECT_EQ(nullptr, output.tokens);
    EXPECT_EQ(0u, output.token_count);
  }
}

// Takes away one pointer at a time: the input, the output, the owner, and then the two buffers
// inside the input.
TEST(Abi, RefusesMissingBuffers) {
  Input in = records(ITEM);
  ZorvelTokens input = in.view();
  ZorvelTokens output{};
  void* owner = nullptr;
  EXPECT_EQ(ZORVEL_BAD_INPUT,
            zorvel_expand(nullptr, in.span_count, ZORVEL_OPTION_PROVIDE, &output, &owner));
  EXPECT_EQ(ZORVEL_BAD_INPUT,
            zorvel_expand(&input, in.span_count, ZORVEL_OPTION_PROVIDE, nullptr, &owner));
  EXPECT_EQ(ZORVEL_BAD_INPUT,
            zorvel_expand(&input, in.span_count, ZORVEL_OPTION_PROVIDE, &output, nullptr));
  // The copy keeps its token count, so the null pointer comes with a length above zero.
  ZorvelTokens no_tokens = input;
  no_tokens.tokens = nullptr;
  EXPECT_EQ(ZORVEL_BAD_INPUT,
            zorvel_expand(&no_tokens, in.span_count, ZORVEL_OPTION_PROVIDE, &output, &owner));
  ZorvelTokens no_text = input;
  no_text.text = nullptr;
  EXPECT_EQ(ZORVEL_BAD_INPUT,
            zorvel_expand(&no_text, in.span_count, ZORVEL_OPTION_PROVIDE, &output, &owner));
}

}  // namespace
}  // namespace zorvel
