// Token streams: node spans, structural checks and the canonical string form.
#include "tokens/token.h"

namespace zorvel {

// Spans come through span_of, so a range ending in a Close token takes the span of that whole
// group from its Open partner. An empty range, or one that ends past the stream, yields the call
// site for both ends.
Span range_span(const TokenStream& ts, TokRange r) {
  if (r.empty() || r.end > ts.size()) return {};
  return {ts.span_of(r.begin), ts.span_of(r.end - 1)};
}

// One pass with a stack of the indices of open groups, taken from the stream's arena. Span ids and
// flags are not examined.
bool well_formed(const TokenStream& ts) {
  Arena& arena = ts.mem();
  Vec<uint32_t> open;
  const uint32_t n = ts.size();
  for (uint32_t i = 0; i < n; ++i) {
    const Token& t = ts.tokens[i];
    if (static_cast<uint8_t>(t.kind) > static_cast<uint8_t>(TokenKind::Close)) return false;
    if (static_cast<uint8_t>(t.delim) > static_cast<uint8_t>(Delim::None)) return false;
    if (static_cast<uint8_t>(t.spacing) > static_cast<uint8_t>(Spacing::Joint)) return false;
    // Subtracting keeps the test from wrapping: text 2 with len UINT32_MAX - 1 would sum to 0 in
    // 32 bits and pass, while size - 2 is below that len.
    if (t.text > ts.text.size() || t.len > ts.text.size() - t.text) return false;
    switch (t.kind) {
      case TokenKind::Open:
        if (t.partner <= i || t.partner >= n) return false;
        open.push_back(arena, i);
        break;
      case TokenKind::Close: {
        // The close must name the innermost open group, which also proves that partner is a valid
        // index for the next line. In `( [ ) ]` the close at 2 names 0 while 1 is on top, so it
        // fails.
        if (open.empty() || open.back() != t.partner) return false;
        const Token& o = ts.tokens[t.partner];
        if (o.partner != i || o.delim != t.delim) return false;
        open.pop_back();
        break;
      }
      case TokenKind::Ident:
      case TokenKind::Literal:
        if (t.len == 0) return false;
        break;
      case TokenKind::Punct:
        if (t.len != 1) return false;
        break;
    }
  }
  // An Open may name a later token that is not a Close; such a group is still on the stack here.
  return open.empty();
}

char open_char(Delim d) {
  switch (d) {
    case Delim::Paren: return '(';
    case Delim::Bracket: return '[';
    case Delim::Brace: return '{';
    case Delim::None: return 0;
  }
  return 0;
}

char close_char(Delim d) {
  switch (d) {
    case Delim::Paren: return ')';
    case Delim::Bracket: return ']';
    case Delim::Brace: return '}';
    case Delim::None: return 0;
  }
  return 0;
}

// For example `std::io` becomes `std :: io`: the first colon is joint and takes the second without
// a space.
Str canonical(const TokenStream& ts, TokRange r) {
  Arena& arena = ts.mem();
  Text out;
  bool glue = false;  // the previous token was joint punctuation
  for (uint32_t i = r.begin; i < r.end && i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    char c = 0;
    if (t.kind == TokenKind::Open) c = open_char(t.delim);
    if (t.kind == TokenKind::Close) c = close_char(t.delim);
    // Skipping leaves glue as it was, so joint punctuation before an invisible group still touches
    // the group's first token.
    if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && c == 0) continue;
    if (!out.empty() && !glue) out.push_back(arena, ' ');
    if (c) {
      out.push_back(arena, c);
      glue = false;
      continue;
    }
    out.append(arena, ts.spelling(t));
    glue = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint;
  }
  return out.view();
}

static bool word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\'' || c == '#';
}

Str to_plain_text(const TokenStream& ts) {
  Arena& arena = ts.mem();
  Text out;
  bool glue = false;
  char last = 0;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    Str s;
    // Declared outside the branch because s may point at it until the append below.
    char c = 0;
    if (t.kind == TokenKind::Open) c = open_char(t.delim);
    if (t.kind == TokenKind::Close) c = close_char(t.delim);
    if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && c == 0) continue;
    if (c)
      s = Str(&c, 1);
    else
      s = ts.spelling(t);
    // Words need a space between them; everything else reads fine either way, but a
    // space after punctuation that is not joint keeps `< -` and `& &` apart.
    bool space = !out.empty() && !glue &&
                 (word_char(last) && word_char(s[0]) ? true : t.kind != TokenKind::Close);
    if (space) out.push_back(arena, ' ');
    out.append(arena, s);
    last = out.back();
    glue = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint;
  }
  return out.view();
}

}  // namespace zorvel
