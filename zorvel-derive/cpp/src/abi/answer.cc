// The plan of an answer: which token trees cross as text, which as references to the input,
// and which one by one.
#include "abi/answer.h"

#include <string_view>

namespace zorvel {

// Everything but the function of the header: the engine is one translation unit.
namespace planning {

// Classes of bytes: the start of a word, the rest of a word, punctuation, not ASCII.
enum : uint8_t { START = 1, WORD = 2, PUNCT = 4, HIGH = 8 };

struct Classes {
  uint8_t of[256];
  constexpr Classes() : of() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      const bool digit = c >= '0' && c <= '9';
      of[c] = static_cast<uint8_t>((letter ? START | WORD : 0) | (digit ? WORD : 0) |
                                   (c >= 0x80 ? HIGH : 0));
    }
    for (const char* p = "=<>!~+-*/%^&|@.,;:#$?'"; *p != 0; ++p) {
      of[static_cast<unsigned char>(*p)] |= PUNCT;
    }
  }
  bool is(char c, uint8_t mask) const { return (of[static_cast<unsigned char>(c)] & mask) != 0; }
};

constexpr Classes CLASSES;

static bool word_start(char c) { return CLASSES.is(c, START); }
static bool word_char(char c) { return CLASSES.is(c, WORD); }
static bool punct_char(char c) { return CLASSES.is(c, PUNCT); }

// Words that cannot follow `r#`.
static bool never_raw(std::string_view w) {
  return w == "_" || w == "self" || w == "super" || w == "Self" || w == "crate";
}

static bool raw_prefix(std::string_view w) { return w.size() > 2 && w[0] == 'r' && w[1] == '#'; }

static bool plain_ident(std::string_view word) {
  const bool raw = raw_prefix(word);
  if (raw) word.remove_prefix(2);
  if (word.empty() || !word_start(word[0])) return false;
  for (char c : word) {
    if (!word_char(c)) return false;
  }
  return !(raw && never_raw(word));
}

// An identifier the compiler can be asked to make: as `plain_ident`, with the characters
// outside ASCII left to the compiler, which knows the Unicode classes; and `$crate`, which
// it hands macros itself.
static bool possible_ident(std::string_view word) {
  if (word == "$crate") return true;
  const bool raw = raw_prefix(word);
  if (raw) word.remove_prefix(2);
  if (word.empty() || !CLASSES.is(word[0], START | HIGH)) return false;
  for (char c : word) {
    if (!CLASSES.is(c, WORD | HIGH)) return false;
  }
  return !(raw && never_raw(word));
}

static bool plain_literal(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return false;
  if (is_ascii_digit(text[0])) {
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
    } else if (text[i] == '"') {
      return false;
    }
  }
  return true;
}

constexpr uint32_t SHARED = UINT32_MAX - 1;  // a span that several input trees carry

// Which output trees are copies of input trees: for each output token, the index of the
// input token it repeats, or NONE.
// `n` copies of `value`, in the arena.
template <typename T>
static T* filled(Arena& a, uint32_t n, T value) {
  T* p = static_cast<T*>(a.alloc(sizeof(T) * (size_t{n} + 1)));
  for (uint32_t i = 0; i < n; ++i) p[i] = value;
  return p;
}

struct Copies {
  uint32_t* of;
  // Consecutive flagless copies ending at a token, of consecutive input tokens.
  uint32_t* run;

  bool leaf(uint32_t i) const { return of[i] != NONE; }
  bool group(uint32_t open, uint32_t close) const { return run[close] >= close - open + 1; }
};

static Copies find_copies(const TokenStream& item, const TokenStream& out) {
  Arena& a = out.mem();
  Copies c;
  const uint32_t n = out.size();
  c.of = filled(a, n, NONE);
  c.run = filled(a, n, 0u);
  // Span index -> the input tree that carries it. A table as long as the spans in use; an
  // input whose spans are sparse beyond that gets no copies at all.
  uint32_t max_span = 0;
  for (const Token& t : item.tokens) max_span = t.span > max_span ? t.span : max_span;
  if (item.empty() || max_span > 4 * item.size() + 64) return c;
  uint32_t* at = filled(a, max_span + 1, NONE);
  for (uint32_t j = 0; j < item.size(); ++j) {
    const Token& t = item.tokens[j];
    if (t.kind == TokenKind::Close || t.span == CALL_SITE) continue;
    at[t.span] = at[t.span] == NONE ? j : SHARED;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const Token& t = out.tokens[i];
    uint32_t j = NONE;
    if (t.kind == TokenKind::Close) {
      const uint32_t o = c.of[t.partner];
      if (o != NONE) j = item.tokens[o].partner;
    } else if (t.span <= max_span && at[t.span] < SHARED) {
      const uint32_t k = at[t.span];
      const Token& u = item.tokens[k];
      bool same = u.kind == t.kind;
      if (same && t.kind == TokenKind::Open) same = u.delim == t.delim;
      if (same && t.kind == TokenKind::Punct) same = u.spacing == t.spacing;
      if (same && t.kind != TokenKind::Open) same = item.spelling(u) == out.spelling(t);
      if (same) j = k;
    }
    c.of[i] = j;
    if (j != NONE && t.flags == 0) {
      const bool follows = i > 0 && c.run[i - 1] > 0 && c.of[i - 1] + 1 == j;
      c.run[i] = follows ? c.run[i - 1] + 1 : 1;
    }
  }
  return c;
}

