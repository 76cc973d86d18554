// Leading-dot field references in display arguments: `.name` becomes `name`, `.0` becomes
// `_0` and `.0.1` becomes `_0.1`, so that the arguments refer to the bindings the generated
// `fmt` method makes of the fields.
//
// The rewrite works token by token and never parses the arguments: it only tracks whether
// the next token stands where an expression begins, which is after the tokens of
// EXPRESSION_START and at the start of every group. Groups are walked with an explicit
// stack, so no input nesting reaches the call stack.
#include "model/token_expr.h"

#include <cstdint>

#include "syntax/scan_expr.h"
#include "syntax/syntax.h"
#include "tokens/cursor.h"
#include "tokens/quote.h"

namespace zorvel {

namespace {

// A group being rewritten: the rest of its contents, and whether they begin an expression.
struct Level {
  Cursor cur;
  bool at_expression_start;
};

enum class NumberKind : uint8_t { NotNumber, Integer, Float };

constexpr Str EXPRESSION_START_WORDS[] = {
    "break", "continue", "if", "in", "match", "mut", "return", "while",
};
// Whatever the spacing: the first character of `==`, `&&`, `->` counts as well.
constexpr Str EXPRESSION_START_PUNCTS = "+&!^,/=><|%;*-";

}  // namespace

// Integer or floating-point, from a literal's text as the tokenizer cut it: a decimal
// number with a `.` or an exponent is a float (`0.1`, `1e5`); `0x1e` and `1u8` are integers.
static NumberKind number_kind(Str text) {
  if (text.empty() || !is_ascii_digit(text[0])) return NumberKind::NotNumber;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b'))
    return NumberKind::Integer;
  size_t i = 0;
  while (i < text.size() && (is_ascii_digit(text[i]) || text[i] == '_')) ++i;
  if (i == text.size()) return NumberKind::Integer;
  if (text[i] == '.') return NumberKind::Float;
  if (text[i] == 'e' || text[i] == 'E') {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < text.size() && text[j] == '_') ++j;
    if (j < text.size() && is_ascii_digit(text[j])) return NumberKind::Float;
  }
  return NumberKind::Integer;
}

// One piece of a split float literal read as a member number by the parser's own rules.
static Opt<uint32_t> member_number(Arena& arena, Str piece) {
  if (piece.empty() || !is_ascii_digit(piece[0])) return {};
  TokenStream one(arena);
  one.text.append(arena, piece);
  Token lit;
  lit.kind = TokenKind::Literal;
  lit.len = static_cast<uint32_t>(piece.size());
  one.tokens.push_back(arena, lit);
  Result<uint32_t> number = syntax::parse_member_number(one, 0);
  if (!number) return {};
  return number.value();
}

static Str tuple_binding(Arena& arena, uint32_t index) {
  return concat(arena, "_", decimal(arena, index));
}

// `.0.1` reaches us as `.` and the float literal `0.1`: when the literal's text is two
// member numbers around one `.`, writes `_0`, `.`, `1`, each with the literal's span.
static bool split_float_member(Cursor& cur, TokenBuilder& out) {
  Cursor ahead = cur;
  ahead.bump();  // the `.`
  Str text = ahead.text();
  SpanId span = ahead.tok().span;
  size_t dot = text.find('.');
  if (dot == Str::npos || text.find('.', dot + 1) != Str::npos) return false;
  Opt<uint32_t> first = member_number(out.arena(), text.substr(0, dot));
  Opt<uint32_t> second = member_number(out.arena(), text.substr(dot + 1));
  if (!first || !second) return false;
  ahead.bump();  // the literal
  cur = ahead;
  out.ident(tuple_binding(out.arena(), *first), span);
  out.punct('.', Spacing::Alone, span);
  out.literal(decimal(out.arena(), *second), span);
  return true;
}

// At a `.` where an expression begins: true when the dot began a field reference and was
// rewritten, false when the tokens stay as written.
static Result<bool> leading_dot(Cursor& cur, TokenBuilder& out) {
  if (cur.at_ident(1)) {
    if (is_reserved_word(cur.text(1))) return false;  // `.self`, `.type`: no field
    cur.bump();  // drop the `.`; the name is copied by the next step
    return true;
  }
  if (!cur.at_literal(1)) return false;
  switch (number_kind(cur.text(1))) {
    case NumberKind::Integer: {
      cur.bump();
      Result<uint32_t> index = syntax::parse_member_number(cur.stream(), cur.tok_index());
      if (!index) return moved(index.error());
      out.ident(tuple_binding(out.arena(), index.value()), cur.tok().span);
      cur.bump();
      return true;
    }
    case NumberKind::Float: return split_float_member(cur, out);
    case NumberKind::NotNumber: return false;
  }
  return false;
}

static bool starts_expression(const Cursor& cur) {
  if (cur.at_ident()) {
    for (Str w : EXPRESSION_START_WORDS) {
      if (cur.at_word(w)) return true;
    }
    return false;
  }
  const Token& t = cur.tok();
  return t.kind == TokenKind::Punct &&
         EXPRESSION_START_PUNCTS.find(cur.stream().text[t.text]) != Str::npos;
}

Result<TokenStream> parse_token_expr(Cursor& cur, bool at_expression_start) {
  Arena& arena = cur.stream().mem();
  TokenBuilder out(arena);
  Vec<Level> levels;
  levels.push_back(arena, {cur, at_expression_start});
  while (!levels.empty()) {
    Level& level = levels.back();
    Cursor& c = level.cur;
    if (c.raw_eof()) {
      levels.pop_back();
      if (!levels.empty()) out.close();
      continue;
    }
    // A macro fragment is one opaque operand: copied whole, never looked into.
    if (c.at_group(Delim::None)) {
      uint32_t begin = c.pos();
      out.copy(c.stream(), {begin, c.stream().tree_end(begin)});
      c.bump_tree();
      level.at_expression_start = false;
      continue;
    }
    if (level.at_expression_start && c.at_punct('.')) {
      Result<bool> rewritten = leading_dot(c, out);
      if (!rewritten) return moved(rewritten.error());
      if (rewritten.value()) {
        level.at_expression_start = false;
        continue;
      }
    }
    // Decided before the token is taken: does the token after it begin an expression?
    level.at_expression_start = starts_expression(c);
    if (c.at_any_group()) {
      Delim delim = c.raw().delim;
      SpanId span = c.raw().span;
      Cursor contents = c.group_contents(delim);
      c.bump_tree();
      out.open(delim, span);
      levels.push_back(arena, {contents, true});  // `level` and `c` are not used past this point
      continue;
    }
    uint32_t begin = c.pos();
    c.bump_tree();
    out.copy(c.stream(), {begin, begin + 1});
  }
  cur.skip_rest();
  return out.finish();
}

}  // namespace zorvel
