// An input handed over token by token: the macro crate walks the compiler's token trees once
// and passes each token as it meets it, so that the records, the spellings and the pairing of
// groups are written here, optimised, rather than by the crate's code, which users compile
// without optimisation.
#include <cstdlib>
#include <cstring>

#include "base/support.h"
#include "zorvel_abi.h"

struct ZorvelInput {
  // Three arrays, each `size` elements used of `capacity`: the records, their spellings, and
  // the Open records of the groups not yet closed, innermost last.
  struct Array {
    void* data;
    uint32_t size, capacity;
  };
  Array tokens, text, open;
  uint32_t spelling;  // where the spelling of the next token starts
  int32_t status;     // ZORVEL_OK, or what `zorvel_input_tokens` answers
};

namespace zorvel {

// The first failure is the one reported.
static void fail(ZorvelInput& in, int32_t status) {
  if (in.status == ZORVEL_OK) in.status = status;
}

// Room in `a` for `more` elements of `size` bytes past its size; false, with a failure
// recorded and `a` as it was, when memory or 32 bits do not suffice. Rare: the arrays start
// with room for a typical item and double.
static ZV_COLD bool grow(ZorvelInput& in, ZorvelInput::Array& a, uint64_t more, size_t size) {
  const uint64_t need = a.size + more;
  uint64_t grown = a.capacity < 64 ? 64 : uint64_t{a.capacity} * 2;
  if (grown < need) grown = need;
  void* moved = grown <= UINT32_MAX ? std::realloc(a.data, grown * size) : nullptr;
  if (moved == nullptr) {
    fail(in, ZORVEL_INTERNAL_ERROR);
    return false;
  }
  a.data = moved;
  a.capacity = static_cast<uint32_t>(grown);
  return true;
}

static ZV_INLINE bool room(ZorvelInput& in, ZorvelInput::Array& a, uint64_t more, size_t size) {
  return more <= a.capacity - a.size || grow(in, a, more, size);
}

}  // namespace zorvel

extern "C" ZV_COLD ZorvelInput* zorvel_input_new(uint32_t tokens, uint32_t text) noexcept {
  ZorvelInput* in = static_cast<ZorvelInput*>(std::calloc(1, sizeof(ZorvelInput)));
  if (in == nullptr) return nullptr;
  in->status = ZORVEL_OK;
  zorvel::room(*in, in->tokens, tokens, sizeof(ZorvelToken));
  zorvel::room(*in, in->text, text, 1);
  return in;
}

extern "C" void zorvel_input_text(ZorvelInput* in, const char* text, size_t len) noexcept {
  if (in == nullptr || !zorvel::room(*in, in->text, len, 1)) return;
  std::memcpy(static_cast<char*>(in->text.data) + in->text.size, text, len);
  in->text.size += static_cast<uint32_t>(len);
}

extern "C" void zorvel_input_token(ZorvelInput* in, uint8_t kind, uint8_t delim, uint8_t spacing,
                                   uint32_t span) noexcept {
  if (in == nullptr || !zorvel::room(*in, in->tokens, 1, sizeof(ZorvelToken))) return;
  ZorvelToken* const tokens = static_cast<ZorvelToken*>(in->tokens.data);
  const uint32_t i = in->tokens.size;
  ZorvelToken& t = tokens[i];
  t = ZorvelToken{kind, delim, spacing, 0, in->spelling, in->text.size - in->spelling, span, 0};
  in->spelling = in->text.size;
  if (kind == ZORVEL_OPEN) {
    if (!zorvel::room(*in, in->open, 1, sizeof(uint32_t))) return;
    static_cast<uint32_t*>(in->open.data)[in->open.size++] = i;
  } else if (kind == ZORVEL_CLOSE) {
    if (in->open.size == 0) {
      zorvel::fail(*in, ZORVEL_BAD_INPUT);
      return;
    }
    // As its Open token, whose partner it is.
    const uint32_t open = static_cast<uint32_t*>(in->open.data)[--in->open.size];
    ZorvelToken& o = tokens[open];
    t = ZorvelToken{kind, o.delim, o.spacing, 0, o.text, 0, o.span, open};
    o.partner = i;
  }
  ++in->tokens.size;
}

extern "C" void zorvel_input_punct(ZorvelInput* in, uint32_t c, uint8_t spacing,
                                   uint32_t span) noexcept {
  if (in == nullptr) return;
  // Punctuation is ASCII.
  if (c >= 0x80) {
    zorvel::fail(*in, ZORVEL_BAD_INPUT);
    return;
  }
  if (!zorvel::room(*in, in->text, 1, 1)) return;
  static_cast<char*>(in->text.data)[in->text.size++] = static_cast<char>(c);
  zorvel_input_token(in, ZORVEL_PUNCT, 0, spacing, span);
}

extern "C" ZV_COLD int32_t zorvel_input_tokens(const ZorvelInput* in,
                                               ZorvelTokens* tokens) noexcept {
  if (tokens == nullptr) return ZORVEL_BAD_INPUT;
  *tokens = ZorvelTokens{nullptr, 0, nullptr, 0};
  if (in == nullptr) return ZORVEL_INTERNAL_ERROR;
  if (in->status != ZORVEL_OK) return in->status;
  if (in->open.size != 0) return ZORVEL_BAD_INPUT;
  *tokens = ZorvelTokens{static_cast<const ZorvelToken*>(in->tokens.data), in->tokens.size,
                         static_cast<const char*>(in->text.data), in->text.size};
  return ZORVEL_OK;
}

extern "C" ZV_COLD void zorvel_input_free(ZorvelInput* in) noexcept {
  if (in == nullptr) return;
  std::free(in->tokens.data);
  std::free(in->text.data);
  std::free(in->open.data);
  std::free(in);
}
