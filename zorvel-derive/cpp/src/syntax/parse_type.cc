// Types and bound lists.
//
// `depth` counts nested types: each type inside another (an argument, an element, a
// parameter) is one level deeper, and so is a constraint's bound list, the one cycle that
// does not pass through a type.
//
// The forms are told apart by their first token or two. Where a type is followed by `+`
// (a bare trait object such as `Trait + Send`), `TypeMode::NoPlus` leaves the `+` to the
// caller; the element of a reference or pointer and the return type of a function pointer
// or `Fn(..) -> R` are read so, as Rust reads them.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// ---- Bounds -------------------------------------------------------------------------------

bool at_bound_start(const Cursor& cur) {
  if (cur.at_lifetime() || cur.at_punct('?') || cur.at_punct('~') || cur.at_punct('!') ||
      cur.at_group(Delim::Paren) || at_path_sep(cur))
    return true;
  if (!cur.at_ident()) return false;
  Str w = cur.text();
  return w == "for" || w == "const" || w == "use" || is_path_keyword(w) ||
         (w != "_" && !is_keyword(w));
}

// `use<'a, T>`: the generic parameters an `impl Trait` captures.
static Status parse_precise_capture(Cursor& cur) {
  cur.bump_n(2);  // `use` `<`
  for (;;) {
    if (cur.eat_punct('>')) return ok();
    if (cur.at_lifetime()) {
      cur.bump_n(2);
    } else if (cur.at_ident()) {
      cur.bump();
    } else {
      Lookahead look(cur);
      look.lifetime();
      look.ident();
      return look.error();
    }
    if (cur.eat_punct(',')) continue;
    if (cur.eat_punct('>')) return ok();
    Lookahead look(cur);
    look.punct(',', "`,`");
    look.punct('>', "`>`");
    return look.error();
  }
}

// `for<'a> ?Sized`, `~const Tr`, `async Fn()`: the modifiers, then the trait's path.
static Status parse_trait_bound(Cursor& cur, uint32_t depth) {
  if (cur.at_word("use") && cur.at_punct('<', 1)) return parse_precise_capture(cur);
  bool binder = false;
  if (cur.at_word("for")) {
    Status s = parse_bound_lifetimes(cur);
    if (!s) return s;
    binder = true;
  }
  if (cur.at_punct('~') && cur.at_word("const", 1)) {
    cur.bump_n(2);
  } else {
    cur.eat_word("const");
  }
  cur.eat_word("async");
  if (!cur.eat_punct('?')) cur.eat_punct('!');
  if (!binder && cur.at_word("for")) {
    Status s = parse_bound_lifetimes(cur);
    if (!s) return s;
  }
  if (!cur.at_ident() && !at_path_sep(cur)) return cur.error("expected trait bound");
  Path path;
  return parse_path_into(cur, PathStyle::Type, path, depth);
}

Status parse_bound(Cursor& cur, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  if (cur.at_lifetime()) {
    cur.bump_n(2);
    return ok();
  }
  if (cur.at_group(Delim::Paren)) {
    Cursor inner = cur.group_contents(Delim::Paren);
    Status s = parse_trait_bound(inner, depth);
    if (!s) return s;
    if (!inner.eof()) return inner.error("expected `)`");
    cur.bump();
    return ok();
  }
  return parse_trait_bound(cur, depth);
}

Status parse_bounds(Cursor& cur, uint32_t depth) {
  while (at_bound_start(cur)) {
    Status s = parse_bound(cur, depth);
    if (!s) return s;
    if (!cur.eat_punct('+')) break;
  }
  return ok();
}

// `impl A + B` and `dyn A + B`: at least one bound, and only one without `+`.
static Status parse_bound_list(Cursor& cur, TypeMode mode, uint32_t depth) {
  if (!at_bound_start(cur)) return cur.error("expected trait bound");
  if (mode == TypeMode::NoPlus) return parse_bound(cur, depth);
  return parse_bounds(cur, depth);
}

// ---- Type forms ---------------------------------------------------------------------------

// `dyn` begins a trait object unless it is a 2015 path such as `dyn::Thing` or a type
// named `dyn`.
static bool at_dyn(const Cursor& cur) {
  if (!cur.at_word("dyn") || at_path_sep(cur, 1)) return false;
  Cursor after = cur;
  after.bump();
  return at_bound_start(after);
}

static bool at_bare_fn(const Cursor& cur) {
  return cur.at_word("fn") || cur.at_word("unsafe") || cur.at_word("extern");
}

