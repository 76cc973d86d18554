// Helper attributes of one attribute list: `#[error(...)]`, `#[source]`, `#[backtrace]`, `#[from]`.
#ifndef ZORVEL_ATTR_H
#define ZORVEL_ATTR_H

#include <cstdint>

#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/diag.h"
#include "tokens/quote.h"
#include "tokens/token.h"

namespace zorvel {

struct Field;

/// The formatting traits, in this order; written as `::core::fmt::⟨name⟩`.
enum class Trait : uint8_t {
  Debug,
  Display,
  Octal,
  LowerHex,
  UpperHex,
  Pointer,
  Binary,
  LowerExp,
  UpperExp
};
/// `::core::fmt::⟨name⟩`, every token carrying `span`.
void write_tokens(Trait t, TokenBuilder& out, SpanId span);

/// A field position and the trait its type must implement; sets of these are kept sorted
/// by position, then by trait.
struct TraitBound {
  uint32_t field = 0;
  Trait trait = Trait::Display;
  bool operator<(const TraitBound& o) const {
    return field != o.field ? field < o.field : trait < o.trait;
  }
  bool operator==(const TraitBound& o) const { return field == o.field && trait == o.trait; }
};

/// A string literal: its value (escapes resolved) and its span.
struct LitStr {
  Str value;
  SpanId span = CALL_SITE;
};

/// `#[error("format", args...)]`.
struct Display {
  const syntax::Attribute* attribute = nullptr;
  LitStr format;
  /// The tokens after the literal, beginning with their `,` when not empty.
  TokenStream args;
  bool needs_write_macro = false;
  bool has_display_wrapper = false;
  Vec<TraitBound> trait_bounds;

  /// Another handle on the same message, for a variant that takes the enum's.
  Display share() const {
    Display d;
    d.attribute = attribute;
    d.format = format;
    d.args = args.share();
    d.needs_write_macro = needs_write_macro;
    d.has_display_wrapper = has_display_wrapper;
    d.trait_bounds = trait_bounds.share();
    return d;
  }
  /// Rewrites `{name}` and `{0}` shorthands into named arguments against `fields`; the
  /// format, the arguments and the bounds are replaced, never changed in place.
  void expand_shorthand(const Vec<Field>& fields);
  /// `::core::write!(__formatter, ⟨format⟩ ⟨args⟩)` or `__formatter.write_str(⟨format⟩)`.
  void write_tokens(TokenBuilder& out) const;
};

/// `#[error(transparent)]`.
struct Transparent {
  const syntax::Attribute* attribute = nullptr;
  SpanId span = CALL_SITE;  // the `transparent` keyword
};

/// The helper attributes of a node; the two that carry more than their attribute are kept in
/// the arena, so that the many fields without them stay small.
struct Attrs {
  Display* display = nullptr;
  const syntax::Attribute* source = nullptr;
  const syntax::Attribute* backtrace = nullptr;
  const syntax::Attribute* from = nullptr;
  const Transparent* transparent = nullptr;

  /// The format string's span, else the `transparent` keyword's span.
  Opt<SpanId> span() const;
};

/// Reads the helper attributes of one list.
Result<Attrs> get(const TokenStream& ts, const Vec<syntax::Attribute>& list);
Status parse_error_attribute(const TokenStream& ts, Attrs& attrs, const syntax::Attribute& attr);

}  // namespace zorvel

#endif
