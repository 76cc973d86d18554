// The plan of an answer: which token trees cross as text, which as references to the input,
// and which one by one.
#include "abi/answer.h"

#include <cstddef>
#include <cstring>

namespace zorvel {

// Everything but the function of the header: the engine is one translation unit.
namespace planning {

// Classes of bytes: the start of a word, the rest of a word, punctuation, not ASCII, and
// neither of the two a word of the compiler's may hold (the rest of a word, not ASCII).
enum : uint8_t { START = 1, WORD = 2, PUNCT = 4, HIGH = 8, NOT_IN_WORD = 16 };

struct Classes {
  uint8_t of[256];
  // Filled range by range: the compilers evaluate this at every build of the engine.
  constexpr Classes() : of() {
    for (int c = 0; c < 0x80; ++c) of[c] = NOT_IN_WORD;
    for (int c = 0x80; c < 0x100; ++c) of[c] = HIGH;
    for (int c = '0'; c <= '9'; ++c) of[c] = WORD;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = of[c - 'a' + 'A'] = START | WORD;
    of[static_cast<unsigned char>('_')] = START | WORD;
    for (const char* p = "=<>!~+-*/%^&|@.,;:#$?'"; *p != 0; ++p) {
      of[static_cast<unsigned char>(*p)] |= PUNCT;
    }
  }
  ZV_INLINE bool is(char c, uint8_t mask) const {
    return (of[static_cast<unsigned char>(c)] & mask) != 0;
  }
};

constexpr Classes CLASSES;

// What a token written to a run asks of the one after it, for the tokenizer to read both as
// they are: the kinds of token it is kept apart from by a space. Punctuation after
// punctuation that is not joint needs one (else it would be joint), and words, numbers and
// quotes after a word or a literal (else they would merge into one token or a prefixed
// literal); `#` and `$` keep their distance from whatever follows but a closing delimiter, a
// literal from punctuation but `,` and `;`, a word from `#` and `'`.
enum : uint8_t {
  BEFORE_OPEN = 1,        // an opening delimiter
  BEFORE_WORD = 2,        // an identifier or a literal
  BEFORE_PUNCT = 4,       // punctuation but the two below
  BEFORE_SEPARATOR = 8,   // `,` and `;`
  BEFORE_HASH_QUOTE = 16  // `#` and `'`
};
constexpr uint8_t AFTER_PUNCT = BEFORE_PUNCT | BEFORE_SEPARATOR | BEFORE_HASH_QUOTE;
constexpr uint8_t AFTER_MARK = AFTER_PUNCT | BEFORE_OPEN | BEFORE_WORD;  // `#` and `$`
constexpr uint8_t AFTER_WORD = BEFORE_WORD | BEFORE_HASH_QUOTE;
constexpr uint8_t AFTER_LITERAL = BEFORE_OPEN | BEFORE_WORD | BEFORE_PUNCT | BEFORE_HASH_QUOTE;

// For each punctuation character, ASCII all: which of the kinds above it is.
struct Gaps {
  uint8_t kind[0x80];
  constexpr Gaps() : kind() {
    for (int c = 0; c < 0x80; ++c) kind[c] = BEFORE_PUNCT;
    for (const char* p = ",;"; *p != 0; ++p)
      kind[static_cast<unsigned char>(*p)] = BEFORE_SEPARATOR;
    for (const char* p = "#'"; *p != 0; ++p)
      kind[static_cast<unsigned char>(*p)] = BEFORE_HASH_QUOTE;
  }
};

constexpr Gaps GAPS;

ZV_INLINE bool word_char(char c) { return CLASSES.is(c, WORD); }
ZV_INLINE bool punct_char(char c) { return CLASSES.is(c, PUNCT); }

// Words that cannot follow `r#`.
static bool never_raw(Str w) {
  return w == "_" || w == "self" || w == "super" || w == "Self" || w == "crate";
}

ZV_INLINE bool raw_prefix(Str w) { return w.size() > 2 && w[0] == 'r' && w[1] == '#'; }

// What an identifier's spelling is to the compiler: PLAIN, one its tokenizer reads back from
// text as that identifier (ASCII, raw or not); POSSIBLE, one it can be asked to make, the
// characters outside ASCII being left to the compiler, which knows the Unicode classes, and
// `$crate`, which it hands macros itself; or neither.
enum IdentClass { NO_IDENT, POSSIBLE, PLAIN };

ZV_INLINE IdentClass ident_class(Str word) {
  if (word.empty()) return NO_IDENT;
  const bool raw = raw_prefix(word);
  if (raw) {
    word.remove_prefix(2);
  } else if (word[0] == '$') {
    return word == "$crate" ? POSSIBLE : NO_IDENT;
  }
  const uint8_t* const of = CLASSES.of;
  if ((of[static_cast<unsigned char>(word[0])] & (START | HIGH)) == 0) return NO_IDENT;
  uint8_t seen = 0;  // the classes any character has
  const char* const end = word.end();
  for (const char* p = word.begin(); p != end; ++p) seen |= of[static_cast<unsigned char>(*p)];
  if ((seen & NOT_IN_WORD) != 0 || (raw && never_raw(word))) return NO_IDENT;
  return (seen & HIGH) != 0 ? POSSIBLE : PLAIN;
}

static bool plain_literal(Str text) {
  const size_t n = text.size();
  if (n == 0) return false;
  if (is_ascii_digit(text[0])) {
    // Decimal digits and a suffix. A base prefix, and an `e` after the digits (an exponent,
    // which needs digits of its own: `1e` and `1else` do not lex), cross as records, which
    // the compiler judges one by one.
    if (text[0] == '0' && n > 1 && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
      return false;
    }
    size_t i = 0;
    while (i < n && (is_ascii_digit(text[i]) || text[i] == '_')) ++i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) return false;
    for (char c : text) {
      if (!word_char(c)) return false;
    }
    return true;
  }
  if (n < 2 || text[0] != '"' || text[n - 1] != '"') return false;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (text[i] == '\\') {
      if (i + 2 >= n) return false;  // the closing quote is escaped
      // Only the escapes that are always valid: `\u{..}`, `\x..` and line continuations
      // cross as records, which the compiler judges one by one.
      const char e = text[++i];
      if (e != 'n' && e != 'r' && e != 't' && e != '0' && e != '\\' && e != '\'' && e != '"')
        return false;
    } else if (text[i] == '"' || text[i] == '\r') {
      // A carriage return on its own does not lex: such a literal stays a record.
      return false;
    }
  }
  return true;
}