// `(A, B)`, `()`, `(A,)` or `(A)`.
static Status parse_paren_type(Cursor& cur, Type& ty, uint32_t depth) {
  Cursor inner = cur.group_contents(Delim::Paren);
  ty.kind = TypeKind::Tuple;
  bool comma = false;
  while (!inner.eof()) {
    ty.elems.emplace_back(cur.stream().mem());
    Status elem = parse_type_into(inner, TypeMode::Full, ty.elems.back(), depth + 1);
    if (!elem) return elem;
    if (inner.eof()) break;
    if (!inner.eat_punct(',')) return inner.error("expected `,`");
    comma = true;
  }
  if (ty.elems.size() == 1 && !comma) ty.kind = TypeKind::Paren;
  cur.bump();
  return ok();
}

// `[T]` or `[T; N]`, where the length is any expression, taken as written.
static Status parse_bracket_type(Cursor& cur, Type& ty, uint32_t depth) {
  Cursor inner = cur.group_contents(Delim::Bracket);
  ty.elems.emplace_back(cur.stream().mem());
  Status elem = parse_type_into(inner, TypeMode::Full, ty.elems.back(), depth + 1);
  if (!elem) return elem;
  ty.kind = TypeKind::Slice;
  if (!inner.eof()) {
    if (!inner.eat_punct(';')) return inner.error("expected `;`");
    if (inner.eof()) return inner.error("expected array length");
    inner.skip_rest();
    ty.kind = TypeKind::Array;
  }
  cur.bump();
  return ok();
}

static Status parse_group_type(Cursor& cur, Type& ty, uint32_t depth) {
  Cursor inner = cur.group_contents(Delim::None);
  ty.elems.emplace_back(cur.stream().mem());
  Status elem = parse_type_into(inner, TypeMode::Full, ty.elems.back(), depth + 1);
  if (!elem) return elem;
  if (!inner.eof()) return inner.error("unexpected token");
  ty.kind = TypeKind::Group;
  cur.bump_tree();
  return ok();
}

// `&'a mut T`; `&&T` is two references, since each `&` is a token of its own.
static Status parse_reference(Cursor& cur, Type& ty, uint32_t depth) {
  cur.bump();
  if (cur.at_lifetime()) {
    ty.lifetime = cur.tok_index(1);
    cur.bump_n(2);
  }
  ty.mut_ = cur.eat_word("mut");
  ty.kind = TypeKind::Reference;
  ty.elems.emplace_back(cur.stream().mem());
  return parse_type_into(cur, TypeMode::NoPlus, ty.elems.back(), depth + 1);
}

static Status parse_pointer(Cursor& cur, Type& ty, uint32_t depth) {
  cur.bump();
  Lookahead look(cur);
  if (look.word("mut", "`mut`")) {
    ty.mut_ = true;
  } else if (!look.word("const", "`const`")) {
    return look.error();
  }
  cur.bump();
  ty.kind = TypeKind::Ptr;
  ty.elems.emplace_back(cur.stream().mem());
  return parse_type_into(cur, TypeMode::NoPlus, ty.elems.back(), depth + 1);
}

// `for<'a> unsafe extern "C" fn(x: &'a u8, ...) -> R`.
static Status parse_bare_fn(Cursor& cur, Type& ty, uint32_t depth) {
  if (cur.at_word("for")) {
    Status s = parse_bound_lifetimes(cur);
    if (!s) return s;
  }
  cur.eat_word("unsafe");
  if (cur.eat_word("extern") && cur.at_literal()) {
    // The ABI: `"C"`, or a raw string.
    const char first = cur.text()[0];
    if (first == '"' || first == 'r') cur.bump();
  }
  if (!cur.eat_word("fn")) return cur.error("expected `fn`");
  if (!cur.at_group(Delim::Paren)) return cur.error("expected `(`");
  Cursor inner = cur.group_contents(Delim::Paren);
  bool variadic = false;
  while (!inner.eof()) {
    if (variadic) return inner.error("`...` must be the last parameter");
    Result<TokRange> attrs = parse_attribute_range(inner);
    if (!attrs) return attrs.error();
    if ((at_plain_ident(inner) || inner.at_word("_")) && at_single_colon(inner, 1)) inner.bump_n(2);
    if (inner.at_puncts("...")) {
      inner.bump_n(3);
      variadic = true;
    } else {
      Type param;
      Status s = parse_type_into(inner, TypeMode::Full, param, depth + 1);
      if (!s) return s;
    }
    if (inner.eof()) break;
    if (!inner.eat_punct(',')) return inner.error("expected `,`");
  }
  cur.bump();
  ty.kind = TypeKind::BareFn;
  if (!cur.at_puncts("->")) return ok();
  cur.bump_n(2);
  Type output;
  return parse_type_into(cur, TypeMode::NoPlus, output, depth + 1);
}

