// The lexer: tokens, spacing, doc comments, spans and bad input.
#include "tokens/lexer.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace zorvel {
namespace {

// One word per token: identifiers bare, `L:` before a literal, `J` after joint punctuation,
// groups as their brackets.
std::string dump(const TokenStream& ts) {
  std::string out;
  for (const Token& t : ts.tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident: out += ts.spelling(t); break;
      case TokenKind::Literal: out += "L:" + std::string(ts.spelling(t)); break;
      case TokenKind::Punct:
        out += ts.spelling(t);
        // Only joint spacing is marked, so a missing `J` in an expected string is itself a check
        // that the mark stands alone.
        if (t.spacing == Spacing::Joint) out += 'J';
        break;
      // `delim` indexes the string, so parenthesis, bracket and brace must keep this order in the
      // enum. There is no character here for an invisible group.
      case TokenKind::Open: out += "([{"[static_cast<int>(t.delim)]; break;
      case TokenKind::Close: out += ")]}"[static_cast<int>(t.delim)]; break;
    }
  }
  return out;
}

std::string lex_dump(std::string_view src) {
  Lexed lexed = lex_ok(src);
  // Partner indices do not appear in the dump, so the pairing of groups is checked separately for
  // every source that comes through here.
  EXPECT_TRUE(well_formed(lexed.tokens));
  return dump(lexed.tokens);
}

// "LINE:COL: message" of a lex error, or "ok".
std::string lex_error(std::string_view src) {
  // This calls `lex` and not `lex_ok`, because failure is the expected outcome. The byte offset of
  // the error is turned into a line and column so that cases can be checked by eye against their
  // source.
  Lexed lexed = lex(src);
  if (lexed.ok) return "ok";
  LineCol lc = line_col(src, lexed.error_offset);
  return std::to_string(lc.line) + ":" + std::to_string(lc.column) + ": " + lexed.error;
}

// `src` ends at its first NUL, so a source containing one cannot go in these tables and is passed
// as a sized view instead.
struct Case {
  const char* src;
  const char* want;
};

// Taking two pointers lets tables of different lengths share this loop.
void check_dumps(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->src);
    EXPECT_EQ(c->want, lex_dump(c->src));
  }
}