constexpr uint32_t SHARED = UINT32_MAX - 1;  // a span that several input trees carry

// `n` records, uninitialised, in the arena.
template <typename T>
static T* array(Arena& a, uint32_t n) {
  return static_cast<T*>(a.alloc(sizeof(T) * (size_t{n} + 1)));
}

// What one pass over the answer, from its end, learns of each token.
struct Copy {
  uint32_t of;    // the input token it repeats, or NONE (NONE for a Close)
  uint32_t upto;  // for a copy without flags only (nothing reads it elsewhere): the end of the
                  // stretch from it in which every token but a Close repeats the input at the
                  // same distance
};
struct Survey {
  Copy* copies;        // off the call site only
  uint8_t* text;       // whether the tree that starts here can be written as text
  size_t spelled = 0;  // the bytes of all spellings
};

// An input token for each span that one token of the input alone carries. A table as long
// as the spans in use; an input whose spans are sparse beyond that gets no copies at all.
struct SpanTable {
  const uint32_t* at = nullptr;
  uint32_t max_span = 0;

  SpanTable(const ZorvelTokens& item, uint32_t span_count, Arena& a) {
    const uint32_t size = item.token_count;
    if (size == 0) return;
    // The spans in use are below the caller's count, and are counted only when it is large.
    max_span = span_count - 1;
    if (max_span > 4 * size + 64) {
      max_span = 0;
      for (uint32_t j = 0; j < size; ++j) {
        max_span = item.tokens[j].span > max_span ? item.tokens[j].span : max_span;
      }
      if (max_span > 4 * size + 64) return;
    }
    uint32_t* table = array<uint32_t>(a, max_span + 1);
    static_assert(NONE == UINT32_MAX, "NONE is all ones");
    std::memset(table, 0xff, sizeof(uint32_t) * (size_t{max_span} + 1));
    for (uint32_t j = 0; j < size; ++j) {
      const ZorvelToken& t = item.tokens[j];
      if (t.kind == ZORVEL_CLOSE || t.span == CALL_SITE) continue;
      table[t.span] = table[t.span] == NONE ? j : SHARED;
    }
    at = table;
  }
  // The input token the output token `t` at `i` of `out` repeats (spelling, spacing, and for
  // a group its delimiter and size), or NONE.
  ZV_INLINE uint32_t copied(const ZorvelTokens& item, const TokenStream& out, uint32_t i) const {
    const Token& t = out.tokens[i];
    if (at == nullptr || t.span > max_span || at[t.span] >= SHARED) return NONE;
    const uint32_t k = at[t.span];
    const ZorvelToken& u = item.tokens[k];
    if (u.kind != static_cast<uint8_t>(t.kind)) return NONE;
    if (t.kind == TokenKind::Open) {
      return u.delim == static_cast<uint8_t>(t.delim) && u.partner - k == t.partner - i ? k : NONE;
    }
    if (t.kind == TokenKind::Punct && u.spacing != static_cast<uint8_t>(t.spacing)) return NONE;
    return Str(item.text + u.text, u.len) == out.spelling(t) ? k : NONE;
  }
};

