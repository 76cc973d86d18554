// The token builder: templates written as Rust text, and tokens copied from other streams.
#include "tokens/quote.h"

#include "syntax/syntax.h"
#include "tokens/diag.h"

namespace zorvel {

// The generated code's own bindings. Written with a span of the input (to point the
// compiler's messages there), they must still resolve as the derive's: the input may come
// from a `macro_rules!` caller, whose `self` is not the generated method's.
ZV_COLD static bool names_binding(Str word) {
  return word == "self" || word == "transparent" || word == "source" || word == "backtrace";
}

void TokenBuilder::add_spelled(TokenKind kind, Str spelling, SpanId span, Spacing spacing,
                               uint8_t flags) {
  const uint32_t at = out_.text.size();
  out_.text.append(*arena_, spelling);
  append_token(Token{kind, Delim::None, spacing, flags, at, static_cast<uint32_t>(spelling.size()),
                     span, 0});
}

void TokenBuilder::ident(Str text, SpanId span, uint8_t flags) {
  add_spelled(TokenKind::Ident, text, span, Spacing::Alone, span != CALL_SITE ? flags : 0);
}

ZV_COLD void TokenBuilder::punct(char c, Spacing spacing, SpanId span) {
  add_spelled(TokenKind::Punct, Str(&c, 1), span, spacing);
}

ZV_COLD void TokenBuilder::literal(Str text, SpanId span, uint8_t flags) {
  add_spelled(TokenKind::Literal, text, span, Spacing::Alone, span != CALL_SITE ? flags : 0);
}

ZV_COLD void TokenBuilder::string_literal(Str value, SpanId span) {
  Token t;
  t.kind = TokenKind::Literal;
  t.text = static_cast<uint32_t>(out_.text.size());
  syntax::append_quoted(*arena_, out_.text, value);
  t.len = static_cast<uint32_t>(out_.text.size()) - t.text;
  t.span = span;
  append_token(t);
}

void TokenBuilder::open(Delim d, SpanId span) { open_group(d, span); }

void TokenBuilder::close() { close_group(); }

void TokenBuilder::copy(const TokenStream& from, TokRange r) {
  if (r.end > from.size()) r.end = from.size();
  if (r.begin >= r.end) return;
  const uint32_t base = static_cast<uint32_t>(out_.tokens.size());
  // Streams are written in order, so the spellings of a range usually lie back to back in
  // `from.text`: then one append copies them all, and every offset moves by the same amount.
  uint32_t lo = 0, hi = 0;
  bool contiguous = true, started = false;
  for (uint32_t i = r.begin; i < r.end && contiguous; ++i) {
    const Token& t = from.tokens[i];
    if (t.len == 0) continue;
    if (!started) lo = hi = t.text, started = true;
    contiguous = t.text == hi;
    hi += t.len;
  }
  const uint32_t at = static_cast<uint32_t>(out_.text.size());
  if (contiguous && started) out_.text.append(*arena_, from.text.view().substr(lo, hi - lo));
  // No exact `reserve` here: callers copy one token at a time, and growing the vector to the
  // exact size on every call would move all of it every time.
  for (uint32_t i = r.begin; i < r.end; ++i) {
    Token t = from.tokens[i];
    if (contiguous) {
      t.text = t.len == 0 ? at : t.text - lo + at;
    } else {
      Str s = from.spelling(t);
      t.text = static_cast<uint32_t>(out_.text.size());
      out_.text.append(*arena_, s);
    }
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      // A group cut by the range would unbalance the output; ranges are whole trees.
      ZV_ASSERT(t.partner >= r.begin && t.partner < r.end);
      t.partner = t.partner - r.begin + base;
    }
    append_token(t);
  }
}

// A reserved builder takes its tokens and then its text from the chunk, back to back, the
// text last: the text grows in place, and the tokens grow into the text's place, the text
// moving up, so that neither leaves a block behind nor holds more than it needs at the end.
static constexpr size_t round8(size_t n) { return (n + 7) & ~size_t{7}; }

bool TokenBuilder::text_follows_tokens() const {
  const Vec<Token>& tokens = out_.tokens;
  return tokens.capacity() > 0 && out_.text.capacity() > 0 &&
         reinterpret_cast<const char*>(tokens.data()) + round8(sizeof(Token) * tokens.capacity()) ==
             out_.text.storage();
}

void TokenBuilder::grow_tokens() {
  if (!text_follows_tokens() || !grow_into_text()) {
    out_.tokens.reserve(*arena_, out_.tokens.size() + size_t{1});
  }
}

