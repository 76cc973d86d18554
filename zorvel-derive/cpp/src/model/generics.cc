// Type-parameter scope and inferred where-clause bounds.
#include "model/generics.h"

namespace zorvel {

// Keeps a pointer to `ts`, so the stream must outlive this object. Lifetimes, consts and
// parameters without a name token are skipped.
ParamsInScope::ParamsInScope(const TokenStream& ts, const syntax::Generics& generics) : ts_(&ts) {
  for (const syntax::GenericParam& p : generics.params) {
    if (p.kind == syntax::GenericParamKind::Type && p.ident != NONE)
      type_param_names_.push_back(ts.mem(), ts.spelling(p.ident));
  }
  // `contains` does a binary search, which would miss names if the list were left in source order.
  sort(type_param_names_);
}

bool ParamsInScope::contains(Str name) const {
  const uint32_t at = lower_bound(type_param_names_, name);
  return at != type_param_names_.size() && type_param_names_[at] == name;
}

// With no type parameters nothing can match, so the tree is not walked at all.
bool ParamsInScope::intersects(const syntax::Type& ty) const {
  bool found = false;
  if (!type_param_names_.empty()) crawl(ty, found);
  return found;
}

// The syntax tree is bounded in depth by the parser, so this recursion is too.
void ParamsInScope::crawl(const syntax::Type& ty, bool& found) const {
  if (ty.kind != syntax::TypeKind::Path) return;
  const syntax::Path& path = ty.path;
  // Only a bare one-segment path can be a parameter: `::T` and `T::Assoc` fail here, though their
  // generic arguments are still searched below.
  if (!ty.has_qself && !path.leading_colon && path.segments.size() == 1 &&
      path.segments[0].args_kind == syntax::PathArgsKind::None &&
      contains(ts_->spelling(path.segments[0].ident)))
    found = true;
  for (const syntax::PathSegment& seg : path.segments) {
    if (seg.args_kind != syntax::PathArgsKind::Angle) continue;
    for (const syntax::GenericArg& arg : seg.angle) {
      if (arg.kind == syntax::GenericArgKind::Type && !arg.type.empty()) crawl(arg.type[0], found);
    }
  }
}

// Types are merged by canonical form, but the tokens written later are those of the first
// insertion.
void InferredBounds::insert(const TokenStream& ts, TokRange ty, Trait t) {
  insert(canonical(ts, ty), ty, static_cast<uint8_t>(t));
}

void InferredBounds::insert_error(const TokenStream& ts, TokRange ty, bool with_static) {
  insert(canonical(ts, ty), ty, with_static ? STATIC_ERROR : ANY_ERROR);
}

// The empty range is what makes `augment_where_clause` write `Self` instead of copying tokens.
void InferredBounds::insert_self() {
  insert("Self", TokRange(), static_cast<uint8_t>(Trait::Debug));
  insert("Self", TokRange(), static_cast<uint8_t>(Trait::Display));
}

void InferredBounds::insert(Str key, TokRange ty, uint8_t bound) {
  uint32_t index = by_key_.find(key);
  if (index == StrIndex::NOT_FOUND) {
    index = entries_.size();
    by_key_.insert(key, index);
    Entry e{key, ty, 0, {}};
    entries_.push_back(*arena_, e);
  }
  // Taken only after the `push_back` above, which may move the entries.
  Entry& entry = entries_[index];
  // Repeats return before the assertion, so only distinct bounds count towards `MAX_BOUNDS`.
  for (uint32_t i = 0; i < entry.count; ++i)
    if (entry.bounds[i] == bound) return;
  ZV_ASSERT(entry.count < MAX_BOUNDS);
  entry.bounds[entry.count++] = bound;
}

void InferredBounds::augment_where_clause(const TokenStream& ts, const syntax::Generics& generics,
                                          TokenBuilder& out) const {
  const syntax::WhereClause& w = generics.where_clause;
  // A bare `where` without predicates is not `own`: it is dropped when nothing was inferred,
  // otherwise copied and followed directly by the first inferred predicate.
  const bool own = w.where_token != NONE && !w.predicates.empty();
  if (!own && entries_.empty()) return;
  if (w.where_token != NONE) {
    out.copy(ts, w.range);
  } else {
    out.ident("where", CALL_SITE);
  }
  // `where T: Copy` needs a comma before the first inferred predicate; `where T: Copy,` already
  // has one, and a second would not parse.
  bool need_comma = own && !w.trailing_comma;
  for (const Entry& e : entries_) {
    if (need_comma) out.punct(',', Spacing::Alone, CALL_SITE);
    if (e.ty.empty()) {
      out.ident("Self", CALL_SITE);
    } else {
      out.copy(ts, e.ty);
    }
    out.punct(':', Spacing::Alone, CALL_SITE);
    for (uint32_t i = 0; i < e.count; ++i) {
      if (i) out.punct('+', Spacing::Alone, CALL_SITE);
      const uint8_t bound = e.bounds[i];
      // These two values are not `Trait` values, so they must be handled before the cast below.
      if (bound == ANY_ERROR || bound == STATIC_ERROR) {
        out.source(bound == ANY_ERROR ? "::core::error::Error" : "::core::error::Error + 'static");
      } else {
        write_tokens(static_cast<Trait>(bound), out, CALL_SITE);
      }
    }
    need_comma = true;
  }
}

}  // namespace zorvel