// Whether text says the joint punctuation `c` before the token `after`, which text says too:
// text can only say "joint" by writing the next token directly after this one, and only where
// the tokenizer then reads the same two tokens: punctuation after punctuation (not a comment,
// nor `##`, which newer editions reserve), or a lifetime, whose quote is joint.
ZV_INLINE bool said_before(char c, const Token& after, const TokenStream& out) {
  if (c == '\'') return after.kind == TokenKind::Ident && !raw_prefix(out.spelling(after));
  if (after.kind != TokenKind::Punct) return false;
  const char d = out.text[after.text];
  return d != '\'' && !(c == '/' && (d == '/' || d == '*')) && !(c == '#' && d == '#');
}

// The one pass that checks `out` (see the header) and surveys it, from its end, so that a
// token is checked before anything reads the tokens after it. False if `out` fails a check.
static bool survey(const ZorvelTokens& item, const TokenStream& out, uint32_t span_count,
                   Survey& s) {
  Arena& a = out.mem();
  const uint32_t n = out.size();
  const Token* const tokens = out.tokens.data();
  const char* const chars = out.text.data();
  const uint32_t text_size = out.text.size();
  Copy* const copies = s.copies = array<Copy>(a, n);
  uint8_t* const text = s.text = array<uint8_t>(a, n);
  const SpanTable spans(item, span_count, a);
  // The Close of the innermost group entered; the `upto` of a Close, which nothing else
  // reads, names the Close of the group around it.
  uint32_t entered = NONE;
  uint32_t not_text = NONE;  // the first token after this one that is no Close and no text
  uint32_t next = NONE;      // the token after this one that is no Close, nearest first
  size_t spelled = 0;
  // The bits of a token's first four bytes above those of a delimiter, of Joint and of
  // LOCATED, wherever the machine puts the bytes of a word.
  static_assert(offsetof(Token, kind) == 0 && offsetof(Token, delim) == 1 &&
                    offsetof(Token, spacing) == 2 && offsetof(Token, flags) == 3,
                "Token's first bytes");
  const uint8_t beyond_bytes[4] = {0, 0xfc, 0xfe, static_cast<uint8_t>(~LOCATED)};
  uint32_t beyond;
  std::memcpy(&beyond, beyond_bytes, sizeof beyond);
  for (uint32_t i = n; i-- > 0;) {
    const Token& t = tokens[i];
    // The delimiter, the spacing and the flags at once (the kind is checked below).
    uint32_t head;
    std::memcpy(&head, &t, sizeof head);
    if ((head & beyond) != 0 || t.span >= span_count || uint64_t{t.text} + t.len > text_size) {
      return false;
    }
    spelled += t.len;
    if (t.kind == TokenKind::Close) {
      if (t.partner >= i) return false;
      copies[i].upto = entered;
      entered = i;
      copies[i].of = NONE;
      text[i] = 0;
      continue;
    }
    if (t.kind == TokenKind::Open) {
      if (t.partner != entered || entered == NONE) return false;
      const Token& close = tokens[entered];
      if (close.partner != i || close.delim != t.delim) return false;
      entered = copies[entered].upto;
    }
    // A token off the call site may repeat an input token, and is then cloned; any other is
    // made by the macro crate from its record, and must be a token the compiler can make.
    uint32_t j = NONE;
    if (t.span != CALL_SITE) {
      j = copies[i].of = spans.copied(item, out, i);
      if (j != NONE && t.flags == 0) {
        const Token* const after = next != NONE ? &tokens[next] : nullptr;
        const bool follows = after != nullptr && after->span != CALL_SITE &&
                             copies[next].of != NONE && after->flags == 0 &&
                             copies[next].of - next == j - i;
        copies[i].upto = follows ? copies[next].upto : next == NONE ? n : next;
      }
    }
    bool plain = false;  // a token text can say
    if (j == NONE) {
      plain = t.span == CALL_SITE && t.flags == 0;
      // The kinds by how often answers hold them.
      if (t.kind == TokenKind::Punct) {
        if (t.len != 1 || !punct_char(chars[t.text])) return false;
        const char c = chars[t.text];
        if (plain && (c == '\'' || t.spacing == Spacing::Joint)) {
          plain = t.spacing == Spacing::Joint && i + 1 < n && text[i + 1] &&
                  said_before(c, tokens[i + 1], out);
        }
      } else if (t.kind == TokenKind::Ident) {
        const IdentClass k = ident_class(Str(chars + t.text, t.len));
        if (k == NO_IDENT) return false;
        plain = plain && k == PLAIN;
      } else if (t.kind == TokenKind::Open) {
        plain = plain && not_text >= t.partner && t.delim != Delim::None;
      } else if (t.kind == TokenKind::Literal) {
        if (t.len == 0) return false;
        plain = plain && plain_literal(Str(chars + t.text, t.len));
      } else {
        return false;  // no token kind
      }
    }
    text[i] = plain;
    if (!plain) not_text = i;
    next = i;
  }
  s.spelled = spelled;
  return entered == NONE && spelled + 8 * size_t{n} < UINT32_MAX / 2;
}

