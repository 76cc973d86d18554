// The engine's answer in the form the macro crate turns into compiler tokens fastest.
#ifndef ZORVEL_ANSWER_H
#define ZORVEL_ANSWER_H

#include <cstdint>

#include "tokens/token.h"
#include "zorvel_abi.h"

namespace zorvel {

/// Record kinds of a plan besides the five token kinds (the values of `ZORVEL_TEXT` and
/// `ZORVEL_TREE`): a run of whole call-site token trees written as source text, and token
/// trees of the input named by their spans, to be cloned.
constexpr TokenKind TEXT_RUN = static_cast<TokenKind>(5);
constexpr TokenKind INPUT_TREE = static_cast<TokenKind>(6);

/// In the `spacing` of an identifier record: a raw identifier, spelled without its `r#`.
constexpr Spacing RAW_IDENT = Spacing::Joint;
/// In the `delim` of a literal record: the literal is the next tree of the head text.
constexpr Delim HEAD_LITERAL = static_cast<Delim>(1);
/// In the `spacing` of a TEXT_RUN record: its run is kept for later records that repeat it.
constexpr Spacing KEPT_RUN = Spacing::Joint;
/// In the `delim` of a TEXT_RUN record: the run repeats the kept run numbered `partner`.
constexpr Delim REPEATED_RUN = static_cast<Delim>(1);

/// A record of the C ABI as the engine's token (the caller's flags are not read), and a token
/// as a record: the two hold the same members.
ZV_INLINE Token token_of(const ZorvelToken& z) {
  Token t;
  t.kind = static_cast<TokenKind>(z.kind);
  t.delim = static_cast<Delim>(z.delim);
  t.spacing = static_cast<Spacing>(z.spacing);
  t.text = z.text;
  t.len = z.len;
  t.span = z.span;
  t.partner = z.partner;
  return t;
}

ZV_INLINE ZorvelToken record_of(const Token& t) {
  ZorvelToken z{};
  z.kind = static_cast<uint8_t>(t.kind);
  z.delim = static_cast<uint8_t>(t.delim);
  z.spacing = static_cast<uint8_t>(t.spacing);
  z.reserved = t.flags;
  z.text = t.text;
  z.len = t.len;
  z.span = t.span;
  z.partner = t.partner;
  return z;
}

/// Rewrites the answer `out` to `item` as a plan for the macro crate (the records are those
/// of `ZORVEL_OPTION_PLAN` in `zorvel_abi.h`):
///  - token trees copied unchanged from the input, whose spans no other tree of the input
///    carries, become INPUT_TREE records: one for a group, one for a row of leaves whose
///    spans follow each other (a leaf with flags alone, cloned and then located);
///  - a maximal run of whole token trees at the call site, without flags or invisible
///    groups, whose spellings the compiler's tokenizer reads back as the same tokens with the
///    same spacing, becomes one TEXT_RUN record (a short run stays records); a run with the
///    text of an earlier one repeats it (REPEATED_RUN), the earlier being kept (KEPT_RUN);
///  - everything else stays a token record: a punctuation record holds its character in
///    `delim`, a raw identifier is marked RAW_IDENT, a literal the tokenizer reads back as
///    itself comes from the head text (HEAD_LITERAL), and the Close record of a group repeats
///    the delimiter, span and flags of its Open.
/// The first record is a TEXT_RUN holding the head text: the text of every run, each in
/// parentheses, and the head literals, in the order of their records, so that the compiler
/// parses them all at once. The plan lives in the arena of `out`.
///
/// `out` is checked on the way, as nothing after this function checks it: it must be well
/// formed (known kinds, delimiters and spacings, spellings inside its text, balanced groups
/// whose Open and Close name each other), carry spans below `span_count` and no flag but
/// LOCATED, and every token that is not a copy of the input must be one the compiler can
/// make. False when it is not; `plan` is then unspecified.
///
/// `item` is the input as the caller passed it (its records are read as they are, never
/// copied), checked as `zorvel_expand` checks it.
bool plan_answer(const ZorvelTokens& item, const TokenStream& out, uint32_t span_count,
                 TokenStream& plan);

/// The first chunk of an arena for the plan of `out` to an input of `input_tokens` tokens and
/// spans below `span_count`: room for the plan and everything it is built with, when at most
/// five tokens in eight of the answer become records.
size_t plan_chunk_size(const TokenStream& out, uint32_t input_tokens, uint32_t span_count);

}  // namespace zorvel

#endif
