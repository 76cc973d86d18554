// Type-parameter scope and inferred where-clause bounds.
#include "model/generics.h"

namespace zorvel {

ParamsInScope::ParamsInScope(const TokenStream& ts, const syntax::Generics& generics) : ts_(&ts) {
  for (const syntax::GenericParam& p : generics.params) {
    if (p.kind == syntax::GenericParamKind::Type && p.ident != NONE)
      type_param_names_.push_back(ts.mem(), ts.spelling(p.ident));
  }
  sort(type_param_names_);
}

bool ParamsInScope::contains(Str name) const {
  const uint32_t at = lower_bound(type_param_names_, name);
  return at != type_param_names_.size() && type_param_names_[at] == name;
}

bool ParamsInScope::intersects(const syntax::Type& ty) const {
  bool found = false;
  if (!type_param_names_.empty()) crawl(ty, found);
  return found;
}

// The syntax tree is bounded in depth by the parser, so this recursion is too.
void ParamsInScope::crawl(const syntax::Type& ty, bool& found) const {
  if (ty.kind != syntax::TypeKind::Path) return;
  const syntax::Path& path = ty.path;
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

void InferredBounds::insert(TokenStream ty, TokenStream bound) {
  Str key = canonical(ty);
  uint32_t index = by_key_.find(key);
  if (index == StrIndex::NOT_FOUND) {
    index = entries_.size();
    by_key_.insert(key, index);
    entries_.push_back(*arena_, Entry{key, moved(ty), {}, {}});
  }
  Entry* entry = &entries_[index];
  Str bound_key = canonical(bound);
  const uint32_t seen = lower_bound(entry->seen_bounds, bound_key);
  if (seen != entry->seen_bounds.size() && entry->seen_bounds[seen] == bound_key) return;
  entry->seen_bounds.insert(*arena_, seen, bound_key);
  entry->bound_list.push_back(*arena_, bound);
}

void InferredBounds::augment_where_clause(const TokenStream& ts, const syntax::Generics& generics,
                                          TokenBuilder& out) const {
  const syntax::WhereClause& w = generics.where_clause;
  const bool own = w.where_token != NONE && !w.predicates.empty();
  if (!own && entries_.empty()) return;
  if (w.where_token != NONE) {
    out.copy(ts, w.range);
  } else {
    out.ident("where", CALL_SITE);
  }
  bool need_comma = own && !w.trailing_comma;
  for (const Entry& e : entries_) {
    if (need_comma) out.punct(',', Spacing::Alone, CALL_SITE);
    out.copy(e.ty);
    out.punct(':', Spacing::Alone, CALL_SITE);
    for (size_t i = 0; i < e.bound_list.size(); ++i) {
      if (i) out.punct('+', Spacing::Alone, CALL_SITE);
      out.copy(e.bound_list[i]);
    }
    need_comma = true;
  }
}

TokenStream tokens_of(const TokenStream& ts, TokRange r) {
  TokenBuilder b(ts.mem());
  b.copy(ts, r);
  return b.finish();
}

}  // namespace zorvel
