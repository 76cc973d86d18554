// Display format strings: leading-dot rewriting of arguments, explicit named arguments, and
// the expansion of field shorthands.
#include "model/fmt.h"
#include "model/token_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/ast.h"
#include "model/attr.h"
#include "test_util.h"
#include "tokens/cursor.h"
#include "tokens/quote.h"

namespace zorvel {
namespace {

// Token spellings separated by spaces, whatever their spacing; invisible groups as « ».
std::string dump(const TokenStream& ts) {
  std::string out;
  for (const Token& t : ts.tokens) {
    if (!out.empty()) out += ' ';
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      const char* open[] = {"(", "[", "{", "«"};
      const char* close[] = {")", "]", "}", "»"};
      // Both arrays are indexed by the numeric value of `delim`, so their order has to follow
      // `Delim`, with the invisible group last.
      out += (t.kind == TokenKind::Open ? open : close)[static_cast<int>(t.delim)];
    } else {
      out += ts.spelling(t);
    }
  }
  return out;
}

// ---- parse_token_expr --------------------------------------------------------------------

// The rewritten arguments, or "error LINE:COL: message".
std::string rewrite(std::string_view src) {
  Lexed in = lex_ok(src);
  Cursor cur(in.tokens);
  Result<TokenStream> out = parse_token_expr(cur, false);
  if (!out) {
    // Only the first message is compared, and only the start of its span, so a case pins down
    // where an error begins but not how far it reaches.
    const Message& m = out.error().messages[0];
    return "error " + where(in, src, m.span.lo) + ": " + m.text;
  }
  // Success also means that the parser read its input to the end and that the groups it rebuilt
  // still pair up. These are EXPECT checks because gtest's ASSERT macros need a function returning
  // void, and this one returns the dump.
  EXPECT_TRUE(cur.raw_eof()) << src;
  EXPECT_TRUE(well_formed(out.value())) << src;
  return dump(out.value());
}

// The sources start with a comma because that is how arguments follow a format literal, and the
// comma is what makes the next token an expression start: `, .a` loses its dot while a bare `.a`
// keeps it. For `, .0.1` the lexer delivers `0.1` as one float literal, so the rewrite has to
// split it into `_0`, `.` and `1`. In `, .0u8` the error is at column 4, on the number and not on
// the dot at column 3. 4294967296 is 2^32, one more than a 32-bit index can hold.
TEST(ParseTokenExpr, Rewrites) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {", .a", ", a"},
      {", .0", ", _0"},
      {", .0.1", ", _0 . 1"},
      {", .r#type", ", r#type"},
      {", x.len()", ", x . len ( )"},
      {", .0.len()", ", _0 . len ( )"},
      {", .a.b", ", a . b"},
      {", f(.a, .b)", ", f ( a , b )"},
      {", [.0, (.1)]", ", [ _0 , ( _1 ) ]"},
      {", &.a, !.a, -.a, *.a", ", & a , ! a , - a , * a"},
      {", if .a { .b } else { .c }", ", if a { b } else { c }"},
      {", match .a { _ => .b }", ", match a { _ = > b }"},
      {", .0 + .1 == .2", ", _0 + _1 = = _2"},
      {", x = .a", ", x = a"},
      {", |x| .a", ", | x | a"},
      {", return .a", ", return a"},
      // Not at an expression start, or not a field after the dot.
      {".a", ". a"},
      {", (x).a", ", ( x ) . a"},
      {", .self, .type, ._", ", . self , . type , . _"},
      {", .1e5", ", . 1e5"},
      {", .0.1.2", ", _0 . 1 . 2"},
      {", .\"s\"", ", . \"s\""},
      // The parser's own error for a member number, also from inside a group.
      {", .0u8", "error 1:4: expected unsuffixed integer"},
      {", f(.4294967296)", "error 1:6: number too large to fit in target type"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, rewrite(c.src)) << c.src;
}

