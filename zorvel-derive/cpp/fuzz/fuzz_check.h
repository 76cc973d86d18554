// What every fuzz target checks of the engine's answers; a broken promise aborts the run.
#ifndef ZORVEL_FUZZ_CHECK_H
#define ZORVEL_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gen/expand.h"
#include "tokens/lexer.h"
#include "tokens/token.h"

namespace zorvel {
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
  return !(raw && (name == "_" || name == "self" || name == "super" || name == "Self" ||
                   name == "crate"));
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
             std::string(out.spelling(static_cast<uint32_t>(at))) + "`\nin: " +
             std::string(to_plain_text(out)));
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
  if (out.empty()) fail("the derive answered nothing");
  if (!same_tokens(out, derive_error(item))) fail("a second expansion answered differently");
  return out;
}

}  // namespace fuzz
}  // namespace zorvel

#endif
