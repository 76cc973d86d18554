// Source text to token trees: one pass over the bytes, groups built on an explicit stack.
#include "tokens/lexer.h"

#include "base/unicode.h"

namespace zorvel {

namespace {

// Far below what the 32-bit offsets allow, even after doc comments grow by escaping.
constexpr size_t MAX_SOURCE = size_t{1} << 28;
// A raw string's `#` count is a u8 in the compiler.
constexpr uint32_t MAX_RAW_HASHES = 255;

// A caller must test `len` before advancing by it: adding 0 for a bad sequence would leave a
// scanning loop stuck on the same byte.
struct CodePoint {
  uint32_t value = 0;
  uint32_t len = 0;  // 0: not valid UTF-8
};

enum class Quoted : uint8_t { Char, Byte, Str, ByteStr, CStr };

// Holds the state of one pass. The `lex_*` methods start at `pos_`, push their tokens and leave
// `pos_` behind what they consumed; on bad input they return the false that `fail` gives them, and
// `run` stops. An object is good for one `run`, which moves the result out.
class Lexer {
 public:
  explicit Lexer(std::string_view src) : src_(src) {
    // The arena has to exist before the stream that is built on it. It travels in the result
    // beside the tokens, so they can outlive the lexer.
    out_.arena = std::make_shared<Arena>();
    out_.tokens = TokenStream(*out_.arena);
  }
  Lexed run();

 private:
  // The cast loses nothing, because `run` turns away any source over `MAX_SOURCE` before the first
  // call.
  uint32_t size() const { return static_cast<uint32_t>(src_.size()); }
  // The byte at `i`, or 0 past the end (NUL bytes are rejected where they matter).
  char at(uint32_t i) const { return i < src_.size() ? src_[i] : '\0'; }
  CodePoint decode(uint32_t i) const;

  bool fail(uint32_t offset, std::string message);
  uint32_t push(TokenKind kind, std::string_view text, uint32_t lo, uint32_t hi);
  uint32_t push_punct(char c, uint32_t lo, uint32_t hi);

  void skip_bom_and_shebang();
  bool is_ident_start_at(uint32_t i) const;
  uint32_t ident_end(uint32_t i) const;
  uint32_t suffix_end(uint32_t i) const;

  bool lex_token();
  bool lex_line_comment();
  bool lex_block_comment();
  uint32_t invalid_utf8(uint32_t lo, uint32_t hi) const;
  void push_doc(bool inner, std::string_view body, uint32_t lo, uint32_t hi);
  bool lex_ident_or_prefixed();
  bool lex_raw_ident();
  bool lex_quote();
  bool lex_number();
  bool lex_quoted(Quoted kind, uint32_t start, uint32_t open);
  bool lex_raw_string(Quoted kind, uint32_t start, uint32_t r_at);
  bool check_quoted(Quoted kind, uint32_t start, uint32_t body_lo, uint32_t body_hi);
  bool check_raw(Quoted kind, uint32_t body_lo, uint32_t body_hi);
  bool open_group(Delim d);
  bool close_group(Delim d);

  std::string_view src_;
  uint32_t pos_ = 0;
  Lexed out_;
  std::vector<uint32_t> open_;  // Open tokens of the groups not yet closed
  // The punctuation token just pushed, while nothing has come between it and the cursor;
  // punctuation lexed now makes it Joint.
  uint32_t last_punct_ = NONE;
};

}  // namespace

static bool is_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller has checked `is_hex_digit`. Digits sort before letters in ASCII, and `| 0x20` folds
// upper case to lower: `F` is 0x46, becomes 0x66 (`f`), and gives 5 + 10 = 15.
static uint32_t hex_value(char c) {
  return static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}
static bool is_ascii_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
static bool is_ascii_ident_continue(char c) { return is_ascii_ident_start(c) || is_ascii_digit(c); }

// Whitespace as the compiler sees it beyond ASCII: NEL, the directional marks, and the line
// and paragraph separators.
static bool is_unicode_whitespace(uint32_t cp) {
  return cp == 0x85 || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029;
}

// The characters that make up the compiler's operator tokens.
static bool is_punct_char(char c) {
  return c != '\0' && std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(c) != std::string_view::npos;
}

static const char* quoted_name(Quoted kind) {
  switch (kind) {
    case Quoted::Char: return "character literal";
    case Quoted::Byte: return "byte literal";
    case Quoted::Str: return "string literal";
    case Quoted::ByteStr: return "byte string literal";
    case Quoted::CStr: return "C string literal";
  }
  return "literal";
}

// Digits come out lowest first, so they are buffered and then written backwards: 0x1f is stored as
// `f`, `1` and appended as `1f`. The `do` loop makes zero print as `0`, and eight places hold any
// 32-bit value.
static void append_hex(std::string& out, uint32_t v) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = "0123456789abcdef"[v & 0xF];
    v >>= 4;
  } while (v != 0);
  while (n > 0) out += buf[--n];
}

