// Stepping over one expression: where the scan stops, and what it refuses.
#include "syntax/scan_expr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_util.h"
#include "tokens/cursor.h"

namespace zorvel {
namespace {

// What is left after the scan, or "error LINE:COL: message".
std::string scan(std::string_view src) {
  // The text is lexed as given, with nothing put in front, so the columns in the expected errors
  // are columns of the table's own string.
  Lexed in = lex_ok(src);
  Cursor cur(in.tokens);
  Status s = scan_expr(cur);
  if (!s) {
    const Message& m = s.error().messages[0];
    // The span's start picks the position. In `a b` the scan ends its operand at `a` and objects
    // to `b`, giving `error 1:3: ...`; where the input simply ran out there is no token to point
    // at and the position reads `call-site`.
    return "error " + where(in, src, m.span.lo) + ": " + m.text;
  }
  // On success the cursor's position is the whole result: `a + b, c` leaves `, c`, and an
  // expression that uses up the input leaves an empty string.
  return std::string(canonical(in.tokens, {cur.pos(), in.tokens.size()}));
}

// A comma at the top level ends the expression, while commas inside closure parameters, match
// arms, groups and generic arguments belong to it: `|a, b| a + b, z` stops before `, z`, not
// before `, b|`.
TEST(ScanExpr, Succeeds) {
  struct Case {
    const char* src;
    const char* rest;
  };
  const Case cases[] = {
      {"a + b, c", ", c"},
      {"x, y = 1", ", y = 1"},
      {"match x { A => 1, B => 2 }, z", ", z"},
      {"|a, b| a + b, z", ", z"},
      {"|| 1", ""},
      {"move |x| x", ""},
      {"|x| -> u8 { x }, z", ", z"},
      {"for<'a> |x: &'a u8| *x", ""},
      {"async move { 1 }", ""},
      {"const { 1 }", ""},
      {"unsafe { f() }", ""},
      {"if a { 1 } else if b { 2 } else { 3 }, z", ", z"},
      {"if a { if b { 1 } else { 2 } } else { 3 } + 1, z", ", z"},
      {"if Foo { x: 1 } {}", ""},
      {"Foo { x: 1 }, z", ", z"},
      {"while let Some(x) = it.next() {}, z", ", z"},
      {"for (i, x) in v.iter() { f(i, x) }, z", ", z"},
      {"m!(x)", ""},
      {"v![1, 2], z", ", z"},
      {"a != b", ""},
      {"x as u8 + 1", ""},
      {"x as u8 as char, z", ", z"},
      {"a.0", ""},
      {"a.0.1.len()", ""},
      {"x.await?", ""},
      {"it.collect::<Vec<_>>()", ""},
      {"x.r#match", ""},
      {"'outer: loop {}", ""},
      {"&mut x", ""},
      {"&raw const x", ""},
      {"&raw", ""},
      {"*p = -1", ""},
      {"!a && b || c <<= 2", ""},
      {"a..b, c", ", c"},
      {"a.., c", ", c"},
      {"..=b", ""},
      {"..", ""},
      {"#[allow(x)] y", ""},
      {"\"s\".len()", ""},
      {"true", ""},
      {"'c'", ""},
      {"<T as Trait>::f()", ""},
      {"::std::f(a, b)", ""},
      {"_", ""},
      {"return", ""},
      {"return 1, z", ", z"},
      {"break 'a 1", ""},
      {"continue 'a, z", ", z"},
      {"yield x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rest, scan(c.src)) << c.src;
}

TEST(ScanExpr, Fails) {
  struct Case {
    const char* src;
    const char* error;  // nullptr: a path or type parser's error, whatever its wording
  };
  const Case cases[] = {
      {"a b", "error 1:3: unsupported expression"},
      {"a; b", "error 1:2: unsupported expression"},
      {"x.match", "error 1:3: unsupported expression"},
      {"loop x", "error 1:6: unsupported expression"},
      {"'a x", "error 1:4: unsupported expression"},
      {"if a", "error call-site: unexpected end of input, unsupported expression"},
      {"if a {} else", "error call-site: unexpected end of input, unsupported expression"},
      {"", nullptr},
      {", x", nullptr},
      {"x as", nullptr},
      {"a => b", nullptr},  // `>` cannot begin an operand
      {"a.b::c", nullptr},
  };
  for (const Case& c : cases) {
    std::string got = scan(c.src);
    if (c.error) {
      EXPECT_EQ(c.error, got) << c.src;
    } else {
      // `rfind` with position 0 can match only at the start, so it yields 0 exactly when the
      // result has the error prefix; a remainder returned by a successful scan gives `npos`.
      EXPECT_EQ(0u, got.rfind("error ", 0)) << c.src << " gave " << got;
    }
  }
}

}  // namespace
}  // namespace zorvel
