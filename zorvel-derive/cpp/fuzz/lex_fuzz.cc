// The lexer on arbitrary bytes: it fails cleanly or gives token trees that match the source.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tokens/lexer.h"

namespace zorvel {
namespace fuzz {

// Each token's span lies in the source and spells the token, except for the tokens a doc
// comment becomes, which all carry the comment's extent.
static void check_spans(std::string_view src, const Lexed& lexed) {
  const TokenStream& ts = lexed.tokens;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    if (t.span == CALL_SITE || t.span >= lexed.spans.size()) fail("token without its own span");
    const SourceSpan s = lexed.spans[t.span];
    if (s.lo > s.hi || s.hi > src.size()) fail("span outside the source");
    std::string_view slice = src.substr(s.lo, s.hi - s.lo);
    if (slice.substr(0, 2) == "//" || slice.substr(0, 2) == "/*") continue;
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Punct:
      case TokenKind::Literal:
        if (slice != ts.spelling(t)) fail("span does not spell the token", std::string(slice));
        break;
      case TokenKind::Open:
        if (slice.size() < 2 || slice.front() != open_char(t.delim) ||
            slice.back() != close_char(t.delim)) {
          fail("a group's span is not the whole group", std::string(slice));
        }
        break;
      case TokenKind::Close:
        if (slice.size() != 1 || slice[0] != close_char(t.delim)) fail("close span");
        break;
    }
  }
}

// Written out canonically and lexed again, the tokens come back the same, spacing included.
static void check_round_trip(const TokenStream& ts) {
  // The leading space keeps a text that starts with `#!` from reading as a shebang line.
  const std::string text = " " + std::string(canonical(ts));
  Lexed back = lex(text);
  if (!back.ok) fail("canonical text does not lex", back.error + "\nin: " + text);
  if (back.tokens.size() != ts.size()) fail("canonical text lexes to other tokens", text);
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& a = ts.tokens[i];
    const Token& b = back.tokens.tokens[i];
    if (a.kind != b.kind || a.delim != b.delim || a.spacing != b.spacing ||
        a.partner != b.partner || ts.spelling(a) != back.tokens.spelling(b)) {
      fail("canonical text lexes to other tokens",
           "at token " + std::to_string(i) + " `" + std::string(ts.spelling(a)) + "`\nin: " + text);
    }
  }
}

}  // namespace fuzz
}  // namespace zorvel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvel;
  std::string_view src(reinterpret_cast<const char*>(data), size);
  Lexed lexed = lex(src);
  if (!lexed.ok) {
    if (lexed.error.empty() || lexed.error_offset > size) fuzz::fail("error without a place");
    if (!lexed.tokens.empty() || lexed.spans.size() != 1) fuzz::fail("tokens beside an error");
    line_col(src, lexed.error_offset);
    return 0;
  }
  fuzz::check_stream(lexed.tokens, lexed.spans.size());
  fuzz::check_spans(src, lexed);
  fuzz::check_round_trip(lexed.tokens);
  return 0;
}