// Escapes a doc comment's text into a string literal's body the way the compiler does
// (`char::escape_debug`), so that `/// "hi"` becomes `#[doc = " \"hi\""]`.
static void escape_doc(std::string_view body, std::string& out) {
  // Works byte by byte. The bytes of multi-byte characters match no case and are copied as they
  // stand, so the output is valid UTF-8 if the body was; both comment lexers check that first.
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r':
        // A CRLF line end is one newline to the compiler.
        if (i + 1 < body.size() && body[i + 1] == '\n') break;
        // Reached for a CR with no LF after it. The `break` above leaves the switch, not the loop,
        // so for CRLF the next round writes the single `\n`.
        out += "\\r";
        break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += "\\u{";
          append_hex(out, static_cast<unsigned char>(c));
          out += '}';
        } else {
          out += c;
        }
    }
  }
}

CodePoint Lexer::decode(uint32_t i) const {
  CodePoint cp;
  cp.len = static_cast<uint32_t>(decode_utf8(src_, i, cp.value));
  return cp;
}

// Records the error and returns false, so that a lexing step can end with `return fail(...)`. A
// second call would overwrite the first error, which is why `run` stops as soon as a step fails.
bool Lexer::fail(uint32_t offset, std::string message) {
  out_.ok = false;
  out_.error_offset = offset;
  out_.error = std::move(message);
  return false;
}

// Appends one token and one span, and returns the token's index so that the caller can fill in
// what is not known here: delimiter, partner or spacing.
uint32_t Lexer::push(TokenKind kind, std::string_view text, uint32_t lo, uint32_t hi) {
  Token t;
  t.kind = kind;
  // Offset and span id are the sizes before anything is appended, so they name the entries about
  // to be added. Reading them after the appends would point one entry too far.
  t.text = static_cast<uint32_t>(out_.tokens.text.size());
  t.len = static_cast<uint32_t>(text.size());
  t.span = static_cast<SpanId>(out_.spans.size());
  if (!text.empty()) out_.tokens.text.append(*out_.arena, text);
  out_.spans.push_back({lo, hi});
  out_.tokens.tokens.push_back(*out_.arena, t);
  return out_.tokens.size() - 1;
}

uint32_t Lexer::push_punct(char c, uint32_t lo, uint32_t hi) {
  // The view points at the parameter `c`, so it holds only for the length of this call.
  return push(TokenKind::Punct, std::string_view(&c, 1), lo, hi);
}

void Lexer::skip_bom_and_shebang() {
  // The mark is stepped over rather than cut from `src_`, so offsets in spans and errors still
  // count from the first byte of the source.
  if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  if (at(pos_) != '#' || at(pos_ + 1) != '!') return;
  // `#![attr]` is an inner attribute, not a shebang, even with space or comments inside.
  uint32_t i = pos_ + 2;
  while (i < size()) {
    const char c = at(i);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '/' && at(i + 1) == '/' && at(i + 2) != '/' && at(i + 2) != '!') {
      while (i < size() && at(i) != '\n') ++i;
    } else if (c == '/' && at(i + 1) == '*' && at(i + 2) != '*' && at(i + 2) != '!') {
      size_t end = src_.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = static_cast<uint32_t>(end) + 2;
    } else {
      break;
    }
  }
  // With `[` next, `pos_` stays on the `#` and the attribute is lexed as ordinary tokens. For
  // `#!/usr/bin/x` the scan stops at the `/`, and the line is skipped up to its newline.
  if (at(i) == '[') return;
  while (pos_ < size() && at(pos_) != '\n') ++pos_;
}

// Safe to ask about a position past the end: `at` gives 0 there, which takes the ASCII branch, so
// `decode` is not reached.
bool Lexer::is_ident_start_at(uint32_t i) const {
  const char c = at(i);
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_ident_start(c);
  CodePoint cp = decode(i);
  return cp.len != 0 && is_xid_start(cp.value);
}