// Whether each output tree can be written as text (for a group: it and everything in it).
static const uint8_t* find_text(const TokenStream& out) {
  Arena& a = out.mem();
  const uint32_t n = out.size();
  uint8_t* ok = filled(a, n, uint8_t{0});
  Vec<uint8_t> inside;  // for each group entered (from its end): all its trees so far
  for (uint32_t i = n; i-- > 0;) {
    const Token& t = out.tokens[i];
    if (t.kind == TokenKind::Close) {
      inside.push_back(a, 1);
      continue;
    }
    bool good = t.span == CALL_SITE && t.flags == 0;
    if (t.kind == TokenKind::Open) {
      good = good && inside.back() && t.delim != Delim::None;
      inside.pop_back();
    } else if (good && t.kind == TokenKind::Ident) {
      good = plain_ident(out.spelling(t));
    } else if (good && t.kind == TokenKind::Literal) {
      good = plain_literal(out.spelling(t));
    } else if (good) {
      const char c = out.text[t.text];
      good = punct_char(c);
      // Text can only say "joint" by writing the next token directly after this one, and
      // only where the tokenizer then reads the same two tokens: punctuation after
      // punctuation (not a comment, nor `##`, which newer editions reserve), or a lifetime.
      const Token* next = i + 1 < n && ok[i + 1] ? &out.tokens[i + 1] : nullptr;
      if (c == '\'') {
        good = good && t.spacing == Spacing::Joint && next != nullptr &&
               next->kind == TokenKind::Ident && !raw_prefix(out.spelling(*next));
      } else if (good && t.spacing == Spacing::Joint) {
        const char d = next != nullptr ? out.text[next->text] : 0;
        good = next != nullptr && next->kind == TokenKind::Punct && d != '\'' &&
               !(c == '/' && (d == '/' || d == '*')) && !(c == '#' && d == '#');
      }
    }
    ok[i] = good;
    if (!good && !inside.empty()) inside.back() = 0;
  }
  return ok;
}

// Fewer tokens than this cross one by one rather than as a run.
constexpr uint32_t MIN_RUN = 6;

// The plan being written: its records, the text of its runs, and the spellings of its
// token records, joined by `finish`.
class Planner {
 public:
  Planner(const TokenStream& out, TokenStream& plan) : out_(out), plan_(plan), a_(plan.mem()) {
    // Every token is written once, as a record or into a run, with at most a space more than
    // its spelling (a delimiter for a group), and a run adds its two parentheses: the two
    // buffers never outgrow these sizes.
    runs_ = static_cast<char*>(a_.alloc(out.text.size() + 4 * size_t{out.size()} + 1));
    spellings_ = static_cast<char*>(a_.alloc(out.text.size() + 1));
    // The records last, so that they grow in place past the estimate.
    open_.reserve(a_, 16);
    plan_.tokens.reserve(a_, out.size() / 2 + 16);
    Token head;
    head.kind = TEXT_RUN;
    plan_.tokens.push_back(a_, head);
  }

  // The text of the runs first, then the spellings of the records.
  void finish() {
    const uint32_t shift = runs_size_;
    for (Token& t : plan_.tokens) {
      if (t.kind == TokenKind::Ident || t.kind == TokenKind::Punct ||
          t.kind == TokenKind::Literal) {
        t.text += shift;
      }
    }
    plan_.tokens[0].len = shift;
    plan_.tokens.shrink(a_);  // what they took in place beyond their size
    plan_.text.reserve(a_, shift + spellings_size_);
    plan_.text.append(a_, Str(runs_, shift));
    plan_.text.append(a_, Str(spellings_, spellings_size_));
  }

  void input_tree(const Token& t) {
    Token tree;
    tree.kind = INPUT_TREE;
    tree.span = t.span;
    tree.flags = t.kind == TokenKind::Open ? 0 : t.flags;
    plan_.tokens.push_back(a_, tree);
  }

  // Adds the trees `[i, end)` to the current run, starting one if needed.
  void text(uint32_t i, uint32_t end) {
    char* p = runs_ + runs_size_;
    if (run_ == NONE) {
      Token r;
      r.kind = TEXT_RUN;
      r.text = runs_size_;
      run_ = plan_.size();
      run_begin_ = i;
      last_ = nullptr;  // nothing to keep apart from the opening parenthesis
      plan_.tokens.push_back(a_, r);
      *p++ = '(';
    }
    for (uint32_t k = i; k < end; ++k) {
      const Token& t = out_.tokens[k];
      if (last_ != nullptr && apart(*last_, t)) *p++ = ' ';
      if (t.kind == TokenKind::Open) {
        *p++ = "([{"[static_cast<uint8_t>(t.delim)];
      } else if (t.kind == TokenKind::Close) {
        *p++ = ")]}"[static_cast<uint8_t>(t.delim)];
      } else {
        const char* s = out_.text.data() + t.text;
        for (uint32_t c = 0; c < t.len; ++c) *p++ = s[c];
      }
      last_ = &t;
    }
    runs_size_ = static_cast<uint32_t>(p - runs_);
    run_end_ = end;
  }

