// The whole derive on source text: whatever lexes is answered with implementations or compile
// errors, as tokens that read back as Rust.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "tokens/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvel;
  Lexed lexed = lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok) return 0;
  TokenStream out = fuzz::expand_checked(lexed.tokens, lexed.spans.size());
  fuzz::check_relexes(out);
  return 0;
}