// Does not test that an identifier may start at `i`; callers check that or want the continuation
// alone. Malformed UTF-8 ends the name, and the next `lex_token` then reports the bad byte.
uint32_t Lexer::ident_end(uint32_t i) const {
  while (i < size()) {
    const char c = at(i);
    if (static_cast<unsigned char>(c) < 0x80) {
      if (!is_ascii_ident_continue(c)) break;
      ++i;
      continue;
    }
    CodePoint cp = decode(i);
    if (cp.len == 0 || !is_xid_continue(cp.value)) break;
    i += cp.len;
  }
  return i;
}

// A literal's suffix (`u8`, `f64`, or any identifier: the parser judges it, not the lexer).
uint32_t Lexer::suffix_end(uint32_t i) const { return is_ident_start_at(i) ? ident_end(i) : i; }

Lexed Lexer::run() {
  // Pushed before the first token and before the size check, so that span id 0 is the call site in
  // failed results too.
  out_.spans.push_back({0, 0});  // the call site
  if (src_.size() > MAX_SOURCE) {
    fail(0, "source file is too large");
    // `out_` is a member, so without the explicit move the whole result would be copied.
    return std::move(out_);
  }
  out_.ok = true;
  skip_bom_and_shebang();
  while (true) {
    // Whitespace and comments end a run of joint punctuation.
    while (pos_ < size()) {
      const char c = at(pos_);
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++pos_;
        last_punct_ = NONE;
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        CodePoint cp = decode(pos_);
        if (cp.len != 0 && is_unicode_whitespace(cp.value)) {
          pos_ += cp.len;
          last_punct_ = NONE;
          continue;
        }
      }
      break;
    }
    if (pos_ >= size()) break;
    // False means that `fail` has already stored the error.
    if (!lex_token()) break;
  }
  // Tested only when nothing else failed, since it would replace the earlier error. The innermost
  // open group is the one reported: `([` names the `[`.
  if (out_.ok && !open_.empty()) {
    const Token& t = out_.tokens.tokens[open_.back()];
    fail(out_.spans[t.span].lo, std::string("unclosed delimiter: `") + open_char(t.delim) + "`");
  }
  if (!out_.ok) {
    // A failed pass hands out no tokens, since groups may still lack their partners. The spans
    // shrink to the call site alone, matching the empty stream.
    out_.tokens = TokenStream(*out_.arena);
    out_.spans.resize(1);
  }
  return std::move(out_);
}

// Expects `pos_` on a byte inside the source that is not whitespace. It lexes one token, group
// delimiter or comment; a lifetime or a doc comment yields several tokens, a plain comment none.
bool Lexer::lex_token() {
  const uint32_t start = pos_;
  const char c = at(pos_);
  const uint32_t prev_punct = last_punct_;
  // Cleared before the branches, so whatever is lexed here other than punctuation ends the run,
  // comments included. The old value is kept in `prev_punct` for the punctuation branch.
  last_punct_ = NONE;
  switch (c) {
    case '/':
      if (at(pos_ + 1) == '/') return lex_line_comment();
      if (at(pos_ + 1) == '*') return lex_block_comment();
      break;
    case '(': return open_group(Delim::Paren);
    case '[': return open_group(Delim::Bracket);
    case '{': return open_group(Delim::Brace);
    case ')': return close_group(Delim::Paren);
    case ']': return close_group(Delim::Bracket);
    case '}': return close_group(Delim::Brace);
    case '\'': return lex_quote();
    case '"': return lex_quoted(Quoted::Str, start, start);
    default:
      if (is_ascii_digit(c)) return lex_number();
      if (is_ident_start_at(pos_)) return lex_ident_or_prefixed();
      break;
  }
  if (is_punct_char(c)) {
    // Spacing is settled one character late. In `+=` the `+` is pushed first and turns Joint when
    // the `=` arrives; in `+ =` the space has reset `last_punct_`, so the `+` keeps the spacing it
    // was pushed with.
    if (prev_punct != NONE) out_.tokens.tokens[prev_punct].spacing = Spacing::Joint;
    last_punct_ = push_punct(c, start, start + 1);
    ++pos_;
    return true;
  }
  if (static_cast<unsigned char>(c) < 0x80) {
    if (c >= 0x21 && c < 0x7F) return fail(start, std::string("unknown start of token: ") + c);
    std::string message = "unknown start of token: \\u{";
    append_hex(message, static_cast<unsigned char>(c));
    return fail(start, message + "}");
  }
  CodePoint cp = decode(pos_);
  if (cp.len == 0) return fail(start, "invalid utf-8 in source");
  return fail(start, "unknown start of token: " + std::string(src_.substr(start, cp.len)));
}