  // Ends the current run; a short one is written as records instead.
  bool end_run() {
    if (run_ == NONE) return true;
    const uint32_t run = run_;
    run_ = NONE;
    if (run_end_ - run_begin_ >= MIN_RUN) {
      runs_[runs_size_++] = ')';
      plan_.tokens[run].len = runs_size_ - plan_.tokens[run].text;
      return true;
    }
    runs_size_ = plan_.tokens[run].text;
    plan_.tokens.pop_back();
    for (uint32_t k = run_begin_; k < run_end_; ++k) {
      if (!record(k)) return false;
    }
    return true;
  }

  // The token at `i` as a record; false if the compiler cannot make it.
  bool record(uint32_t i) {
    const Token& t = out_.tokens[i];
    Token r = t;
    r.text = r.len = 0;
    if (t.kind == TokenKind::Close) {
      r.partner = open_.back();
      open_.pop_back();
      plan_.tokens[r.partner].partner = plan_.size();
      plan_.tokens.push_back(a_, r);
      return true;
    }
    if (t.kind == TokenKind::Open) {
      open_.push_back(a_, plan_.size());
      plan_.tokens.push_back(a_, r);
      return true;
    }
    const Str s = out_.spelling(t);
    if (t.kind == TokenKind::Ident && !possible_ident(s)) return false;
    if (t.kind == TokenKind::Punct && !punct_char(s[0])) return false;
    r.text = spellings_size_;
    r.len = t.len;
    for (char c : s) spellings_[spellings_size_++] = c;
    plan_.tokens.push_back(a_, r);
    return true;
  }

  // Whether the tokenizer needs a space between `a` and `b` to read them as they are:
  // punctuation after punctuation that is not joint (else it would be), and words, numbers
  // and quotes after a word or a literal (else they would merge into one token or a
  // prefixed literal); `#` and `$` keep their distance from what follows.
  bool apart(const Token& a, const Token& b) const {
    if (a.kind == TokenKind::Open || b.kind == TokenKind::Close) return false;
    if (a.kind == TokenKind::Close) return false;
    const char bc = b.kind == TokenKind::Punct ? out_.text[b.text] : 0;
    if (a.kind == TokenKind::Punct) {
      if (a.spacing == Spacing::Joint) return false;
      const char ac = out_.text[a.text];
      return b.kind == TokenKind::Punct || ac == '#' || ac == '$';
    }
    if (b.kind == TokenKind::Ident || b.kind == TokenKind::Literal || b.kind == TokenKind::Open) {
      return b.kind != TokenKind::Open || a.kind == TokenKind::Literal;
    }
    // `b` is punctuation after a word or a literal.
    if (a.kind == TokenKind::Literal) return bc != ',' && bc != ';';
    return bc == '#' || bc == '\'';
  }

 private:
  const TokenStream& out_;
  TokenStream& plan_;
  Arena& a_;
  char* runs_;              // the runs, each in parentheses
  uint32_t runs_size_ = 0;  // bytes of it written
  char* spellings_;         // of the token records
  uint32_t spellings_size_ = 0;
  Vec<uint32_t> open_;                    // plan indices of the Open records not yet closed
  uint32_t run_ = NONE;                   // the TEXT_RUN record being written
  uint32_t run_begin_ = 0, run_end_ = 0;  // its output tokens
  const Token* last_ = nullptr;           // the last token written to the run
};

}  // namespace planning

bool plan_answer(const TokenStream& item, const TokenStream& out, TokenStream& plan) {
  plan = TokenStream(out.mem());
  const planning::Copies copies = planning::find_copies(item, out);
  const uint8_t* const text_ok = planning::find_text(out);
  planning::Planner planner(out, plan);
  const uint32_t n = out.size();
  for (uint32_t i = 0; i < n; ++i) {
    const Token& t = out.tokens[i];
    if (t.flags & ~LOCATED) return false;
    if (t.kind != TokenKind::Close && text_ok[i]) {
      // This tree and the ones after it in its group that are text too.
      uint32_t end = out.tree_end(i);
      while (end < n && out.tokens[end].kind != TokenKind::Close && text_ok[end]) {
        end = out.tree_end(end);
      }
      planner.text(i, end);
      i = end - 1;
      continue;
    }
    if (!planner.end_run()) return false;
    const bool copy = t.kind == TokenKind::Open ? t.flags == 0 && copies.group(i, t.partner)
                                                : t.kind != TokenKind::Close && copies.leaf(i);
    if (copy) {
      planner.input_tree(t);
      i = out.tree_end(i) - 1;
    } else if (!planner.record(i)) {
      return false;
    }
  }
  if (!planner.end_run()) return false;
  planner.finish();
  return true;
}

}  // namespace zorvel