// In this source the float `0.1` starts at column 6, so the three tokens made from it, `_0`, `.`
// and `1`, all report 1:6. The leading dots at columns 5 and 11 are gone from the output, and `x`
// keeps its own 1:15.
TEST(ParseTokenExpr, Spans) {
  // Rebuilt groups keep the input group's span, new tokens the literal's, copies their own.
  const std::string_view src = ", f(.0.1, .2, x)";
  Lexed in = lex_ok(src);
  Cursor cur(in.tokens);
  Result<TokenStream> out = parse_token_expr(cur, false);
  ASSERT_TRUE(out);
  std::string got;
  for (const Token& t : out.value().tokens) {
    // A Close is skipped because its group is already represented by its Open. The only group here
    // is a parenthesis, which is why the next line can print a fixed "(".
    if (t.kind == TokenKind::Close) continue;
    std::string text = t.kind == TokenKind::Open ? "(" : std::string(out.value().spelling(t));
    got += text + "@" + where(in, src, t.span) + " ";
  }
  EXPECT_EQ(",@1:1 f@1:3 (@1:4 _0@1:6 .@1:6 1@1:6 ,@1:9 _2@1:12 ,@1:13 x@1:15 ", got);
  // Token 4 is the dot split out of `0.1`, after `,`, `f`, `(` and `_0`. It is followed by a
  // number, so it must not be joint.
  EXPECT_EQ(Spacing::Alone, out.value().tokens[4].spacing);
}

// The stream is assembled by hand because an invisible group has no spelling in source text. The
// `.a` inside it stays as written, since the parser does not look into the group. The `.b` after
// it is a member access on the group and also stays, while `.c` follows a comma and is rewritten.
TEST(ParseTokenExpr, InvisibleGroupsAreOpaque) {
  TokenBuilder b(test_arena());
  b.source(",");
  b.open(Delim::None, CALL_SITE);
  b.source(".a");
  b.close();
  b.source(".b, .c");
  TokenStream in = b.finish();
  Cursor cur(in);
  Result<TokenStream> out = parse_token_expr(cur, false);
  ASSERT_TRUE(out);
  EXPECT_EQ(", « . a » . b , c", dump(out.value()));
}

// One level of recursion per parenthesis would need 100000 nested calls here, so this guards
// against exhausting the stack.
TEST(ParseTokenExpr, DeepNesting) {
  const int depth = 100000;
  std::string src = ", " + std::string(depth, '(') + ".a" + std::string(depth, ')');
  Lexed in = lex_ok(src);
  Cursor cur(in.tokens);
  Result<TokenStream> out = parse_token_expr(cur, false);
  ASSERT_TRUE(out);
  // Exactly one token disappears, the dot before `a`. This has to hold before the next line
  // indexes into the result.
  ASSERT_EQ(in.tokens.size() - 1, out.value().size());
  // The comma is token 0 and the opening parentheses are tokens 1 to 100000, which puts `a` at
  // index 1 + depth.
  EXPECT_TRUE(out.value().is_ident(1 + depth, "a"));
  EXPECT_TRUE(well_formed(out.value()));
}

// ---- explicit named arguments ------------------------------------------------------------

std::string names(const FmtArguments& args) {
  std::string out;
  // The space goes in front of every name but the first. A name recorded twice would show up as "a
  // a", so the duplicate case `, a = 1, a = 2` really tests that it is kept once.
  for (std::string_view n : args.named_args) out += (out.empty() ? "" : " ") + std::string(n);
  return out;
}

// Two ways of finding names show through in these results. `, f::<A, B = C>() , d = 1` style input
// parses as expressions, so the `B =` inside the angle brackets is passed over and only `d` is
// found. Putting a stray `e` after the call breaks the expression list, and then the search by
// pattern reports `B` as well as `d`.
TEST(ExplicitNamedArgs, Sets) {
  struct Case {
    const char* src;
    const char* want;
  };
  const Case cases[] = {
      {"", ""},
      {", a = 1, b", "a"},
      {", b, a = 1", "a"},
      {", a == b", ""},
      {", a => b", "a"},  // not an expression: found by pattern
      {", x = y = z", "x"},
      {", r#type = 1, type = 2", "r#type type"},
      {", a = 1,", "a"},
      {", a = 1, a = 2", "a"},
      {", f(a, b = 2)", ""},
      {", a b", ""},
      {", a = 1 b, c = 2", "a c"},
      {", x = if a { b } else { c }, y = |p, q| p + q, z = 3", "x y z"},
      {", f::<A, B = C>()", ""},
      {", f::<A, B = C>(), d = 1", "d"},
      {", f::<A, B = C>() e, d = 1", "B d"},
  };
  for (const Case& c : cases) {
    Lexed in = lex_ok(c.src);
    Cursor cur(in.tokens);
    EXPECT_EQ(c.want, names(explicit_named_args(cur))) << c.src;
    // The cursor has to end up after the last token whichever strategy supplied the names.
    EXPECT_TRUE(cur.raw_eof()) << c.src;
  }
}