bool Lexer::lex_line_comment() {
  const uint32_t start = pos_;
  uint32_t end = start;
  while (end < size() && at(end) != '\n') ++end;
  // Stops on the newline, not after it; the whitespace loop in `run` takes it.
  pos_ = end;
  const char third = at(start + 2);
  const bool inner = third == '!';
  // Four or more slashes make a plain comment, so a ruler line such as `//////` yields no tokens.
  const bool outer = third == '/' && at(start + 3) != '/';
  if (!inner && !outer) return true;
  uint32_t body_hi = end;
  // Drops the CR of a CRLF line end from the text, while the span still runs to `end`. A line of
  // just `///` and CRLF has an empty body.
  if (body_hi > start + 3 && at(body_hi - 1) == '\r') --body_hi;
  const uint32_t bad = invalid_utf8(start + 3, body_hi);
  if (bad != NONE) return fail(bad, "invalid utf-8 in doc comment");
  push_doc(inner, src_.substr(start + 3, body_hi - (start + 3)), start, end);
  return true;
}

bool Lexer::lex_block_comment() {
  const uint32_t start = pos_;
  uint32_t i = start + 2, depth = 1;
  while (i < size()) {
    const char c = at(i);
    if (c == '/' && at(i + 1) == '*') {
      ++depth;
      i += 2;
    } else if (c == '*' && at(i + 1) == '/') {
      i += 2;
      if (--depth == 0) break;
    } else {
      ++i;
    }
  }
  if (depth != 0) return fail(start, "unterminated block comment");
  // Moved before the doc test, so that the early returns for plain comments also leave the comment
  // behind.
  pos_ = i;
  // `/**/` and `/***...` are plain comments.
  const char third = at(start + 2);
  const bool inner = third == '!';
  const bool outer = third == '*' && at(start + 3) != '*' && at(start + 3) != '/';
  if (!inner && !outer) return true;
  if (i - start < 5) return true;  // `/*!*/` is five bytes; anything shorter has no body
  const uint32_t bad = invalid_utf8(start + 3, i - 2);
  if (bad != NONE) return fail(bad, "invalid utf-8 in doc comment");
  push_doc(inner, src_.substr(start + 3, i - 2 - (start + 3)), start, i);
  return true;
}

// The first byte in `[lo, hi)` that starts no well-formed UTF-8 sequence, or NONE. A doc
// comment becomes a string literal, and a string holds only UTF-8.
uint32_t Lexer::invalid_utf8(uint32_t lo, uint32_t hi) const {
  uint32_t i = lo;
  while (i < hi) {
    if (static_cast<unsigned char>(at(i)) < 0x80) {
      ++i;
      continue;
    }
    const CodePoint cp = decode(i);
    if (cp.len == 0 || i + cp.len > hi) return i;
    i += cp.len;
  }
  return NONE;
}

// `#[doc = "..."]` (or `#![...]`), every token carrying the comment's extent.
void Lexer::push_doc(bool inner, std::string_view body, uint32_t lo, uint32_t hi) {
  // `/// x` becomes the six tokens `#`, `[`, `doc`, `=`, `" x"` and `]`. The group is opened and
  // closed here, so `open_` is not involved.
  push_punct('#', lo, hi);
  if (inner) push_punct('!', lo, hi);
  const uint32_t open = push(TokenKind::Open, {}, lo, hi);
  out_.tokens.tokens[open].delim = Delim::Bracket;
  push(TokenKind::Ident, "doc", lo, hi);
  push_punct('=', lo, hi);
  std::string lit = "\"";
  escape_doc(body, lit);
  lit += '"';
  push(TokenKind::Literal, lit, lo, hi);
  const uint32_t close = push(TokenKind::Close, {}, lo, hi);
  // Taken after the last push, so that growth of the token array cannot leave the pointer stale.
  // Partners are set both ways, as `close_group` does.
  Token* toks = out_.tokens.tokens.data();
  toks[close].delim = Delim::Bracket;
  toks[close].partner = open;
  toks[open].partner = close;
}

