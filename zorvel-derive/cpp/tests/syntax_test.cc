// The syntax layer: derive inputs, types, paths, generics, literals and the generics printer.
#include "syntax/syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "syntax/parse_common.h"
#include "syntax/print.h"
#include "test_util.h"
#include "tokens/quote.h"

namespace zorvel {
namespace {

using namespace syntax;
using namespace std::string_literals;

// ---- Helpers ------------------------------------------------------------------------------

// Compact text of a range for dumps: a space only between two words and after a comma.
std::string tight(const TokenStream& ts, TokRange r) {
  std::string out;
  // Tells whether the last token printed was a word. Punctuation clears it, so `pub x: Vec<u8>, y`
  // becomes `pub x:Vec<u8>, y`: one space between the two words, one after the comma, none
  // elsewhere.
  bool word = false;
  for (uint32_t i = r.begin; i < r.end && i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    std::string s;
    bool is_word = false;
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        s = std::string(ts.spelling(t));
        is_word = true;
        break;
      case TokenKind::Punct: s = std::string(ts.spelling(t)); break;
      case TokenKind::Open:
        // An invisible group has no text, so its delimiters come out empty and are dropped below.
        // The expected dumps therefore look the same whether or not a fragment was substituted.
        s = t.delim == Delim::Paren     ? "("
            : t.delim == Delim::Bracket ? "["
            : t.delim == Delim::Brace   ? "{"
                                        : "";
        break;
      case TokenKind::Close:
        s = t.delim == Delim::Paren     ? ")"
            : t.delim == Delim::Bracket ? "]"
            : t.delim == Delim::Brace   ? "}"
                                        : "";
        break;
    }
    // Skipping before `word` is updated matters: two words with an invisible delimiter between
    // them still count as neighbours and keep their space.
    if (s.empty()) continue;
    if (word && is_word) out += ' ';
    out += s;
    if (s == ",") out += ' ';
    word = is_word;
  }
  return out;
}

// Renders the first message as `LINE:COL: text`, the form the error tables use. The source has to
// be the very text that was lexed, since the position is worked out from it and the span; later
// messages are ignored.
std::string error_text(const Lexed& lexed, std::string_view src, const MacroError& e) {
  if (e.messages.empty()) return "no message";
  return where(lexed, src, e.messages[0].span.lo) + ": " + e.messages[0].text;
}

// Declared ahead because the dumpers call each other: a type prints its path, the path its
// arguments, and an argument may be a type again.
std::string dump_type(const TokenStream& ts, const Type& t);

// Prints one generic argument so that its classification shows: `3` becomes `const 3` while a bare
// `N` stays `N`, as it is taken for a type. A lifetime's identifier is stored without its quote,
// which is added back here.
std::string dump_arg(const TokenStream& ts, const GenericArg& a) {
  switch (a.kind) {
    case GenericArgKind::Lifetime: return "'" + std::string(ts.spelling(a.ident));
    // The nested type is held in a list. A `?` in the dump makes a missing one fail the comparison
    // instead of being read out of bounds.
    case GenericArgKind::Type: return a.type.empty() ? "?" : dump_type(ts, a.type[0]);
    case GenericArgKind::Const: return "const " + tight(ts, a.range);
    case GenericArgKind::AssocType:
      // Arguments on the associated name itself are not printed, which is why `Lend<Item<'a> =
      // u8>` is expected as `Lend<Item=u8>`.
      return std::string(ts.spelling(a.ident)) + "=" +
             (a.type.empty() ? "?" : dump_type(ts, a.type[0]));
    // The range spans the name as well as the value, so `Foo<N = 3>` dumps as `Foo<const N=3>`.
    case GenericArgKind::AssocConst: return "const " + tight(ts, a.range);
    case GenericArgKind::Constraint: return "constraint " + tight(ts, a.range);
  }
  return "?";
}

// Prints the segments from `from` up to but not including `to`, so that a qualified path can be
// printed in two halves. The `::` goes between segments only; a leading one is the caller's to
// add. A turbofish is not told apart: `Vec::<u8>` prints as `Vec<u8>`.
std::string dump_segments(const TokenStream& ts, const Path& p, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    const PathSegment& seg = p.segments[i];
    if (i > from) out += "::";
    out += ts.spelling(seg.ident);
    switch (seg.args_kind) {
      case PathArgsKind::None: break;
      case PathArgsKind::Angle:
        out += '<';
        for (size_t k = 0; k < seg.angle.size(); ++k) {
          if (k) out += ", ";
          out += dump_arg(ts, seg.angle[k]);
        }
        out += '>';
        break;
      case PathArgsKind::Paren:
        out += '(';
        for (size_t k = 0; k < seg.inputs.size(); ++k) {
          if (k) out += ", ";
          out += dump_type(ts, seg.inputs[k]);
        }
        out += ')';
        // An absent return type prints nothing, which keeps `FnMut()` distinct from a function
        // bound with a written return type such as `Fn(u8, &str) -> bool`.
        if (!seg.output.empty()) out += " -> " + dump_type(ts, seg.output[0]);
        break;
    }
  }
  return out;
}

// Prints the child types alone. An array's length is not among them, so `[u8; 4]` gives
// `array(u8)`; that the length was taken is shown by the tests that compare ranges.
std::string dump_elems(const TokenStream& ts, const Type& t) {
  std::string out;
  for (size_t i = 0; i < t.elems.size(); ++i) {
    if (i) out += ", ";
    out += dump_type(ts, t.elems[i]);
  }
  return out;
}

// Type forms by name, paths as written with their arguments' forms.
std::string dump_type(const TokenStream& ts, const Type& t) {
  switch (t.kind) {
    case TypeKind::Path: {
      const Path& p = t.path;
      if (!t.has_qself)
        return (p.leading_colon ? "::" : "") + dump_segments(ts, p, 0, p.segments.size());
      // The path holds the trait's segments followed by the rest, and `qself_position` is where
      // the two meet. For `<T as Iterator>::Item` it is 1: segment 0 goes inside the brackets,
      // segment 1 after them. With `<T>::Assoc` it is 0 and no `as` is printed.
      std::string out = "<" + (t.qself.empty() ? "?" : dump_type(ts, t.qself[0]));
      if (t.qself_position > 0)
        out += " as " + std::string(p.leading_colon ? "::" : "") +
               dump_segments(ts, p, 0, t.qself_position);
      return out + ">::" + dump_segments(ts, p, t.qself_position, p.segments.size());
    }
    case TypeKind::Reference: {
      std::string out = "ref(";
      // A lifetime is a token index and `NONE` marks its absence. The written `'_` is a lifetime
      // too, so `&'_ str` and `&str` dump differently.
      if (t.lifetime != NONE) out += "'" + std::string(ts.spelling(t.lifetime)) + " ";
      if (t.mut_) out += "mut ";
      return out + dump_elems(ts, t) + ")";
    }
    case TypeKind::Ptr:
      return std::string("ptr(") + (t.mut_ ? "mut " : "const ") + dump_elems(ts, t) + ")";
    case TypeKind::Slice: return "slice(" + dump_elems(ts, t) + ")";
    case TypeKind::Array: return "array(" + dump_elems(ts, t) + ")";
    case TypeKind::Tuple: return "tuple(" + dump_elems(ts, t) + ")";
    case TypeKind::Paren: return "paren(" + dump_elems(ts, t) + ")";
    case TypeKind::Group: return "group(" + dump_elems(ts, t) + ")";
    case TypeKind::Never: return "never";
    case TypeKind::Infer: return "infer";
    // For bounds and function pointers the dump names just the form. Their contents are covered by
    // comparing the node's range with the source, so a wrong extent is caught there and not here.
    case TypeKind::ImplTrait: return "impl";
    case TypeKind::TraitObject: return "object";
    case TypeKind::BareFn: return "fn";
    case TypeKind::Macro:
      return "macro(" + dump_segments(ts, t.path, 0, t.path.segments.size()) + ")";
  }
  return "?";
}

// Unit fields give an empty string, which keeps `S;`, `S()` and `S {}` apart in the dumps.
// Attributes appear as a count: `#2 x: u8` is a field with two of them, and a doc comment counts
// as one.
std::string dump_fields(const TokenStream& ts, const Fields& f) {
  std::string out;
  if (f.kind == FieldsKind::Unit) return out;
  out += f.kind == FieldsKind::Named ? "{" : "(";
  for (size_t i = 0; i < f.fields.size(); ++i) {
    const Field& field = f.fields[i];
    if (i) out += ", ";
    if (!field.attrs.empty()) out += "#" + std::to_string(field.attrs.size()) + " ";
    if (!field.vis.empty()) out += tight(ts, field.vis) + " ";
    // Tuple fields have no name token and print as visibility and type only.
    if (field.ident != NONE) out += std::string(ts.spelling(field.ident)) + ": ";
    out += dump_type(ts, field.ty);
  }
  out += f.kind == FieldsKind::Named ? "}" : ")";
  return out;
}