// Each strategy is called directly here, since the combined function does not tell which of them
// produced its answer. Without a comma between `1` and `b` the walk by expressions has to fail
// rather than return the names it has met so far.
TEST(ExplicitNamedArgs, Strategies) {
  Lexed missing_comma = lex_ok(", a = 1 b");
  Cursor walk(missing_comma.tokens);
  EXPECT_FALSE(try_explicit_named_args(walk));

  // Only the pattern strategy sees a `, name =` inside a larger expression.
  Lexed turbofish = lex_ok(", f::<A, B = C>()");
  Cursor walked(turbofish.tokens);
  Result<FmtArguments> by_expression = try_explicit_named_args(walked);
  ASSERT_TRUE(by_expression);
  EXPECT_EQ("", names(by_expression.value()));
  // A second cursor over the same tokens lets the pattern search start from the beginning,
  // wherever the first strategy stopped.
  Cursor matched(turbofish.tokens);
  Result<FmtArguments> by_pattern = fallback_explicit_named_args(matched);
  ASSERT_TRUE(by_pattern);
  EXPECT_EQ("B", names(by_pattern.value()));
}

// ---- take_int / take_ident ---------------------------------------------------------------

TEST(FormatString, TakeIdent) {
  // In each case `taken` followed by `rest` gives back `text`, so nothing is dropped or read
  // twice. With `is_ident` false the characters are still consumed: `r#1a}` yields `r#1a` and
  // leaves `}`, which lets a caller step over a bad name and go on.
  struct Case {
    const char* text;
    const char* taken;
    bool is_ident;
    const char* rest;
  };
  const Case cases[] = {
      {"path:?}", "path", true, ":?}"},
      {"type}", "type", true, "}"},
      {"r#type}", "r#type", true, "}"},
      {"_0x}", "_0x", true, "}"},
      {"r}", "r", true, "}"},
      {"pathé}", "pathé", true, "}"},
      {"größe:?}", "größe", true, ":?}"},
      {"e\u0301}", "e\u0301", true, "}"},  // a combining mark continues the name
      {"名前}", "名前", true, "}"},
      {"a→}", "a", true, "→}"},        // an arrow is no identifier character
      {"a\xC3}", "a", true, "\xC3}"},  // nor is a broken UTF-8 sequence
      {"end", "end", true, ""},
      {"r#}", "r#", false, "}"},
      {"r#1a}", "r#1a", false, "}"},
      {"r#\u031Ax}", "r#\u031Ax", false, "}"},  // a mark cannot begin the name
      {"r#self}", "r#self", false, "}"},
      {"r#_}", "r#_", false, "}"},
  };
  for (const Case& c : cases) {
    Str rest = c.text;
    TakenIdent taken = take_ident(rest);
    EXPECT_EQ(c.taken, taken.text) << c.text;
    EXPECT_EQ(c.is_ident, taken.is_ident) << c.text;
    EXPECT_EQ(c.rest, rest) << c.text;
  }
  // The digits come back as text, leading zeros included. Turning them into a number is a separate
  // step.
  Str rest = "0012:x}";
  EXPECT_EQ("0012", take_int(rest));
  EXPECT_EQ(":x}", rest);
}

// ---- expand_shorthand --------------------------------------------------------------------

constexpr SpanId LIT = 1000;  // the format literal's span, distinct from every lexed one

Vec<Field> named_fields(std::vector<std::string> names) {
  Vec<Field> fields;
  for (size_t i = 0; i < names.size(); ++i) {
    fields.emplace_back(test_arena());
    fields[i].member.named = true;
    // The name is copied into the arena because `names` is a by-value parameter whose strings are
    // destroyed on return, while the field goes on referring to the text.
    fields[i].member.ident.text = test_arena().copy(names[i]);
  }
  return fields;
}

Vec<Field> tuple_fields(uint32_t count) {
  Vec<Field> fields;
  for (uint32_t i = 0; i < count; ++i) fields.emplace_back(test_arena()).member.index = i;
  return fields;
}

Display display(std::string_view format, std::string_view args) {
  Display d;
  d.format.value = test_arena().copy(format);
  d.format.span = LIT;
  d.args = lex_ok(args).tokens;
  // The flag starts out true when there are arguments, before any expansion.
  // WriteMacroIsOnlyTurnedOn depends on this for its "plain" format with `, x`.
  d.needs_write_macro = !d.args.empty();
  return d;
}

