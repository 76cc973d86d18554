// The C ABI entry points: the engine's only contact with the macro crate, and its only catch.
#include "zorvel_abi.h"

#include <cstddef>

#include "abi/answer.h"
#include "gen/expand.h"
#include "tokens/token.h"

namespace zorvel {

// The answer crosses as the engine's own token array, so the two records must agree.
static_assert(sizeof(Token) == sizeof(ZorvelToken), "Token mirrors ZorvelToken");
static_assert(__is_trivially_copyable(Token), "Token is read as bytes");
static_assert(offsetof(Token, kind) == offsetof(ZorvelToken, kind), "kind");
static_assert(offsetof(Token, delim) == offsetof(ZorvelToken, delim), "delim");
static_assert(offsetof(Token, spacing) == offsetof(ZorvelToken, spacing), "spacing");
static_assert(offsetof(Token, text) == offsetof(ZorvelToken, text), "text");
static_assert(offsetof(Token, len) == offsetof(ZorvelToken, len), "len");
static_assert(offsetof(Token, span) == offsetof(ZorvelToken, span), "span");
static_assert(offsetof(Token, partner) == offsetof(ZorvelToken, partner), "partner");
static_assert(static_cast<uint8_t>(TokenKind::Close) == ZORVEL_CLOSE, "kinds agree");
static_assert(static_cast<uint8_t>(Delim::None) == ZORVEL_NONE, "delimiters agree");
static_assert(static_cast<uint8_t>(Spacing::Joint) == ZORVEL_JOINT, "spacings agree");
static_assert(static_cast<uint8_t>(TEXT_RUN) == ZORVEL_TEXT, "plan records agree");
static_assert(static_cast<uint8_t>(INPUT_TREE) == ZORVEL_TREE, "plan records agree");
static_assert(LOCATED == ZORVEL_LOCATED, "flags agree");

// The caller's records before anything trusts them: known kinds, delimiters and spacings,
// spellings inside the arena (a punctuation mark is one byte, identifiers and literals are
// not empty, groups have none to speak of), span ids inside the caller's table, and groups
// that nest, each Open and Close naming the other. `header`: the tokens outside every group
// but `#` and `;` (as `header_tokens` counts them). `item` gets the records as the engine's own
// type (they are the caller's objects, of another), in `arena`, and the text where it is.
static bool valid_input(const ZorvelTokens& in, uint32_t span_count, Arena& arena, uint32_t& header,
                        TokenStream& item) {
  // The table always holds the call site, which every answer uses.
  if (span_count == 0) return false;
  if (in.token_count > 0 && in.tokens == nullptr) return false;
  if (in.text_len > 0 && in.text == nullptr) return false;
  // The records copied as they are (the two types hold the same members) but for the
  // caller's flags, which are not read: cleared as each record is checked.
  item = TokenStream(arena);
  item.tokens.append(arena, reinterpret_cast<const Token*>(in.tokens), in.token_count);
  item.text = Text::view(in.text, in.text_len);
  Token* const copy = item.tokens.data();
  const ZorvelToken* const tokens = in.tokens;
  const uint32_t count = in.token_count, text_len = in.text_len;
  // The Open of the innermost group not yet closed. Until its group closes, the copy of an
  // Open names as its partner the Open of the group around it (NONE outside every group).
  uint32_t innermost = NONE;
  uint32_t outside = 0;  // the tokens counted in `header`
  for (uint32_t i = 0; i < count; ++i) {
    const ZorvelToken& t = tokens[i];
    copy[i].flags = 0;
    if (t.delim > ZORVEL_NONE || t.spacing > ZORVEL_JOINT) return false;
    if (t.text > text_len || t.len > text_len - t.text) return false;
    if (t.span >= span_count) return false;
    if (innermost == NONE && t.kind != ZORVEL_OPEN &&
        !(t.kind == ZORVEL_PUNCT && t.len == 1 &&
          (in.text[t.text] == '#' || in.text[t.text] == ';'))) {
      ++outside;
    }
    switch (t.kind) {
      case ZORVEL_IDENT:
      case ZORVEL_LITERAL:
        if (t.len == 0) return false;
        break;
      case ZORVEL_PUNCT:
        if (t.len != 1) return false;
        break;
      case ZORVEL_OPEN:
        if (t.partner <= i || t.partner >= count) return false;
        copy[i].partner = innermost;
        innermost = i;
        break;
      case ZORVEL_CLOSE: {
        const uint32_t open = t.partner;
        if (innermost == NONE || open != innermost || tokens[open].partner != i ||
            tokens[open].delim != t.delim) {
          return false;
        }
        innermost = copy[open].partner;
        copy[open].partner = i;
        break;
      }
      default: return false;
    }
  }
  header += outside;
  return innermost == NONE;
}

// The engine's plain answer before it crosses (a plan checks its answer itself): balanced,
// and only spans the caller knows.
static bool valid_output(const TokenStream& out, uint32_t span_count) {
  if (!well_formed(out)) return false;
  for (const Token& t : out.tokens) {
    if (t.span >= span_count) return false;
  }
  return true;
}

// Frees the arena on every way out but the one that hands it to the caller.
struct ArenaGuard {
  Arena* arena;
  ~ArenaGuard() { delete arena; }
};

}  // namespace zorvel