bool Lexer::lex_ident_or_prefixed() {
  const uint32_t start = pos_;
  const char c = at(start), c1 = at(start + 1), c2 = at(start + 2);
  // Has to come before the raw string test, which also accepts `r#`. In `r#abc` an identifier
  // start follows the `#`; in `r#"` and `r##"` it does not.
  if (c == 'r' && c1 == '#' && is_ident_start_at(start + 2)) return lex_raw_ident();
  if (c == 'r' && (c1 == '#' || c1 == '"')) return lex_raw_string(Quoted::Str, start, start);
  if (c == 'b' || c == 'c') {
    const Quoted str = c == 'b' ? Quoted::ByteStr : Quoted::CStr;
    if (c == 'b' && c1 == '\'') return lex_quoted(Quoted::Byte, start, start + 1);
    if (c1 == '"') return lex_quoted(str, start, start + 1);
    // `b` and `c` alone decide nothing: `bar` or `crate` passes all these tests and goes on as a
    // plain identifier.
    if (c1 == 'r' && (c2 == '"' || c2 == '#')) return lex_raw_string(str, start, start + 1);
  }
  const uint32_t end = ident_end(start);
  // Edition 2021 reserves `prefix#`, `prefix"..."` and `prefix'...'` for future syntax.
  const char next = at(end);
  if (next == '#' || next == '"' || next == '\'') {
    return fail(start, "prefix `" + std::string(src_.substr(start, end - start)) + "` is unknown");
  }
  push(TokenKind::Ident, src_.substr(start, end - start), start, end);
  pos_ = end;
  return true;
}

bool Lexer::lex_raw_ident() {
  const uint32_t start = pos_;
  const uint32_t end = ident_end(start + 2);
  const std::string_view name = src_.substr(start + 2, end - start - 2);
  if (name == "_" || name == "crate" || name == "self" || name == "super" || name == "Self") {
    return fail(start, "`" + std::string(name) + "` cannot be a raw identifier");
  }
  // The token keeps its `r#`, which is how `Cursor::at_word` can tell `r#if` from `if`.
  push(TokenKind::Ident, src_.substr(start, end - start), start, end);
  pos_ = end;
  return true;
}

// `'` starts a lifetime or label (`'a`, `'static`, `'_`, `'r#a`) or a character literal.
bool Lexer::lex_quote() {
  const uint32_t start = pos_;
  const char c1 = at(start + 1);
  const bool maybe_lifetime =
      at(start + 2) != '\'' && (is_ident_start_at(start + 1) || is_ascii_digit(c1));
  // `'a'` has its closing quote at `start + 2`, and an escape such as `'\n'` has no identifier
  // start or digit after the quote, so both go straight to the literal path.
  if (!maybe_lifetime) return lex_quoted(Quoted::Char, start, start);
  uint32_t name_lo = start + 1;
  uint32_t end;
  if (c1 == 'r' && at(start + 2) == '#' && is_ident_start_at(start + 3)) {
    end = ident_end(start + 3);
  } else {
    // A digit may start it, for the error below; any other start was checked above.
    end = is_ascii_digit(c1) ? ident_end(start + 2) : ident_end(start + 1);
    // One-character literals of several bytes also leave here: in `'é'` the byte at `start + 2` is
    // not the quote, so it passes for a lifetime until the end of the name is found.
    if (at(end) == '\'') return lex_quoted(Quoted::Char, start, start);  // `'ab'`
    if (is_ascii_digit(c1)) return fail(start, "lifetimes cannot start with a number");
    if (at(end) == '#') {
      return fail(start,
                  "prefix `" + std::string(src_.substr(start, end - start)) + "` is unknown");
    }
  }
  // A lifetime is two tokens, a Joint `'` and an identifier, the shape `Cursor::at_lifetime`
  // describes. `last_punct_` is left unset, as an identifier follows the quote.
  const uint32_t quote = push_punct('\'', start, start + 1);
  out_.tokens.tokens[quote].spacing = Spacing::Joint;
  push(TokenKind::Ident, src_.substr(name_lo, end - name_lo), name_lo, end);
  pos_ = end;
  return true;
}

