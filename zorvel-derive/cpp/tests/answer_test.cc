// The plan of an answer: read back as the macro crate reads it, it is the answer, token for
// token, spans and spacing included.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../fuzz/fuzz_check.h"
#include "abi/answer.h"
#include "gen/expand.h"
#include "test_util.h"
#include "tokens/quote.h"
#include "zorvel_abi.h"

namespace zorvel {
namespace {

struct Plan {
  TokenStream plan;
  size_t runs = 0, trees = 0, records = 0;  // trees: those cloned from the input
};

// Plans `out`, reads the plan back and compares it with `out`.
Plan plan_and_replay(const TokenStream& item, const TokenStream& out) {
  Plan p;
  EXPECT_TRUE(plan_answer(item, out, UINT32_MAX, p.plan)) << std::string(to_plain_text(out));
  TokenStream back;
  std::string why;
  EXPECT_TRUE(fuzz::replay_plan(item, p.plan, back, why)) << why;
  EXPECT_TRUE(fuzz::same_answer(back, out)) << "answer: " << std::string(to_plain_text(out))
                                            << "\nplan:   " << std::string(to_plain_text(back));
  for (uint32_t i = 1; i < p.plan.size(); ++i) {
    const Token& r = p.plan.tokens[i];
    if (r.kind == TEXT_RUN) {
      ++p.runs;
    } else if (r.kind == INPUT_TREE) {
      p.trees += r.len;
    } else {
      ++p.records;
    }
  }
  return p;
}

TEST(Plan, StandsForTheEnginesAnswers) {
  struct Item {
    const char* src;
    bool implemented;
  };
  const Item items[] = {
      {"#[error(\"cannot {op} {path:?}: {source}\")] pub struct Failed { op: &'static str, "
       "path: std::path::PathBuf, #[source] source: std::io::Error }",
       true},
      {"pub enum E<'a, T: Clone> where T: std::fmt::Debug { #[error(\"{0:?} at {1}\")] "
       "A(T, &'a str), #[error(transparent)] B(#[from] std::io::Error), "
       "#[error(\"{} after {}\", .r#type, .tries)] C { r#type: String, tries: u32 } }",
       true},
      {"#[error(\"x\")] struct Bad(#[from] #[source] std::fmt::Error, u8);", false},
      {"union U { a: u8 }", false},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.src);
    const Lexed lexed = lex_ok(item.src);
    const TokenStream direct = derive_error(lexed.tokens);
    const Plan p = plan_and_replay(lexed.tokens, direct);
    if (item.implemented) {
      // Call-site code crosses as text, the user's tokens as references to them.
      EXPECT_GT(p.runs, 0u);
      EXPECT_GT(p.trees, 0u);
    }

    // Through the C ABI, as the macro crate asks for it.
    const ZorvelTokens in{reinterpret_cast<const ZorvelToken*>(lexed.tokens.tokens.data()),
                          lexed.tokens.size(), lexed.tokens.text.data(),
                          static_cast<uint32_t>(lexed.tokens.text.size())};
    ZorvelTokens answer{};
    void* owner = nullptr;
    ASSERT_EQ(ZORVEL_OK, zorvel_expand(&in, static_cast<uint32_t>(lexed.spans.size()),
                                       ZORVEL_OPTION_PLAN, &answer, &owner));
    EXPECT_EQ(p.plan.text.view(), std::string_view(answer.text, answer.text_len));
    EXPECT_EQ(p.plan.size(), answer.token_count);
    zorvel_free(owner);
  }
}

// `src` lexed, every token at the call site, then changed by `edit`.
TokenStream call_site(std::string_view src, const std::function<void(TokenStream&)>& edit) {
  TokenStream ts = lex_ok(src).tokens.clone();
  for (Token& t : ts.tokens) t.span = CALL_SITE;
  if (edit) edit(ts);
  return ts;
}

void respell(TokenStream& ts, uint32_t i, std::string_view s) {
  ts.tokens[i].text = static_cast<uint32_t>(ts.text.size());
  ts.tokens[i].len = static_cast<uint32_t>(s.size());
  ts.text.append(ts.mem(), s);
}

void joint(TokenStream& ts, uint32_t i) { ts.tokens[i].spacing = Spacing::Joint; }

TEST(Plan, TextSaysWhatTheTokensAre) {
  // Answers at the call site that text cannot always say: each must come back as it was,
  // through text where the tokenizer reads the same tokens and as records elsewhere. Runs
  // shorter than eight tokens cross as records, so the cases are no shorter than that.
  struct Case {
    const char* what;
    const char* src;
    std::function<void(TokenStream&)> edit;
  };
  const Case cases[] = {
      {"paths, arrows, ranges", "a :: b => c ..= d -> e", nullptr},
      {"lifetimes", "impl < 'a , 'static > & 'a str", nullptr},
      {"joint slashes are no line comment", "a b c d / / e f g",
       [](TokenStream& t) { joint(t, 4); }},
      {"joint slashes are no block comment", "a b c d / * e f g * / h",
       [](TokenStream& t) { joint(t, 4); }},
      {"words, numbers and quotes kept apart", "r # x b \"s\" 1 . 2 e 'a' $ crate x 'y z w",
       nullptr},
      {"joint hashes", "a b c d # # [ x ]", [](TokenStream& t) { joint(t, 4); }},
      {"joint before a lifetime", "a b c d & 'a x", [](TokenStream& t) { joint(t, 4); }},
      {"joint before a word or a group", "a + b - ( c ) ! { }",
       [](TokenStream& t) {
         joint(t, 1);
         joint(t, 3);
         joint(t, 7);
       }},
      {"joint at the end of a group", "( a + ) [ = ] b",
       [](TokenStream& t) {
         joint(t, 2);
         joint(t, 5);
       }},
      {"shebang and front matter", "# ! [ x ] - - - y",
       [](TokenStream& t) {
         joint(t, 0);
         joint(t, 5);
         joint(t, 6);
       }},
      {"a lone quote", "a b c d x e f g",
       [](TokenStream& t) {
         t.tokens[4].kind = TokenKind::Punct;
         respell(t, 4, "'");
       }},
      {"raw, keyword and other identifiers", "r#type self _ x größe a b c", nullptr},
      {"$crate", "x :: y a b c d", [](TokenStream& t) { respell(t, 0, "$crate"); }},
      {"literals", "1 0x1f 2u8 \"a\\\"b\" 'c' b\"d\" r#\"e\"# 1.5 \"s\"x", nullptr},
      {"spellings that are several tokens", "a b c d e f g h",
       [](TokenStream& t) {
         t.tokens[0].kind = t.tokens[1].kind = TokenKind::Literal;
         respell(t, 0, "\"a\" \"b\"");
         respell(t, 1, "-1");
       }},
      {"a string with a carriage return of its own", "a b c d e f g h",
       [](TokenStream& t) {
         t.tokens[3].kind = TokenKind::Literal;
         respell(t, 3, "\"x\ry\"");
       }},
      {"numbers whose letters would start an exponent or follow a base", "a b c d e f g h",
       [](TokenStream& t) {
         const char* spellings[] = {"1error", "2E", "3e_", "0x", "0b_1", "7else"};
         for (uint32_t i = 0; i < 6; ++i) {
           t.tokens[i].kind = TokenKind::Literal;
           respell(t, i, spellings[i]);
         }
       }},
      {"invisible group", "a ( b c d e f g ) h",
       [](TokenStream& t) { t.tokens[1].delim = t.tokens[8].delim = Delim::None; }},
      {"located", "self . x a b c d e", [](TokenStream& t) { t.tokens[0].flags = LOCATED; }},
  };
  const TokenStream no_input(test_arena());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan_and_replay(no_input, call_site(c.src, c.edit));
  }
}

