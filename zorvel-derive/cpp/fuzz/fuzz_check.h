// What every fuzz target checks of the engine's answers; a broken promise aborts the run.
#ifndef ZORVEL_FUZZ_CHECK_H
#define ZORVEL_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utility>
#include <vector>

#include "abi/answer.h"
#include "base/unicode.h"
#include "gen/expand.h"
#include "tokens/lexer.h"
#include "tokens/token.h"

namespace zorvel {

/// The plan of `out` for an input the engine holds as a token stream: its records as the
/// caller passes them.
inline bool plan_answer(const TokenStream& item, const TokenStream& out, uint32_t span_count,
                        TokenStream& plan) {
  std::vector<ZorvelToken> records;
  for (const Token& t : item.tokens) records.push_back(record_of(t));
  const ZorvelTokens in{records.data(), item.size(), item.text.data(), item.text.size()};
  return plan_answer(in, out, span_count, plan);
}

namespace fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "invariant violated: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

/// Balanced groups, sound partners and text offsets, and only spans the input had.
inline void check_stream(const TokenStream& out, size_t span_count) {
  if (!well_formed(out)) fail("output is not well formed", to_plain_text(out));
  for (const Token& t : out.tokens) {
    if (t.span >= span_count) fail("output carries a span the input never had");
  }
}

/// An identifier as the macro crate rebuilds one (`Ident::new`, `Ident::new_raw`), or the
/// `$crate` the compiler hands over from a `macro_rules!` expansion. Beyond ASCII the
/// compiler judges; the macro crate lets such characters through.
inline bool bridge_takes_ident(std::string_view word) {
  if (word == "$crate") return true;
  const bool raw = word.size() >= 2 && word[0] == 'r' && word[1] == '#';
  const std::string_view name = raw ? word.substr(2) : word;
  if (name.empty()) return false;
  const auto letter = [](unsigned char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
  };
  if (!letter(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!letter(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9')) return false;
  }
  return !(raw &&
           (name == "_" || name == "self" || name == "super" || name == "Self" || name == "crate"));
}

/// Whether the macro crate turns these tokens back into the compiler's (its check of the
/// engine's answer): known flags, identifiers it can build, one punctuation character of the
/// compiler's set, literals that are not empty. The first token it refuses, or -1.
inline int64_t bridge_refuses(const TokenStream& ts) {
  static constexpr std::string_view PUNCT_CHARS = "=<>!~+-*/%^&|@.,;:#$?'";
  for (uint32_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts.tokens[i];
    const std::string_view s = ts.spelling(t);
    bool ok = (t.flags & ~LOCATED) == 0;
    switch (t.kind) {
      case TokenKind::Ident: ok = ok && bridge_takes_ident(s); break;
      case TokenKind::Punct:
        ok = ok && s.size() == 1 && PUNCT_CHARS.find(s[0]) != std::string_view::npos;
        break;
      case TokenKind::Literal: ok = ok && !s.empty(); break;
      case TokenKind::Open:
      case TokenKind::Close: break;
    }
    if (!ok) return i;
  }
  return -1;
}

/// An input the macro crate could have passed gets an answer it takes back.
inline void check_bridge_rules(const TokenStream& item, const TokenStream& out) {
  if (bridge_refuses(item) >= 0) return;
  const int64_t at = bridge_refuses(out);
  if (at >= 0) {
    fail("the macro crate would refuse the answer",
         "at token " + std::to_string(at) + " `" +
             std::string(out.spelling(static_cast<uint32_t>(at))) +
             "`\nin: " + std::string(to_plain_text(out)));
  }
}

inline bool same_tokens(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    const Token& x = a.tokens[i];
    const Token& y = b.tokens[i];
    if (x.kind != y.kind || x.delim != y.delim || x.spacing != y.spacing || x.span != y.span ||
        x.partner != y.partner || a.spelling(x) != b.spelling(y)) {
      return false;
    }
  }
  return true;
}

/// The tokens a plan stands for, built as the macro crate builds them: the head lexed, its
/// runs standing for their tokens at the call site (a repeat for those of the run it names)
/// and its literals for the head literal records; trees of the input copied by span (a leaf
/// with the record's flags, a group only alone); the other records as they are, a group
/// taking its delimiter, span and flags from its Close record. False, with the reason in
/// `why`, for a plan the macro crate could not read.
inline bool replay_plan(const TokenStream& item, const TokenStream& plan, TokenStream& out,
                        std::string& why) {
  Arena& a = plan.mem();
  out = TokenStream(a);
  auto bad = [&why](const std::string& reason) {
    why = reason;
    return false;
  };
  if (plan.empty() || plan.tokens[0].kind != TEXT_RUN) return bad("no text record first");
  const Lexed head = lex(plan.spelling(0));
  if (!head.ok) return bad("the head does not lex: " + head.error);
  const TokenStream& h = head.tokens;
  uint32_t next = 0;                                // the next tree of the head
  std::vector<std::pair<uint32_t, uint32_t>> kept;  // the tokens of each kept run in the head
  std::vector<uint32_t> open;
  auto push = [&](Token t, std::string_view s) {
    t.text = out.text.size();
    t.len = static_cast<uint32_t>(s.size());
    out.text.append(a, s);
    if (t.kind == TokenKind::Open) open.push_back(out.size());
    out.tokens.push_back(a, t);
  };
  for (uint32_t r = 1; r < plan.size(); ++r) {
    const Token& rec = plan.tokens[r];
    constexpr auto kind = [](TokenKind k) { return static_cast<uint8_t>(k); };
    switch (kind(rec.kind)) {
      case kind(TEXT_RUN): {
        uint32_t from, end;
        if (rec.delim == REPEATED_RUN) {
          if (rec.partner >= kept.size()) return bad("a repeat of a run not kept");
          from = kept[rec.partner].first;
          end = kept[rec.partner].second;
        } else {
          if (next >= h.size() || h.tokens[next].kind != TokenKind::Open ||
              h.tokens[next].delim != Delim::Paren) {
            return bad("a run the head does not hold");
          }
          from = next + 1;
          end = h.tokens[next].partner;
          next = end + 1;
          if (rec.spacing == KEPT_RUN) kept.emplace_back(from, end);
        }
        for (uint32_t k = from; k < end; ++k) {
          Token t = h.tokens[k];
          t.span = CALL_SITE;
          if (t.kind == TokenKind::Close) {
            t.partner = open.back();
            open.pop_back();
            out.tokens[t.partner].partner = out.size();
          }
          push(t, h.spelling(k));
        }
        break;
      }
      case kind(INPUT_TREE):
        if (rec.len == 0 || (rec.flags != 0 && rec.len != 1)) return bad("a row of no trees");
        for (uint32_t c = 0; c < rec.len; ++c) {
          uint32_t found = NONE;
          for (uint32_t j = 0; j < item.size(); ++j) {
            if (item.tokens[j].kind == TokenKind::Close || item.tokens[j].span != rec.span + c) {
              continue;
            }
            if (found != NONE) return bad("a tree named by a span several carry");
            found = j;
          }
          if (found == NONE) return bad("a tree named by a span no tree carries");
          const uint32_t to = item.tree_end(found);
          if (rec.flags != 0 && to - found != 1) return bad("a located group");
          // The macro crate clones a row of several trees as leaves, as they are.
          if (rec.len != 1 && to - found != 1) return bad("a group in a row of trees");
          for (uint32_t k = found; k < to; ++k) {
            Token t = item.tokens[k];
            if (rec.flags != 0) t.flags = rec.flags;
            if (t.kind == TokenKind::Close) {
              t.partner = open.back();
              open.pop_back();
              out.tokens[t.partner].partner = out.size();
            }
            push(t, item.spelling(k));
          }
        }
        break;
      case kind(TokenKind::Ident): {
        Token t = rec;
        t.spacing = Spacing::Alone;
        push(t, (rec.spacing == RAW_IDENT ? "r#" : "") + std::string(plan.spelling(rec)));
        break;
      }
      case kind(TokenKind::Punct): {
        Token t = rec;
        t.delim = Delim::None;
        const char c = static_cast<char>(rec.delim);
        push(t, std::string_view(&c, 1));
        break;
      }
      case kind(TokenKind::Literal): {
        Token t = rec;
        t.delim = Delim::None;
        if (rec.delim != HEAD_LITERAL) {
          push(t, plan.spelling(rec));
          break;
        }
        if (next >= h.size() || h.tokens[next].kind != TokenKind::Literal) {
          return bad("a literal the head does not hold");
        }
        push(t, h.spelling(next++));
        break;
      }
      case kind(TokenKind::Open): push(rec, {}); break;
      case kind(TokenKind::Close): {
        if (open.empty()) return bad("a group closed twice");
        // The group is made when it closes: from the Close record.
        Token& o = out.tokens[open.back()];
        o.delim = rec.delim;
        o.span = rec.span;
        o.flags = rec.flags;
        Token t = rec;
        t.partner = open.back();
        open.pop_back();
        o.partner = out.size();
        push(t, {});
        break;
      }
      default: return bad("an unknown record");
    }
  }
  if (!open.empty()) return bad("a group left open");
  if (next != h.size()) return bad("head trees no record stands for");
  return true;
}

/// The same tokens as the macro crate sees them: kinds, delimiters, spellings, spans and flags
/// (a group's at its start), and the spacing of punctuation.
inline bool same_answer(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    const Token& x = a.tokens[i];
    const Token& y = b.tokens[i];
    if (x.kind != y.kind || x.partner != y.partner || a.spelling(x) != b.spelling(y)) {
      return false;
    }
    if (x.kind != TokenKind::Close && x.flags != y.flags) return false;
    if (x.kind == TokenKind::Punct && x.spacing != y.spacing) return false;
    if ((x.kind == TokenKind::Open || x.kind == TokenKind::Close) && x.delim != y.delim) {
      return false;
    }
    if (x.kind != TokenKind::Close && x.span != y.span) return false;
  }
  return true;
}

/// The plan of an answer stands for that answer. An answer to an input the macro crate could
/// pass always has one. The compiler's text is UTF-8, and the macro crate refuses an answer
/// that is not before it reads the plan.
inline void check_plan(const TokenStream& item, const TokenStream& out, size_t span_count) {
  for (size_t i = 0; i < out.text.size();) {
    uint32_t cp = 0;
    const size_t n = decode_utf8(out.text, i, cp);
    if (n == 0) return;
    i += n;
  }
  TokenStream plan;
  if (!plan_answer(item, out, static_cast<uint32_t>(span_count), plan)) {
    if (bridge_refuses(item) < 0) fail("no plan for the answer", to_plain_text(out));
    return;
  }
  TokenStream back;
  std::string why;
  if (!replay_plan(item, plan, back, why)) fail("the plan cannot be read", why);
  if (!same_answer(back, out)) {
    fail("the plan stands for other tokens", "answer: " + std::string(to_plain_text(out)) +
                                                 "\nplan:   " + std::string(to_plain_text(back)));
  }
}

/// The answer read back as source text gives the same tokens. Holds whenever the input's own
/// spellings came from the lexer, so it catches generated identifiers and literals (the
/// rewritten format string above all) that no compiler would accept. Spacing is left out:
/// the generated code joins punctuation that text cannot.
inline void check_relexes(const TokenStream& out) {
  const std::string text = " " + std::string(canonical(out));  // never a shebang line
  Lexed back = lex(text);
  if (!back.ok) fail("output does not lex", back.error + "\nin: " + text);
  const TokenStream& b = back.tokens;
  uint32_t j = 0;
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out.tokens[i];
    const bool invisible =
        (t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delim == Delim::None;
    if (invisible) continue;
    if (j >= b.size() || b.tokens[j].kind != t.kind || b.tokens[j].delim != t.delim ||
        b.spelling(j) != out.spelling(t)) {
      fail(
          "output reads back as different tokens",
          "at token " + std::to_string(i) + " `" + std::string(out.spelling(t)) + "`\nin: " + text);
    }
    ++j;
  }
  if (j != b.size()) fail("output reads back with extra tokens", text);
}

/// The whole derive, twice: the answer is well formed, not empty, and the same both times
/// (no state survives an expansion).
inline TokenStream expand_checked(const TokenStream& item, size_t span_count) {
  TokenStream out = derive_error(item);
  check_stream(out, span_count);
  check_bridge_rules(item, out);
  check_plan(item, out, span_count);
  if (out.empty()) fail("the derive answered nothing");
  if (!same_tokens(out, derive_error(item))) fail("a second expansion answered differently");
  return out;
}

}  // namespace fuzz
}  // namespace zorvel

#endif