bool Lexer::lex_number() {
  const uint32_t start = pos_;
  uint32_t i = start;
  int base = 10;
  // Skips underscores too, but reports whether a real digit was seen, so `0x_` fails while `0x_1`
  // passes.
  const auto eat_digits = [&](bool hex) {
    bool any = false;
    while (true) {
      const char c = at(i);
      if (c == '_') {
        ++i;
      } else if (hex ? is_hex_digit(c) : is_ascii_digit(c)) {
        any = true;
        ++i;
      } else {
        return any;
      }
    }
  };
  if (at(i) == '0' && (at(i + 1) == 'b' || at(i + 1) == 'o' || at(i + 1) == 'x')) {
    const char b = at(i + 1);
    base = b == 'b' ? 2 : b == 'o' ? 8 : 16;
    i += 2;
    const uint32_t digits = i;
    if (!eat_digits(base == 16)) return fail(start, "no valid digits found for number");
    if (base != 16) {
      // For bases 2 and 8 every decimal digit was taken above, so that the error can point at the
      // wrong one: `0b12` fails at the `2` instead of splitting into two tokens.
      for (uint32_t k = digits; k < i; ++k) {
        if (at(k) != '_' && at(k) - '0' >= base) {
          return fail(k, "invalid digit for a base " + std::to_string(base) + " literal");
        }
      }
    }
  } else {
    // The result is not needed: `lex_token` comes here only on a digit.
    eat_digits(false);
  }
  // `1.foo()`, `1..2` and `x.0.1`'s `0.1` decide here: a dot followed by a dot or an
  // identifier is not part of the number.
  bool is_float = false;
  const auto eat_exponent = [&]() {
    ++i;  // `e` or `E`
    if (at(i) == '+' || at(i) == '-') ++i;
    return eat_digits(false);
  };
  if (at(i) == '.' && at(i + 1) != '.' && !is_ident_start_at(i + 1)) {
    is_float = true;
    ++i;
    // Nothing has to follow the dot: `1.` before a space is a complete float.
    if (is_ascii_digit(at(i))) {
      eat_digits(false);
      if ((at(i) == 'e' || at(i) == 'E') && !eat_exponent()) {
        return fail(start, "expected at least one digit in exponent");
      }
    }
  } else if (at(i) == 'e' || at(i) == 'E') {
    is_float = true;
    if (!eat_exponent()) return fail(start, "expected at least one digit in exponent");
  }
  // `0b1e3` and `0x1.0` end up here. `0x1e3` does not, because its `e` was already taken as a
  // hexadecimal digit.
  if (is_float && base != 10) {
    const char* name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
    return fail(start, std::string(name) + " float literal is not supported");
  }
  const uint32_t end = suffix_end(i);
  push(TokenKind::Literal, src_.substr(start, end - start), start, end);
  pos_ = end;
  return true;
}

// A quoted literal: `open` is at its opening quote, `start` at its first byte (a prefix).
bool Lexer::lex_quoted(Quoted kind, uint32_t start, uint32_t open) {
  const char quote = at(open);
  uint32_t i = open + 1;
  bool closed = false;
  while (i < size()) {
    const char c = at(i);
    if (c == quote) {
      closed = true;
      break;
    }
    if (c == '\\') {
      // Skips the escaped byte so that `\"` does not close the literal; whether the escape is
      // valid is left to `check_quoted`. If a multi-byte character follows, the scan resumes
      // inside it, which is harmless as its bytes match neither quote nor backslash.
      i += 2;
      continue;
    }
    // A character literal ends at its line; running on would only report the wrong place.
    if (quote == '\'' && c == '\n') break;
    ++i;
  }
  if (!closed || i >= size()) {
    if (quote == '\'') {
      return fail(start, kind == Quoted::Byte ? "unterminated byte constant"
                                              : "unterminated character literal");
    }
    return fail(start, kind == Quoted::Str
                           ? "unterminated double quote string"
                           : std::string("unterminated double quote ") +
                                 (kind == Quoted::CStr ? "c string" : "byte string"));
  }
  if (!check_quoted(kind, start, open + 1, i)) return false;
  // The suffix belongs to the same token, so `"a"x` is one literal.
  const uint32_t end = suffix_end(i + 1);
  push(TokenKind::Literal, src_.substr(start, end - start), start, end);
  pos_ = end;
  return true;
}