// Prints kind, visibility, name and body. Generics, the where clause and item attributes are left
// out and have dumps of their own, so a matching result here says nothing about them.
std::string dump_item(const DeriveInput& d) {
  const TokenStream& ts = *d.tokens;
  // Indexed by the numeric value of the item's kind, so the strings have to stay in the order of
  // that enumeration.
  static const char* const KINDS[] = {"struct", "enum", "union"};
  std::string out = KINDS[static_cast<int>(d.kind)];
  if (!d.vis.empty()) out = tight(ts, d.vis) + " " + out;
  out += " " + std::string(ts.spelling(d.ident));
  // Structs and unions share one path, as both keep their fields on the item; an enum keeps them
  // on its variants.
  if (d.kind != DataKind::Enum)
    return out + (d.fields.kind == FieldsKind::Named ? " " : "") + dump_fields(ts, d.fields);
  out += " {";
  for (size_t i = 0; i < d.variants.size(); ++i) {
    const Variant& v = d.variants[i];
    if (i) out += ", ";
    if (!v.attrs.empty()) out += "#" + std::to_string(v.attrs.size()) + " ";
    // A variant is printed without any visibility, so a `pub` in front of one is accepted by the
    // parser and does not show in the dump.
    out += std::string(ts.spelling(v.ident)) + dump_fields(ts, v.fields);
    if (!v.discriminant.empty()) out += " = " + tight(ts, v.discriminant);
  }
  return out + "}";
}

// Shows how each parameter was split up: kind, attributes, name, bounds or constant's type,
// default. A colon and a comma are printed when their tokens were recorded, so `T:` with no bounds
// differs from `T`, and a trailing comma is visible.
std::string dump_params(const TokenStream& ts, const Generics& g) {
  std::string out;
  for (const GenericParam& p : g.params) {
    static const char* const KINDS[] = {"life", "type", "const"};
    if (!out.empty()) out += ' ';
    // Another table indexed by an enumeration's value, in the order lifetime, type, constant.
    out += KINDS[static_cast<int>(p.kind)];
    out += '(';
    if (!p.attrs.empty()) out += tight(ts, p.attrs) + " ";
    out += tight(ts, p.name);
    if (p.colon != NONE) out += ":";
    // Both ranges are printed without looking at the kind, since a part that is not there is an
    // empty range and adds nothing. The name of a constant parameter includes its keyword, hence
    // `const(const N:usize=3)`.
    out += tight(ts, p.bounds) + tight(ts, p.const_type);
    if (!p.default_value.empty()) out += "=" + tight(ts, p.default_value);
    out += ')';
    if (p.comma != NONE) out += ',';
  }
  return out;
}

// Keeps three cases apart: no clause gives `none`, a bare `where` gives `where`, and otherwise
// each predicate stands in its own brackets, so a comma taken at the wrong place changes the
// brackets.
std::string dump_where(const TokenStream& ts, const WhereClause& w) {
  if (w.where_token == NONE) return "none";
  std::string out = "where";
  for (const WherePredicate& p : w.predicates) out += " [" + tight(ts, p.range) + "]";
  if (w.trailing_comma) out += " ,";
  return out;
}

// `__in` and `__out` stand for the delimiters of an invisible group, as `macro_rules!`
// substitution produces them; each carries the span of its marker.
TokenStream with_invisible_groups(const TokenStream& in) {
  // The copy shares the input's text, so the text offsets in the copied tokens stay valid. Each
  // input token yields exactly one output token, and the markers are rewritten in place with their
  // spans kept.
  TokenStream out(in.mem());
  out.text = in.text.share();
  // Indices of the groups still open, innermost last. Partners are set again for real delimiters
  // too, through the same stack, so that visible and invisible groups nest within one another.
  std::vector<uint32_t> open;
  for (const Token& t : in.tokens) {
    Token n = t;
    const bool marker = t.kind == TokenKind::Ident;
    if (marker && in.spelling(t) == "__in") {
      n.kind = TokenKind::Open;
      n.delim = Delim::None;
      open.push_back(static_cast<uint32_t>(out.tokens.size()));
    } else if (marker && in.spelling(t) == "__out" && !open.empty()) {
      n.kind = TokenKind::Close;
      n.delim = Delim::None;
      n.partner = open.back();
      // The closing token is pushed after this, so the current size is the index it is about to
      // get. Both ends then point at each other, as the range checks below rely on.
      out.tokens[open.back()].partner = static_cast<uint32_t>(out.tokens.size());
      open.pop_back();
    } else if (t.kind == TokenKind::Open) {
      open.push_back(static_cast<uint32_t>(out.tokens.size()));
    } else if (t.kind == TokenKind::Close && !open.empty()) {
      n.partner = open.back();
      out.tokens[open.back()].partner = static_cast<uint32_t>(out.tokens.size());
      open.pop_back();
    }
    out.tokens.push_back(out.mem(), n);
  }
  return out;
}

// ---- Range invariants ---------------------------------------------------------------------
//
// Every node's range must be whole token trees (a printed node never holds half a group)
// and lie within its parent's.

struct RangeCheck {
  // Held by reference, so the token stream has to outlive the checker.
  const TokenStream& ts;
  // Empty while nothing is wrong. `within` keeps what it finds first, so a bad parent is not
  // hidden by the complaints its children would add.
  std::string failure;

  // Checks one range against its parent's. An empty range passes wherever it lies, provided its
  // bounds are sound, because optional parts such as a missing visibility or default are stored as
  // empty ranges.
  void within(TokRange outer, TokRange inner, const char* what) {
    if (!failure.empty()) return;
    // This has to come first: the loop below indexes tokens by the range and would read past the
    // stream if `end` were too large.
    if (inner.begin > inner.end || inner.end > ts.size()) {
      failure = std::string("bad range: ") + what;
      return;
    }
    if (!inner.empty() && (inner.begin < outer.begin || inner.end > outer.end)) {
      failure = std::string("range outside its parent: ") + what;
      return;
    }
    for (uint32_t i = inner.begin; i < inner.end; ++i) {
      const Token& t = ts.tokens[i];
      // A group is whole when the partner of each of its delimiters is in the range as well. For
      // `( u8 )` at tokens 0 to 2, the range from 0 up to 2 fails, since the opening token's
      // partner is 2 and the range stops before it.
      if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) &&
          (t.partner < inner.begin || t.partner >= inner.end)) {
        failure = std::string("range cuts a group: ") + what;
        return;
      }
    }
  }
  // Walks a type downwards, passing each node's range on as the limit for its children, so a child
  // that leaves any ancestor is reported at the first level it breaks.
  void type(TokRange outer, const Type& t) {
    within(outer, t.range, "type");
    // A type has at least one token, and `within` lets empty ranges through, so this case needs a
    // test of its own.
    if (t.range.empty()) failure = "empty type";
    for (const Type& q : t.qself) type(t.range, q);
    within(t.range, t.path.range, "path");
    for (const PathSegment& seg : t.path.segments) {
      within(t.range, seg.args, "arguments");
      for (const GenericArg& a : seg.angle) {
        within(seg.args, a.range, "argument");
        for (const Type& at : a.type) type(a.range, at);
      }
      for (const Type& in : seg.inputs) type(seg.args, in);
      // The return type is held against the range of the segment's arguments, so for `Fn(u8) ->
      // bool` that range has to run on past the `)` to the end of `bool`.
      for (const Type& o : seg.output) type(seg.args, o);
    }
    for (const Type& e : t.elems) type(t.range, e);
  }
  // Works for items, fields and variants alike, as each keeps its attributes inside its own range.
  // An attribute without a value passes because its value range is empty.
  void attrs(TokRange outer, const Vec<Attribute>& list) {
    for (const Attribute& a : list) {
      within(outer, a.range, "attribute");
      within(a.range, a.path, "attribute path");
      within(a.range, a.value, "attribute value");
    }
  }
  void fields(TokRange outer, const Fields& f) {
    within(outer, f.range, "fields");
    for (const Field& field : f.fields) {
      within(f.range, field.range, "field");
      attrs(field.range, field.attrs);
      within(field.range, field.vis, "visibility");
      type(field.range, field.ty);
    }
  }
  // The entry point for a whole item: starting from the full stream, it checks the item's range
  // and then everything below it.
  void item(const DeriveInput& d) {
    const TokRange all{0, ts.size()};
    within(all, d.range, "item");
    attrs(d.range, d.attrs);
    within(d.range, d.vis, "visibility");
    within(d.range, d.generics.range, "generics");
    for (const GenericParam& p : d.generics.params) {
      within(d.generics.range, p.range, "param");
      for (TokRange r : {p.attrs, p.name, p.bounds, p.const_type, p.default_value})
        within(p.range, r, "param part");
    }
    const WhereClause& w = d.generics.where_clause;
    // Checked against the item and not against the generics, because in `struct S<T>(T) where T:
    // Copy;` the clause comes after the fields, well outside the angle brackets.
    within(d.range, w.range, "where clause");
    for (const WherePredicate& p : w.predicates) within(w.range, p.range, "predicate");
    // Fields and variants are both walked without asking for the item's kind; an empty list leaves
    // its loop nothing to do.
    fields(d.range, d.fields);
    for (const Variant& v : d.variants) {
      within(d.range, v.range, "variant");
      attrs(v.range, v.attrs);
      fields(v.range, v.fields);
      within(v.range, v.discriminant, "discriminant");
    }
  }
};

