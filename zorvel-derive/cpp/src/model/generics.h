// The item's type parameters, and the where-clause bounds the implementations infer.
#ifndef ZORVEL_GENERICS_H
#define ZORVEL_GENERICS_H

#include <cstdint>

#include "model/attr.h"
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

/// Where-clause predicates collected before an implementation is written: one predicate per
/// distinct type (in first-insertion order), its bounds joined by `+`. A type is kept as the
/// range of the input's tokens it spans and a bound as what it names, so that nothing is
/// built until the predicates are written.
class InferredBounds {
 public:
  ZV_INLINE explicit InferredBounds(Arena& arena) : arena_(&arena), by_key_(arena) {}
  /// `⟨ty⟩: ::core::fmt::⟨t⟩`, `ty` a range of the tokens of `ts`.
  void insert(const TokenStream& ts, TokRange ty, Trait t);
  /// `⟨ty⟩: ::core::error::Error`, and `+ 'static` when `with_static`.
  void insert_error(const TokenStream& ts, TokRange ty, bool with_static);
  /// `Self: ::core::fmt::Debug + ::core::fmt::Display`.
  void insert_self();
  ZV_INLINE bool empty() const { return entries_.empty(); }

  /// Writes the item's where clause followed by the inferred predicates; nothing when there
  /// is no predicate at all. `ts` is the input the types were inserted from.
  void augment_where_clause(const TokenStream& ts, const syntax::Generics& generics,
                            TokenBuilder& out) const;

 private:
  // A bound: a formatting trait by its value, or one of these.
  static constexpr uint8_t ANY_ERROR = 16, STATIC_ERROR = 17;
  static constexpr uint32_t MAX_BOUNDS = 11;  // the nine traits and the two above
  void insert(Str key, TokRange ty, uint8_t bound);

  struct Entry {
    Str key;      // the canonical form of the type
    TokRange ty;  // its tokens in the input; empty for `Self`
    uint8_t count;
    uint8_t bounds[MAX_BOUNDS];  // in first-insertion order
  };
  Arena* arena_;
  Vec<Entry> entries_;  // in first-insertion order
  StrIndex by_key_;     // entry index by key
};

}  // namespace zorvel

#endif