bool Lexer::lex_raw_string(Quoted kind, uint32_t start, uint32_t r_at) {
  uint32_t i = r_at + 1;  // past the `r`
  uint32_t hashes = 0;
  while (at(i) == '#' && i < size()) {
    ++hashes;
    ++i;
  }
  if (hashes > MAX_RAW_HASHES) {
    return fail(start,
                "too many `#` symbols: raw strings may be delimited by up to 255 `#` "
                "symbols");
  }
  if (at(i) != '"' || i >= size()) {
    return fail(i, "found invalid character; only `#` is allowed in raw string delimitation");
  }
  const uint32_t body_lo = i + 1;
  for (i = body_lo; i < size(); ++i) {
    // A quote closes the string only with as many `#` after it as were opened. In `r#"a"b"#` the
    // second quote is followed by `b`, so `k` stays 0 and the scan goes on; the last one reaches
    // 1.
    if (at(i) != '"') continue;
    uint32_t k = 0;
    while (k < hashes && i + 1 + k < size() && at(i + 1 + k) == '#') ++k;
    if (k == hashes) break;
  }
  if (i >= size()) return fail(start, "unterminated raw string");
  if (!check_raw(kind, body_lo, i)) return false;
  const uint32_t end = suffix_end(i + 1 + hashes);
  push(TokenKind::Literal, src_.substr(start, end - start), start, end);
  pos_ = end;
  return true;
}

// Checks the body of a quoted literal: its escapes, and what each kind may hold.
bool Lexer::check_quoted(Quoted kind, uint32_t start, uint32_t lo, uint32_t hi) {
  const bool bytes = kind == Quoted::Byte || kind == Quoted::ByteStr;
  const bool single = kind == Quoted::Char || kind == Quoted::Byte;
  // Counts characters, with an escape as one, for the check at the end that a character or byte
  // literal holds exactly one.
  uint32_t chars = 0;
  uint32_t i = lo;
  while (i < hi) {
    const uint32_t at_char = i;
    ++chars;
    const char c = at(i);
    if (c != '\\') {
      if (single && (c == '\n' || c == '\r' || c == '\t' || c == '\'')) {
        const char* escape = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : "\\'";
        return fail(i, std::string("character constant must be escaped: `") + escape + "`");
      }
      // CR is allowed only as half of CRLF. For a CR at the end of the body `at(i + 1)` is the
      // closing quote, so it counts as bare.
      if (c == '\r' && at(i + 1) != '\n') return fail(i, "bare CR not allowed in string");
      if (static_cast<unsigned char>(c) < 0x80) {
        if (c == '\0' && kind == Quoted::CStr) {
          return fail(i, "null characters in C string literals are not supported");
        }
        ++i;
        continue;
      }
      if (bytes) return fail(i, "non-ascii character in " + std::string(quoted_name(kind)));
      CodePoint cp = decode(i);
      if (cp.len == 0) return fail(i, "invalid utf-8 in " + std::string(quoted_name(kind)));
      i += cp.len;
      continue;
    }
    // Always inside the body: `lex_quoted` steps over a backslash together with the next byte, so
    // the body cannot end in a lone backslash.
    const char e = at(i + 1);
    i += 2;
    switch (e) {
      case 'n':
      case 'r':
      case 't':
      case '\\':
      case '\'':
      case '"': break;
      case '0':
        if (kind == Quoted::CStr) {
          return fail(at_char, "null characters in C string literals are not supported");
        }
        break;
      case 'x': {
        // Both digits must lie before the closing quote, so `"\x4"` is too short.
        if (i + 2 > hi || !is_hex_digit(at(i)) || !is_hex_digit(at(i + 1))) {
          return fail(at_char, "numeric character escape is too short");
        }
        const uint32_t hi_digit = hex_value(at(i));
        // A first digit above 7 means 0x80 or more. Such a value is a byte, not a character, so
        // `\x80` passes in byte and C strings but not here.
        if (hi_digit > 7 && (kind == Quoted::Char || kind == Quoted::Str)) {
          return fail(at_char, "out of range hex escape: must be a character code 0x00 to 0x7f");
        }
        if (kind == Quoted::CStr && hi_digit == 0 && at(i + 1) == '0') {
          return fail(at_char, "null characters in C string literals are not supported");
        }
        i += 2;
        break;
      }
      case 'u': {
        if (bytes) return fail(at_char, "unicode escape in " + std::string(quoted_name(kind)));
        if (at(i) != '{') return fail(at_char, "incorrect unicode escape sequence");
        ++i;
        uint32_t value = 0, digits = 0;
        for (; i < hi && at(i) != '}'; ++i) {
          const char d = at(i);
          if (d == '_' && digits != 0) continue;
          if (!is_hex_digit(d)) return fail(at_char, "invalid character in unicode escape");
          if (++digits > 6) return fail(at_char, "overlong unicode escape");
          value = value * 16 + hex_value(d);
        }
        if (i >= hi) return fail(at_char, "unterminated unicode escape");
        ++i;  // `}`
        if (digits == 0) return fail(at_char, "empty unicode escape");
        // Surrogates and numbers past the last code point are not characters.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
          return fail(at_char, "invalid unicode character escape");
        }
        if (value == 0 && kind == Quoted::CStr) {
          return fail(at_char, "null characters in C string literals are not supported");
        }
        break;
      }
      case '\n':
      case '\r':
        if (single) return fail(at_char, "unknown character escape");
        // A line continuation: the newline and the next line's leading whitespace vanish.
        --chars;
        while (i < hi && (at(i) == ' ' || at(i) == '\t' || at(i) == '\n' || at(i) == '\r')) ++i;
        break;
      default:
        return fail(at_char,
                    "unknown character escape: `" + std::string(src_.substr(at_char + 1, 1)) + "`");
    }
  }
  // `''` counts 0 and `'ab'` counts 2, while `'é'` and `'\n'` count 1. The error sits at the start
  // of the literal, its prefix included.
  if (single && chars != 1) {
    return fail(start, chars == 0
                           ? std::string("empty ") + quoted_name(kind)
                           : std::string(quoted_name(kind)) + " may only contain one codepoint");
  }
  return true;
}