TEST(Plan, CopiesOfTheInputAreReferences) {
  const Lexed input = lex_ok("struct S < T > ( Vec < T > , [ u8 ; 4 ] ) ;");
  const TokenStream& item = input.tokens;
  // `( Vec<T>, [u8; 4] )` unchanged: one reference. `S` located: a reference, located.
  TokenBuilder b(item.mem());
  b.source("impl");
  b.copy(item, {1, 2});
  b.copy(item, {5, 17});
  TokenStream out = b.finish();
  out.tokens[1].flags = LOCATED;
  Plan p = plan_and_replay(item, out);
  EXPECT_EQ(2u, p.trees);

  // The same group with one token changed is rebuilt around references to the rest.
  respell(out, 5, "U");
  p = plan_and_replay(item, out);
  EXPECT_EQ(6u, p.trees);  // `S`, `Vec`, `<`, `>`, `,` and `[u8; 4]`

  // A span two trees of the input carry names neither: `S` is rebuilt.
  TokenStream twice = item.clone();
  twice.tokens[3].span = twice.tokens[1].span;
  p = plan_and_replay(twice, out);
  EXPECT_EQ(5u, p.trees);
}

TEST(Plan, ARepeatedRunIsParsedOnce) {
  // The same call-site text three times, between tokens spanned elsewhere: the head holds it
  // once, the other two records repeat it.
  const TokenStream no_input(test_arena());
  const TokenStream out =
      call_site("a :: b ( c ) ; X a :: b ( c ) ; X a :: b ( c ) ;",
                [](TokenStream& t) { t.tokens[8].span = t.tokens[17].span = 1; });
  const Plan p = plan_and_replay(no_input, out);
  EXPECT_EQ(3u, p.runs);
  size_t repeats = 0;
  for (const Token& r : p.plan.tokens) repeats += r.kind == TEXT_RUN && r.delim == REPEATED_RUN;
  EXPECT_EQ(2u, repeats);
  EXPECT_EQ(std::string_view("(a::b(c);)"), p.plan.spelling(0));
}