// Fewer tokens than this cross one by one rather than as a run.
constexpr uint32_t MIN_RUN = 8;

// The bytes of the buffer that holds the head text and the other records' spellings of an
// answer of `n` tokens and `spelled` bytes of spelling. Every token is written into it at
// most once, with at most two bytes more than its spelling (a space and a group's delimiter),
// and every run holds at least MIN_RUN tokens and adds its two parentheses; eight bytes more
// keep the spellings, at the buffer's end, clear of `copy`, which may write that far past the
// end of the head.
inline size_t text_bytes(uint32_t n, size_t spelled) {
  return spelled + 2 * size_t{n} + 2 * size_t{n / MIN_RUN} + 1 + 8;
}

// The size of the table of runs: every run kept holds MIN_RUN tokens, so the table stays half
// empty.
inline uint32_t seen_size(uint32_t n) {
  uint32_t size = 16;
  while (size < 2 * (n / MIN_RUN + 1)) size *= 2;
  return size;
}

// The plan being written: its records, and one buffer with the head text (the runs and the
// head literals) from its start and the spellings of the other token records from its end,
// which `finish` moves to the head's end.
class Planner {
 public:
  Planner(const TokenStream& out, const Survey& s, TokenStream& plan)
      : out_(out), plan_(plan), a_(plan.mem()) {
    const size_t bytes = text_bytes(out.size(), s.spelled);
    head_ = array<char>(a_, static_cast<uint32_t>(bytes));
    end_ = static_cast<uint32_t>(bytes);
    const uint32_t size = seen_size(out.size());
    seen_ = array<Seen>(a_, size);
    std::memset(seen_, 0xff, sizeof(Seen) * size);  // no record: NONE
    seen_mask_ = size - 1;
    // The records last, so that they grow in place past the estimate.
    plan_.tokens.reserve(a_, out.size() / 2 + 16);
    Token first;
    first.kind = TEXT_RUN;
    plan_.tokens.push_back(a_, first);
  }

