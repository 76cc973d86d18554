// Whole expansions: generated implementations, fallbacks and rejections.
#include "gen/expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/syntax.h"
#include "test_util.h"

namespace zorvel {
namespace {

// Tokens separated by spaces, spacing ignored: the expected texts are written as people
// write Rust, and whether `?` is joined to a following `.` does not matter to the compiler.
std::string loose(const TokenStream& ts) {
  std::string out;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    // Invisible groups have no spelling in Rust source, so an expected text could not contain
    // them. Only the two delimiters are dropped; the tokens between them are still written.
    if (t.delim == Delim::None && (t.kind == TokenKind::Open || t.kind == TokenKind::Close))
      continue;
    // One space stands between tokens whatever the input had, so `Vec < U >` and `Vec<U>` give the
    // same string and a fragment can be looked up in a whole expansion with `find`.
    if (!out.empty()) out += ' ';
    // The literals here and on the next line are indexed by the value of `Delim`. That needs
    // parenthesis, bracket and brace to be 0, 1 and 2, in that order, and the `None` groups to
    // have been skipped above.
    if (t.kind == TokenKind::Open) out += "([{"[static_cast<int>(t.delim)];
    if (t.kind == TokenKind::Close) out += ")]}"[static_cast<int>(t.delim)];
    if (t.kind != TokenKind::Open && t.kind != TokenKind::Close) out += ts.spelling(t);
  }
  return out;
}

// The result is a string of its own, so it stays valid after the lexed input it was made from is
// gone.
std::string expand_text(std::string_view src) {
  Lexed in = lex_ok(src);
  return loose(derive_error(in.tokens));
}

// The expected Rust goes through the same lexer and the same `loose` as the real output, so line
// breaks and indentation in the raw strings below have no effect on a comparison.
std::string expected_text(std::string_view src) { return loose(lex_ok(src).tokens); }

// A macro rather than a function, so that a failure is reported at the line of the test that uses
// it. The arguments come input first, while `EXPECT_EQ` gets the expected text first.
#define EXPECT_EXPANDS(input, output) EXPECT_EQ(expected_text(output), expand_text(input))

// The first compile error of an expansion: its message and the source text it underlines.
struct Rejection {
  // The decoded value of the message literal, without its quotes and escapes.
  std::string message;
  // Cut from the source, so it keeps the user's own spacing. It stays empty when either end of the
  // error is at the call site.
  std::string underlined;
  // Counts every `compile_error` in the output, not just the one described by the other two
  // fields, so a test can require exactly one, or none.
  int count = 0;
};

// Finds the errors by scanning the generated tokens for the identifier `compile_error`, then reads
// the message and the underlined range from fixed positions around it. Without an error the result
// keeps its empty strings and a count of 0.
Rejection reject(std::string_view src) {
  Lexed in = lex_ok(src);
  TokenStream out = derive_error(in.tokens);
  Rejection r;
  // The message literal is at `i + 3`, which the bound keeps inside the stream. Adding to `i`
  // instead of subtracting from the size avoids an unsigned wrap when the output has fewer than
  // three tokens.
  for (uint32_t i = 0; i + 3 < out.size(); ++i) {
    if (!out.is_ident(i, "compile_error")) continue;
    // Later errors are counted but must not overwrite the message and the range of the first.
    if (++r.count > 1) continue;
    const uint32_t brace = i + 2;  // `!` then the brace group
    const uint32_t lit = brace + 1;
    std::string value;
    // Messages such as `missing #[error("...")] display attribute` contain quotes, which are
    // escaped in the generated literal, so the spelling has to be decoded before it is compared.
    EXPECT_TRUE(syntax::string_literal_value(out.spelling(lit), value));
    r.message = value;
    const SpanId lo = out.tokens[i - 3].span;  // the leading `::`
    const SpanId hi = out.tokens[brace].span;
    // A call-site span names no range of the source, so it must be ruled out before the ids are
    // used to index the span table.
    if (lo != CALL_SITE && hi != CALL_SITE) {
      // The underline runs from the start of the first span to the end of the last. For `struct
      // S<'a> { #[source] a: &'a dyn Error }` the `&` starts at 28 and `Error` ends at 41, so the
      // 13 bytes `&'a dyn Error` are cut out.
      uint32_t a = in.spans[lo].lo, b = in.spans[hi].hi;
      r.underlined = std::string(src.substr(a, b - a));
    }
  }
  return r;
}

// Compares the whole output, which also fixes the order of the impls: `Error`, `Display`, `From`.
// `#[from]` alone makes the field the source. A tuple index is no identifier, so `{0}` becomes
// `{_0}`, bound to the field by `let Self(_0)`.
TEST(Expand, TupleStructWithFrom) {
  EXPECT_EXPANDS(R"(#[error("io error: {0}")] struct IoError(#[from] std::io::Error);)",
                 R"(#[allow(unused_qualifications)] #[automatically_derived]
impl ::core::error::Error for IoError {
  fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {
    use zorvel::__private::AsDynError as _;
    ::core::option::Option::Some(self.0.as_dyn_error())
  }
}
#[allow(unused_qualifications)] #[automatically_derived]
impl ::core::fmt::Display for IoError {
  #[allow(clippy::used_underscore_binding)]
  fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
    use zorvel::__private::AsDisplay as _;
    #[allow(unused_variables, deprecated)] let Self(_0) = self;
    ::core::write!(__formatter, "io error: {_0}", _0 = _0.as_display())
  }
}
#[allow(unused_qualifications)] #[automatically_derived]
impl ::core::convert::From<std::io::Error> for IoError {
  #[allow(deprecated)] fn from(source: std::io::Error) -> Self { IoError { 0: source, } }
})");
}

