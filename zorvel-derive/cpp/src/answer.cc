// The plan of an answer: which token trees cross as text, which as references to the input,
// and which one by one.
#include "answer.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

static bool word_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
static bool word_char(char c) { return word_start(c) || is_ascii_digit(c); }
static bool non_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Words that cannot follow `r#`.
static bool never_raw(std::string_view w) {
  return w == "_" || w == "self" || w == "super" || w == "Self" || w == "crate";
}

static bool raw_prefix(std::string_view w) {
  return w.size() > 2 && w[0] == 'r' && w[1] == '#';
}

bool plain_ident(std::string_view word) {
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
  if (word.empty() || !(word_start(word[0]) || non_ascii(word[0]))) return false;
  for (char c : word) {
    if (!(word_char(c) || non_ascii(c))) return false;
  }
  return !(raw && never_raw(word));
}

bool plain_literal(std::string_view text) {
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
      ++i;
    } else if (text[i] == '"') {
      return false;
    }
  }
  return true;
}

static bool punct_char(char c) {
  const std::string_view all = "=<>!~+-*/%^&|@.,;:#$?'";
  return all.find(c) != std::string_view::npos;
}

namespace {

constexpr uint32_t SHARED = UINT32_MAX - 1;  // a span that several input trees carry

// Which output trees are copies of input trees: for each output token, the index of the
// input token it repeats, or NONE.
struct Copies {
  std::vector<uint32_t> of;
  // Consecutive flagless copies ending at a token, of consecutive input tokens.
  std::vector<uint32_t> run;

  bool leaf(uint32_t i) const { return of[i] != NONE; }
  bool group(uint32_t open, uint32_t close) const { return run[close] >= close - open + 1; }
};

Copies find_copies(const TokenStream& item, const TokenStream& out) {
  Copies c;
  const uint32_t n = out.size();
  c.of.assign(n, NONE);
  c.run.assign(n, 0);
  // Span index -> the input tree that carries it. A table as long as the spans in use; an
  // input whose spans are sparse beyond that gets no copies at all.
  uint32_t max_span = 0;
  for (const Token& t : item.tokens) max_span = t.span > max_span ? t.span : max_span;
  if (item.empty() || max_span > 4 * item.size() + 64) return c;
  std::vector<uint32_t> at(static_cast<size_t>(max_span) + 1, NONE);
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
    } else if (t.span < at.size() && at[t.span] < SHARED) {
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
std::vector<uint8_t> find_text(const TokenStream& out) {
  const uint32_t n = out.size();
  std::vector<uint8_t> ok(n, 0);
  std::vector<uint8_t> inside;  // for each group entered (from its end): all its trees so far
  for (uint32_t i = n; i-- > 0;) {
    const Token& t = out.tokens[i];
    if (t.kind == TokenKind::Close) {
      inside.push_back(1);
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
      // punctuation (not a comment), or a lifetime.
      const Token* next = i + 1 < n && ok[i + 1] ? &out.tokens[i + 1] : nullptr;
      if (c == '\'') {
        good = good && t.spacing == Spacing::Joint && next != nullptr &&
               next->kind == TokenKind::Ident && !raw_prefix(out.spelling(*next));
      } else if (good && t.spacing == Spacing::Joint) {
        const char d = next != nullptr ? out.text[next->text] : 0;
        good = next != nullptr && next->kind == TokenKind::Punct && d != '\'' &&
               !(c == '/' && (d == '/' || d == '*'));
      }
    }
    ok[i] = good;
    if (!good && !inside.empty()) inside.back() = 0;
  }
  return ok;
}

// Appends the trees `[begin, end)` to a text run, a space before each token unless the one
// before is joint (so a run starts with a space, and never with a shebang line).
void write_text(const TokenStream& out, uint32_t begin, uint32_t end, bool& joint,
                std::string& text) {
  for (uint32_t i = begin; i < end; ++i) {
    const Token& t = out.tokens[i];
    if (!joint) text += ' ';
    if (t.kind == TokenKind::Open) {
      text += open_char(t.delim);
    } else if (t.kind == TokenKind::Close) {
      text += close_char(t.delim);
    } else {
      text.append(out.text, t.text, t.len);
    }
    joint = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint;
  }
}

}  // namespace

bool plan_answer(const TokenStream& item, const TokenStream& out, TokenStream& plan) {
  const Copies copies = find_copies(item, out);
  const std::vector<uint8_t> text_ok = find_text(out);
  plan = TokenStream();
  plan.tokens.reserve(out.size() / 4 + 16);
  plan.text.reserve(out.text.size() + out.size());
  std::vector<uint32_t> open;
  uint32_t run = NONE;  // the TEXT_RUN record being written
  bool joint = false;
  auto push = [&](Token t) {
    plan.tokens.push_back(t);
    return plan.size() - 1;
  };
  auto end_run = [&]() {
    if (run == NONE) return;
    plan.tokens[run].len = static_cast<uint32_t>(plan.text.size()) - plan.tokens[run].text;
    run = NONE;
  };
  const uint32_t n = out.size();
  for (uint32_t i = 0; i < n; ++i) {
    const Token& t = out.tokens[i];
    const uint32_t end = out.tree_end(i);
    if (t.flags & ~LOCATED) return false;
    if (t.kind == TokenKind::Close) {
      end_run();
      Token close = t;
      close.partner = open.back();
      close.text = close.len = 0;
      open.pop_back();
      plan.tokens[close.partner].partner = push(close);
      continue;
    }
    const bool copy = t.kind == TokenKind::Open ? t.flags == 0 && copies.group(i, t.partner)
                                                : copies.leaf(i);
    if (copy) {
      end_run();
      Token tree;
      tree.kind = INPUT_TREE;
      tree.span = t.span;
      tree.flags = t.kind == TokenKind::Open ? 0 : t.flags;
      push(tree);
      i = end - 1;
      continue;
    }
    // A run never starts with `#!` or `---`, which could be read as a shebang line or front
    // matter: a joint `#` or `-` is not the first token of a run.
    const bool bad_start = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint &&
                           (out.text[t.text] == '#' || out.text[t.text] == '-');
    if (text_ok[i] && (run != NONE || !bad_start)) {
      if (run == NONE) {
        Token r;
        r.kind = TEXT_RUN;
        r.text = static_cast<uint32_t>(plan.text.size());
        run = push(r);
        joint = false;
      }
      write_text(out, i, end, joint, plan.text);
      i = end - 1;
      continue;
    }
    end_run();
    Token record = t;
    if (t.kind == TokenKind::Open) {
      record.text = record.len = 0;
      open.push_back(push(record));
      continue;
    }
    const std::string_view s = out.spelling(t);
    if (t.kind == TokenKind::Ident && !possible_ident(s)) return false;
    if (t.kind == TokenKind::Punct && !punct_char(s[0])) return false;
    record.text = static_cast<uint32_t>(plan.text.size());
    plan.text.append(s.data(), s.size());
    push(record);
  }
  end_run();
  return true;
}

}  // namespace zorvel