std::string bounds(const Vec<TraitBound>& set) {
  // Indexed by the numeric value of `trait`, so the names must stay in the order of that enum.
  const char* const TRAITS[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                                "Pointer", "Binary",  "LowerExp", "UpperExp"};
  std::string out;
  // The bounds are printed in the set's own order, without sorting here. The expected strings
  // therefore also fix that order: by field index, then by trait as listed above, whatever the
  // order in the format, with repeats merged.
  for (const TraitBound& b : set) {
    if (!out.empty()) out += ' ';
    out += std::to_string(b.field) + ":" + TRAITS[static_cast<int>(b.trait)];
  }
  return out;
}

// `format` and `args` are the input, the rest is the state after expansion. `args_after` must be
// written with the spacing of `dump`. In these tables `wrapper` is true exactly where an appended
// argument calls `as_display`.
struct ShorthandCase {
  const char* format;
  const char* args;
  const char* rewritten;
  const char* args_after;
  const char* bounds;
  bool wrapper;
};

void check(const Vec<Field>& fields, const ShorthandCase& c) {
  SCOPED_TRACE(std::string(c.format) + " / args: " + c.args);
  Display d = display(c.format, c.args);
  d.expand_shorthand(fields);
  EXPECT_EQ(c.rewritten, d.format.value);
  EXPECT_EQ(LIT, d.format.span);
  EXPECT_EQ(c.args_after, dump(d.args));
  EXPECT_EQ(c.bounds, bounds(d.trait_bounds));
  EXPECT_EQ(c.wrapper, d.has_display_wrapper);
}

// The first use of a name decides its argument: `{path:?} {path}` appends plain `path = path`, the
// reverse order appends the `as_display` form, and both record Debug and Display for field 0. A
// name that is no field, such as `other`, is appended once without a bound. An explicit `code = 7`
// is kept and nothing is appended for it, but field 1 still gets its bound. A trailing comma in
// the arguments is reused, not doubled.
TEST(ExpandShorthand, NamedFields) {
  const Vec<Field> fields = named_fields({"path", "code", "r#type"});
  const ShorthandCase cases[] = {
      {"{path}", "", "{path}", ", path = path . as_display ( )", "0:Display", true},
      {"{code:#x}", "", "{code:#x}", ", code = code", "1:LowerHex", false},
      {"{r#type:?}", "", "{r_type:?}", ", r_type = r#type", "2:Debug", false},
      {"{path:?} {path}", "", "{path:?} {path}", ", path = path", "0:Debug 0:Display", false},
      {"{path} {path:?}", "", "{path} {path:?}", ", path = path . as_display ( )",
       "0:Debug 0:Display", true},
      {"{{path}}", "", "{{path}}", "", "", false},
      {"{0}", "", "{0}", "", "", false},
      {"{other} {other:?}", "", "{other} {other:?}", ", other = other", "", false},
      {"{:width$} {}", "", "{:width$} {}", "", "", false},
      {"{code} {path}", ", code = 7", "{code} {path}", ", code = 7 , path = path . as_display ( )",
       "0:Display 1:Display", true},
      {"{path}", ", extra,", "{path}", ", extra , path = path . as_display ( )", "0:Display", true},
      {"{path}", ", r#path = 1", "{path}", ", r#path = 1 , path = path . as_display ( )",
       "0:Display", true},
      {"{code:x?} {code:>8} {code:width$} {code:#010X} {code:e} {code:E} {code:o}", "",
       "{code:x?} {code:>8} {code:width$} {code:#010X} {code:e} {code:E} {code:o}", ", code = code",
       "1:Debug 1:Display 1:Octal 1:UpperHex 1:LowerExp 1:UpperExp", false},
      {"{path:p} {code:b}", "", "{path:p} {code:b}", ", path = path , code = code",
       "0:Pointer 1:Binary", false},
      {"{r#self} {r#} {r#1} {code}", "", "{r#self} {r#} {r#1} {code}",
       ", code = code . as_display ( )", "1:Display", true},
      {"abc {0", "", "abc {0", "", "", false},
      {"abc {other", "", "abc {other", ", other = other", "", false},
      // Stopped without committing: nothing of `{path}` reaches the record.
      {"{path} {", "", "{path} {", "", "", false},
      {"{path} {4294967296}", "", "{path} {4294967296}", "", "", false},
      {"{path} {code", "", "{path} {code", "", "", false},
  };
  for (const ShorthandCase& c : cases) check(fields, c);
}

