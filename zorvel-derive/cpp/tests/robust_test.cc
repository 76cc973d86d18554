// The engine under hostile input: deep nesting on a small stack, broken and cut-off items,
// malformed records at the C ABI, expansions on many threads at once, and arrays that grow
// into the blocks others gave back.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gen/expand.h"
#include "syntax/syntax.h"
#include "test_util.h"
#include "tokens/lexer.h"
#include "tokens/quote.h"
#include "tokens/token.h"

namespace zorvel {
namespace {

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Runs `fn` on a thread with a stack of `bytes`, small as an editor's worker thread may have.
void run_on_small_stack(size_t bytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  ASSERT_EQ(0, pthread_attr_init(&attr));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attr, bytes));
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The `compile_error!` invocations of an expansion, in order: each message and the span its
// path carries (where the marked range starts).
struct CompileError {
  std::string message;
  SpanId span = CALL_SITE;
};

std::vector<CompileError> compile_errors(const TokenStream& out) {
  std::vector<CompileError> errors;
  for (uint32_t i = 0; i + 3 < out.size(); ++i) {
    if (!out.is_ident(i, "compile_error") || !out.is_punct(i + 1, '!')) continue;
    CompileError e;
    EXPECT_TRUE(syntax::string_literal_value(out.spelling(i + 3), e.message));
    e.span = out.tokens[i].span;
    errors.push_back(e);
  }
  return errors;
}

// Every span of the answer is the call site or one the input had.
bool spans_from(const TokenStream& out, const Lexed& in) {
  for (const Token& t : out.tokens) {
    if (t.span >= in.spans.size()) return false;
  }
  return true;
}

// AddressSanitizer's redzones make every frame about three times larger; the stack grows
// with them so that the test measures the engine, not the instrumentation.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t STACK_SCALE = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t STACK_SCALE = 4;
#else
constexpr size_t STACK_SCALE = 1;
#endif
#else
constexpr size_t STACK_SCALE = 1;
#endif
constexpr size_t SMALL_STACK = 256 * 1024 * STACK_SCALE;
constexpr size_t DEEP = 100000;

// Where the first group past the nesting limit opens, after `prefix` and `outer` groups.
std::string past_limit(std::string_view prefix, uint32_t outer) {
  return "1:" + std::to_string(prefix.size() + syntax::MAX_NESTING - outer + 1);
}

// Lexes and expands `src` on the small stack: a compile error with `message` first, at
// `where` unless that is empty, and nothing broken.
void expect_too_deep(const std::string& src, const char* message, const std::string& where_at) {
  Lexed in;
  TokenStream out;
  run_on_small_stack(SMALL_STACK, [&] {
    in = lex_ok(src);
    out = derive_error(in.tokens);
  });
  EXPECT_TRUE(well_formed(out));
  EXPECT_TRUE(spans_from(out, in));
  std::vector<CompileError> errors = compile_errors(out);
  if (errors.empty()) {
    ADD_FAILURE() << "no compile error";
    return;
  }
  EXPECT_EQ(message, errors[0].message);
  if (!where_at.empty()) {
    EXPECT_EQ(where_at, where(in, src, errors[0].span));
  }
}

TEST(Robust, DeepGroupsAreAnErrorOnASmallStack) {
  const std::string field = "struct S { a: ", attr = "#[serde",
                    variant = "enum E { A = ", args = "#[error(\"{}\", ";
  struct Case {
    const char* what;
    std::string src;
    std::string where;
  } cases[] = {
      {"in a field type", field + repeat("(", DEEP) + "u8" + repeat(")", DEEP) + " }",
       past_limit(field, 1)},
      {"in an attribute the derive ignores",
       attr + repeat("(", DEEP) + repeat(")", DEEP) + "] struct S;", past_limit(attr, 1)},
      {"in a discriminant", variant + repeat("{", DEEP) + "1" + repeat("}", DEEP) + " }",
       past_limit(variant, 1)},
      {"as expressions in format arguments",
       args + repeat("(", DEEP) + "1" + repeat(")", DEEP) + ")] struct S;", past_limit(args, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_too_deep(c.src, "delimiters are nested too deeply", c.where);
  }
}

TEST(Robust, DeepTypesAreAnErrorOnASmallStack) {
  const std::string cases[][2] = {
      {"generic types", "struct S(" + repeat("Box<", DEEP) + "u8" + repeat(">", DEEP) + ");"},
      {"references", "struct S(" + repeat("&'a ", DEEP) + "u8);"},
      {"raw pointers", "struct S(" + repeat("*const ", DEEP) + "u8);"},
      {"function returns", "struct S(" + repeat("fn() -> ", DEEP) + "u8);"},
      {"trait objects",
       "struct S(" + repeat("Box<dyn A<", DEEP) + "u8" + repeat(">>", DEEP) + ");"},
      {"qualified paths", "struct S(" + repeat("<", DEEP) + "T" + repeat(" as A>::B", DEEP) + ");"},
      {"generic arguments of a bound",
       "struct S<T: " + repeat("A<", DEEP) + "u8" + repeat(">", DEEP) + ">(T);"},
      {"generic arguments in a where clause",
       "struct S<T>(T) where T: " + repeat("Into<", DEEP) + "u8" + repeat(">", DEEP) + ";"},
      {"associated type bindings",
       "struct S(Box<dyn " + repeat("I<Item = ", DEEP) + "u8" + repeat(">", DEEP) + ">);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    expect_too_deep(c[1], "type is nested too deeply", "");
  }
}

// Real items, shallow or a little deep, still expand on the small stack.
TEST(Robust, RealisticNestingExpandsOnASmallStack) {
  const std::string src = "#[error(\"{0:?} {}\", " + repeat("(", 20) + ".1.len()" +
                          repeat(")", 20) + ")] struct S(" + repeat("Vec<", 20) + "u8" +
                          repeat(">", 20) +
                          ", [[[[[u8; 1]; 2]; 3]; 4]; 5], &'a &'a &'a fn() -> fn() -> u8);";
  Lexed in = lex_ok(src);
  TokenStream out;
  run_on_small_stack(SMALL_STACK, [&] { out = derive_error(in.tokens); });
  EXPECT_TRUE(well_formed(out));
  EXPECT_TRUE(compile_errors(out).empty()) << text_of(out);
}

// Every prefix of real items, with the groups left open closed again: what an editor hands
// over while the item is being typed. Each is answered, as well-formed tokens.
TEST(Robust, TruncatedItems) {
  const char* const items[] = {
      "#[error(\"io: {0}\")] pub struct IoError(#[from] std::io::Error);",
      "#[derive(Debug)] pub enum E<'a, T: Clone + 'a> where T: Default {"
      " #[error(\"{a:?} {b}\", b = .c.len())] A { a: &'a T, c: Vec<T> },"
      " #[error(transparent)] B(#[from] Box<dyn std::error::Error + Send + 'static>),"
      " C { #[source] s: io::Error, #[backtrace] bt: Option<Backtrace> } = 3, }",
  };
  for (const char* src : items) {
    Lexed in = lex_ok(src);
    const TokenStream& full = in.tokens;
    for (uint32_t cut = 0; cut <= full.size(); ++cut) {
      TokenBuilder b(full.mem());
      for (uint32_t i = 0; i < cut; ++i) {
        const Token& t = full.tokens[i];
        switch (t.kind) {
          case TokenKind::Open: b.open(t.delim, t.span); break;
          case TokenKind::Close: b.close(); break;
          case TokenKind::Ident: b.ident(full.spelling(t), t.span); break;
          case TokenKind::Punct: b.punct(full.spelling(t)[0], t.spacing, t.span); break;
          case TokenKind::Literal: b.literal(full.spelling(t), t.span); break;
        }
      }
      // Close the groups still open, innermost first.
      std::vector<uint32_t> open;
      for (uint32_t i = 0; i < cut; ++i) {
        if (full.tokens[i].kind == TokenKind::Open) open.push_back(i);
        if (full.tokens[i].kind == TokenKind::Close) open.pop_back();
      }
      for (size_t k = 0; k < open.size(); ++k) b.close();
      TokenStream item = b.finish();
      SCOPED_TRACE(text_of(item));
      TokenStream out = derive_error(item);
      EXPECT_TRUE(well_formed(out));
      EXPECT_TRUE(spans_from(out, in));
      EXPECT_FALSE(out.empty());
    }
  }
}

TEST(Robust, UnbalancedSourceIsALexError) {
  struct Case {
    const char* src;
    const char* error;
    uint32_t offset;
  } cases[] = {
      {"struct S {", "unclosed delimiter: `{`", 9},
      {"struct S { a: (u8 }", "mismatched closing delimiter: `}`", 18},
      {"struct S; )", "unexpected closing delimiter: `)`", 10},
      {"#[error(\"x\"] struct S;", "mismatched closing delimiter: `]`", 11},
      {"#[error(\"x)] struct S;", "unterminated double quote string", 8},
      {"/// doc \xd9x\nstruct S;", "invalid utf-8 in doc comment", 8},
      {"/** doc \xff */ struct S;", "invalid utf-8 in doc comment", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex(c.src);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(c.error, l.error);
    EXPECT_EQ(c.offset, l.error_offset);
  }
}

// Everything that identifies an expansion: spellings, shapes and spans.
std::string fingerprint(const TokenStream& ts) {
  std::string out;
  for (const Token& t : ts.tokens) {
    out += std::to_string(static_cast<int>(t.kind)) + ':' +
           std::to_string(static_cast<int>(t.delim)) + ':' +
           std::to_string(static_cast<int>(t.spacing)) + ':' + std::to_string(t.span) + ':' +
           std::to_string(t.partner) + ':' + std::string(ts.spelling(t)) + ' ';
  }
  return out;
}

TEST(Robust, ExpansionsOnManyThreadsMatchSequentialOnes) {
  const char* const items[] = {
      "#[error(\"io error: {0}\")] struct IoError(#[from] std::io::Error);",
      "pub enum DataError { #[error(\"disconnected\")] Disconnect(#[from] std::io::Error),"
      " #[error(\"invalid header (expected {expected:?}, found {found:?})\")]"
      " InvalidHeader { expected: String, found: String } }",
      "#[error(\"{0:#x} {r#type}\")] struct G<T: Clone, E>(T, #[source] E, Option<Backtrace>)"
      " where E: Default;",
      "#[error(transparent)] enum E<T> where T: Clone { A }",
      "struct S { a: }",
      "#[error(\"{} {x}\", .a.len(), x = match .b { Some(v) => v, None => 0 })]"
      " struct F { a: String, b: Option<u8>, #[backtrace] t: Backtrace }",
  };
  std::vector<Lexed> inputs;
  std::vector<std::string> expected;
  for (const char* src : items) {
    inputs.push_back(lex_ok(src));
    expected.push_back(fingerprint(derive_error(inputs.back().tokens)));
  }
  constexpr int THREADS = 8, ROUNDS = 50;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < ROUNDS; ++r) {
        for (size_t k = 0; k < inputs.size(); ++k) {
          const size_t i = (k + static_cast<size_t>(t)) % inputs.size();  // differing orders
          Arena arena;  // each expansion builds in an arena of its own
          if (fingerprint(derive_error(arena, inputs[i].tokens)) != expected[i]) ++mismatches;
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(0, mismatches.load());
}

// Arrays that grow in turn leave their old blocks to each other: whatever block each one gets,
// small or large records, grown in place or moved into a block another array gave back, every
// element stays as written.
TEST(Robust, ArraysGrowingInTurnKeepTheirElements) {
  struct Wide {
    uint32_t words[9];
  };
  Arena arena(64);
  Vec<char> chars;
  Vec<Token> tokens;
  Vec<Wide> wides;
  for (uint32_t i = 0; i < 3000; ++i) {
    chars.push_back(arena, static_cast<char>('a' + i % 26));
    if (i % 2 == 0) {
      Token t;
      t.text = i;
      tokens.push_back(arena, t);
    }
    if (i % 3 == 0) wides.push_back(arena, Wide{{i, i, i, i, i, i, i, i, i}});
    if (i % 500 == 499) {
      // A scratch array given back in the middle: its block serves the others.
      Vec<uint32_t> scratch;
      for (uint32_t k = 0; k < i; ++k) scratch.push_back(arena, k);
      scratch.release(arena);
    }
  }
  for (uint32_t i = 0; i < chars.size(); ++i) ASSERT_EQ('a' + i % 26, chars[i]) << i;
  for (uint32_t i = 0; i < tokens.size(); ++i) ASSERT_EQ(2 * i, tokens[i].text) << i;
  for (uint32_t i = 0; i < wides.size(); ++i) ASSERT_EQ(3 * i, wides[i].words[8]) << i;
}

TEST(Robust, ABlockGivenBackServesTheNextArrayThatFits) {
  Arena arena;
  Vec<uint32_t> first;
  first.reserve(arena, 100);
  const uint32_t* block = first.data();
  Vec<char> between;
  between.push_back(arena, 'x');  // so that `first` is no longer the last block
  first.release(arena);
  Vec<uint32_t> next;
  next.reserve(arena, 90);
  EXPECT_GE(next.data(), block);
  EXPECT_LE(next.data() + 90, block + 100);
}

// A reserved builder whose text grew in place to near the end of its chunk: its tokens take
// what the text has not used of its block rather than move to another chunk, and none of
// either is lost on the way.
TEST(Robust, AnAnswersTokensTakeTheRoomItsTextLeftWhenTheChunkIsFull) {
  Arena arena(1024);
  TokenBuilder b(arena);
  b.reserve(2, 100);
  const std::string word(300, 'w');
  b.ident(word, CALL_SITE);  // the text grows in place, by more than it holds
  uint32_t puncts = 0;
  while (arena.reserved() == 1024) {
    b.punct(static_cast<char>('!' + puncts % 10), Spacing::Alone, CALL_SITE);
    ++puncts;
  }
  const TokenStream out = b.finish();
  // Past the text's own bytes the chunk held as many tokens as it has room for (the
  // builder's stack of groups, the chunk's header and a step of two tokens aside).
  EXPECT_GE(20 * puncts + out.text.size(), 1024u - 64 - 16 - 2 * 20 - 20);
  ASSERT_EQ(puncts + 1, out.size());
  EXPECT_EQ(word, std::string(out.spelling(0)));
  for (uint32_t i = 0; i < puncts; ++i) {
    ASSERT_TRUE(out.is_punct(i + 1, static_cast<char>('!' + i % 10))) << i;
  }
}

}  // namespace
}  // namespace zorvel
