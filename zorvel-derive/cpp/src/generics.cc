// Type-parameter scope and inferred where-clause bounds.
#include "generics.h"

#include <algorithm>

namespace zorvel {

// Tells which field types mention a type parameter, and gathers the extra bounds that generated
// implementations add to their where clause. The constructor collects the names of type
// parameters, leaving out lifetimes and const parameters, and sorts them because `contains`
// searches by bisection. `InferredBounds` collects type and bound pairs through `insert`, merging
// repeats, and `augment_where_clause` then writes them after the predicates the user wrote.
ParamsInScope::ParamsInScope(const TokenStream& ts, const syntax::Generics& generics) : ts_(&ts) {
  for (const syntax::GenericParam& p : generics.params) {
    if (p.kind == syntax::GenericParamKind::Type && p.ident != NONE)
      type_param_names_.emplace_back(ts.spelling(p.ident));
  }
  std::sort(type_param_names_.begin(), type_param_names_.end());
}

bool ParamsInScope::contains(std::string_view name) const {
  return std::binary_search(type_param_names_.begin(), type_param_names_.end(), name,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

bool ParamsInScope::intersects(const syntax::Type& ty) const {
  bool found = false;
  if (!type_param_names_.empty()) crawl(ty, found);
  return found;
}

// The syntax tree is bounded in depth by the parser, so this recursion is too.
void ParamsInScope::crawl(const syntax::Type& ty, bool& found) const {
  // Only path types are searched, so a parameter inside a reference, tuple or slice, such as `&T`,
  // is not reported.
  if (ty.kind != syntax::TypeKind::Path) return;
  const syntax::Path& path = ty.path;
  // A parameter counts only as a bare name: `T` matches, `T::Item` has two segments and does not.
  // For `Vec<Option<T>>` the outer names fail this test and the loop below descends twice to reach
  // `T`.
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
  std::string key = canonical(ty);
  // The index stored is the one the new entry is about to get, so the map and `entries_` have to
  // grow together. If the key exists, `emplace` changes nothing and `pos` leads to the earlier
  // entry.
  auto [pos, added] = by_key_.emplace(key, static_cast<uint32_t>(entries_.size()));
  if (added) entries_.push_back(Entry{std::move(key), std::move(ty), {}, {}});
  Entry* entry = &entries_[pos->second];
  std::string bound_key = canonical(bound);
  // `seen_bounds` is kept sorted for this search, while `bound_list` keeps the order of insertion
  // for output. Inserting `T: Display`, `T: Debug` and `T: Display` again leaves one entry,
  // written `T: Display + Debug`.
  auto seen = std::lower_bound(entry->seen_bounds.begin(), entry->seen_bounds.end(), bound_key);
  if (seen != entry->seen_bounds.end() && *seen == bound_key) return;
  entry->seen_bounds.insert(seen, std::move(bound_key));
  entry->bound_list.push_back(std::move(bound));
}

void InferredBounds::augment_where_clause(const TokenStream& ts, const syntax::Generics& generics,
                                          TokenBuilder& out) const {
  const syntax::WhereClause& w = generics.where_clause;
  const bool own = w.where_token != NONE && !w.predicates.empty();
  // With no predicates on either side nothing is written, not even a bare `where` from the input.
  if (!own && entries_.empty()) return;
  if (w.where_token != NONE) {
    out.copy(ts, w.range);
  } else {
    out.ident("where", CALL_SITE);
  }
  // A comma is due only if the user's last predicate lacks one: `where T: Foo` continues as `, U:
  // Bar`, while `where T: Foo,` continues directly.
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
  TokenBuilder b;
  b.copy(ts, r);
  return b.finish();
}

}  // namespace zorvel