  // The head text first, then the spellings of the records.
  void finish() {
    // From where the spellings are written to where they are read: the offsets wrap around.
    const uint32_t shift = head_size_ - (end_ - spellings_size_);
    plan_.tokens[0].len = head_size_;
    // The runs kept for repeats numbered in order, and each repeat naming its run so.
    uint32_t kept = 0;
    for (Token& t : plan_.tokens) {
      if (t.kind == TokenKind::Ident || (t.kind == TokenKind::Literal && t.delim != HEAD_LITERAL)) {
        t.text += shift;
      } else if (t.kind == TEXT_RUN) {
        if (t.delim == REPEATED_RUN) {
          t.partner = plan_.tokens[t.partner].partner;
        } else if (t.spacing == KEPT_RUN) {
          t.partner = kept++;
        }
      }
    }
    plan_.tokens.shrink(a_);  // what they took in place beyond their size
    // The spellings after the head, where the plan's text is read.
    std::memmove(head_ + head_size_, head_ + end_ - spellings_size_, spellings_size_);
    plan_.text = Text::view(head_, head_size_ + spellings_size_);
  }

  // `count` trees of the input, the first with the span of `t`, the others with the spans
  // that follow it.
  void input_trees(const Token& t, uint32_t count) {
    Token tree;
    tree.kind = INPUT_TREE;
    tree.span = t.span;
    tree.len = count;
    tree.flags = t.kind == TokenKind::Open ? 0 : t.flags;
    plan_.tokens.push_back(a_, tree);
  }

  // The trees `[i, end)`, which text can say, as a run: MIN_RUN tokens or more.
  void text(uint32_t i, uint32_t end) {
    Token run;
    run.kind = TEXT_RUN;
    run.text = head_size_;
    const Token* const tokens = out_.tokens.data();
    const char* const chars = out_.text.data();
    const char* const chars_end = chars + out_.text.size();
    char* p = head_ + head_size_;
    *p++ = '(';
    uint8_t apart = 0;  // the kinds of token the last one written is kept apart from
    for (uint32_t k = i; k < end; ++k) {
      const Token& t = tokens[k];
      switch (t.kind) {
        case TokenKind::Open:
          if ((apart & BEFORE_OPEN) != 0) *p++ = ' ';
          *p++ = "([{"[static_cast<uint8_t>(t.delim)];
          apart = 0;
          break;
        case TokenKind::Close:
          *p++ = ")]}"[static_cast<uint8_t>(t.delim)];
          apart = 0;
          break;
        case TokenKind::Punct: {
          const char c = chars[t.text];
          ZV_CHECK_INDEX(punct_char(c));
          if ((apart & GAPS.kind[static_cast<unsigned char>(c)]) != 0) *p++ = ' ';
          *p++ = c;
          apart = t.spacing == Spacing::Joint ? 0 : c == '#' || c == '$' ? AFTER_MARK : AFTER_PUNCT;
          break;
        }
        default:
          if ((apart & BEFORE_WORD) != 0) *p++ = ' ';
          copy(p, chars + t.text, t.len, chars_end);
          p += t.len;
          apart = t.kind == TokenKind::Ident ? AFTER_WORD : AFTER_LITERAL;
          break;
      }
    }
    *p++ = ')';
    head_size_ = static_cast<uint32_t>(p - head_);
    ZV_CHECK_INDEX(head_size_ + spellings_size_ + 8 <= end_);
    run.len = head_size_ - run.text;
    plan_.tokens.push_back(a_, run);
    repeat(plan_.size() - 1);
  }

