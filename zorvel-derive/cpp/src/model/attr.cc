// Reading the helper attributes, and writing display statements and trait paths as tokens.
#include "model/attr.h"

#include "model/fmt.h"
#include "model/token_expr.h"
#include "syntax/lit.h"

namespace zorvel {

// Reads the helper attributes of a node into an `Attrs`, and writes display statements and
// formatting trait paths back out as tokens. `get` walks one attribute list, ignores names it does
// not know, rejects duplicates and hands `error` attributes to `parse_error_attribute`, which
// accepts either a format string with optional arguments or the word `transparent`. The results
// point into the attribute list or the token stream's arena, so they are usable only as long as
// those live.
static const char* const TRAIT_NAMES[] = {"Debug",   "Display", "Octal",    "LowerHex", "UpperHex",
                                          "Pointer", "Binary",  "LowerExp", "UpperExp"};

void write_tokens(Trait t, TokenBuilder& out, SpanId span) {
  out.source("::core::fmt::", span);
  // The enum value indexes `TRAIT_NAMES`, so the two lists must keep the same order: `LowerHex` is
  // 3 and finds the fourth name.
  out.ident(TRAIT_NAMES[static_cast<int>(t)], span);
}

void Display::write_tokens(TokenBuilder& out) const {
  if (needs_write_macro) {
    out.source("::core::write!(__formatter,");
    out.string_literal(format.value, format.span);
    // No comma is written before the arguments because a non-empty `args` begins with its own.
    out.copy(args);
    out.source(")");
  } else {
    // `write_str` prints the literal as it stands, so this branch suits only a message without
    // placeholders or doubled braces: `{{` would come out as two braces.
    out.source("__formatter.write_str(");
    out.string_literal(format.value, format.span);
    out.source(")");
  }
}

void Display::expand_shorthand(const Vec<Field>& fields) { expand_shorthands(*this, fields); }

// An empty result lets the model builder fall back to the enclosing node's span or the call site.
Opt<SpanId> Attrs::span() const {
  if (display) return display->format.span;
  if (transparent) return transparent->span;
  return {};
}

static MacroError on_attribute(const TokenStream& ts, const syntax::Attribute& attr,
                               const char* message) {
  return MacroError(syntax::node_span(ts, attr.range), message);
}

// `#[source]` and `#[backtrace]` take no arguments.
static Status require_path_only(const TokenStream& ts, const syntax::Attribute& attr) {
  // `at` stays `NONE` for a bare attribute. Otherwise it is the opening delimiter or the `=`, and
  // the error points at that token alone.
  uint32_t at = NONE;
  if (attr.args == syntax::AttrArgs::List) at = attr.list_open;
  if (attr.args == syntax::AttrArgs::NameValue) at = attr.eq;
  if (at == NONE) return ok();
  SpanId s = ts.span_of(at);
  return MacroError({s, s}, "unexpected token in attribute");
}

Result<Attrs> get(const TokenStream& ts, const Vec<syntax::Attribute>& list) {
  Attrs attrs;
  for (const syntax::Attribute& attr : list) {
    if (attr.ident == NONE) continue;
    Str name = ts.spelling(attr.ident);
    if (name == "error") {
      Status s = parse_error_attribute(ts, attrs, attr);
      if (!s) return s.error();
    } else if (name == "source" || name == "backtrace") {
      Status s = require_path_only(ts, attr);
      if (!s) return s.error();
      const bool source = name == "source";
      // A reference to the pointer, so that one duplicate check and one assignment serve both
      // attributes.
      const syntax::Attribute*& slot = source ? attrs.source : attrs.backtrace;
      if (slot)
        return on_attribute(
            ts, attr,
            source ? "duplicate #[source] attribute" : "duplicate #[backtrace] attribute");
      slot = &attr;
    } else if (name == "from") {
      // `#[from(...)]` and `#[from = ...]` belong to someone else.
      if (attr.args != syntax::AttrArgs::None) continue;
      if (attrs.from) return on_attribute(ts, attr, "duplicate #[from] attribute");
      attrs.from = &attr;
    }
  }
  return attrs;
}

Status parse_error_attribute(const TokenStream& ts, Attrs& attrs, const syntax::Attribute& attr) {
  if (attr.args == syntax::AttrArgs::None) {
    return MacroError(syntax::node_span(ts, attr.path),
                      "expected attribute arguments in parentheses: #[error(...)]");
  }
  if (attr.args == syntax::AttrArgs::NameValue) {
    SpanId s = ts.span_of(attr.eq);
    return MacroError({s, s}, "expected parentheses: #[error(...)]");
  }
  const uint32_t open = attr.list_open;
  // The cursor covers only what lies between the parentheses, from the token after the opening one
  // up to its partner.
  Cursor cur(ts, open + 1, ts.tokens[open].partner);

  Lookahead look(cur);
  if (look.string_literal()) {
    const uint32_t lit = cur.tok_index();
    Display display;
    display.attribute = &attr;
    display.args = TokenStream(ts.mem());
    display.format.span = ts.tokens[lit].span;
    if (!syntax::string_literal_value(ts.mem(), ts.spelling(lit), display.format.value))
      return cur.error("expected string literal");
    // A string literal ends at its quote (or a raw one's last `#`); anything after is a
    // suffix, which the compiler refuses in a format string.
    const char last = ts.spelling(lit).back();
    // `"x"` ends in a quote and `r#"x"#` in `#`, while `"x"u8` ends in `8` and is refused.
    if (last != '"' && last != '#') {
      const SpanId s = ts.tokens[lit].span;
      return MacroError({s, s}, "suffixes on string literals are invalid");
    }
    cur.bump();
    // The look ahead runs on a copy, so `cur` still stands at the comma when arguments follow and
    // they are stored with it. Both `("msg")` and `("msg",)` count as having none.
    Cursor rest = cur;
    if (rest.eof() || (rest.eat_punct(',') && rest.eof())) {
      cur.skip_rest();
    } else {
      Result<TokenStream> args = parse_token_expr(cur, false);
      if (!args) return args.error();
      display.args = moved(args.value());
    }
    // Provisional: it reflects only the arguments written by the user, before shorthands such as
    // `{0}` are expanded.
    display.needs_write_macro = !display.args.empty();
    // Checked after parsing, so a malformed second message reports its own error and not the
    // duplicate.
    if (attrs.display) return on_attribute(ts, attr, "only one #[error(...)] attribute is allowed");
    attrs.display = new (ts.mem().alloc(sizeof(Display))) Display(moved(display));
    return ok();
  }
  if (look.word("transparent", "`transparent`")) {
    const uint32_t kw = cur.tok_index();
    cur.bump();
    // Here the duplicate is checked before the closing position, so a repeated `transparent` is
    // reported ahead of any stray tokens after it.
    if (attrs.transparent)
      return on_attribute(ts, attr, "duplicate #[error(transparent)] attribute");
    Status end = cur.expect_end();
    if (!end) return end;
    attrs.transparent =
        new (ts.mem().alloc(sizeof(Transparent))) Transparent{&attr, ts.tokens[kw].span};
    return ok();
  }
  return look.error();
}

}  // namespace zorvel
