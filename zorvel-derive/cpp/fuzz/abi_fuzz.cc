// `zorvel_expand` on raw token records: a malformed array is refused before anything reads
// it, a sound one is answered, and the answer is sound.
//
// The input is the span table's size (one byte), the token count (one byte), that many
// 20-byte records as they lie in memory, and the text arena.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "tokens/token.h"
#include "zorvel_abi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvel;
  if (size < 2) return 0;
  const uint32_t span_count = data[0];
  size_t count = data[1];
  if (count * sizeof(ZorvelToken) > size - 2) count = (size - 2) / sizeof(ZorvelToken);
  std::vector<ZorvelToken> tokens(count);
  if (count > 0) std::memcpy(tokens.data(), data + 2, count * sizeof(ZorvelToken));
  const size_t text_at = 2 + count * sizeof(ZorvelToken);
  std::vector<char> text(data + text_at, data + size);

  // The engine's own reading of the same records decides what must be accepted; a span
  // table always holds the call site.
  Arena arena;
  TokenStream item(arena);
  item.text.append(arena, std::string_view(text.data(), text.size()));
  item.tokens.resize(arena, static_cast<uint32_t>(count));
  if (count > 0) std::memcpy(item.tokens.data(), tokens.data(), count * sizeof(Token));
  bool sound = span_count > 0 && well_formed(item);
  for (const Token& t : item.tokens) sound = sound && t.span < span_count;

  const ZorvelTokens in{tokens.data(), static_cast<uint32_t>(count), text.data(),
                        static_cast<uint32_t>(text.size())};
  ZorvelTokens out{};
  void* owner = nullptr;
  const int32_t rc = zorvel_expand(&in, span_count, ZORVEL_OPTION_PROVIDE, &out, &owner);
  if (rc == ZORVEL_INTERNAL_ERROR) fuzz::fail("internal error");
  if (rc == ZORVEL_BAD_INPUT) {
    if (sound) fuzz::fail("a sound input was refused");
    if (owner != nullptr || out.tokens != nullptr || out.token_count != 0) {
      fuzz::fail("a refusal left an answer behind");
    }
    return 0;
  }
  if (rc != ZORVEL_OK) fuzz::fail("unknown result");
  if (!sound) fuzz::fail("a malformed input was accepted");
  TokenStream answer(arena);
  answer.text.append(arena, std::string_view(out.text, out.text_len));
  answer.tokens.resize(arena, out.token_count);
  if (out.token_count > 0) {
    std::memcpy(answer.tokens.data(), out.tokens, out.token_count * sizeof(Token));
  }
  zorvel_free(owner);
  fuzz::check_stream(answer, span_count);
  return 0;
}