  // Copies the `n` bytes at `from` to `to`, as eight bytes where the source has them: the head
  // has eight bytes to spare at its end (see the constructor).
  ZV_INLINE static void copy(char* to, const char* from, uint32_t n, const char* from_end) {
    if (n <= 8 && from_end - from >= 8) {
      std::memcpy(to, from, 8);
    } else {
      std::memcpy(to, from, n);
    }
  }

  // The run of the TEXT_RUN record `run`, just written at the end of the head, made a repeat
  // of an earlier run with the same text if there is one: its text is taken back, the earlier
  // run is marked to be kept, and the record names it (by its plan index until `finish`).
  void repeat(uint32_t run) {
    Token& r = plan_.tokens[run];
    const Str text(head_ + r.text, r.len);
    const uint32_t h = hash(text);
    for (uint32_t k = h & seen_mask_;; k = (k + 1) & seen_mask_) {
      Seen& e = seen_[k];
      if (e.record == NONE) {
        e = {h, run};
        return;
      }
      Token& earlier = plan_.tokens[e.record];
      if (e.hash != h || Str(head_ + earlier.text, earlier.len) != text) continue;
      head_size_ = r.text;
      earlier.spacing = KEPT_RUN;
      r.delim = REPEATED_RUN;
      r.partner = e.record;
      r.text = earlier.text;
      return;
    }
  }

  // `h` with the eight bytes at `p` mixed in.
  ZV_INLINE static uint64_t mixed(uint64_t h, const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return (h ^ w) * 0x9e3779b97f4a7c15u;
  }

  // A run's text by its length and eight bytes at its start, middle and end (a run of MIN_RUN
  // tokens has more): runs that differ only elsewhere are told apart when compared.
  static uint32_t hash(Str s) {
    ZV_CHECK_INDEX(s.size() >= 8);
    uint64_t h = mixed(s.size(), s.data());
    h = mixed(h, s.data() + (s.size() - 8) / 2);
    h = mixed(h, s.data() + s.size() - 8);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // The token at `i` as a record.
  ZV_INLINE void record(uint32_t i) {
    const Token& t = out_.tokens[i];
    Token r = t;
    r.text = r.len = 0;
    switch (t.kind) {
      case TokenKind::Close: {
        // The Open record names the Open record of the group around it until its group ends.
        const uint32_t open = open_;
        ZV_CHECK_INDEX(open != NONE);
        Token& o = plan_.tokens[open];
        open_ = o.partner;
        r.span = o.span;
        r.flags = o.flags;
        r.partner = open;
        o.partner = plan_.size();
        break;
      }
      case TokenKind::Open:
        r.partner = open_;
        open_ = plan_.size();
        break;
      case TokenKind::Punct: r.delim = static_cast<Delim>(out_.text[t.text]); break;
      case TokenKind::Ident: {
        Str s = out_.spelling(t);
        r.spacing = Spacing::Alone;
        if (raw_prefix(s)) {
          s.remove_prefix(2);
          r.spacing = RAW_IDENT;
        }
        r.len = static_cast<uint32_t>(s.size());
        spellings_size_ += r.len;
        r.text = end_ - spellings_size_;
        std::memcpy(head_ + r.text, s.data(), s.size());
        break;
      }
      case TokenKind::Literal: {
        const Str s = out_.spelling(t);
        r.delim = static_cast<Delim>(0);  // spelled among the records
        r.spacing = Spacing::Alone;
        if (plain_literal(s)) {
          // Into the head, apart from a literal before it.
          if (head_size_ > 0 && head_[head_size_ - 1] != ')') head_[head_size_++] = ' ';
          r.delim = HEAD_LITERAL;
          r.text = head_size_;
          std::memcpy(head_ + head_size_, s.data(), s.size());
          head_size_ += t.len;
        } else {
          spellings_size_ += t.len;
          r.text = end_ - spellings_size_;
          std::memcpy(head_ + r.text, s.data(), s.size());
        }
        r.len = t.len;
        break;
      }
    }
    ZV_CHECK_INDEX(head_size_ + spellings_size_ + 8 <= end_);
    plan_.tokens.push_back(a_, r);
  }

 private:
  const TokenStream& out_;
  TokenStream& plan_;
  Arena& a_;
  char* head_;              // the runs, each in parentheses, and the head literals
  uint32_t head_size_ = 0;  // bytes of it written
  uint32_t end_ = 0;        // the buffer's size: the spellings of the other records end there
  uint32_t spellings_size_ = 0;
  struct Seen {
    uint32_t hash, record;  // a run's text and TEXT_RUN record, NONE for none
  };
  Seen* seen_;            // the runs written so far, by the hash of their text
  uint32_t seen_mask_;    // its size less one, a power of two
  uint32_t open_ = NONE;  // the plan index of the innermost Open record not yet closed
};

}  // namespace planning