// Returns an empty string when all ranges hold, so that callers compare with `""` and a failing
// test prints what went wrong.
std::string check_ranges(const DeriveInput& d) {
  RangeCheck check{*d.tokens, {}};
  check.item(d);
  return check.failure;
}

// ---- Types --------------------------------------------------------------------------------

struct TypeCase {
  const char* src;
  // The expected dump, or, in the tables of failing inputs, the expected position and message.
  const char* dump;
};

// The match is exact and case-sensitive: `self` and `Self` count, `SELF` and `selF` do not. Words
// such as `async` and `union` have to stay out of the set, since the tests below use them as field
// names.
TEST(Keywords, StrictAndReservedWords) {
  // Every strict and reserved word, of each length the lookup keeps apart.
  for (const char* w :
       {"as",     "do",     "fn",      "if",      "in",       "box",      "for",     "let",
        "mod",    "mut",    "pub",     "ref",     "use",      "else",     "enum",    "impl",
        "loop",   "move",   "priv",    "self",    "Self",     "true",     "type",    "break",
        "const",  "crate",  "false",   "final",   "macro",    "match",    "super",   "trait",
        "where",  "while",  "yield",   "become",  "extern",   "return",   "static",  "struct",
        "typeof", "unsafe", "unsized", "virtual", "abstract", "continue", "override"})
    EXPECT_TRUE(is_keyword(w)) << w;
  // Names, the words of some editions only, raw identifiers and near misses are not.
  for (const char* w : {"", "a", "_", "r#type", "async", "await", "dyn", "try", "gen", "union",
                        "Selfish", "SELF", "selF", "types", "matches", "abstracts", "Fn", "ax"})
    EXPECT_FALSE(is_keyword(w)) << w;
}

