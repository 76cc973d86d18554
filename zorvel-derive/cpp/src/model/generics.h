// The item's type parameters, and the where-clause bounds the implementations infer.
#ifndef ZORVEL_GENERICS_H
#define ZORVEL_GENERICS_H

#include <cstdint>

#include "syntax/syntax.h"
#include "tokens/quote.h"
#include "tokens/token.h"

namespace zorvel {

/// The names of the item's type parameters (lifetimes and consts are not in it).
class ParamsInScope {
 public:
  ParamsInScope(const TokenStream& ts, const syntax::Generics& generics);
  /// True when `ty` mentions a type parameter: `T`, `Vec<T>`, `Box<Option<T>>`, but not
  /// `&T`, `(T, u8)`, `T::Assoc` or `Box<dyn Trait<T>>`.
  bool intersects(const syntax::Type& ty) const;

 private:
  void crawl(const syntax::Type& ty, bool& found) const;
  bool contains(Str name) const;

  const TokenStream* ts_;
  Vec<Str> type_param_names_;  // sorted
};

/// Where-clause predicates collected while an implementation is written: one predicate per
/// distinct type (in first-insertion order), its bounds joined by `+`.
class InferredBounds {
 public:
  ZV_INLINE explicit InferredBounds(Arena& arena) : arena_(&arena), by_key_(arena) {}
  void insert(TokenStream ty, TokenStream bound);
  ZV_INLINE bool empty() const { return entries_.empty(); }
  ZV_INLINE Arena& arena() const { return *arena_; }

  /// Writes the item's where clause followed by the inferred predicates; nothing when there
  /// is no predicate at all.
  void augment_where_clause(const TokenStream& ts, const syntax::Generics& generics,
                            TokenBuilder& out) const;

 private:
  struct Entry {
    Str key;
    TokenStream ty;
    Vec<Str> seen_bounds;  // sorted
    Vec<TokenStream> bound_list;
  };
  Arena* arena_;
  Vec<Entry> entries_;  // in first-insertion order
  StrIndex by_key_;     // entry index by key
};

/// The tokens of a node of the input.
TokenStream tokens_of(const TokenStream& ts, TokRange r);

}  // namespace zorvel

#endif