extern "C" uint32_t zorvel_abi_version(void) noexcept {
  try {
    return ZORVEL_ABI_VERSION;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t zorvel_expand(const ZorvelTokens* input, uint32_t span_count, uint32_t options,
                                 ZorvelTokens* output, void** owner) noexcept {
  try {
    if (output == nullptr || owner == nullptr) return ZORVEL_BAD_INPUT;
    *output = ZorvelTokens{nullptr, 0, nullptr, 0};
    *owner = nullptr;
    if (input == nullptr) return ZORVEL_BAD_INPUT;
    if ((options & ~(ZORVEL_OPTION_PROVIDE | ZORVEL_OPTION_PLAN)) != 0) return ZORVEL_BAD_INPUT;
    zorvel::ExpandOptions expand_options;
    expand_options.provide = (options & ZORVEL_OPTION_PROVIDE) != 0;
    const bool plan = (options & ZORVEL_OPTION_PLAN) != 0;
    // With a plan three arenas in turn, so that none holds what is no longer needed: one for
    // what the expansion builds on the way (the checks' arrays, the copy of the records, the
    // syntax tree, the model), freed once the answer is written; one for the answer, itself
    // only a step towards the plan, freed on return; and the caller's, taken only then, for
    // the plan and what it is built with, which reads the records where the caller keeps
    // them. Without a plan the caller's holds all.
    const uint32_t n = input->token_count;
    zorvel::ArenaGuard guard{
        plan ? nullptr
             : new zorvel::Arena(zorvel::first_chunk_size(n, input->text_len) + 20 * size_t{n})};
    zorvel::Arena work;
    zorvel::TokenStream answer;
    {
      zorvel::Arena scratch(zorvel::scratch_chunk_size(n, input->text_len));
      zorvel::Arena& build = plan ? scratch : *guard.arena;
      uint32_t header = 0;
      zorvel::TokenStream item;
      if (!zorvel::valid_input(*input, span_count, build, header, item)) {
        return ZORVEL_BAD_INPUT;
      }
      work.size_first_chunk(zorvel::answer_chunk_size(n, input->text_len, header));
      // Everything built on the way in `build`; the answer in `work` with a plan.
      answer = zorvel::derive_error(plan ? work : build, build, item, expand_options);
    }
    if (plan) {
      // The answer is only read from here on; the plan checks it as it goes, once.
      guard.arena = new zorvel::Arena(zorvel::plan_chunk_size(answer, n, span_count));
      answer.arena = guard.arena;
      zorvel::TokenStream planned(*guard.arena);
      if (!zorvel::plan_answer(*input, answer, span_count, planned)) return ZORVEL_INTERNAL_ERROR;
      answer = moved(planned);
    } else if (!zorvel::valid_output(answer, span_count)) {
      return ZORVEL_INTERNAL_ERROR;
    }
    output->tokens = reinterpret_cast<const ZorvelToken*>(answer.tokens.data());
    output->token_count = answer.tokens.size();
    output->text = answer.text.data();
    output->text_len = answer.text.size();
    // The answer lives in the arena, which the caller now owns.
    *owner = guard.arena;
    guard.arena = nullptr;
    return ZORVEL_OK;
  } catch (...) {
    if (output != nullptr) *output = ZorvelTokens{nullptr, 0, nullptr, 0};
    if (owner != nullptr) *owner = nullptr;
    return ZORVEL_INTERNAL_ERROR;
  }
}

extern "C" void zorvel_free(void* owner) noexcept {
  try {
    delete static_cast<zorvel::Arena*>(owner);
  } catch (...) {
    // Freeing an arena does not throw; there is nothing to report to.
  }
}
