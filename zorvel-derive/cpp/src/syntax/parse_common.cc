// Words, identifiers, node ranges and lifetimes: the small pieces every syntax parser uses.
#include "syntax/parse_common.h"

namespace zorvel {
namespace syntax {

// Strict and reserved words, by length. The edition-dependent `async`, `await`, `dyn`, `try`
// and `gen` are left out: in a 2015 crate they are ordinary names.
static constexpr Str KEYWORDS[] = {
    "as",       "do",       "fn",       "if",     "in",                                   //
    "box",      "for",      "let",      "mod",    "mut",    "pub",    "ref",    "use",    //
    "else",     "enum",     "impl",     "loop",   "move",   "priv",   "self",   "Self",   //
    "true",     "type",                                                                   //
    "break",    "const",    "crate",    "false",  "final",  "macro",  "match",  "super",  //
    "trait",    "where",    "while",    "yield",                                          //
    "become",   "extern",   "return",   "static", "struct", "typeof", "unsafe",           //
    "unsized",  "virtual",                                                                //
    "abstract", "continue", "override",
};
// Where the words of each length from 2 to 8 begin in KEYWORDS, and where they end.
static constexpr uint8_t KEYWORDS_OF_LENGTH[] = {0, 5, 13, 23, 35, 42, 44, 47};

bool is_keyword(Str word) {
  // Most names are longer than any keyword or capitalised; only `Self` is both.
  const size_t n = word.size();
  if (n < 2 || n > 8) return false;
  if (word[0] < 'a' && word != "Self") return false;
  for (size_t k = KEYWORDS_OF_LENGTH[n - 2]; k < KEYWORDS_OF_LENGTH[n - 1]; ++k) {
    if (KEYWORDS[k][0] == word[0] && std::memcmp(KEYWORDS[k].data(), word.data(), n) == 0)
      return true;
  }
  return false;
}

ZV_COLD bool is_path_keyword(Str word) {
  return word == "self" || word == "Self" || word == "super" || word == "crate";
}

ZV_COLD bool at_plain_ident(const Cursor& cur, uint32_t ahead) {
  if (!cur.at_ident(ahead)) return false;
  Str w = cur.text(ahead);
  return w != "_" && !is_keyword(w);
}

// Why the cursor is at no identifier that `parse_ident` takes.
ZV_COLD static MacroError not_an_ident(const Cursor& cur) {
  if (cur.at_ident()) {
    StrBuf m(cur.stream().mem());
    m +=
        cur.text() == "_" ? "expected identifier, found `" : "expected identifier, found keyword `";
    m += cur.text();
    m += '`';
    return cur.error(m);
  }
  return cur.error("expected identifier");
}

ZV_COLD Result<uint32_t> parse_ident(Cursor& cur) {
  if (!at_plain_ident(cur)) return not_an_ident(cur);
  uint32_t i = cur.tok_index();
  cur.bump();
  return i;
}

bool at_path_sep(const Cursor& cur, uint32_t ahead) {
  return cur.at_punct(':', ahead) && cur.tok(ahead).spacing == Spacing::Joint &&
         cur.at_punct(':', ahead + 1);
}

ZV_COLD bool at_single_colon(const Cursor& cur, uint32_t ahead) {
  return cur.at_punct(':', ahead) && !at_path_sep(cur, ahead);
}

TokRange range_from(const Cursor& cur, uint32_t begin) {
  const TokenStream& ts = cur.stream();
  uint32_t end = cur.pos();
  if (end < begin) end = begin;
  while (begin < end) {
    const Token& t = ts.tokens[begin];
    if (t.kind != TokenKind::Open || t.delim != Delim::None || t.partner < end) break;
    ++begin;
  }
  while (end > begin) {
    const Token& t = ts.tokens[end - 1];
    if (t.kind != TokenKind::Close || t.delim != Delim::None || t.partner >= begin) break;
    --end;
  }
  return {begin, end};
}

ZV_COLD Result<uint32_t> parse_lifetime(Cursor& cur) {
  if (!cur.at_lifetime()) return cur.error("expected lifetime");
  uint32_t ident = cur.tok_index(1);
  cur.bump_n(2);
  return ident;
}

ZV_COLD void parse_lifetime_bounds(Cursor& cur) {
  while (cur.at_lifetime()) {
    cur.bump_n(2);
    if (!cur.eat_punct('+')) break;
  }
}

ZV_COLD Status parse_bound_lifetimes(Cursor& cur) {
  cur.bump();  // `for`
  if (!cur.eat_punct('<')) return cur.error("expected `<`");
  for (;;) {
    if (cur.eat_punct('>')) return ok();
    Result<TokRange> attrs = parse_attribute_range(cur);
    if (!attrs) return attrs.error();
    Result<uint32_t> lifetime = parse_lifetime(cur);
    if (!lifetime) return lifetime.error();
    if (cur.eat_punct(',')) continue;
    if (cur.eat_punct('>')) return ok();
    Lookahead look(cur);
    look.punct(',', "`,`");
    look.punct('>', "`>`");
    return look.error();
  }
}

// The scans of a whole group or item, which the item's parser runs once per token.

uint32_t elements_in(const TokenStream& ts, uint32_t open) {
  const uint32_t close = ts.tokens[open].partner;
  if (close == open + 1) return 0;
  uint32_t commas = 0, angles = 0;
  for (uint32_t i = open + 1; i < close; i = ts.tree_end(i)) {
    if (ts.is_punct(i, '<')) ++angles;
    if (ts.is_punct(i, '>') && angles > 0 && !ts.is_punct(i - 1, '-')) --angles;
    if (angles == 0 && ts.is_punct(i, ',')) ++commas;
  }
  return ts.is_punct(close - 1, ',') ? commas : commas + 1;
}

bool has_invisible_groups(const TokenStream& ts) {
  for (const Token& t : ts.tokens) {
    if (t.kind == TokenKind::Open && t.delim == Delim::None) return true;
  }
  return false;
}

}  // namespace syntax
}  // namespace zorvel