// A transparent variant returns the source of its inner error, not the inner error itself, so it
// adds no link to the chain. Its `Display` hands over the same formatter, which keeps width and
// other flags. Patterns such as `E::A {..}` and `E::B {0: transparent}` are valid for unit, tuple
// and named variants alike.
TEST(Expand, EnumWithTransparentVariant) {
  EXPECT_EXPANDS(R"(enum E { #[error("a")] A, #[error(transparent)] B(std::io::Error) })",
                 R"(#[allow(unused_qualifications)] #[automatically_derived]
impl ::core::error::Error for E {
  fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {
    use zorvel::__private::AsDynError as _;
    #[allow(deprecated)] match self {
      E::A {..} => ::core::option::Option::None,
      E::B {0: transparent} => ::core::error::Error::source(transparent.as_dyn_error()),
    }
  }
}
#[allow(unused_qualifications)] #[automatically_derived]
impl ::core::fmt::Display for E {
  fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
    #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {
      E::A {} => __formatter.write_str("a"),
      E::B(_0) => ::core::fmt::Display::fmt(_0, __formatter),
    }
  }
})");
}

// A struct without an `#[error(...)]` message, like `Unit`, gets no `Display` impl. A transparent
// `T` needs no `'static`, because only its source is returned, while a real source field does need
// it. With an optional source, `as_ref()?` makes `source()` return `None` for an empty field, and
// `From` takes the inner `T` and wraps it in `Some`.
TEST(Expand, StructShapes) {
  // Every generated impl starts with these two attributes, so the text is repeated before each
  // impl in the table.
  const char* const HEAD = "#[allow(unused_qualifications)] #[automatically_derived] ";
  struct Case {
    const char* input;
    std::string output;
  } cases[] = {
      {"struct Unit;", std::string(HEAD) + "impl ::core::error::Error for Unit {}"},
      // A transparent generic wrapper gets bounds on the field's type, then on Self.
      {"#[error(transparent)] struct S<T>(T);",
       std::string(HEAD) +
           "impl<T> ::core::error::Error for S<T> where T: ::core::error::Error, Self: "
           "::core::fmt::Debug + ::core::fmt::Display { fn source(&self) -> "
           "::core::option::Option<&(dyn ::core::error::Error + 'static)> { use "
           "zorvel::__private::AsDynError as _; "
           "::core::error::Error::source(self.0.as_dyn_error()) "
           "} } " +
           HEAD +
           "impl<T> ::core::fmt::Display for S<T> where T: ::core::fmt::Display { "
           "#[allow(clippy::used_underscore_binding)] fn fmt(&self, __formatter: &mut "
           "::core::fmt::Formatter) -> ::core::fmt::Result { ::core::fmt::Display::fmt(&self.0, "
           "__formatter) } }"},
      // An optional generic source: the bound is on the inner type.
      {"#[error(\"x\")] struct S<E> { source: Option<E> }",
       std::string(HEAD) +
           "impl<E> ::core::error::Error for S<E> where E: ::core::error::Error + 'static, Self: "
           "::core::fmt::Debug + ::core::fmt::Display { fn source(&self) -> "
           "::core::option::Option<&(dyn ::core::error::Error + 'static)> { use "
           "zorvel::__private::AsDynError as _; "
           "::core::option::Option::Some(self.source.as_ref()?.as_dyn_error()) } } " +
           HEAD +
           "impl<E> ::core::fmt::Display for S<E> { #[allow(clippy::used_underscore_binding)] fn "
           "fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { "
           "#[allow(unused_variables, deprecated)] let Self { source } = self; "
           "__formatter.write_str(\"x\") } }"},
      // `From` of an optional field, with the item's own where clause kept as written.
      {"#[error(\"x\")] struct S<T> where T: Clone { #[from] inner: Option<T> }",
       std::string(HEAD) +
           "impl<T> ::core::error::Error for S<T> where T: Clone, T: ::core::error::Error + "
           "'static, "
           "Self: ::core::fmt::Debug + ::core::fmt::Display { fn source(&self) -> "
           "::core::option::Option<&(dyn ::core::error::Error + 'static)> { use "
           "zorvel::__private::AsDynError as _; "
           "::core::option::Option::Some(self.inner.as_ref()?.as_dyn_error()) } } " +
           HEAD +
           "impl<T> ::core::fmt::Display for S<T> where T: Clone { "
           "#[allow(clippy::used_underscore_binding)] fn fmt(&self, __formatter: &mut "
           "::core::fmt::Formatter) -> ::core::fmt::Result { #[allow(unused_variables, "
           "deprecated)] let Self { inner } = self; __formatter.write_str(\"x\") } } " +
           HEAD +
           "impl<T> ::core::convert::From<T> for S<T> where T: Clone { #[allow(deprecated)] fn "
           "from(source: T) -> Self { S { inner: ::core::option::Option::Some(source), } } }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // The entire expansion is compared, so an extra impl fails the case just as a missing one
    // does.
    EXPECT_EQ(expected_text(c.output), expand_text(c.input));
  }
}

// A source that can provide is asked before the type's own backtrace is offered. A `Request` keeps
// the first value given for a type, so the backtrace captured deepest in the chain wins. The order
// of the statements therefore matters.
TEST(Expand, Backtraces) {
  // Struct and enum cases are both needed, since they differ. The struct with `source` and a
  // `#[backtrace]` field still asks its source, whereas the enum variant with `#[source] inner`
  // and `#[backtrace] trace` offers only the backtrace. When `#[backtrace]` is on the source
  // itself, the source is asked and nothing else is provided.
  struct Case {
    const char* input;
    const char* provide;  // the body of `provide`
  } cases[] = {
      {"struct S { backtrace: Backtrace }",
       "request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace);"},
      {"struct S { #[source] #[backtrace] source: E }",
       "use zorvel::__private::ZorvelProvide as _; self.source.zorvel_provide(request);"},
      {"struct S { source: Option<E>, #[backtrace] backtrace: Option<Backtrace> }",
       "use zorvel::__private::ZorvelProvide as _; if let ::core::option::Option::Some(source) = "
       "&self.source { source.zorvel_provide(request); } if let "
       "::core::option::Option::Some(backtrace) = &self.backtrace { "
       "request.provide_ref::<std::backtrace::Backtrace>(backtrace); }"},
      {"struct S(#[source] E, Backtrace);",
       "use zorvel::__private::ZorvelProvide as _; self.0.zorvel_provide(request); "
       "request.provide_ref::<std::backtrace::Backtrace>(&self.1);"},
      {"enum V { A { source: E, backtrace: Backtrace }, B }",
       "#[allow(deprecated)] match self { V::A {backtrace: backtrace, source: source, ..} => { use "
       "zorvel::__private::ZorvelProvide as _; source.zorvel_provide(request); "
       "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } V::B {..} => {} }"},
      {"enum V { A { #[source] inner: E, #[backtrace] trace: Backtrace } }",
       "#[allow(deprecated)] match self { V::A {trace: backtrace, ..} => { "
       "request.provide_ref::<std::backtrace::Backtrace>(backtrace); } }"},
      {"enum V { A(#[from] #[backtrace] E) }",
       "#[allow(deprecated)] match self { V::A {0: source, ..} => { use "
       "zorvel::__private::ZorvelProvide as _; source.zorvel_provide(request); } }"},
      // A transparent field is the source: `#[backtrace]` on it hands it the request.
      {"#[error(transparent)] struct S(#[backtrace] E);",
       "use zorvel::__private::ZorvelProvide as _; self.0.zorvel_provide(request);"},
      {"enum V { #[error(transparent)] A(#[backtrace] E), #[error(\"b\")] B }",
       "#[allow(deprecated)] match self { V::A {0: source, ..} => { use "
       "zorvel::__private::ZorvelProvide as _; source.zorvel_provide(request); } V::B {..} => {} "
       "}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string out = expand_text(c.input);
    // The wrapper around the body is the same for each case, so the table holds only what differs.
    std::string want =
        expected_text(std::string("fn provide<'_request>(&'_request self, request: &mut "
                                  "::core::error::Request<'_request>) {") +
                      c.provide + "}");
    // The search text runs from `fn` to the closing brace of the method, so a statement that is
    // missing, added or moved inside the body fails the case. The rest of the expansion is not
    // compared here.
    EXPECT_NE(out.find(want), std::string::npos) << out;
  }
}

// Shapes that get no `provide` method: no backtrace field (a type of the user's own named
// `Backtrace`, a transparent field without the attribute), or a compiler without the API.
TEST(Expand, NoProvide) {
  struct Case {
    const char* input;
    // Copied to `ExpandOptions::provide`. The first four cases leave the API on, so there the
    // missing method is due to the shape of the type alone.
    bool provide_api;
  } cases[] = {
      {"struct S { trace: Backtrace<u8> }", true},
      {"struct S(Backtrace<u8>, my::Backtrace<T>);", true},
      {"#[error(transparent)] struct S(E);", true},
      {"enum V { #[error(transparent)] A(E) }", true},
      {"struct S { backtrace: Backtrace }", false},
      {"enum V { A(#[from] #[backtrace] E), B { backtrace: Backtrace } }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ExpandOptions options;
    options.provide = c.provide_api;
    const std::string out = loose(derive_error(lex_ok(c.input).tokens, options));
    // The search is case-sensitive: it catches `fn provide`, `provide_ref` and `zorvel_provide`.
    // No input contains the word, so a hit can only come from generated code.
    EXPECT_EQ(out.find("provide"), std::string::npos) << out;
    // An output without any impl would also pass the check above, so this one requires the `Error`
    // impl to be there.
    EXPECT_NE(out.find("Error for"), std::string::npos) << out;
  }
  // Without the API the backtrace is still captured.
  ExpandOptions without;
  // Switching the API off affects only how a backtrace is handed out. The `From` impl fills the
  // field in either case.
  without.provide = false;
  const std::string out = loose(derive_error(
      lex_ok("#[error(\"x\")] struct S { #[from] source: E, trace: Backtrace }").tokens, without));
  EXPECT_NE(out.find(expected_text("trace: ::core::convert::From::from(std::backtrace::Backtrace::"
                                   "capture())")),
            std::string::npos)
      << out;
}

// Arguments without any placeholder still go to `write!`, whose checking reports them unused;
// `write_str` would drop them silently.
TEST(Expand, ArgumentsWithoutPlaceholders) {
  // `.code` refers to the field, and the expansion passes it as the plain name `code`.
  const std::string out = expand_text("#[error(\"static text\", .code)] struct S { code: u8 }");
  EXPECT_NE(out.find(expected_text("::core::write!(__formatter, \"static text\", code)")),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("write_str"), std::string::npos) << out;
}

// The `From` impl has just one argument, the source, so it must fill the backtrace field by
// capturing at the moment of conversion. How the value is wrapped depends on the field's type:
// `Some(...)` for an `Option<Backtrace>`.
TEST(Expand, FromWithBacktrace) {
  std::string out = expand_text(
      "#[error(\"x\")] struct S { #[from] source: E, #[backtrace] backtrace: Option<Backtrace> }");
  EXPECT_NE(out.find(expected_text(
                "S { source: source, backtrace: "
                "::core::option::Option::Some(std::backtrace::Backtrace::capture()), }")),
            std::string::npos)
      << out;
  // A field that is not an `Option` goes through `From::from`. For a plain `Backtrace` that is the
  // identity conversion.
  out = expand_text("#[error(\"x\")] struct S { #[from] source: E, trace: Backtrace }");
  EXPECT_NE(out.find(expected_text("S { source: source, trace: "
                                   "::core::convert::From::from(std::backtrace::Backtrace::"
                                   "capture()), }")),
            std::string::npos)
      << out;
}

// The match is on `*self` because Rust does not accept an empty match on a reference, even one to
// an enum without variants. With no variant there is no source either, so `source` keeps the
// trait's default.
TEST(Expand, EnumWithoutVariants) {
  std::string out = expand_text("#[error(\"never\")] enum Never {}");
  EXPECT_NE(out.find(expected_text("match *self {}")), std::string::npos) << out;
  EXPECT_EQ(out.find("fn source"), std::string::npos) << out;
}

// One predicate per type, however it is written, its bounds in the order they are first
// needed and each once, across every variant.
TEST(Expand, InferredBoundsOncePerTypeInFirstUseOrder) {
  // `A` asks for `T: Display`. `B` adds `Debug` to `T`, finds `Display` already there and asks for
  // `Vec<U>: LowerHex`. `C` writes the type as `Vec < U >`, which counts as the same type and adds
  // nothing. This gives two predicates, with `Display` before `Debug`.
  std::string out = expand_text(
      "enum E<T, U> { #[error(\"{0}\")] A(T), #[error(\"{0:?} {0} {1:x}\")] B(T, Vec<U>), "
      "#[error(\"{0:x} {source}\")] C(Vec < U >, #[source] T) }");
  EXPECT_NE(out.find(expected_text("impl<T, U> ::core::fmt::Display for E<T, U> where T: "
                                   "::core::fmt::Display + ::core::fmt::Debug, Vec<U>: "
                                   "::core::fmt::LowerHex")),
            std::string::npos)
      << out;
  // The bounds of the `Error` impl are collected separately: they come from the `#[source]` field,
  // not from the placeholders, so `Vec<U>` does not appear here.
  EXPECT_NE(out.find(expected_text("impl<T, U> ::core::error::Error for E<T, U> where T: "
                                   "::core::error::Error + 'static, Self: ::core::fmt::Debug + "
                                   "::core::fmt::Display")),
            std::string::npos)
      << out;
}

TEST(Expand, EnumFromImplsInVariantOrder) {
  std::string out = expand_text(
      "#[error(\"e\")] enum E<T> where T: Clone { A(#[from] A), B { #[from] b: B }, C(T) }");
  size_t a = out.find(expected_text("impl<T> ::core::convert::From<A> for E<T> where T: Clone"));
  size_t b = out.find(expected_text("impl<T> ::core::convert::From<B> for E<T> where T: Clone"));
  // Both positions must be known before they are compared. `npos` is the largest value, so a
  // missing second impl would otherwise pass as coming after the first.
  ASSERT_NE(a, std::string::npos) << out;
  ASSERT_NE(b, std::string::npos) << out;
  EXPECT_LT(a, b);
  // The variant is built with the user's field name, while the parameter of `from` is always
  // called `source`.
  EXPECT_NE(out.find(expected_text("E::B { b: source, }")), std::string::npos) << out;
  // A type parameter no field's source uses still asks for `Self`'s traits.
  EXPECT_NE(out.find(expected_text("impl<T> ::core::error::Error for E<T> where T: Clone, Self: "
                                   "::core::fmt::Debug + ::core::fmt::Display")),
            std::string::npos)
      << out;
}

// An input that parses but breaks a rule still gets stub impls of `Error` and `Display`, so code
// that needs these traits does not fail a second time. rustc rejects a bound without generic
// parameters if it does not hold; the `for<'workaround>` binder defers that check for types
// without `Debug`.
TEST(Fallback, Shapes) {
  const char* const HEAD = "#[allow(unused_qualifications)] #[automatically_derived] ";
  struct Case {
    const char* input;
    std::string error_impl;
    // The where clause of the `Display` stub is the user's own, with a trailing comma only if one
    // was written. The `Error` stub has to add a further predicate, so there a comma is put in
    // when the user left it out.
    std::string display_where;
  } cases[] = {
      {"#[error(\"a\")] #[error(\"b\")] struct S;",
       "impl ::core::error::Error for S where for<'workaround> S: ::core::fmt::Debug, {}", ""},
      {"#[error(transparent)] enum E<T> where T: Clone { A }",
       "impl<T> ::core::error::Error for E<T> where T: Clone, for<'workaround> E<T>: "
       "::core::fmt::Debug, {}",
       "where T: Clone"},
      {"union U<T> where T: Copy, { a: T }",
       "impl<T> ::core::error::Error for U<T> where T: Copy, for<'workaround> U<T>: "
       "::core::fmt::Debug, {}",
       "where T: Copy,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string out = expand_text(c.input);
    EXPECT_NE(out.find(expected_text(std::string(HEAD) + c.error_impl)), std::string::npos) << out;
    // The body is `unreachable!()`, because a program containing the compile error never gets to
    // run it.
    EXPECT_NE(out.find(expected_text(std::string(c.display_where) +
                                     " { fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) "
                                     "-> ::core::fmt::Result { ::core::unreachable!() } }")),
              std::string::npos)
        << out;
  }
}

// When the item itself does not parse, there are no stub impls, unlike in the cases above: the
// error is the whole answer.
TEST(Fallback, ParseErrorAlone) {
  std::string out = expand_text("struct S { a: }");
  EXPECT_NE(out.find("compile_error"), std::string::npos);
  EXPECT_EQ(out.find("impl"), std::string::npos) << out;
}

// Attributes are checked by kind, not in the order written: `#[backtrace] #[source] struct S;`
// reports `#[source]`. Source types are compared token by token, so `std::io::Error` and `std ::
// io :: Error` clash. If `#[backtrace]` is on the `#[from]` field, a second field of type
// `Backtrace` counts as an ordinary extra field and is refused.
TEST(Validate, Rules) {
  struct Case {
    const char* input;
    const char* message;
    // The exact source text the user sees marked. For a transparent struct with the wrong number
    // of fields that is the attribute alone; for a variant it is the attribute and the variant.
    const char* underlined;
  } cases[] = {
      {"union U { a: u8 }", "union as errors are not supported", "union U { a: u8 }"},
      {"struct S { #[source] #[source] a: E }", "duplicate #[source] attribute", "#[source]"},
      {"struct S { #[backtrace] #[backtrace] a: E }", "duplicate #[backtrace] attribute",
       "#[backtrace]"},
      {"struct S { #[from] #[from] a: E }", "duplicate #[from] attribute", "#[from]"},
      {"#[error(transparent)] #[error(transparent)] struct S(E);",
       "duplicate #[error(transparent)] attribute", "#[error(transparent)]"},
      {"#[error(\"a\")] #[error(\"b\")] struct S;", "only one #[error(...)] attribute is allowed",
       "#[error(\"b\")]"},
      {"#[from] struct S;", "not expected here; the #[from] attribute belongs on a specific field",
       "#[from]"},
      {"#[backtrace] #[source] struct S;",
       "not expected here; the #[source] attribute belongs on a specific field", "#[source]"},
      {"enum E { #[backtrace] A }",
       "not expected here; the #[backtrace] attribute belongs on a specific field", "#[backtrace]"},
      {"#[error(transparent)] #[error(\"x\")] struct S(E);",
       "cannot have both #[error(transparent)] and a display attribute", "#[error(\"x\")]"},
      {"#[error(\"x\")] enum E { #[error(transparent)] A(E) }",
       "cannot have both #[error(transparent)] and a display attribute", "#[error(\"x\")]"},
      {"#[error(transparent)] struct S(A, B);", "#[error(transparent)] requires exactly one field",
       "#[error(transparent)]"},
      {"enum E { #[error(transparent)] A }", "#[error(transparent)] requires exactly one field",
       "#[error(transparent)] A"},
      {"#[error(transparent)] struct S(#[source] E);",
       "transparent error struct can't contain #[source]", "#[source]"},
      {"enum E { #[error(transparent)] A(#[source] E) }",
       "transparent variant can't contain #[source]", "#[source]"},
      {"struct S { #[error(transparent)] a: E }",
       "#[error(transparent)] needs to go outside the enum or struct, not on an individual field",
       "#[error(transparent)]"},
      {"struct S { #[source] a: A, #[from] b: B }",
       "#[from] is only supported on the source field, not any other field", "#[from]"},
      {"struct S { #[from] a: A, b: B }",
       "deriving From requires no fields other than source and backtrace", "#[from]"},
      {"struct S { #[from] #[backtrace] a: A, b: Backtrace }",
       "deriving From requires no fields other than source and backtrace", "#[from]"},
      {"struct S<'a> { #[source] a: &'a dyn Error }",
       "non-static lifetimes are not allowed in the source of an error, because "
       "std::error::Error requires the source is dyn Error + 'static",
       "&'a dyn Error"},
      {"struct S<'a> { #[from] a: Cow<'_, str> }",
       "non-static lifetimes are not allowed in the source of an error, because "
       "std::error::Error requires the source is dyn Error + 'static",
       "Cow<'_, str>"},
      {"struct S { #[error(\"x\")] a: E }",
       "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum "
       "variant",
       "#[error(\"x\")]"},
      {"enum E { #[error(\"a\")] A, B }", "missing #[error(\"...\")] display attribute", "B"},
      {"enum E { #[error(\"a\")] A(#[from] std::io::Error), #[error(\"b\")] B { #[from] e: "
       "std :: io :: Error } }",
       "cannot derive From because another variant has the same source type",
       "#[from] e: std :: io :: Error"},
      // Only the first error is reported.
      {"struct S { #[source] #[source] a: E, #[from] #[from] b: E }",
       "duplicate #[source] attribute", "#[source]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Rejection r = reject(c.input);
    EXPECT_EQ(c.message, r.message);
    EXPECT_EQ(c.underlined, r.underlined);
    // Several inputs break a rule more than once, yet one error at most may come out.
    EXPECT_EQ(1, r.count);
  }
}

// The near misses of the rules above. `io::Error` and `std::io::Error` are different tokens, and
// names are not resolved, so both may have `#[from]`. A transparent variant does not oblige the
// others to have a message. `#[from(skip)]` and `#[from = 1]` do not count as duplicates of
// `#[from]`. Lifetimes in `&Inner<'a>` and `Box<dyn Error + 'a>` are let through.
TEST(Validate, Accepted) {
  const char* const cases[] = {
      "#[error(transparent)] struct S(#[from] E);",
      "struct S { #[source] #[from] a: E }",
      "struct S { #[from] a: E, b: Backtrace }",
      "enum E { A(#[from] io::Error), B(#[from] std::io::Error) }",
      "struct S<'a> { #[source] a: &'static str, #[backtrace] b: Option<Backtrace> }",
      "struct S<'a> { #[from] a: &Inner<'a> }",
      "struct S<'a> { #[source] a: Box<dyn Error + 'a> }",
      "enum E { A, #[error(transparent)] B(E) }",
      "#[error(\"{x}\")] enum E { A { x: u8 }, B { x: i8 } }",
      "struct S { #[from(skip)] #[from = 1] #[from] a: E }",
      "#[doc = \"x\"] #[allow(dead_code)] struct S;",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    // Only the absence of errors is checked; the generated code for such shapes is compared in the
    // `Expand` tests.
    EXPECT_EQ(0, reject(c).count);
  }
}

// These errors concern the form of an attribute's arguments, before the rules about where it may
// stand. An empty `#[error()]` has its own wording, since there is no token to complain about. In
// `.0u8` the field index has a suffix, which a tuple index may not have.
TEST(Attributes, ParserErrors) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"#[error] struct S;", "expected attribute arguments in parentheses: #[error(...)]"},
      {"#[error = \"x\"] struct S;", "expected parentheses: #[error(...)]"},
      {"#[error(42)] struct S;", "expected string literal or `transparent`"},
      {"#[error(x)] struct S;", "expected string literal or `transparent`"},
      {"#[error()] struct S;", "unexpected end of input, expected string literal or `transparent`"},
      {"#[error(transparent, \"x\")] struct S;", "unexpected token"},
      {"struct S { #[source(x)] a: E }", "unexpected token in attribute"},
      {"#[error(\"{}\", .0u8)] struct S(u8);", "expected unsuffixed integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Only the message is compared, not the underlined text or the number of errors.
    EXPECT_EQ(c.message, reject(c.input).message);
  }
}

}  // namespace
}  // namespace zorvel