TEST(Plan, RefusesWhatNoCompilerTokenIs) {
  // The plan is the only check of the answer on its way to the compiler: tokens the macro
  // crate cannot make, and streams it could not even read.
  const TokenStream no_input(test_arena());
  struct Case {
    const char* what;
    std::function<void(TokenStream&)> edit;
    const char* src = "( x + y )";
  };
  const auto kind = [](uint8_t k) {
    return [k](TokenStream& t) { t.tokens[0].kind = static_cast<TokenKind>(k); };
  };
  const Case cases[] = {
      {"two words", [](TokenStream& t) { respell(t, 1, "a b"); }},
      {"a raw keyword", [](TokenStream& t) { respell(t, 1, "r#self"); }},
      {"a number for a word", [](TokenStream& t) { respell(t, 1, "9x"); }},
      {"a letter for punctuation", [](TokenStream& t) { respell(t, 2, "a"); }},
      {"an empty identifier", [](TokenStream& t) { t.tokens[1].len = 0; }},
      {"an unknown flag", [](TokenStream& t) { t.tokens[1].flags = 2; }},
      {"a span beyond the table", [](TokenStream& t) { t.tokens[1].span = 1; }},
      {"a spelling beyond the text", [](TokenStream& t) { t.tokens[1].len = 1000; }},
      {"a plan record in the answer", kind(5)},
      {"an unknown kind", kind(7)},
      {"an unknown delimiter",
       [](TokenStream& t) { t.tokens[0].delim = t.tokens[4].delim = static_cast<Delim>(4); }},
      {"a Close of another delimiter", [](TokenStream& t) { t.tokens[4].delim = Delim::Bracket; }},
      {"an Open naming another Close", [](TokenStream& t) { t.tokens[0].partner = 2; }},
      {"a Close naming another Open", [](TokenStream& t) { t.tokens[4].partner = 1; }},
      {"a group left open", [](TokenStream& t) { t.tokens[4].kind = TokenKind::Punct; }},
      {"groups that cross: ( [ x ) ]",
       [](TokenStream& t) {
         t.tokens[0].partner = 3, t.tokens[3].partner = 0, t.tokens[3].delim = Delim::Paren;
         t.tokens[1].partner = 4, t.tokens[4].partner = 1, t.tokens[4].delim = Delim::Bracket;
       },
       "( [ x ] )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TokenStream plan;
    EXPECT_FALSE(plan_answer(no_input, call_site(c.src, c.edit), 1, plan));
  }
}

}  // namespace
}  // namespace zorvel