// `a::B<C>`, `<T as Trait>::Assoc`, `<T>::Assoc`, or a macro invocation `m!(..)`.
static Status parse_path_type(Cursor& cur, Type& ty, uint32_t depth) {
  const uint32_t begin = cur.pos();
  if (cur.eat_punct('<')) {
    ty.has_qself = true;
    ty.qself.emplace_back(cur.stream().mem());
    Result<uint32_t> rest = parse_qself_rest(cur, ty.qself.back(), ty.path, depth);
    if (!rest) return rest.error();
    ty.qself_position = rest.value();
    Status segments = parse_path_segments(cur, PathStyle::Type, ty.path, depth);
    if (!segments) return segments;
  } else {
    Status path = parse_path_into(cur, PathStyle::Type, ty.path, depth);
    if (!path) return path;
  }
  ty.path.range = range_from(cur, begin);
  ty.kind = TypeKind::Path;
  if (!ty.has_qself && cur.at_punct('!')) {
    Cursor args = cur;
    args.bump();
    if (args.at_group(Delim::Paren) || args.at_group(Delim::Bracket) ||
        args.at_group(Delim::Brace)) {
      args.bump();
      cur = args;
      ty.kind = TypeKind::Macro;
    }
  }
  return ok();
}

// A type that a `+` after it turns into the first bound of a bare trait object.
static bool can_begin_trait_object(const Type& ty) {
  const Type* t = &ty;
  if ((t->kind == TypeKind::Paren || t->kind == TypeKind::Group) && !t->elems.empty())
    t = &t->elems[0];
  return t->kind == TypeKind::Path && !t->has_qself;
}

// At a name that begins a path, as most types do: an identifier outside any invisible group
// that begins no other form (no keyword, `_` nor `dyn`).
static bool at_plain_path(const Cursor& cur) {
  return cur.raw().kind == TokenKind::Ident && at_plain_ident(cur) && !cur.at_word("dyn");
}

static Status parse_type_kind(Cursor& cur, TypeMode mode, Type& ty, uint32_t depth) {
  if (at_plain_path(cur)) return parse_path_type(cur, ty, depth);
  if (cur.at_group(Delim::None)) return parse_group_type(cur, ty, depth);
  if (cur.at_group(Delim::Paren)) return parse_paren_type(cur, ty, depth);
  if (cur.at_group(Delim::Bracket)) return parse_bracket_type(cur, ty, depth);
  if (cur.at_punct('&')) return parse_reference(cur, ty, depth);
  if (cur.at_punct('*')) return parse_pointer(cur, ty, depth);
  if (cur.eat_punct('!')) {
    ty.kind = TypeKind::Never;
    return ok();
  }
  if (cur.eat_word("_")) {
    ty.kind = TypeKind::Infer;
    return ok();
  }
  if (cur.at_word("impl")) {
    cur.bump();
    ty.kind = TypeKind::ImplTrait;
    return parse_bound_list(cur, mode, depth);
  }
  if (at_dyn(cur)) {
    cur.bump();
    ty.kind = TypeKind::TraitObject;
    return parse_bound_list(cur, mode, depth);
  }
  if (at_bare_fn(cur)) return parse_bare_fn(cur, ty, depth);
  if (cur.at_word("for")) {
    Cursor ahead = cur;
    Status binder = parse_bound_lifetimes(ahead);
    if (!binder) return binder;
    if (at_bare_fn(ahead)) return parse_bare_fn(cur, ty, depth);
    ty.kind = TypeKind::TraitObject;
    return parse_bound_list(cur, mode, depth);
  }
  if (cur.at_lifetime() && mode == TypeMode::Full && cur.at_punct('+', 2)) {
    ty.kind = TypeKind::TraitObject;
    return parse_bounds(cur, depth);
  }
  if (cur.at_ident() && is_keyword(cur.text()) && !is_path_keyword(cur.text())) {
    StrBuf m(cur.stream().mem());
    m += "expected type, found keyword `";
    m += cur.text();
    m += '`';
    return cur.error(m);
  }
  if (cur.at_punct('<') || at_path_sep(cur) || cur.at_ident())
    return parse_path_type(cur, ty, depth);
  return cur.error("expected type");
}

Status parse_type_into(Cursor& cur, TypeMode mode, Type& ty, uint32_t depth) {
  if (depth > MAX_NESTING) return cur.error("type is nested too deeply");
  const uint32_t begin = cur.pos();
  Status s = parse_type_kind(cur, mode, ty, depth);
  if (!s) return s;
  if (mode == TypeMode::Full && cur.at_punct('+') && can_begin_trait_object(ty)) {
    cur.bump();
    Status rest = parse_bounds(cur, depth);
    if (!rest) return rest;
    ty = Type();
    ty.kind = TypeKind::TraitObject;
  }
  ty.range = range_from(cur, begin);
  return ok();
}

Result<Type> parse_type(Cursor& cur, TypeMode mode, uint32_t depth) {
  Type ty;
  Status s = parse_type_into(cur, mode, ty, depth);
  if (!s) return s.error();
  return ty;
}

}  // namespace syntax
}  // namespace zorvel