// A lifetime comes out as two tokens, a joint `'` and an identifier, and the identifier may be
// raw: `'r#fn` gives `'J r#fn`.
TEST(Lexer, IdentifiersAndLifetimes) {
  const Case cases[] = {
      {"foo _ _bar x1 Self", "foo _ _bar x1 Self"},
      {"r#type r#match r#foo", "r#type r#match r#foo"},
      {"café λ 名前 x\xC3\xA9y", "café λ 名前 xéy"},
      {"'a 'static '_ 'r#fn 'λ", "'J a 'J static 'J _ 'J r#fn 'J λ"},
      // A lifetime is one token to the compiler, so the `&` before it is not joint.
      {"&'a T", "& 'J a T"},
      {"<'a, 'b: 'a>", "< 'J a , 'J b : 'J a >"},
      {"'outer: loop { break 'outer; }", "'J outer : loop { break 'J outer ; }"},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

// What follows a dot decides whether it belongs to the number. `1.0` is one literal, `1.e5` is
// `1`, `.` and `e5`, and in `x.0.1` the part `0.1` is a single float although it names two tuple
// members. A number never starts with a dot or a minus sign. Unknown suffixes are accepted and
// stay part of the literal.
TEST(Lexer, Numbers) {
  const Case cases[] = {
      {"0 1 1u8 1_000 1_i32 0x1F_u8 0xff 0o17 0b1010_1010 0b1u64",
       "L:0 L:1 L:1u8 L:1_000 L:1_i32 L:0x1F_u8 L:0xff L:0o17 L:0b1010_1010 L:0b1u64"},
      {"1.0 1.5e+3f64 1e5 1E-5 2.5E10 1.0f64 1f32 007",
       "L:1.0 L:1.5e+3f64 L:1e5 L:1E-5 L:2.5E10 "
       "L:1.0f64 L:1f32 L:007"},
      {"1. x", "L:1. x"},
      {"1.", "L:1."},
      // A dot followed by a dot or an identifier is not part of the number.
      {"1.foo()", "L:1 . foo ( )"},
      {"1..2 1..=2", "L:1 .J . L:2 L:1 .J .J = L:2"},
      {"1.e5", "L:1 . e5"},
      {"x.0.1 x.0 .1", "x . L:0.1 x . L:0 . L:1"},
      {"-1", "- L:1"},
      {"1suffix 1.0x", "L:1suffix L:1.0x"},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

// Literals keep their source spelling: escapes are not decoded, and line breaks inside strings,
// CRLF included, are preserved. A suffix belongs to the same token. The prefix letters `b`, `c`,
// `r`, `br` and `cr` are ordinary identifiers when no quote follows. In `x+'a'` the plus is alone,
// because the quote begins a literal and not a punctuation mark.
TEST(Lexer, CharsAndStrings) {
  const Case cases[] = {
      {R"('a' '\n' '\'' '"' '\u{1F600}' '\x7f' 'é' '\\' '/')",
       R"(L:'a' L:'\n' L:'\'' L:'"' L:'\u{1F600}' L:'\x7f' L:'é' L:'\\' L:'/')"},
      {R"(b'x' b'\xff' b'\'' b'\0')", R"(L:b'x' L:b'\xff' L:b'\'' L:b'\0')"},
      {R"("" "a" "\"\\\n\t\r\0\x7f\u{1F600}\u{1_0}" "it's")",
       R"(L:"" L:"a" L:"\"\\\n\t\r\0\x7f\u{1F600}\u{1_0}" L:"it's")"},
      {"\"two\nlines\" \"cont\\\n   inued\" \"crlf\r\n\"",
       "L:\"two\nlines\" L:\"cont\\\n   inued\" L:\"crlf\r\n\""},
      {R"(b"abc\xff\n" c"hi\u{e9}\xff" c"é")", R"(L:b"abc\xff\n" L:c"hi\u{e9}\xff" L:c"é")"},
      {R"(r"a\b" r#"a"b"# r##"a"#b"## r#""#)", R"(L:r"a\b" L:r#"a"b"# L:r##"a"#b"## L:r#""#)"},
      {R"(br"x\" br#"x"# cr"x" cr#"x"y"#)", R"(L:br"x\" L:br#"x"# L:cr"x" L:cr#"x"y"#)"},
      {R"("s"suffix 'c'x b"b"_x)", R"(L:"s"suffix L:'c'x L:b"b"_x)"},
      {"b c r br cr bx", "b c r br cr bx"},
      {"x+'a'", "x + L:'a'"},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

// A mark is joint only when another punctuation mark follows it directly. In `a+=b` the `+` is
// joint and the `=` is not; in `(+)` the closing parenthesis does not count, nor does the `[`
// after `#`, while the `!` in `#![b]` does.
TEST(Lexer, PunctuationSpacing) {
  const Case cases[] = {
      {"a+=b a + b", "a +J = b a + b"},
      {"a::b ::c", "a :J : b :J : c"},
      {"fn f() -> u8 {}", "fn f ( ) -J > u8 { }"},
      {"x?; x? ;", "x ?J ; x ? ;"},
      {"&&x & &x", "&J & x & & x"},
      {"a<<=b >>", "a <J <J = b >J >"},
      {"(+) [-] {*}", "( + ) [ - ] { * }"},
      {"$x:ident $($y),*", "$ x : ident $ ( $ y ) ,J *"},
      {"@ ~ ! % ^ | / ## != ==", "@ ~ ! % ^ | / #J # !J = =J ="},
      // Comments separate tokens as whitespace does.
      {"a+/* c */=b +// c\n=", "a + = b + ="},
      {"#[a] #![b]", "# [ a ] #J ! [ b ]"},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

TEST(Lexer, Comments) {
  const Case cases[] = {
      {"a /* b /* c */ d */ e // f\ng", "a e g"},
      {"//// x\n/***/ /**/ /*** x */ //\n/* **/ x", "x"},
      {"/// x", R"(# [ doc = L:" x" ])"},
      {"///", R"(# [ doc = L:"" ])"},
      {"//! x\n", R"(# ! [ doc = L:" x" ])"},
      {"/** x */", R"(# [ doc = L:" x " ])"},
      {"/*! x */ /*!*/", R"(# ! [ doc = L:" x " ] # ! [ doc = L:"" ])"},
      {R"(/// a "q" \ it's)", R"(# [ doc = L:" a \"q\" \\ it\'s" ])"},
      {"/**\n * a\n\t*/", R"(# [ doc = L:"\n * a\n\t" ])"},
      {"/** a /* b */ c */", R"(# [ doc = L:" a /* b */ c " ])"},
      {"/// x\r\ny", R"(# [ doc = L:" x" ] y)"},
      {"/// \x01", R"(# [ doc = L:" \u{1}" ])"},
      // The punctuation before a doc comment stays alone: a comment is not punctuation.
      {"+/// x\n", R"(+ # [ doc = L:" x" ])"},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

TEST(Lexer, GroupsShebangAndBom) {
  // A first line starting with `#!` is dropped unless the next token is `[`, even when a comment
  // stands in between, since that makes it an inner attribute. A byte order mark is skipped before
  // this test. Some sources are split into adjacent string literals because a hex escape in C++
  // would otherwise swallow the following `f` or `b` as another digit.
  const Case cases[] = {
      {"a(b[c]{d}) ()", "a ( b [ c ] { d } ) ( )"},
      {"#!run-script --flag\nfn", "fn"},
      {"#![allow(x)]", "#J ! [ allow ( x ) ]"},
      {"#! // comment\n[allow(x)]", "#J ! [ allow ( x ) ]"},
      {"\xEF\xBB\xBF"
       "fn",
       "fn"},
      {"\xEF\xBB\xBF#!x\nfn", "fn"},
      {"a\v\f\xC2\x85\xE2\x80\xA8"
       "b",
       "a b"},  // more whitespace: VT, FF, NEL, LINE SEPARATOR
      {"", ""},
  };
  check_dumps(std::begin(cases), std::end(cases));
}

TEST(Lexer, GroupPartnersAndDeepNesting) {
  Lexed lexed = lex_ok("f(x, [y]) {}");
  const TokenStream& ts = lexed.tokens;
  // The tokens are `f ( x , [ y ] ) { }`, numbered 0 to 9. The fixed indices below depend on that
  // count, hence an ASSERT.
  ASSERT_EQ(10u, ts.size());
  EXPECT_EQ(7u, ts.tokens[1].partner);  // ( ... )
  EXPECT_EQ(1u, ts.tokens[7].partner);
  EXPECT_EQ(6u, ts.tokens[4].partner);  // [ ... ]
  EXPECT_EQ(Delim::Bracket, ts.tokens[6].delim);
  // The end of a tree is one past its Close: the braces are tokens 8 and 9, so the result is 10,
  // which is also the end of the stream.
  EXPECT_EQ(10u, ts.tree_end(8));

  // Groups are built on a stack, not by recursion.
  const size_t depth = 100000;
  std::string deep = std::string(depth, '(') + std::string(depth, ')');
  Lexed big = lex(deep);
  ASSERT_TRUE(big.ok);
  EXPECT_EQ(2 * depth, big.tokens.size());
  EXPECT_TRUE(well_formed(big.tokens));
  // The span of an Open reaches to the end of its group, so the outermost one must end at the last
  // byte of the source.
  EXPECT_EQ(deep.size(), big.spans[big.tokens.tokens[0].span].hi);
  // With nothing closed, the error names the innermost open group, here the one at column 100000,
  // and not the first.
  EXPECT_EQ("1:100000: unclosed delimiter: `(`", lex_error(std::string(depth, '(')));
}

// The source text under each token's span.
std::string span_texts(std::string_view src) {
  Lexed lexed = lex_ok(src);
  std::string out;
  for (const Token& t : lexed.tokens.tokens) {
    // A token's span is an index into `lexed.spans`, so its range is checked before the lookup.
    // The entry holds byte offsets, with `hi` one past the last byte.
    EXPECT_LT(t.span, lexed.spans.size());
    const SourceSpan s = lexed.spans[t.span];
    if (!out.empty()) out += '|';
    out += src.substr(s.lo, s.hi - s.lo);
  }
  return out;
}

TEST(Lexer, Spans) {
  // The six tokens made from a doc comment each cover the whole comment, even the closing bracket,
  // because none of them has a place of its own in the source. In `&'a` the quote and the name
  // have separate spans.
  const Case cases[] = {
      // An Open token spans its whole group, a Close token its closing character.
      {"fn f(x: u8) {}", "fn|f|(x: u8)|x|:|u8|)|{}|}"},
      {"&'a r#x 1.0f32 b\"s\"", "&|'|a|r#x|1.0f32|b\"s\""},
      {"a /// d\nb", "a|/// d|/// d|/// d|/// d|/// d|/// d|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(c.want, span_texts(c.src));
  }

  // Every token has its own entry, and entry 0 is the call site.
  Lexed lexed = lex_ok("a (b) /// c\n");
  // The extra entry is the call site at index 0, which is why token i has span i + 1 in the loop
  // below.
  ASSERT_EQ(lexed.tokens.size() + 1, lexed.spans.size());
  EXPECT_EQ(0u, lexed.spans[CALL_SITE].lo);
  EXPECT_EQ(0u, lexed.spans[CALL_SITE].hi);
  for (uint32_t i = 0; i < lexed.tokens.size(); ++i) EXPECT_EQ(i + 1, lexed.tokens.tokens[i].span);

  // Columns count characters, not bytes. The `é` takes two bytes, yet the colon after it is at
  // column 4 and not 5.
  const std::string src = "struct S {\n  é: u8,\n}";
  Lexed s = lex_ok(src);
  EXPECT_EQ("1:1", where(s, src, s.tokens.tokens[0].span));
  EXPECT_EQ("2:3", where(s, src, s.tokens.tokens[3].span));  // é
  EXPECT_EQ("2:4", where(s, src, s.tokens.tokens[4].span));  // `:` after a two-byte letter
  EXPECT_EQ("3:1", where(s, src, s.tokens.tokens[7].span));  // }
}

TEST(Lexer, LineCol) {
  const std::string src = "ab\nλx\n\nz";
  const struct {
    uint32_t offset, line, column;
  } cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {5, 2, 2},  {6, 2, 3},
               {7, 3, 1}, {8, 4, 1}, {9, 4, 2}, {100, 4, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    LineCol lc = line_col(src, c.offset);
    EXPECT_EQ(c.line, lc.line);
    EXPECT_EQ(c.column, lc.column);
  }
}

// Lexing stops at the first error, so `"\x80" "\x8"` reports only the first string. An
// unterminated literal is reported at its start: the string on the second line of the `let` case
// gives 2:11, the column of its quote, and takes precedence over the brace still open. A bad
// escape is reported at its backslash, and a bad digit at the digit, as in `x 0b102` with 1:7.
TEST(Lexer, BadInput) {
  const Case cases[] = {
      {"a \"abc", "1:3: unterminated double quote string"},
      {"\"", "1:1: unterminated double quote string"},
      {"fn f() {\n  let x = \"abc;\n}", "2:11: unterminated double quote string"},
      {"b\"abc", "1:1: unterminated double quote byte string"},
      {"c\"abc\\\"", "1:1: unterminated double quote c string"},
      {"'\\n", "1:1: unterminated character literal"},
      {"' ", "1:1: unterminated character literal"},
      {"b'a", "1:1: unterminated byte constant"},
      {"r#\"abc\"", "1:1: unterminated raw string"},
      {"r##\"abc\"#", "1:1: unterminated raw string"},
      {"r##x", "1:4: found invalid character; only `#` is allowed in raw string delimitation"},
      {"x /* a /* b */", "1:3: unterminated block comment"},
      {"/** doc", "1:1: unterminated block comment"},
      {"(]", "1:2: mismatched closing delimiter: `]`"},
      {"{ ( }", "1:5: mismatched closing delimiter: `}`"},
      {"a )", "1:3: unexpected closing delimiter: `)`"},
      {"[a\n(b)", "1:1: unclosed delimiter: `[`"},
      {"a \\ b", "1:3: unknown start of token: \\"},
      {"a ` b", "1:3: unknown start of token: `"},
      {"x → y", "1:3: unknown start of token: →"},
      {"x \xF0\x9F\x98\x80", "1:3: unknown start of token: \xF0\x9F\x98\x80"},
      {"x \xFF", "1:3: invalid utf-8 in source"},
      {"\"\xC3\"", "1:2: invalid utf-8 in string literal"},
      {"'ab'", "1:1: character literal may only contain one codepoint"},
      {"'\\n\\n'", "1:1: character literal may only contain one codepoint"},
      {"''", "1:1: empty character literal"},
      {"'\t'", "1:2: character constant must be escaped: `\\t`"},
      {"b'é'", "1:3: non-ascii character in byte literal"},
      {"\"a\\qb\"", "1:3: unknown character escape: `q`"},
      {"'\\\n'", "1:2: unknown character escape"},
      {"\"\\x80\" \"\\x8\"", "1:2: out of range hex escape: must be a character code 0x00 to 0x7f"},
      {"\"\\x8\"", "1:2: numeric character escape is too short"},
      {"b\"é\"", "1:3: non-ascii character in byte string literal"},
      {"br\"é\"", "1:4: non-ascii character in raw byte string literal"},
      {"b\"\\u{41}\"", "1:3: unicode escape in byte string literal"},
      {"\"\\u{110000}\"", "1:2: invalid unicode character escape"},
      {"\"\\u{D800}\"", "1:2: invalid unicode character escape"},
      {"\"\\u{}\"", "1:2: empty unicode escape"},
      {"\"\\u{1234567}\"", "1:2: overlong unicode escape"},
      {"\"\\u{_1}\"", "1:2: invalid character in unicode escape"},
      {"\"\\u{12\"", "1:2: unterminated unicode escape"},
      {"\"\\u12\"", "1:2: incorrect unicode escape sequence"},
      {"\"a\rb\"", "1:3: bare CR not allowed in string"},
      {"c\"\\0\" c\"\\x00\"", "1:3: null characters in C string literals are not supported"},
      {"c\"\\u{0}\"", "1:3: null characters in C string literals are not supported"},
      {"0x", "1:1: no valid digits found for number"},
      {"0b_", "1:1: no valid digits found for number"},
      {"x 0b102", "1:7: invalid digit for a base 2 literal"},
      {"0o8", "1:3: invalid digit for a base 8 literal"},
      {"1e", "1:1: expected at least one digit in exponent"},
      {"1.0e+x", "1:1: expected at least one digit in exponent"},
      {"0x1.5", "1:1: hexadecimal float literal is not supported"},
      {"0b1e3", "1:1: binary float literal is not supported"},
      {"'1a", "1:1: lifetimes cannot start with a number"},
      {"foo\"x\"", "1:1: prefix `foo` is unknown"},
      {"#a#b", "1:2: prefix `a` is unknown"},
      {"x'y'", "1:1: prefix `x` is unknown"},
      {"'a#", "1:1: prefix `'a` is unknown"},
      {"r#self r#_", "1:1: `self` cannot be a raw identifier"},
      {"r#_", "1:1: `_` cannot be a raw identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(c.want, lex_error(c.src));
  }
  // The explicit length 5 keeps the NUL and what follows it. Built from the bare literal, the view
  // would end after `a ` and the lexer would find nothing wrong. Control characters are shown as
  // escapes in the message.
  EXPECT_EQ("1:3: unknown start of token: \\u{0}", lex_error(std::string_view("a \0 b", 5)));
  EXPECT_EQ("1:3: unknown start of token: \\u{7f}", lex_error("a \x7f"));
  std::string hashes(256, '#');
  EXPECT_EQ("1:1: too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols",
            lex_error("r" + hashes + "\"x\"" + hashes));
  // `substr(1)` leaves 255 marks, the largest number accepted, so the two checks sit on either
  // side of the limit.
  EXPECT_EQ("ok", lex_error("r" + hashes.substr(1) + "\"x\"" + hashes.substr(1)));

  // A failed lex leaves no half-built stream behind.
  Lexed bad = lex("a (b");
  EXPECT_FALSE(bad.ok);
  // By the time the error is found, `a`, `(` and `b` have been read. They must not be left in the
  // result, where the Open would have no partner.
  EXPECT_TRUE(bad.tokens.empty());
}

}  // namespace
}  // namespace zorvel