// There are no escapes to follow in a raw body, so a backslash is an ordinary byte and only the
// content is checked.
bool Lexer::check_raw(Quoted kind, uint32_t lo, uint32_t hi) {
  for (uint32_t i = lo; i < hi; ++i) {
    const unsigned char c = static_cast<unsigned char>(at(i));
    if (c == '\r' && at(i + 1) != '\n') return fail(i, "bare CR not allowed in raw string");
    if (c == 0 && kind == Quoted::CStr) {
      return fail(i, "null characters in C string literals are not supported");
    }
    if (c < 0x80) continue;
    if (kind == Quoted::ByteStr) return fail(i, "non-ascii character in raw byte string literal");
    CodePoint cp = decode(i);
    if (cp.len == 0) return fail(i, "invalid utf-8 in raw string literal");
    // One less than the length, because the loop's own `++i` adds the last step.
    i += cp.len - 1;
  }
  return true;
}

// The partner stays unset until `close_group` finds the match; if none comes, `run` reports the
// group and drops the tokens.
bool Lexer::open_group(Delim d) {
  const uint32_t start = pos_;
  const uint32_t open = push(TokenKind::Open, {}, start, start + 1);
  out_.tokens.tokens[open].delim = d;
  open_.push_back(open);
  ++pos_;
  return true;
}

bool Lexer::close_group(Delim d) {
  const uint32_t start = pos_;
  const char c = close_char(d);
  if (open_.empty()) return fail(start, std::string("unexpected closing delimiter: `") + c + "`");
  const uint32_t open = open_.back();
  // Compared before popping, so a closer can only end the innermost group: `([)` fails at the `)`.
  if (out_.tokens.tokens[open].delim != d) {
    return fail(start, std::string("mismatched closing delimiter: `") + c + "`");
  }
  open_.pop_back();
  const uint32_t close = push(TokenKind::Close, {}, start, start + 1);
  Token* toks = out_.tokens.tokens.data();
  toks[close].delim = d;
  toks[close].partner = open;
  toks[open].partner = close;
  // Widens the Open token's span to the whole group: for `(a)` at offset 0 it grows from 0..1 to
  // 0..3. The Close token keeps its own single byte.
  out_.spans[toks[open].span].hi = start + 1;
  ++pos_;
  return true;
}

Lexed lex(std::string_view source) { return Lexer(source).run(); }

// Scans from the start on each call. An offset past the end is treated as the end.
LineCol line_col(std::string_view source, uint32_t offset) {
  LineCol lc;
  const size_t end = offset < source.size() ? offset : source.size();
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (c == '\n') {
      ++lc.line;
      lc.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++lc.column;
    }
  }
  return lc;
}

}  // namespace zorvel