// Once per answer: compiled without optimisation.
ZV_COLD size_t plan_chunk_size(const TokenStream& out, uint32_t input_tokens, uint32_t span_count) {
  const size_t n = out.size();
  // The survey's two arrays and the table of spans (each array has a record more than it is
  // asked for, and a block is rounded up to eight bytes).
  size_t bytes = (8 * n + 8) + (n + 8);
  const size_t spans = span_count < 4 * size_t{input_tokens} + 65 ? span_count : 0;
  bytes += 4 * spans + 8;
  // The planner's text and its table of runs, and the records.
  bytes += planning::text_bytes(out.size(), out.text.size()) + 8;
  bytes += 8 * (size_t{planning::seen_size(out.size())} + 1);
  return bytes + sizeof(Token) * (5 * n / 8 + 16) + 64;
}

bool plan_answer(const ZorvelTokens& item, const TokenStream& out, uint32_t span_count,
                 TokenStream& plan) {
  plan = TokenStream(out.mem());
  planning::Survey s;
  if (!planning::survey(item, out, span_count, s)) return false;
  planning::Planner planner(out, s, plan);
  const uint32_t n = out.size();
  uint32_t records_until = 0;  // the end of trees of text too few for a run
  for (uint32_t i = 0; i < n; ++i) {
    const Token& t = out.tokens[i];
    if (i >= records_until && t.kind != TokenKind::Close && s.text[i]) {
      // This tree and the ones after it in its group that are text too.
      uint32_t end = out.tree_end(i);
      while (end < n && out.tokens[end].kind != TokenKind::Close && s.text[end]) {
        end = out.tree_end(end);
      }
      if (end - i >= planning::MIN_RUN) {
        planner.text(i, end);
        i = end - 1;
        continue;
      }
      // Fewer tokens than a run holds: records, one by one, as those below.
      records_until = end;
    }
    const uint32_t j = t.span == CALL_SITE ? NONE : s.copies[i].of;
    if (j == NONE ||
        (t.kind == TokenKind::Open && (t.flags != 0 || s.copies[i].upto <= t.partner))) {
      planner.record(i);
    } else if (t.kind == TokenKind::Open) {
      planner.input_trees(t, 1);
      i = t.partner;
    } else {
      // A row of unflagged leaves, each repeating the input token after the last one's.
      uint32_t count = 1;
      while (t.flags == 0 && i + count < n) {
        const Token& u = out.tokens[i + count];
        if (u.kind == TokenKind::Open || u.kind == TokenKind::Close || u.flags != 0 ||
            u.span != t.span + count || s.copies[i + count].of != j + count) {
          break;
        }
        ++count;
      }
      planner.input_trees(t, count);
      i += count - 1;
    }
  }
  planner.finish();
  return true;
}

}  // namespace zorvel
