// The `provide` method that hands out a backtrace, asking the source first where one exists.
#include "gen/provide.h"

#include "gen/expand_common.h"
#include "model/prop.h"

namespace zorvel {

// Writes the Rust text of the `provide` method, through which an error type answers a request for
// a `Backtrace`. Both entry points start from this shared signature, whose opening brace they must
// close themselves. A struct's fields are reached through `self`, while an enum gets a `match`
// with one arm per variant. Statements are written in halves: the caller calls an open helper,
// writes the tokens of the value, then calls the matching close helper with the same `option`
// flag, because the flag shapes both halves.
static const char* const PROVIDE_SIGNATURE =
    "fn provide<'_request>(&'_request self, request: &mut ::core::error::Request<'_request>) {";

// `request.provide_ref::<std::backtrace::Backtrace>(⟨place⟩);`, or its `Option` form. The
// place is written by the caller between `open` and `close` of the statement.
static void own_backtrace_open(TokenBuilder& out, bool option) {
  // With `option` set, the value becomes the scrutinee of an `if let`, so a `None` field provides
  // nothing. Otherwise it becomes the argument of `provide_ref`, whose parenthesis stays open
  // until the close helper.
  if (option) {
    out.source("if let ::core::option::Option::Some(backtrace) =");
  } else {
    out.source("request.provide_ref::<std::backtrace::Backtrace>(");
  }
}

static void own_backtrace_close(TokenBuilder& out, bool option) {
  if (option) {
    out.source("{ request.provide_ref::<std::backtrace::Backtrace>(backtrace); }");
  } else {
    out.source(");");
  }
}

// `⟨value⟩.zorvel_provide(request);` or its `Option` form, every template token carrying
// `span`.
static void source_open(TokenBuilder& out, bool option, SpanId span) {
  // The plain form writes nothing here: the value comes first and the close helper appends the
  // method call to it.
  if (option) out.source("if let ::core::option::Option::Some(source) =", span);
}

static void source_close(TokenBuilder& out, bool option, SpanId span) {
  if (option) {
    out.source("{ source.zorvel_provide(", span);
    // `request` is written apart with `CALL_SITE` because Rust resolves a local name by its span,
    // and this one has to find the method's parameter whatever `span` is.
    out.ident("request", CALL_SITE);
    out.source("); }", span);
  } else {
    out.source(".zorvel_provide(", span);
    out.ident("request", CALL_SITE);
    out.source(");", span);
  }
}

// The field a request goes to first: the source, which for a transparent error is its one
// field, so that `#[backtrace]` on that field hands it every request.
static const Field* provide_source(const Attrs& attrs, const Vec<Field>& fields) {
  // The emptiness check guards `fields[0]`; a transparent node without fields falls through to
  // `source_field`.
  if (attrs.transparent && !fields.empty()) return &fields[0];
  return source_field(fields);
}

void provide_struct(TokenBuilder& out, const Struct& s, const Field& backtrace) {
  const TokenStream& ts = *s.ts;
  out.source(PROVIDE_SIGNATURE);
  const bool bt_option = type_is_option(ts, *backtrace.ty);
  // The source goes first because a `Request` keeps the first value provided for a type, so the
  // struct's own backtrace counts only when the source gave none.
  if (const Field* source = provide_source(s.attrs, s.fields)) {
    const bool option = type_is_option(ts, *source->ty);
    const SpanId span = source->member.member_span();
    out.source("use zorvel::__private::ZorvelProvide as _;");
    source_open(out, option, span);
    // The `if let` form borrows the `Option` so that matching does not move it out of `self`. For
    // a field `cause` the results are `if let ::core::option::Option::Some(source) = &self.cause {
    // source.zorvel_provide(request); }` and `self.cause.zorvel_provide(request);`.
    out.source(option ? "&self." : "self.", span);
    source->member.write_tokens(out);
    source_close(out, option, span);
    // When one field is both source and backtrace, the call above has already handed it the
    // request, and its type need not be `Backtrace`, so no statement of its own follows.
    if (!source->member.same(backtrace.member)) {
      own_backtrace_open(out, bt_option);
      out.source("&self.");
      backtrace.member.write_tokens(out);
      own_backtrace_close(out, bt_option);
    }
  } else {
    own_backtrace_open(out, bt_option);
    out.source("&self.");
    backtrace.member.write_tokens(out);
    own_backtrace_close(out, bt_option);
  }
  out.source("}");
}

static void provide_arm(TokenBuilder& out, const Enum& e, const Variant& v) {
  const TokenStream& ts = *e.ts;
  out.ident(e.ident.text, e.ident.span, e.ident.flags);
  out.source("::");
  out.ident(v.ident.text, v.ident.span);
  const Field* backtrace = backtrace_field(v.fields);
  const Field* source = provide_source(v.attrs, v.fields);
  if (!backtrace) {
    // The arm is still needed to keep the `match` exhaustive. A `{..}` pattern fits unit, tuple
    // and struct variants alike.
    out.source("{..} => {}");
    return;
  }
  const bool bt_option = type_is_option(ts, *backtrace->ty);
  // Taken when the backtrace field carries no `#[backtrace]` attribute. The brace pattern also
  // works for tuple variants, as in `{1: backtrace, 0: source, ..}`.
  if (source && !backtrace->attrs.backtrace) {
    const bool option = type_is_option(ts, *source->ty);
    out.open(Delim::Brace, CALL_SITE);
    backtrace->member.write_tokens(out);
    out.source(": backtrace,");
    source->member.write_tokens(out);
    out.source(": source, ..");
    out.close();
    out.source("=> { use zorvel::__private::ZorvelProvide as _;");
    source_open(out, option, source->member.member_span());
    out.ident("source", CALL_SITE);
    source_close(out, option, source->member.member_span());
    own_backtrace_open(out, bt_option);
    out.source("backtrace");
    own_backtrace_close(out, bt_option);
    out.source("}");
    return;
  }
  // One field in both roles is bound once, as `source`, and only forwarded to.
  if (source && source->member.same(backtrace->member)) {
    const bool option = type_is_option(ts, *source->ty);
    out.open(Delim::Brace, CALL_SITE);
    backtrace->member.write_tokens(out);
    out.source(": source, ..");
    out.close();
    out.source("=> { use zorvel::__private::ZorvelProvide as _;");
    source_open(out, option, backtrace->member.member_span());
    out.ident("source", CALL_SITE);
    source_close(out, option, backtrace->member.member_span());
    out.source("}");
    return;
  }
  // Reached without a source, or when `#[backtrace]` marks a field other than the source; only the
  // variant's own backtrace is provided.
  out.open(Delim::Brace, CALL_SITE);
  backtrace->member.write_tokens(out);
  out.source(": backtrace, ..");
  out.close();
  out.source("=> {");
  own_backtrace_open(out, bt_option);
  out.source("backtrace");
  own_backtrace_close(out, bt_option);
  out.source("}");
}

void provide_enum(TokenBuilder& out, const Enum& e) {
  out.source(PROVIDE_SIGNATURE);
  out.source("#[allow(deprecated)] match self {");
  // Arms are written without separating commas, which Rust accepts because every arm body is a
  // block.
  for (const Variant& v : e.variants) provide_arm(out, e, v);
  out.source("} }");
}

}  // namespace zorvel
