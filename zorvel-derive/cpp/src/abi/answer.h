// The engine's answer in the form the macro crate turns into compiler tokens fastest.
#ifndef ZORVEL_ANSWER_H
#define ZORVEL_ANSWER_H

#include <cstdint>

#include "tokens/token.h"

namespace zorvel {

/// Record kinds of a plan besides the five token kinds (the values of `ZORVEL_TEXT` and
/// `ZORVEL_TREE`): a run of whole call-site token trees written as source text, and a token
/// tree of the input named by its span, to be cloned.
constexpr TokenKind TEXT_RUN = static_cast<TokenKind>(5);
constexpr TokenKind INPUT_TREE = static_cast<TokenKind>(6);

/// Rewrites the well-formed answer `out` to `item` as a plan for the macro crate:
///  - a token tree copied unchanged from the input, whose span no other tree of the input
///    carries, becomes one INPUT_TREE record with that span (a leaf keeps its flags: a
///    LOCATED copy is cloned and then located);
///  - a maximal run of whole token trees at the call site, without flags or invisible
///    groups, whose spellings the compiler's tokenizer reads back as the same tokens with the
///    same spacing, becomes one TEXT_RUN record (a short run stays records);
///  - everything else stays a token record, a group's Open and Close naming each other.
/// The first record is a TEXT_RUN holding the text of every run, each in parentheses, so
/// that the compiler parses them all at once. The plan lives in the arena of `out`. False
/// when a token kept as a record cannot be a compiler token (an identifier, a punctuation
/// character or a flag that none can be); `plan` is then unspecified.
bool plan_answer(const TokenStream& item, const TokenStream& out, TokenStream& plan);

}  // namespace zorvel

#endif