// Four things are asked of each source: it is used up, it has the expected shape, its range covers
// all of it, and its inner ranges nest. The dump alone would miss lost tokens, since it leaves out
// bounds, array lengths and function signatures.
TEST(ParseType, Forms) {
  const TypeCase cases[] = {
      {"u8", "u8"},
      {"::std::vec::Vec<u8>", "::std::vec::Vec<u8>"},
      {"crate::a::B", "crate::a::B"},
      {"self::A", "self::A"},
      {"super::super::A", "super::super::A"},
      {"Self::Item", "Self::Item"},
      {"Self", "Self"},
      {"r#type::r#match", "r#type::r#match"},
      {"Vec::<u8>", "Vec<u8>"},
      {"HashMap<K, Vec<Option<Box<u8>>>>", "HashMap<K, Vec<Option<Box<u8>>>>"},
      {"Cow<'a, 'static, str>", "Cow<'a, 'static, str>"},
      {"A<3, -1, { N + 1 }, true, 'x', \"s\", N>",
       "A<const 3, const -1, const {N+1}, const true, const 'x', const \"s\", N>"},
      {"Iterator<Item = &'a u8>", "Iterator<Item=ref('a u8)>"},
      {"Lend<Item<'a> = u8>", "Lend<Item=u8>"},
      {"Foo<N = 3>", "Foo<const N=3>"},
      {"Foo<Item: Clone + 'a>", "Foo<constraint Item:Clone+'a>"},
      {"Fn(u8, &str) -> bool", "Fn(u8, ref(str)) -> bool"},
      {"FnMut()", "FnMut()"},
      {"Fn(u8,)", "Fn(u8)"},
      {"<T as Iterator>::Item", "<T as Iterator>::Item"},
      {"<T>::Assoc", "<T>::Assoc"},
      {"<Vec<T> as a::IntoIterator<u8>>::IntoIter::Item",
       "<Vec<T> as a::IntoIterator<u8>>::IntoIter::Item"},
      {"<<A as B>::C as D>::E", "<<A as B>::C as D>::E"},
      {"<T as ::core::ops::Add>::Output", "<T as ::core::ops::Add>::Output"},
      {"&T", "ref(T)"},
      {"&'a mut T", "ref('a mut T)"},
      {"&&T", "ref(ref(T))"},
      {"&'_ str", "ref('_ str)"},
      {"&mut dyn Error", "ref(mut object)"},
      {"*const u8", "ptr(const u8)"},
      {"*mut *const T", "ptr(mut ptr(const T))"},
      {"[u8]", "slice(u8)"},
      {"[u8; 4]", "array(u8)"},
      {"[[u8; N * 2]; { M }]", "array(array(u8))"},
      {"()", "tuple()"},
      {"(u8,)", "tuple(u8)"},
      {"(u8)", "paren(u8)"},
      {"(A, B, C)", "tuple(A, B, C)"},
      {"(A, B,)", "tuple(A, B)"},
      {"!", "never"},
      {"_", "infer"},
      {"impl Iterator<Item = u8> + Send + 'a", "impl"},
      {"impl use<'a, T> + Sized", "impl"},
      {"dyn Error + Send + Sync + 'static", "object"},
      {"dyn for<'a> Fn(&'a u8)", "object"},
      {"dyn 'a + Send", "object"},
      {"dyn ?Sized", "object"},
      {"Box<Trait + Send>", "Box<object>"},
      {"Box<'a + Trait>", "Box<object>"},
      {"for<'a> Tr<'a> + Send", "object"},
      {"(Tr) + Send", "object"},
      {"dyn", "dyn"},
      {"dyn::Module", "dyn::Module"},
      {"fn()", "fn"},
      {"unsafe extern \"C\" fn(x: u8, ...) -> i32", "fn"},
      {"for<'a> fn(&'a u8) -> &'a u8", "fn"},
      {"extern fn(_: u8, #[attr] y: u16)", "fn"},
      {"m!(a b c)", "macro(m)"},
      {"a::b![x]", "macro(a::b)"},
      {"m!{}", "macro(m)"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Result<Type> ty = parse_type(cur, TypeMode::Full, 0);
    // The streamed text is built only when the assertion fails, so the error is not touched on a
    // successful result. The other tests rely on the same thing.
    ASSERT_TRUE(ty) << ty.error().messages[0].text;
    EXPECT_TRUE(cur.eof()) << "left: " << canonical(l.tokens, {cur.pos(), l.tokens.size()});
    EXPECT_EQ(c.dump, dump_type(l.tokens, ty.value()));
    // Comparing the whole stream with the node's range catches a range that starts late, for
    // example after the `for<'a>` of a trait object, or ends before a closing bracket.
    EXPECT_EQ(canonical(l.tokens), canonical(l.tokens, ty.value().range));
    RangeCheck check{l.tokens, {}};
    check.type({0, l.tokens.size()}, ty.value());
    EXPECT_EQ("", check.failure);
  }
}

// Each level of a nested reference has its own lifetime and mutability. `mut` belongs to the outer
// one alone here, and the inner range starts at its own `&`.
TEST(ParseType, References) {
  Lexed l = lex_ok("&'a mut &'static [u8]");
  Cursor cur(l.tokens);
  Result<Type> ty = parse_type(cur, TypeMode::Full, 0);
  ASSERT_TRUE(ty);
  const Type& outer = ty.value();
  EXPECT_EQ("a", l.tokens.spelling(outer.lifetime));
  EXPECT_TRUE(outer.mut_);
  ASSERT_EQ(1u, outer.elems.size());
  const Type& inner = outer.elems[0];
  EXPECT_EQ("static", l.tokens.spelling(inner.lifetime));
  EXPECT_FALSE(inner.mut_);
  EXPECT_EQ("& 'static [ u8 ]", canonical(l.tokens, inner.range));
}

// Where a type stops: before a `+` it may not take, or at the first token not its own.
TEST(ParseType, Extent) {
  struct Case {
    const char* src;
    TypeMode mode;
    // The source text of the type alone; what follows it in `src` has to be left to the caller.
    const char* taken;
  };
  // The mode decides about a top-level `+`: `A + B` is taken whole in `Full` and cut to `A` in
  // `NoPlus`. Behind `&`, `*const` or a function's `->` a `+` is refused even in `Full`, while one
  // inside angle brackets is accepted even in `NoPlus`. Closing brackets are counted singly, so
  // `Vec<u8>>= 1` gives up one `>` and leaves `>=`.
  const Case cases[] = {
      {"dyn A + B", TypeMode::NoPlus, "dyn A"},
      {"impl A + B", TypeMode::NoPlus, "impl A"},
      {"A + B", TypeMode::NoPlus, "A"},
      {"A + B", TypeMode::Full, "A + B"},
      {"(A) + B", TypeMode::NoPlus, "(A)"},
      {"for<'a> Tr<'a> + Send", TypeMode::NoPlus, "for<'a> Tr<'a>"},
      {"&dyn A + B", TypeMode::Full, "&dyn A"},
      {"*const dyn A + B", TypeMode::Full, "*const dyn A"},
      {"fn() -> dyn A + B", TypeMode::Full, "fn() -> dyn A"},
      {"Box<dyn Fn() -> u8 + Send> + X", TypeMode::NoPlus, "Box<dyn Fn() -> u8 + Send>"},
      {"<T as Tr>::X + Send", TypeMode::Full, "<T as Tr>::X"},
      {"[u8; 4] + 1", TypeMode::Full, "[u8; 4]"},
      {"u8 as i32", TypeMode::Full, "u8"},
      {"x::y<T>, z", TypeMode::Full, "x::y<T>"},
      {"Vec<u8>>= 1", TypeMode::Full, "Vec<u8>"},
      {"Option<Vec<u8>>>> 2", TypeMode::Full, "Option<Vec<u8>>"},
      {"T: Clone", TypeMode::Full, "T"},
      {"T::Assoc: Clone", TypeMode::Full, "T::Assoc"},
      {"m! + 1", TypeMode::Full, "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Result<Type> ty = parse_type(cur, c.mode, 0);
    ASSERT_TRUE(ty) << ty.error().messages[0].text;
    EXPECT_EQ(canonical(lex_ok(c.taken).tokens), canonical(l.tokens, ty.value().range));
    // The cursor stops right where the range ends, so a token that was looked at and turned down,
    // like the `!` of `m! + 1`, has not been consumed.
    EXPECT_EQ(ty.value().range.end, cur.pos());
  }
}

TEST(ParseType, Errors) {
  // The position depends on where the input ran out. At the end of the stream no token is left and
  // the error sits at the call site, as for `Vec<u8`. At the end of a group it points to the
  // closing delimiter: `[u8; ]` reports column 6, the `]`.
  const TypeCase cases[] = {
      {"", "call-site: unexpected end of input, expected type"},
      {"struct", "1:1: expected type, found keyword `struct`"},
      {"Vec<u8", "call-site: unexpected end of input, expected `,` or `>`"},
      {"Vec<u8 u16>", "1:8: expected `,` or `>`"},
      {"*u8", "1:2: expected `mut` or `const`"},
      {"&'a", "call-site: unexpected end of input, expected type"},
      {"[u8 4]", "1:5: expected `;`"},
      {"[u8; ]", "1:6: unexpected end of input, expected array length"},
      {"<T as Trait>", "call-site: unexpected end of input, expected `::`"},
      {"<T Trait>::X", "1:4: expected `as` or `>`"},
      {"<T as Trait::X", "call-site: unexpected end of input, expected `>`"},
      {"impl", "call-site: unexpected end of input, expected trait bound"},
      {"for<'a>", "call-site: unexpected end of input, expected trait bound"},
      {"for<T> fn()", "1:5: expected lifetime"},
      {"fn(u8 u8)", "1:7: expected `,`"},
      {"fn(..., u8)", "1:9: `...` must be the last parameter"},
      {"extern \"C\"", "call-site: unexpected end of input, expected `fn`"},
      {"extern 1 fn()", "1:8: expected `fn`"},
      {"unsafe fn", "call-site: unexpected end of input, expected `(`"},
      {"(u8 u16)", "1:5: expected `,`"},
      {"a::", "call-site: unexpected end of input, expected identifier"},
      {"a::fn", "1:4: expected identifier, found keyword `fn`"},
      {"Fn(u8) ->", "call-site: unexpected end of input, expected type"},
      {"T<Item: ?>", "1:10: expected trait bound"},
      {"impl use<1>", "1:10: expected lifetime or identifier"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Result<Type> ty = parse_type(cur, TypeMode::Full, 0);
    ASSERT_FALSE(ty);
    EXPECT_EQ(c.dump, error_text(l, c.src, ty.error()));
  }
}

// ---- Paths in expression form -------------------------------------------------------------

TEST(ParseExprPath, TakesPathAndStops) {
  struct Case {
    const char* src;
    const char* rest;
  };
  // In expression form generic arguments need the `::` before them, because a plain `<` is a
  // comparison: `a < b` stops after `a`, while `a::<T>>= c` takes the arguments and leaves `>= c`.
  // Calls, field accesses and braces are left for the caller.
  const Case cases[] = {
      {"a", ""},
      {"a::b::<T>::c rest", "rest"},
      {"<T as Trait>::f()", "()"},
      {"<T>::f", ""},
      {"<Vec<u8> as IntoIterator>::into_iter(v)", "(v)"},
      {"::a::b", ""},
      {"Vec::<u8>::new()", "()"},
      {"iter.collect::<Vec<_>>()", ".collect::<Vec<_>>()"},
      {"a < b", "< b"},
      {"a::<T>>= c", ">= c"},
      {"self::x.y", ".y"},
      {"Self::X { a }", "{ a }"},
      {"f::<{ N + 1 }, 3, -1>(x)", "(x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Result<Path> path = parse_expr_path(cur, 0);
    ASSERT_TRUE(path) << path.error().messages[0].text;
    EXPECT_EQ(canonical(lex_ok(c.rest).tokens), canonical(l.tokens, {cur.pos(), l.tokens.size()}));
  }

  // The table shows where the parser stops; this shows that it also keeps the arguments it passed
  // over, those on a middle segment included.
  Lexed l = lex_ok("a::b::<T, 'x>::c");
  Cursor cur(l.tokens);
  Result<Path> path = parse_expr_path(cur, 0);
  ASSERT_TRUE(path);
  // Wrapping the path in a type lets `dump_type` print it. The path is moved out of the result, so
  // it is read from `as_type` from here on.
  Type as_type;
  as_type.kind = TypeKind::Path;
  as_type.path = std::move(path.value());
  EXPECT_EQ("a::b<T, 'x>::c", dump_type(l.tokens, as_type));
}

TEST(ParseExprPath, Errors) {
  const TypeCase cases[] = {
      {"", "call-site: unexpected end of input, expected identifier"},
      {"1", "1:1: expected identifier"},
      {"if x", "1:1: expected identifier, found keyword `if`"},
      {"<T>", "call-site: unexpected end of input, expected `::`"},
      {"a::", "call-site: unexpected end of input, expected identifier"},
      {"a::<u8", "call-site: unexpected end of input, expected `,` or `>`"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Result<Path> path = parse_expr_path(cur, 0);
    ASSERT_FALSE(path);
    EXPECT_EQ(c.dump, error_text(l, c.src, path.error()));
  }
}

TEST(ParseOptionalTurbofish, TakesArgumentsWhenPresent) {
  struct Case {
    const char* src;
    bool ok;
    const char* rest;
  };
  // No turbofish is a success that consumes nothing, and an empty one is accepted. Once `::` is
  // there, though, `<` has to follow, so `::x` is an error and not an absent turbofish.
  const Case cases[] = {
      {"::<u8, Vec<T>> x", true, "x"},
      {"::<> x", true, "x"},
      {"x", true, "x"},
      {"", true, ""},
      {"::x", false, ""},
      {"::<u8", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Cursor cur(l.tokens);
    Status s = parse_optional_turbofish(cur, 0);
    EXPECT_EQ(c.ok, static_cast<bool>(s));
    // Where the cursor stands after a failure is not checked, and the rest given in those rows is
    // not looked at.
    if (c.ok) {
      EXPECT_EQ(canonical(lex_ok(c.rest).tokens),
                canonical(l.tokens, {cur.pos(), l.tokens.size()}));
    }
  }
  Lexed l = lex_ok("::x");
  Cursor cur(l.tokens);
  Status s = parse_optional_turbofish(cur, 0);
  ASSERT_FALSE(s);
  EXPECT_EQ("1:3: expected `<`", error_text(l, "::x", s.error()));
}

// ---- Derive inputs ------------------------------------------------------------------------

struct ItemCase {
  const char* src;
  // What is expected depends on the test: the dump of the item, of its parameters or of its where
  // clause, or else the error.
  const char* dump;
};

TEST(ParseDeriveInput, Bodies) {
  // Several rows sit on a boundary. `pub (u8, u16)` is a public field of tuple type, and so is
  // `pub (crate::A)` with its parentheses, while `pub(crate)` is a restriction. `union` is a kind
  // or a name depending on its place. The comma inside `f(a, b)` does not end the discriminant.
  const ItemCase cases[] = {
      {"struct S;", "struct S"},
      {"struct S {}", "struct S {}"},
      {"struct S();", "struct S()"},
      {"pub(crate) struct S { pub a: u8, b: Vec<T>, }",
       "pub(crate) struct S {pub a: u8, b: Vec<T>}"},
      {"pub struct P(pub u8, pub(super) u16, pub(in crate::a) u32);",
       "pub struct P(pub u8, pub(super) u16, pub(in crate::a) u32)"},
      {"struct T(pub (u8, u16), pub (crate::A), pub(crate) (u8,));",
       "struct T(pub tuple(u8, u16), pub paren(crate::A), pub(crate) tuple(u8))"},
      {"pub(self) struct S(pub [u8; 4]);", "pub(self) struct S(pub array(u8))"},
      {"struct S { #[a] #[b] x: u8, /// doc\n y: u8 }", "struct S {#2 x: u8, #1 y: u8}"},
      {"struct S { r#type: u8, async: u8, union: u8 }",
       "struct S {r#type: u8, async: u8, union: u8}"},
      {"struct union;", "struct union"},
      {"union union { union: u8 }", "union union {union: u8}"},
      {"union U { a: u32, b: f32 }", "union U {a: u32, b: f32}"},
      {"enum E {}", "enum E {}"},
      {"enum E { A, B(u8), C { x: u8 }, }", "enum E {A, B(u8), C{x: u8}}"},
      {"enum E { A = 1, B = 1 << 4, C = { 2 }, D = f(a, b), E = -1 }",
       "enum E {A = 1, B = 1<<4, C = {2}, D = f(a, b), E = -1}"},
      {"enum E { A(u8) = 1, B { x: u8 } = 2 }", "enum E {A(u8) = 1, B{x: u8} = 2}"},
      {"enum E { #[error(\"a\")] A, pub B, pub(crate) C(u8) }", "enum E {#1 A, B, C(u8)}"},
      {"enum E { A(), B {} }", "enum E {A(), B{}}"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_TRUE(d) << error_text(l, c.src, d.error());
    EXPECT_EQ(c.dump, dump_item(d.value()));
    // The item's range has to take in everything, from leading visibility to the final `;`, none
    // of which the dump would miss if it were left out of the range.
    EXPECT_EQ(canonical(l.tokens), canonical(l.tokens, d.value().range));
    EXPECT_EQ("", check_ranges(d.value()));
  }
}

TEST(ParseDeriveInput, FieldAndVariantRanges) {
  const char* src = "enum E { #[a] V { #[b] pub x: Vec<u8>, y: u8 } = 7, W(u8) }";
  Lexed l = lex_ok(src);
  Result<DeriveInput> d = parse_derive_input(l.tokens);
  ASSERT_TRUE(d);
  const TokenStream& ts = l.tokens;
  ASSERT_EQ(2u, d.value().variants.size());
  const Variant& v = d.value().variants[0];
  // Pins what each range includes: a variant runs from its attributes through its discriminant,
  // without the comma after it.
  EXPECT_EQ("#[a]V{#[b]pub x:Vec<u8>, y:u8}=7", tight(ts, v.range));
  // The range of the fields includes their braces, while a single field's range below stops before
  // its separating comma.
  EXPECT_EQ("{#[b]pub x:Vec<u8>, y:u8}", tight(ts, v.fields.range));
  ASSERT_EQ(2u, v.fields.fields.size());
  EXPECT_EQ("#[b]pub x:Vec<u8>", tight(ts, v.fields.fields[0].range));
  // The value alone; the `=` belongs to the variant's range only.
  EXPECT_EQ("7", tight(ts, v.discriminant));
  const Variant& w = d.value().variants[1];
  EXPECT_EQ("W(u8)", tight(ts, w.range));
  EXPECT_EQ(FieldsKind::Unnamed, w.fields.kind);
}

TEST(ParseDeriveInput, Attributes) {
  const char* src =
      "/// Doc.\n#[error(\"x\", a)] #[a::b] #[::c] #[d = 1 + 2] #[e[x]] #[f{y}] "
      "#[unsafe(no_mangle)]"
      " struct S;";
  Lexed l = lex_ok(src);
  Result<DeriveInput> d = parse_derive_input(l.tokens);
  ASSERT_TRUE(d) << error_text(l, src, d.error());
  const TokenStream& ts = l.tokens;
  std::vector<std::string> got;
  for (const Attribute& a : d.value().attrs) {
    // An `@` marks a path that is one plain identifier, the case where `ident` is set. `a::b` and
    // `::c` have more to them and leave it at `NONE`.
    std::string s = a.ident == NONE ? "" : "@";
    s += tight(ts, a.path);
    switch (a.args) {
      case AttrArgs::None: break;
      case AttrArgs::List:
        // `list_open` is the index of the opening delimiter and its partner that of the closing
        // one; adding 1 makes the half-open range include both.
        s += " list " + tight(ts, {a.list_open, ts.tokens[a.list_open].partner + 1});
        break;
      case AttrArgs::NameValue:
        EXPECT_EQ("=", ts.spelling(a.eq));
        s += " = " + tight(ts, a.value);
        break;
    }
    // Holds for the doc comment as well: it reaches the parser as `#[doc = " Doc."]`, with the
    // space after the slashes kept in the value.
    EXPECT_EQ('#', ts.spelling(a.range.begin)[0]);
    got.push_back(s);
  }
  const std::vector<std::string> want = {
      "@doc = \" Doc.\"", "@error list (\"x\", a)",  "a::b", "::c", "@d = 1+2", "@e list [x]",
      "@f list {y}",      "@unsafe list (no_mangle)"};
  EXPECT_EQ(want, got);
}

TEST(ParseDeriveInput, GenericParams) {
  // Commas inside a default or bound must not split the list, and a trailing `+` is kept as part
  // of the bounds. Both `S` and `S<>` dump as nothing, since the dump lists parameters and not
  // brackets.
  const ItemCase cases[] = {
      {"struct S;", ""},
      {"struct S<>;", ""},
      {"struct S<'a: 'b + 'c, 'b, T: Clone + ?Sized = Vec<u8>, const N: usize = 3,>;",
       "life('a:'b+'c), life('b), type(T:Clone+?Sized=Vec<u8>), const(const N:usize=3),"},
      {"struct S<T:, 'a:>;", "type(T:), life('a:)"},
      {"struct S<#[cfg(x)] T, #[a] #[b] 'a, #[c] const N: u8>;",
       "type(#[cfg(x)] T), life(#[a]#[b] 'a), const(#[c] const N:u8)"},
      {"struct S<const N: usize = { N + 1 }, const M: i32 = -1, const K: usize = crate::SIZE>;",
       "const(const N:usize={N+1}), const(const M:i32=-1), const(const K:usize=crate::SIZE)"},
      {"struct S<F: for<'a> Fn(&'a u8) -> bool + Send>;", "type(F:for<'a>Fn(&'a u8)->bool+Send)"},
      {"struct S<T: ~const Drop + (Clone) + 'static +>;", "type(T:~const Drop+(Clone)+'static+)"},
      {"struct S<T = <u8 as Tr>::X, U = dyn A + B>;", "type(T=<u8 as Tr>::X), type(U=dyn A+B)"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_TRUE(d) << error_text(l, c.src, d.error());
    EXPECT_EQ(c.dump, dump_params(l.tokens, d.value().generics));
    EXPECT_EQ("", check_ranges(d.value()));
  }
  // The dump does not show the brackets, so the generics' range is checked separately: it includes
  // both `<` and `>`.
  Lexed l = lex_ok("struct S<T>;");
  Result<DeriveInput> d = parse_derive_input(l.tokens);
  ASSERT_TRUE(d);
  EXPECT_EQ("< T >", canonical(l.tokens, d.value().generics.range));
}

// The where clause stands in a different place for each body.
TEST(ParseDeriveInput, WhereClauses) {
  // A predicate includes its `for<...>` binder and may have no bounds after the colon, as in
  // `Vec<I>:`. The comma within `F: Fn(&'x u8) -> u8, F: ...` separates two predicates, and a last
  // one with nothing after it is recorded as trailing.
  const ItemCase cases[] = {
      {"struct S<T> { t: T }", "none"},
      {"struct S<T> where T: Copy { t: T }", "where [T:Copy]"},
      {"struct S<T> where T: Copy, { t: T }", "where [T:Copy] ,"},
      {"struct S<T> where { t: T }", "where"},
      {"struct S<T>(T) where T: Copy;", "where [T:Copy]"},
      {"struct S<T>(T) where T: Copy, U: Clone,;", "where [T:Copy] [U:Clone] ,"},
      {"struct S<T> where T: Copy;", "where [T:Copy]"},
      {"enum E<T> where T: Copy { A(T) }", "where [T:Copy]"},
      {"union U<T> where T: Copy { a: T }", "where [T:Copy]"},
      {"struct S<'a, 'b, T> where 'a: 'b + 'static, T: 'a + Clone {}",
       "where ['a:'b+'static] [T:'a+Clone]"},
      {"struct S<F> where for<'x> F: Fn(&'x u8) -> u8, F: for<'y> Tr<'y> {}",
       "where [for<'x>F:Fn(&'x u8)->u8] [F:for<'y>Tr<'y>]"},
      {"struct S<I> where I::Item: Debug, <I as X>::Y: Z, Vec<I>:, [I; 2]: Copy {}",
       "where [I::Item:Debug] [<I as X>::Y:Z] [Vec<I>:] [[I;2]:Copy]"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_TRUE(d) << error_text(l, c.src, d.error());
    const WhereClause& w = d.value().generics.where_clause;
    EXPECT_EQ(c.dump, dump_where(l.tokens, w));
    // With no clause there is no first token to look at, hence the guard. Otherwise the range
    // begins at the keyword itself, not at the first predicate.
    if (w.where_token != NONE) {
      EXPECT_EQ("where", l.tokens.spelling(w.range.begin));
    }
    EXPECT_EQ("", check_ranges(d.value()));
  }
}

TEST(ParseDeriveInput, Errors) {
  // The list of expected tokens depends on what has been read so far: after `struct S` a `(` is
  // still possible, after `struct S(u8)` just `where` or `;`. A lone `union;` is refused at column
  // 1, as the word does not count as a kind without a name behind it.
  const ItemCase cases[] = {
      {"", "call-site: unexpected end of input, expected one of: `struct`, `enum`, `union`"},
      {"fn f() {}", "1:1: expected one of: `struct`, `enum`, `union`"},
      {"union;", "1:1: expected one of: `struct`, `enum`, `union`"},
      {"struct", "call-site: unexpected end of input, expected identifier"},
      {"struct fn {}", "1:8: expected identifier, found keyword `fn`"},
      {"struct _;", "1:8: expected identifier, found `_`"},
      {"struct S", "call-site: unexpected end of input, expected one of: `where`, `(`, `{`, `;`"},
      {"struct S {} x", "1:13: unexpected token"},
      {"struct S(u8)", "call-site: unexpected end of input, expected `where` or `;`"},
      {"struct S(u8) where T: Copy", "call-site: unexpected end of input, expected `,` or `;`"},
      {"struct S<T> where T: Copy Clone {}", "1:27: expected one of: `,`, `{`, `;`"},
      {"struct S<T> where T {}", "1:21: expected `:`"},
      {"struct S<T> where 'a {}", "1:22: expected `:`"},
      {"struct S<T U> {}", "1:12: expected `,` or `>`"},
      {"struct S<5> {}", "1:10: expected one of: lifetime, `const`, identifier"},
      {"struct S<const N> {}", "1:17: expected `:`"},
      {"struct S<const N: usize = > {}", "1:27: expected const expression"},
      {"struct S<'a: T> {}", "1:14: expected `,` or `>`"},
      {"struct S { a: u8 b: u8 }", "1:18: expected `,`"},
      {"struct S { a u8 }", "1:14: expected `:`"},
      {"struct S { a: }", "1:15: unexpected end of input, expected type"},
      {"struct S { pub(in) a: u8 }", "1:18: unexpected end of input, expected identifier"},
      {"struct S { pub(in a b) a: u8 }", "1:21: unexpected token"},
      {"#![doc = \"x\"] struct S;", "1:1: an inner attribute is not permitted in this context"},
      {"# struct S;", "1:3: expected `[`"},
      {"#[] struct S;", "1:3: unexpected end of input, expected identifier"},
      {"#[a b] struct S;", "1:5: expected one of: `(`, `[`, `{`, `=`"},
      {"#[a(b) c] struct S;", "1:8: unexpected token"},
      {"#[a =] struct S;", "1:6: unexpected end of input, expected expression"},
      {"enum E;", "1:7: expected `where` or `{`"},
      {"enum E<T> where T: X;", "1:21: expected `,` or `{`"},
      {"enum E { A B }", "1:12: expected `,` or `=`"},
      {"enum E { A = }", "1:14: unexpected end of input, expected expression"},
      {"enum E { A(u8 u8) }", "1:15: expected `,`"},
      {"union U(u8);", "1:8: expected `where` or `{`"},
      {"union U;", "1:8: expected `where` or `{`"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_FALSE(d);
    EXPECT_EQ(c.dump, error_text(l, c.src, d.error()));
  }
}

// ---- Invisible groups ---------------------------------------------------------------------

TEST(ParseDeriveInput, InvisibleGroups) {
  // A group around a type stays visible as a `group(...)` node. Elsewhere the parser looks through
  // it, so a visibility, a constant argument, a discriminant or the whole item reads as if written
  // out, and an empty group in front of a field counts as no visibility.
  const ItemCase cases[] = {
      {"struct S { a: __in Vec<u8> __out }", "struct S {a: group(Vec<u8>)}"},
      {"struct S { a: Vec<__in u8 __out>, b: &__in str __out }",
       "struct S {a: Vec<group(u8)>, b: ref(group(str))}"},
      {"struct S(__in u8 __out, __in (A, B) __out);", "struct S(group(u8), group(tuple(A, B)))"},
      {"struct S { a: Box<__in Error __out + Send>, b: __in dyn A __out }",
       "struct S {a: Box<object>, b: group(object)}"},
      {"struct S { a: A<__in N + 1 __out, __in 3 __out> }", "struct S {a: A<const N+1, const 3>}"},
      {"__in pub(crate) __out struct S { __in pub __out a: u8, __in __out b: u8 }",
       "pub(crate) struct S {pub a: u8, b: u8}"},
      {"enum E { A = __in 1 + 2 __out, B }", "enum E {A = 1+2, B}"},
      {"__in struct S; __out", "struct S"},
      {"#[__in error(\"x\") __out] #[__in doc = \"d\" __out] struct S;", "struct S"},
      {"struct S<T: __in Clone __out + __in a::Send __out> where __in T __out: Copy {}",
       "struct S {}"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    TokenStream ts = with_invisible_groups(l.tokens);
    // Checks the helper's own work first, so that a wrongly paired marker is not mistaken for a
    // parser failure.
    ASSERT_TRUE(well_formed(ts));
    Result<DeriveInput> d = parse_derive_input(ts);
    // The regrouped tokens keep the spans of `l`, so positions can be looked up in the original
    // lexing.
    ASSERT_TRUE(d) << error_text(l, c.src, d.error());
    EXPECT_EQ(c.dump, dump_item(d.value()));
    EXPECT_EQ(canonical(ts), canonical(ts, d.value().range));
    // Needed most for the last row, whose generics and where clause do not show in the item dump;
    // there this check and the range comparison carry the test.
    EXPECT_EQ("", check_ranges(d.value()));
  }

  // A substituted attribute reads as if written out, its path inside the group.
  const char* src = "#[__in error(\"x\") __out] #[__in doc = \"d\" __out] struct S;";
  Lexed l = lex_ok(src);
  TokenStream ts = with_invisible_groups(l.tokens);
  Result<DeriveInput> d = parse_derive_input(ts);
  ASSERT_TRUE(d);
  ASSERT_EQ(2u, d.value().attrs.size());
  const Attribute& error = d.value().attrs[0];
  EXPECT_EQ("error", ts.spelling(error.ident));
  EXPECT_EQ(AttrArgs::List, error.args);
  EXPECT_EQ("error", canonical(ts, error.path));
  const Attribute& doc = d.value().attrs[1];
  EXPECT_EQ(AttrArgs::NameValue, doc.args);
  EXPECT_EQ("\"d\"", canonical(ts, doc.value));
}

TEST(ParseDeriveInput, InvisibleGroupsThatDoNotFit) {
  // A group in the place of a type has to hold one type and no more, so in the first row the comma
  // inside it is the error, at column 22. In the second the group starts at a field's name and
  // swallows the next one, and the error points to the opening marker at column 12.
  const ItemCase cases[] = {
      {"struct S { a: __in u8, b __out : u16 }", "1:22: unexpected token"},
      {"struct S { __in a: u8, b __out : u16 }",
       "1:12: macro fragment does not fit the item's syntax here"},
      {"struct S { a: __in __out }", "1:20: unexpected end of input, expected type"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    TokenStream ts = with_invisible_groups(l.tokens);
    Result<DeriveInput> d = parse_derive_input(ts);
    ASSERT_FALSE(d);
    EXPECT_EQ(c.dump, error_text(l, c.src, d.error()));
  }
}

// ---- Nesting and robustness ---------------------------------------------------------------

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  // Reserving the final size first means the text is not moved again and again while it grows; the
  // deep inputs below append 100000 pieces.
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParseDeriveInput, NestingIsBounded) {
  struct Shape {
    const char* open;
    // Empty for forms that open with a prefix and have nothing to close, such as `&`.
    const char* close;
  };
  // Each row recurses by another route through the type parser, and some by two at once: 20 rounds
  // of `Box<dyn Tr<` already open 40 angle brackets. The limit has to be met on all of them, since
  // a route that did not count its depth would run out of stack instead of returning an error.
  const Shape shapes[] = {
      {"Vec<", ">"},         {"(", ")"},        {"&", ""},          {"[", "]"},
      {"*const ", ""},       {"fn() -> ", ""},  {"<", " as T>::X"}, {"dyn Fn(", ")"},
      {"Box<dyn Tr<", ">>"}, {"impl Tr<", ">"}, {"Fn() -> ", ""},   {"X<Item: Tr<", ">>"},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.open);
    const std::string shallow =
        "struct S { f: " + repeat(s.open, 20) + "u8" + repeat(s.close, 20) + " }";
    Lexed l = lex_ok(shallow);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    EXPECT_TRUE(d) << error_text(l, shallow, d.error());
    // Far past the limit, so the test does not depend on its exact value: 20 rounds must pass and
    // 100000 must give the error.
    const std::string deep =
        "struct S { f: " + repeat(s.open, 100000) + "u8" + repeat(s.close, 100000) + " }";
    Lexed ld = lex_ok(deep);
    Result<DeriveInput> dd = parse_derive_input(ld.tokens);
    ASSERT_FALSE(dd);
    EXPECT_EQ("type is nested too deeply", dd.error().messages[0].text);
  }

  // Groups that are skipped as token runs nest freely.
  const std::string runs = "#[a" + repeat("(", 100000) + repeat(")", 100000) +
                           "] enum E { A = " + repeat("[", 100000) + repeat("]", 100000) + " }";
  // The parser steps over these groups by their partner indices or as runs of tokens, so their
  // depth is not held against the limit on types.
  Lexed l = lex_ok(runs);
  EXPECT_TRUE(parse_derive_input(l.tokens));
}

std::string read_corpus() {
  // The path is relative, so the test has to run in the directory that holds `corpus`. Binary mode
  // hands the bytes to the lexer unchanged.
  std::FILE* f = std::fopen("corpus/items.rs", "rb");
  // A missing file gives an empty text and thus no items; the round-trip test turns that into a
  // clear failure by asking for a minimum number.
  if (!f) return {};
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Items are separated by blank lines; a chunk without tokens is a comment.
std::vector<std::string> corpus_items() {
  std::vector<std::string> items;
  const std::string text = read_corpus();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string chunk = text.substr(start, end - start);
    if (!lex_ok(chunk).tokens.empty()) items.push_back(chunk);
    // Steps over both newlines. For the last chunk this may go beyond the end of the text, which
    // ends the loop: with `A`, two newlines and `B` the text is 4 long, and `start` runs 0, 3, 6.
    start = end + 2;
  }
  return items;
}

TEST(ParseDeriveInput, CorpusRoundTrip) {
  const std::vector<std::string> items = corpus_items();
  // Without this the loop would pass on an empty list, having parsed nothing.
  ASSERT_GE(items.size(), 200u) << "corpus/items.rs not found or too small";
  for (const std::string& src : items) {
    SCOPED_TRACE(src);
    Lexed l = lex_ok(src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_TRUE(d) << error_text(l, src, d.error());
    EXPECT_EQ(canonical(l.tokens), canonical(l.tokens, d.value().range));
    EXPECT_EQ("", check_ranges(d.value()));
  }
}

// Copies the stream without token `gone`, which must not be a delimiter, because its partner would
// be left pointing at some other token. The text is shared and not cut, so the offsets of the
// remaining tokens still hold.
TokenStream without(const TokenStream& ts, uint32_t gone) {
  TokenStream out(ts.mem());
  out.text = ts.text.share();
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (i == gone) continue;
    Token t = ts.tokens[i];
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      // Tokens after the gap move down by one, so partner indices beyond it have to follow. Taking
      // `S` from `S ( u8 ) ;` turns the pair 1 and 3 into 0 and 2; a partner before the gap stays
      // as it is.
      if (t.partner > gone) --t.partner;
    }
    out.tokens.push_back(out.mem(), t);
  }
  return out;
}

// Puts another token at `at`, leaving the number of tokens and thus all partner indices unchanged.
// That holds as long as neither the old token nor the new one is a delimiter.
TokenStream replaced(const TokenStream& ts, uint32_t at, const Token& with, std::string_view text) {
  // A full copy rather than shared text, since the new spelling is appended to it below.
  TokenStream out = ts.clone();
  Token t = with;
  // The offset is the text's size before appending, so the order matters: with 10 bytes of text,
  // `fn` gets offset 10 and length 2. Reading the size after the append would point past the new
  // spelling.
  t.text = static_cast<uint32_t>(out.text.size());
  t.len = static_cast<uint32_t>(text.size());
  // The span of the replaced token is kept, so an error about the newcomer points to the place in
  // the item where it was put.
  t.span = ts.tokens[at].span;
  out.text.append(out.mem(), text);
  out.tokens[at] = t;
  return out;
}

// Every item with one token removed, or replaced by one that often misleads a parser: the
// parse may fail but must not crash, and what it accepts keeps whole, nested ranges.
TEST(ParseDeriveInput, DamagedCorpusNeverCrashes) {
  // The lexer makes two tokens of `'a`, so the quote and the name are also tried apart, which
  // gives the parser lifetimes without a name.
  Lexed words = lex_ok("< > , : # + = ! - where for dyn _ 1 \"s\" fn 'a");
  const std::vector<std::string> items = corpus_items();
  size_t accepted = 0, parsed = 0;
  for (const std::string& src : items) {
    Lexed l = lex_ok(src);
    const TokenStream& ts = l.tokens;
    // An `ASSERT` returns from the function it is in, here the lambda, so one bad case is reported
    // and the loops carry on with the next.
    auto parse = [&](const TokenStream& d) {
      ASSERT_TRUE(well_formed(d));
      Result<DeriveInput> r = parse_derive_input(d);
      ++parsed;
      if (!r) {
        // A refusal has to come with a message, since there would be nothing to show for the
        // failed item otherwise.
        EXPECT_FALSE(r.error().messages.empty());
        return;
      }
      ++accepted;
      ASSERT_EQ("", check_ranges(r.value())) << canonical(d);
    };
    for (uint32_t i = 0; i < ts.size(); ++i) {
      // Taking out or replacing one delimiter would unbalance the stream, which neither helper can
      // repair and the lexer would not have let through.
      if (ts.tokens[i].kind == TokenKind::Open || ts.tokens[i].kind == TokenKind::Close) continue;
      // Each remaining token leads to one parse without it and one for each replacement word.
      parse(without(ts, i));
      for (const Token& w : words.tokens.tokens)
        parse(replaced(ts, i, w, words.tokens.spelling(w)));
    }
  }
  // Shows that the damage did something: some inputs were refused and, below, some accepted, so
  // both branches of `parse` have been exercised.
  EXPECT_GT(parsed, accepted);
  EXPECT_GT(accepted, 0u);
}

// ---- Printing generics --------------------------------------------------------------------

struct PrintCase {
  const char* src;
  const char* impl_generics;
  const char* type_generics;
  const char* where_clause;
};

TEST(PrintGenerics, ImplTypeAndWhere) {
  // The first list keeps bounds and drops defaults and attributes; the second is down to the
  // names, without even `const`. A colon with no bounds after it disappears, a trailing comma
  // stays, and a `where` without predicates prints nothing at all.
  const PrintCase cases[] = {
      {"struct S;", "", "", ""},
      {"struct S<> {}", "", "", ""},
      {"struct S<T> where {}", "<T>", "<T>", ""},
      {"struct S<'a, T: Clone + 'a = u8, const N: usize = 3> where T: Copy {}",
       "<'a, T: Clone + 'a, const N: usize>", "<'a, T, N>", "where T: Copy"},
      {"struct S<'a: 'b + 'c, 'b, 'c,>(&'a u8);", "<'a: 'b + 'c, 'b, 'c,>", "<'a, 'b, 'c,>", ""},
      {"struct S<T:, U: ?Sized> {}", "<T, U: ?Sized>", "<T, U>", ""},
      {"struct S<#[cfg(x)] T: Send, #[a] 'a> {}", "<T: Send, 'a>", "<T, 'a>", ""},
      {"struct S<#[a] 'a, T> {}", "<'a, T>", "<'a, T>", ""},
      {"struct S<T: Iterator<Item = u8>> where T::Item: Debug, {}", "<T: Iterator<Item = u8>>",
       "<T>", "where T::Item: Debug,"},
      {"struct S<T = u8>(T) where T: Copy;", "<T>", "<T>", "where T: Copy"},
      {"enum E<'a, T: 'a> where T: 'a + ?Sized, for<'x> &'x T: Tr { A(&'a T) }", "<'a, T: 'a>",
       "<'a, T>", "where T: 'a + ?Sized, for<'x> &'x T: Tr"},
      {"struct S<const N: usize = { 4 }, F: Fn(u8) -> u8 = fn(u8) -> u8> {}",
       "<const N: usize, F: Fn(u8) -> u8>", "<N, F>", ""},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.src);
    Lexed l = lex_ok(c.src);
    Result<DeriveInput> d = parse_derive_input(l.tokens);
    ASSERT_TRUE(d) << error_text(l, c.src, d.error());
    const Generics& g = d.value().generics;
    // One builder for each of the three outputs, all using the memory of the input's tokens.
    TokenBuilder impl_out(l.tokens.mem()), type_out(l.tokens.mem()), where_out(l.tokens.mem());
    print_impl_generics(l.tokens, g, impl_out);
    print_type_generics(l.tokens, g, type_out);
    print_where_clause(l.tokens, g.where_clause, where_out);
    // The expected text is lexed as well, so the comparison is between token sequences and the
    // spacing used in the table does not matter.
    EXPECT_EQ(canonical(lex_ok(c.impl_generics).tokens), canonical(impl_out.finish()));
    EXPECT_EQ(canonical(lex_ok(c.type_generics).tokens), canonical(type_out.finish()));
    EXPECT_EQ(canonical(lex_ok(c.where_clause).tokens), canonical(where_out.finish()));
  }
}

// Printed generics carry the spans of the input, and the closing `>` is not joined to what
// the caller writes after it.
TEST(PrintGenerics, KeepsSpans) {
  const char* src = "struct S<'a, T: Into<u8>>;";
  Lexed l = lex_ok(src);
  Result<DeriveInput> d = parse_derive_input(l.tokens);
  ASSERT_TRUE(d);
  TokenBuilder out(l.tokens.mem());
  print_impl_generics(l.tokens, d.value().generics, out);
  out.source("::X");
  TokenStream ts = out.finish();
  ASSERT_GE(ts.size(), 3u);
  EXPECT_EQ("1:9", where(l, src, ts.tokens[0].span));   // `<`
  EXPECT_EQ("1:10", where(l, src, ts.tokens[1].span));  // `'`
  // `::X` adds three tokens, two colons and a name, so the fourth from the end is the `>` that
  // closes the list.
  const Token& gt = ts.tokens[ts.size() - 4];
  EXPECT_EQ(">", ts.spelling(gt));
  EXPECT_EQ("1:25", where(l, src, gt.span));
  // In the source a `;` follows this `>` directly. Copied with that spacing it could be read
  // together with the first `:` written after it, so it has to come out as standing alone.
  EXPECT_EQ(Spacing::Alone, gt.spacing);
  EXPECT_EQ(canonical(lex_ok("<'a, T: Into<u8>> ::X").tokens), canonical(ts));
}

// ---- Literals -----------------------------------------------------------------------------

TEST(StringLiteral, Values) {
  struct Case {
    const char* src;
    // A `std::string` because some values contain a NUL byte, where a C string would end early;
    // the `s` suffix on those literals keeps the bytes after it.
    std::string value;
  };
  const Case cases[] = {
      {R"("abc")", "abc"},
      {R"("")", ""},
      {R"("a\nb\tc\r\\\0\'\"")", "a\nb\tc\r\\\0'\""s},
      {R"("\x7f\x41\x00")",
       "\x7f"
       "A\0"s},
      {R"("\u{1F600}\u{e9}\u{1_0}\u{0}")", "\xF0\x9F\x98\x80\xC3\xA9\x10\0"s},
      {"\"one \\\n    two\"", "one two"},
      {"\"a\\\n\n  \t\\\r\n b\"", "ab"},
      {"\"crlf\r\nline\"", "crlf\nline"},
      {"\"multi\nline\"", "multi\nline"},
      {R"(r"raw \n")", "raw \\n"},
      {R"(r"")", ""},
      {R"(r#"say "hi""#)", "say \"hi\""},
      {R"(r##"a"#b"##)", "a\"#b"},
      {R"("x"suffix)", "x"},
      {R"(r#"x"#_s)", "x"},
      {"\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    // Starting from other text shows that the value replaces what was there, which matters most
    // for the empty literals.
    std::string value = "junk";
    EXPECT_TRUE(string_literal_value(c.src, value));
    EXPECT_EQ(c.value, value);
  }
}

TEST(StringLiteral, Rejected) {
  const char* const cases[] = {
      "b\"x\"",
      "br\"x\"",
      "c\"x\"",
      "'c'",
      "1",
      "x",
      "",
      "\"",
      R"("\x80")",
      R"("\x8")",
      R"("\q")",
      R"("\u{}")",
      R"("\u{_1}")",
      R"("\u{110000}")",
      R"("\u{d800}")",
      R"("\u{1234567}")",
      R"("\u1234")",
      R"("\u{12")",
      "\"unterminated",
      R"(r#"x")",
      R"(r"x"#)",
      "r#x",
      R"("a"1)",
      R"("a"")",
      "\"bare\rcr\"",
      "r\"bare\rcr\"",
      "\"ends with \\\"",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::string value;
    EXPECT_FALSE(string_literal_value(c, value));
  }
}

TEST(StringLiteral, QuoteString) {
  struct Case {
    std::string value;
    const char* literal;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\n\r\t\0\x01\x1b\x7f"s, R"("\n\r\t\0\x01\x1b\x7f")"},
      {"{} and '", R"("{} and '")"},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\xff a \xC3", R"("\u{fffd} a \u{fffd}")"},
      {"\xED\xA0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    // Copied out of the arena into a string that the lexer and the reader below both use.
    const std::string lit(quote_string(test_arena(), c.value));
    EXPECT_EQ(c.literal, lit);
    // The literal is one token to the lexer and reads back as the value, where it can.
    Lexed l = lex_ok(lit);
    ASSERT_EQ(1u, l.tokens.size());
    EXPECT_EQ(TokenKind::Literal, l.tokens.tokens[0].kind);
    std::string back;
    EXPECT_TRUE(string_literal_value(lit, back));
    // A replaced byte cannot be read back as itself, so rows with invalid UTF-8 are left out.
    // Testing for these two bytes suffices, as each invalid row has one of them and no valid row
    // does.
    if (c.value.find('\xff') == std::string::npos && c.value.find('\xED') == std::string::npos) {
      EXPECT_EQ(c.value, back);
    }
  }
}

TEST(IntegerLiteral, Values) {
  struct Case {
    const char* src;
    bool ok;
    uint64_t value;
    const char* suffix;
  };
  // The base decides where digits end. In `0x1f32` the `f` is a hexadecimal digit, so there is no
  // suffix, while in `0xFF_u8` the `u` is not one and begins it; a decimal `1f32` is a float and
  // refused. The largest 64-bit value is accepted, and one more is refused instead of wrapping to
  // 0.
  const Case cases[] = {
      {"0", true, 0, ""},
      {"1_000u32", true, 1000, "u32"},
      {"0xFF_u8", true, 255, "u8"},
      {"0x1f32", true, 0x1f32, ""},
      {"0o17", true, 15, ""},
      {"0b1010_1010", true, 170, ""},
      {"7usize", true, 7, "usize"},
      {"18446744073709551615", true, UINT64_MAX, ""},
      {"18446744073709551616", false, 0, ""},
      {"1.5", false, 0, ""},
      {"1e3", false, 0, ""},
      {"1f32", false, 0, ""},
      {"0x", false, 0, ""},
      {"0b2", false, 0, ""},
      {"x", false, 0, ""},
      {"\"1\"", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    // A start value that no row expects, so a call that reports success without storing a number
    // is noticed.
    uint64_t value = 99;
    Str suffix;
    EXPECT_EQ(c.ok, integer_literal_value(c.src, value, suffix));
    // After a refusal the two outputs are not looked at, so their contents then are not promised
    // by this test.
    if (c.ok) {
      EXPECT_EQ(c.value, value);
      EXPECT_EQ(c.suffix, suffix);
    }
  }
}

TEST(MemberNumber, ValuesAndErrors) {
  struct Case {
    const char* src;
    uint32_t value;
    const char* error;
  };
  // The value has to fit 32 bits: 4294967295 passes and the next number is too large. Underscores
  // and leading zeros are fine, but a suffix or another base is refused. Text that is no number
  // gets a different message from a number of the wrong form.
  const Case cases[] = {
      {"0", 0, ""},
      {"7", 7, ""},
      {"1_0", 10, ""},
      {"007", 7, ""},
      {"4294967295", 4294967295u, ""},
      {"4294967296", 0, "number too large to fit in target type"},
      {"99999999999999999999999999", 0, "number too large to fit in target type"},
      {"1u32", 0, "expected unsuffixed integer"},
      {"0x1", 0, "expected unsuffixed integer"},
      {"1.0", 0, "expected unsuffixed integer"},
      {"\"1\"", 0, "expected integer literal"},
      {"x", 0, "expected integer literal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    // Two leading blanks put the literal at column 3, so an error at `1:3` shows that its own span
    // is used and not the start of the source.
    const std::string src = std::string("  ") + c.src;
    Lexed l = lex_ok(src);
    ASSERT_EQ(1u, l.tokens.size());
    Result<uint32_t> n = parse_member_number(l.tokens, 0);
    // An empty string in the table means that the number is accepted.
    if (*c.error == 0) {
      ASSERT_TRUE(n) << n.error().messages[0].text;
      EXPECT_EQ(c.value, n.value());
    } else {
      ASSERT_FALSE(n);
      EXPECT_EQ(std::string("1:3: ") + c.error, error_text(l, src, n.error()));
    }
  }
  Lexed l = lex_ok("1");
  // An index beyond the end, here 5 with one token in the stream, has to come back as an error and
  // not as a read outside the token array.
  EXPECT_FALSE(parse_member_number(l.tokens, 5));
}

}  // namespace
}  // namespace zorvel