ZV_COLD bool TokenBuilder::grow_into_text() {
  if (!text_follows_tokens()) return false;
  Text& text = out_.text;
  // Tokens two at a time (40 bytes), so that the text stays aligned after them.
  const size_t step = 2 * sizeof(Token);
  const size_t want = sizeof(Token) * out_.tokens.capacity();  // about twice the tokens
  size_t shift = arena_->extend(text.storage(), text.capacity(), want < step ? step : want, step);
  if (shift == 0) {
    // The chunk is full: the tokens take what the text has not used of its own block (it
    // grew in place by more than it has written), the text keeping its end.
    const size_t spare = text.capacity() - text.size();
    shift = spare - spare % step;
    if (shift == 0) return false;
    text.narrow(text.capacity() - static_cast<uint32_t>(shift));
  }
  std::memmove(text.storage() + shift, text.storage(), text.size());
  text.slide(static_cast<ptrdiff_t>(shift));
  out_.tokens.widen(static_cast<uint32_t>(shift / sizeof(Token)));
  return true;
}

ZV_COLD void TokenBuilder::reserve(uint32_t tokens, uint32_t text) {
  // Deeper than any template nests, so that the stack of open groups is not taken after the
  // tokens either.
  open_.reserve(*arena_, 16);
  out_.tokens.reserve(*arena_, tokens + (tokens & 1));
  out_.text.reserve(*arena_, text);
}

namespace {

// What a character of template text is: the scanner looks each one up once.
enum CharClass : uint8_t {
  PUNCT = 0,  // joined to a punctuation character that follows it
  SPACE,      // ` ` and `\n` separate tokens
  WORD,       // a letter or `_`: starts an identifier
  DIGIT,      // starts an unsuffixed integer
  OPEN,
  CLOSE,
  QUOTE,  // `'` starts a lifetime
};

struct CharClasses {
  uint8_t of[256] = {};
  constexpr CharClasses() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\n')] = SPACE;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = WORD;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = WORD;
    of[static_cast<unsigned char>('_')] = WORD;
    for (int c = '0'; c <= '9'; ++c) of[c] = DIGIT;
    of[static_cast<unsigned char>('(')] = of[static_cast<unsigned char>('[')] = OPEN;
    of[static_cast<unsigned char>('{')] = OPEN;
    of[static_cast<unsigned char>(')')] = of[static_cast<unsigned char>(']')] = CLOSE;
    of[static_cast<unsigned char>('}')] = CLOSE;
    of[static_cast<unsigned char>('\'')] = QUOTE;
  }
};

constexpr CharClasses CHAR_CLASSES;

ZV_ACCESS uint8_t class_of(char c) { return CHAR_CLASSES.of[static_cast<unsigned char>(c)]; }

ZV_ACCESS bool word_char(uint8_t k) { return k == WORD || k == DIGIT; }

}  // namespace

void TokenBuilder::source(Str text, SpanId span) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // The spellings of a run of tokens up to a space, a delimiter or the end lie back to back
  // in the template: the run is appended at once when it ends, from `run`, at `base`.
  const char* run = p;
  uint32_t base = out_.text.size();
  for (;;) {
    const uint8_t k = p < end ? class_of(*p) : uint8_t{SPACE};
    const char* next = p + 1;
    if (k == SPACE || k == OPEN || k == CLOSE) {
      out_.text.append_run(*arena_, run, static_cast<size_t>(p - run));
      if (p == end) return;
      if (k == OPEN) {
        open(*p == '(' ? Delim::Paren : *p == '[' ? Delim::Bracket : Delim::Brace, span);
      } else if (k == CLOSE) {
        close();
      }
      run = p = next;
      base = out_.text.size();
      continue;
    }
    Token t{TokenKind::Punct,
            Delim::None,
            Spacing::Alone,
            0,
            base + static_cast<uint32_t>(p - run),
            1,
            span,
            0};
    if (word_char(k)) {
      while (next < end && word_char(class_of(*next))) ++next;
      t.len = static_cast<uint32_t>(next - p);
      t.kind = k == WORD ? TokenKind::Ident : TokenKind::Literal;
      if (span != CALL_SITE && k == WORD && names_binding(Str(p, t.len))) t.flags = LOCATED;
    } else if (k == QUOTE || (next < end && class_of(*next) == PUNCT)) {
      // A lifetime's `'` is joined to the identifier after it.
      t.spacing = Spacing::Joint;
    }
    append_token(t);
    p = next;
  }
}

ZV_COLD TokenStream TokenBuilder::finish() {
  ZV_ASSERT(open_.empty());
  // The tokens' unused end goes to the text, which moves down to them when it is the last
  // block of the arena, and what the text does not use goes back.
  const uint32_t keep = out_.tokens.size() + (out_.tokens.size() & 1);
  if (keep < out_.tokens.capacity() && text_follows_tokens()) {
    Text& text = out_.text;
    char* to = reinterpret_cast<char*>(out_.tokens.data() + keep);
    const size_t shift = static_cast<size_t>(text.storage() - to);
    if (arena_->shrink(text.storage(), text.capacity(), text.capacity())) {
      std::memmove(to, text.storage(), text.size());
      text.slide(-static_cast<ptrdiff_t>(shift));
      text.widen(static_cast<uint32_t>(shift));
      out_.tokens.narrow(keep);
    }
  }
  out_.tokens.shrink(*arena_);
  out_.text.shrink(*arena_);
  TokenStream done = moved(out_);
  out_ = TokenStream(*arena_);
  open_.clear();
  return done;
}

}  // namespace zorvel
