// An input handed over token by token: the macro crate walks the compiler's token trees once
// and passes each token as it meets it, so that the records, the spellings and the pairing of
// groups are written here, optimised, rather than by the crate's code, which users compile
// without optimisation.
#include <cstdlib>
#include <cstring>

#include "zorvel_abi.h"

struct ZorvelInput {
  ZorvelToken* tokens;
  uint32_t token_count, token_capacity;
  char* text;
  uint32_t text_len, text_capacity;
  uint32_t* open;  // the Open tokens of the groups not yet closed, innermost last
  uint32_t depth, open_capacity;
  uint32_t spelling;  // where the spelling of the next token starts
  int32_t status;     // ZORVEL_OK, or what `zorvel_input_tokens` answers
};

namespace zorvel {

// Room for `need` elements of `size` bytes in `*data`, which holds `capacity`; false, with
// `*data` as it was, when the memory or 32 bits do not suffice.
static bool reserve_elements(void** data, uint32_t& capacity, uint64_t need, size_t size) {
  if (need <= capacity) return true;
  uint64_t grown = capacity < 64 ? 64 : uint64_t{capacity} * 2;
  if (grown < need) grown = need;
  if (grown > UINT32_MAX) grown = UINT32_MAX;
  if (grown < need) return false;
  void* moved = std::realloc(*data, static_cast<size_t>(grown) * size);
  if (moved == nullptr) return false;
  *data = moved;
  capacity = static_cast<uint32_t>(grown);
  return true;
}

static bool reserve_tokens(ZorvelInput& in, uint64_t need) {
  void* data = in.tokens;
  const bool ok = reserve_elements(&data, in.token_capacity, need, sizeof(ZorvelToken));
  in.tokens = static_cast<ZorvelToken*>(data);
  return ok;
}

static bool reserve_text(ZorvelInput& in, uint64_t need) {
  void* data = in.text;
  const bool ok = reserve_elements(&data, in.text_capacity, need, 1);
  in.text = static_cast<char*>(data);
  return ok;
}

static bool reserve_open(ZorvelInput& in, uint64_t need) {
  void* data = in.open;
  const bool ok = reserve_elements(&data, in.open_capacity, need, sizeof(uint32_t));
  in.open = static_cast<uint32_t*>(data);
  return ok;
}

// The first failure is the one reported.
static void fail(ZorvelInput& in, int32_t status) {
  if (in.status == ZORVEL_OK) in.status = status;
}

}  // namespace zorvel

extern "C" ZorvelInput* zorvel_input_new(uint32_t tokens, uint32_t text) noexcept {
  void* memory = std::calloc(1, sizeof(ZorvelInput));
  if (memory == nullptr) return nullptr;
  ZorvelInput* in = static_cast<ZorvelInput*>(memory);
  in->status = ZORVEL_OK;
  if (!zorvel::reserve_tokens(*in, tokens) || !zorvel::reserve_text(*in, text)) {
    zorvel::fail(*in, ZORVEL_INTERNAL_ERROR);
  }
  return in;
}

extern "C" void zorvel_input_text(ZorvelInput* in, const char* text, size_t len) noexcept {
  if (in == nullptr || len == 0) return;
  if (len > in->text_capacity - in->text_len &&
      !zorvel::reserve_text(*in, uint64_t{in->text_len} + len)) {
    zorvel::fail(*in, ZORVEL_INTERNAL_ERROR);
    return;
  }
  std::memcpy(in->text + in->text_len, text, len);
  in->text_len += static_cast<uint32_t>(len);
}

extern "C" void zorvel_input_token(ZorvelInput* in, uint8_t kind, uint8_t delim, uint8_t spacing,
                                   uint32_t span) noexcept {
  if (in == nullptr) return;
  if (in->token_count == in->token_capacity &&
      !zorvel::reserve_tokens(*in, uint64_t{in->token_count} + 1)) {
    zorvel::fail(*in, ZORVEL_INTERNAL_ERROR);
    return;
  }
  const uint32_t i = in->token_count;
  ZorvelToken& t = in->tokens[i];
  t.kind = kind;
  t.delim = delim;
  t.spacing = spacing;
  t.reserved = 0;
  t.text = in->spelling;
  t.len = in->text_len - in->spelling;
  t.span = span;
  t.partner = 0;
  in->spelling = in->text_len;
  if (kind == ZORVEL_OPEN) {
    if (in->depth == in->open_capacity && !zorvel::reserve_open(*in, uint64_t{in->depth} + 1)) {
      zorvel::fail(*in, ZORVEL_INTERNAL_ERROR);
      return;
    }
    in->open[in->depth++] = i;
  } else if (kind == ZORVEL_CLOSE) {
    if (in->depth == 0) {
      zorvel::fail(*in, ZORVEL_BAD_INPUT);
      return;
    }
    // As its Open token, whose partner it is.
    const uint32_t open = in->open[--in->depth];
    ZorvelToken& o = in->tokens[open];
    t.delim = o.delim;
    t.spacing = o.spacing;
    t.text = o.text;
    t.span = o.span;
    t.partner = open;
    o.partner = i;
  }
  ++in->token_count;
}

extern "C" void zorvel_input_punct(ZorvelInput* in, uint32_t c, uint8_t spacing,
                                   uint32_t span) noexcept {
  // Punctuation is ASCII; any other character is spelled in UTF-8 all the same, for the
  // engine's check to refuse.
  char bytes[4];
  size_t len = 0;
  if (c < 0x80) {
    bytes[len++] = static_cast<char>(c);
  } else if (c < 0x800) {
    bytes[len++] = static_cast<char>(0xc0 | (c >> 6));
    bytes[len++] = static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    bytes[len++] = static_cast<char>(0xe0 | (c >> 12));
    bytes[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    bytes[len++] = static_cast<char>(0x80 | (c & 0x3f));
  } else {
    bytes[len++] = static_cast<char>(0xf0 | ((c >> 18) & 0x07));
    bytes[len++] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    bytes[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    bytes[len++] = static_cast<char>(0x80 | (c & 0x3f));
  }
  zorvel_input_text(in, bytes, len);
  zorvel_input_token(in, ZORVEL_PUNCT, 0, spacing, span);
}

extern "C" int32_t zorvel_input_tokens(const ZorvelInput* in, ZorvelTokens* tokens) noexcept {
  if (tokens == nullptr) return ZORVEL_BAD_INPUT;
  *tokens = ZorvelTokens{nullptr, 0, nullptr, 0};
  if (in == nullptr) return ZORVEL_INTERNAL_ERROR;
  if (in->status != ZORVEL_OK) return in->status;
  if (in->depth != 0) return ZORVEL_BAD_INPUT;
  *tokens = ZorvelTokens{in->tokens, in->token_count, in->text, in->text_len};
  return ZORVEL_OK;
}

extern "C" void zorvel_input_free(ZorvelInput* in) noexcept {
  if (in == nullptr) return;
  std::free(in->tokens);
  std::free(in->text);
  std::free(in->open);
  std::free(in);
}
