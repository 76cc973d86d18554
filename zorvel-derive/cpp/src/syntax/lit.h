// Literal values: strings with their escapes, integers, member numbers; writing strings.
#ifndef ZORVEL_LIT_H
#define ZORVEL_LIT_H

#include <cstdint>

#include "syntax/syntax.h"
#include "tokens/diag.h"
#include "tokens/token.h"

namespace zorvel {
namespace syntax {

/// A string literal's value, escapes resolved; false when the text is no string literal
/// (byte and C strings included) or is malformed. The value is text in the arena.
bool string_literal_value(Arena& arena, Str text, Str& value);
/// An integer literal's value (`0x`, `0o`, `0b` or decimal, `_` separators dropped) and its
/// suffix (`u8`, or empty); false for anything else, floats included, or above 64 bits.
bool integer_literal_value(Str text, uint64_t& value, Str& suffix);
/// An unsuffixed integer literal's value if it fits 32 bits. Messages as the parser words
/// them: "expected unsuffixed integer", "number too large to fit in target type".
Result<uint32_t> parse_member_number(const TokenStream& ts, uint32_t index);

/// Writes a string literal for `value`, escaped as needed, in the arena.
Str quote_string(Arena& arena, Str value);
/// The same, appended to `text`.
void append_quoted(Arena& arena, Text& text, Str value);

}  // namespace syntax
}  // namespace zorvel

#endif
