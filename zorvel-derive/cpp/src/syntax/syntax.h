// The syntax tree of a derive input, named as the Rust Reference's grammar names it.
//
// Nodes keep token ranges into the input stream, not copies: printing a node copies its
// range, spans and all. Only what analysis inspects is structured.
#ifndef ZORVEL_SYNTAX_H
#define ZORVEL_SYNTAX_H

#include <cstdint>

#include "tokens/cursor.h"
#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {
namespace syntax {

/// Real code never nests this deep; the parsers stop here, well before the stack would.
constexpr uint32_t MAX_NESTING = 64;

// ---- Attributes ----------------------------------------------------------------------------

enum class AttrArgs : uint8_t { None, List, NameValue };

/// `#[path]`, `#[path(..)]` / `#[path[..]]` / `#[path{..}]`, `#[path = expr]`.
struct Attribute {
  TokRange range;         // from `#` to the closing `]`
  TokRange path;          // the path inside the brackets
  uint32_t ident = NONE;  // the path's token when it is one plain identifier, else NONE
  AttrArgs args = AttrArgs::None;
  uint32_t list_open = NONE;  // List: the Open token of the argument group
  uint32_t eq = NONE;         // NameValue: the `=` token
  TokRange value;             // NameValue: the expression's tokens
};

// ---- Types and paths -----------------------------------------------------------------------

struct Type;

enum class GenericArgKind : uint8_t { Lifetime, Type, Const, AssocType, AssocConst, Constraint };

/// One argument inside `<...>`.
struct GenericArg {
  GenericArgKind kind = GenericArgKind::Type;
  TokRange range;
  uint32_t ident = NONE;  // Lifetime: the identifier after `'`; Assoc*/Constraint: the name
  Vec<Type> type;         // Type: the type; AssocType: the bound type (one element)

  ZV_INLINE GenericArg() = default;
};

enum class PathArgsKind : uint8_t { None, Angle, Paren };

struct PathSegment {
  uint32_t ident = NONE;  // identifier, `self`, `super`, `crate`, `Self`
  PathArgsKind args_kind = PathArgsKind::None;
  TokRange args;          // `<...>` (with `::<` when written so) or `(...) -> R`
  Vec<GenericArg> angle;  // Angle: the arguments in order
  Vec<Type> inputs;       // Paren: parameter types; `output` the return type
  Vec<Type> output;

  ZV_INLINE PathSegment() = default;
};

struct Path {
  TokRange range;
  bool leading_colon = false;
  Vec<PathSegment> segments;
};

enum class TypeKind : uint8_t {
  Path,         // `a::B<C>`, `<T as Trait>::Assoc`
  Reference,    // `&'a mut T`
  Ptr,          // `*const T`
  Slice,        // `[T]`
  Array,        // `[T; N]`
  Tuple,        // `(A, B)`, `()`
  Paren,        // `(T)`
  Group,        // a type inside an invisible group
  Never,        // `!`
  Infer,        // `_`
  ImplTrait,    // `impl A + B`
  TraitObject,  // `dyn A + 'a`, or a bare trait object
  BareFn,       // `for<'a> unsafe extern "C" fn(A) -> B`
  Macro,        // `m!(...)`
};

// The members are ordered by size, so that the many types of an item take no padding.
struct Type {
  Vec<Type> qself;  // Path: the `X` of the qualified-self prefix
  Vec<Type> elems;  // Reference/Ptr/Slice/Array/Paren/Group: one; Tuple: each
  Path path;        // Path; Macro: the macro's path
  TokRange range;
  uint32_t qself_position = 0;  // Path: how many leading segments name the `Trait`
  uint32_t lifetime = NONE;     // Reference: the identifier token after `'`, when written
  TypeKind kind = TypeKind::Infer;
  bool has_qself = false;  // Path: `<X as Trait>::` or `<X>::` in front
  bool mut_ = false;       // Reference, Ptr

  ZV_INLINE Type() = default;
};

// ---- Generics ------------------------------------------------------------------------------

enum class GenericParamKind : uint8_t { Lifetime, Type, Const };

struct GenericParam {
  GenericParamKind kind = GenericParamKind::Type;
  TokRange range;          // attributes through the default
  TokRange attrs;          // the outer attributes
  uint32_t ident = NONE;   // the name (for a lifetime: the identifier after `'`)
  TokRange name;           // `T`, `'a`, or `const N`
  TokRange bounds;         // after `:` (Lifetime, Type); empty when none
  uint32_t colon = NONE;   // the `:` token, when written
  TokRange const_type;     // Const: the type after `:`
  TokRange default_value;  // after `=`; empty when none
  uint32_t comma = NONE;   // the `,` written after it, when there is one
};

struct WherePredicate {
  TokRange range;  // one predicate, without its separating comma
};

struct WhereClause {
  uint32_t where_token = NONE;  // NONE: no where clause
  TokRange range;               // `where` through the last predicate and trailing comma
  Vec<WherePredicate> predicates;
  bool trailing_comma = false;
};

struct Generics {
  TokRange range;                             // `<...>`; empty when the item has none
  uint32_t lt_token = NONE, gt_token = NONE;  // the `<` and `>`, when written
  Vec<GenericParam> params;
  WhereClause where_clause;
};

// ---- The derive input ----------------------------------------------------------------------

enum class FieldsKind : uint8_t { Named, Unnamed, Unit };

struct Field {
  TokRange range;  // attributes, visibility, name and type
  Vec<Attribute> attrs;
  TokRange vis;
  uint32_t ident = NONE;  // NONE for a tuple field
  Type ty;
};

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  TokRange range;  // the brace or parenthesis group; empty for unit
  Vec<Field> fields;
};

struct Variant {
  TokRange range;  // attributes, name, fields and discriminant
  Vec<Attribute> attrs;
  uint32_t ident = NONE;
  Fields fields;
  TokRange discriminant;  // the expression after `=`; empty when none
};

enum class DataKind : uint8_t { Struct, Enum, Union };

struct DeriveInput {
  const TokenStream* tokens = nullptr;
  TokRange range;  // the whole item
  Vec<Attribute> attrs;
  TokRange vis;
  uint32_t ident = NONE;
  Generics generics;
  DataKind kind = DataKind::Struct;
  Fields fields;          // Struct, Union
  Vec<Variant> variants;  // Enum
};

enum class TypeMode : uint8_t { Full, NoPlus };

/// The span of a node: its first token and its last token tree.
ZV_INLINE Span node_span(const TokenStream& ts, TokRange r) { return range_span(ts, r); }

}  // namespace syntax
}  // namespace zorvel

// The parsers of the nodes above.
#include "syntax/lit.h"
#include "syntax/parse_attr.h"
#include "syntax/parse_item.h"
#include "syntax/parse_path.h"
#include "syntax/parse_type.h"

#endif