// Names the compiler reads in a format string beyond ASCII words: letters and marks beyond
// ASCII, and keywords, whose fields are declared as raw identifiers.
TEST(ExpandShorthand, UnicodeAndKeywordNames) {
  // The bounds below refer to these positions: `größe` is 0, `r#type` 1, `r#match` 2 and `r#path`
  // 3. `{r#type} {type}` needs two arguments, `r_type` and `r#type`, but both read field 1 for
  // Display, so a single bound remains.
  const Vec<Field> fields = named_fields({"größe", "r#type", "r#match", "r#path"});
  const ShorthandCase cases[] = {
      {"{größe}", "", "{größe}", ", größe = größe . as_display ( )", "0:Display", true},
      {"{größe_x}", ", größe_x = 1", "{größe_x}", ", größe_x = 1", "", false},
      {"{pathé}", "", "{pathé}", ", pathé = pathé", "", false},
      {"{e\u0301}", "", "{e\u0301}", ", e\u0301 = e\u0301", "", false},
      {"{ä:?}", "", "{ä:?}", ", ä = ä", "", false},
      {"{type}", "", "{type}", ", r#type = r#type . as_display ( )", "1:Display", true},
      {"{match:?} {type:x}", "", "{match:?} {type:x}", ", r#match = r#match , r#type = r#type",
       "1:LowerHex 2:Debug", false},
      {"{type}", ", r#type = 5", "{type}", ", r#type = 5", "1:Display", false},
      {"{path}", "", "{path}", ", r#path = r#path . as_display ( )", "3:Display", true},
      {"{path}", ", path = 5", "{path}", ", path = 5", "3:Display", false},
      {"{r#type} {type}", "", "{r_type} {type}",
       ", r_type = r#type . as_display ( ) , r#type = r#type . as_display ( )", "1:Display", true},
      {"{crate}", "", "{crate}", ", crate = crate", "", false},
  };
  for (const ShorthandCase& c : cases) check(fields, c);
}

TEST(ExpandShorthand, TupleFields) {
  // Only indices 0 and 1 exist, so `{2}` is left as it is. `{00}` is read as a number and comes
  // out as `{_0}`, sharing its argument with `{0:x}`. 4294967295 is the largest 32-bit value: it
  // parses, matches no field, and leaves the expansion of `{0}` in place.
  const Vec<Field> fields = tuple_fields(2);
  const ShorthandCase cases[] = {
      {"{0}: {1:?}", "", "{_0}: {_1:?}", ", _0 = _0 . as_display ( ) , _1 = _1",
       "0:Display 1:Debug", true},
      {"{2}", "", "{2}", "", "", false},
      {"{00} {0:x}", "", "{_0} {_0:x}", ", _0 = _0 . as_display ( )", "0:Display 0:LowerHex", true},
      {"{0}", ", _0 = 1", "{_0}", ", _0 = 1", "0:Display", false},
      {"{0} {4294967295}", "", "{_0} {4294967295}", ", _0 = _0 . as_display ( )", "0:Display",
       true},
      {"abc {0", "", "abc {0", "", "", false},
  };
  for (const ShorthandCase& c : cases) check(fields, c);
}

TEST(ExpandShorthand, WriteMacroIsOnlyTurnedOn) {
  struct Case {
    const char* format;
    const char* args;
    bool needs_write_macro;
  };
  // A brace of either kind is enough to turn the flag on, even an escaped `{{` or an opening one
  // that is never closed. Text without braces leaves the flag as it was.
  const Case cases[] = {
      {"plain", "", false}, {"plain", ", x", true}, {"{{", "", true},
      {"}}", "", true},     {"abc {", "", true},    {"{path}", "", true},
  };
  const Vec<Field> fields = named_fields({"path"});
  for (const Case& c : cases) {
    Display d = display(c.format, c.args);
    d.expand_shorthand(fields);
    EXPECT_EQ(c.needs_write_macro, d.needs_write_macro) << c.format;
  }
}

TEST(ExpandShorthand, AppendedTokensCarryTheLiteralSpan) {
  Display d = display("{a} {b:?}", ", x");
  // Token 0 is the comma, so this is `x`. Its span is saved first because the expansion changes
  // `d.args`.
  const SpanId x = d.args.tokens[1].span;
  d.expand_shorthand(named_fields({"a", "b"}));
  // The loop below relies on this layout: tokens 0 and 1 come from the input and those from index
  // 2 on were appended.
  ASSERT_EQ(", x , a = a . as_display ( ) , b = b", dump(d.args));
  EXPECT_EQ(x, d.args.tokens[1].span);
  for (uint32_t i = 2; i < d.args.size(); ++i) EXPECT_EQ(LIT, d.args.tokens[i].span) << i;
  EXPECT_TRUE(well_formed(d.args));
}

}  // namespace
}  // namespace zorvel
