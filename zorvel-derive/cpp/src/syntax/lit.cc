// Literal values: strings with their escapes, integers, member numbers; and writing strings.
#include <cstdint>

#include "syntax/syntax.h"

namespace zorvel {
namespace syntax {

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

static bool is_ident_char(char c) { return is_ident_start(c) || is_ascii_digit(c); }

// What follows a literal's closing quote or digits: nothing, or an identifier.
static bool is_suffix(Str s) {
  if (s.empty()) return true;
  if (!is_ident_start(s[0])) return false;
  for (char c : s) {
    if (!is_ident_char(c)) return false;
  }
  return true;
}

static void push_utf8(uint32_t c, StrBuf& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `\u{1F600}` from the `{`: one to six hex digits, `_` allowed after the first.
static bool unicode_escape(Str s, size_t& i, StrBuf& out) {
  if (i >= s.size() || s[i] != '{') return false;
  ++i;
  uint32_t value = 0;
  int digits = 0;
  while (i < s.size() && s[i] != '}') {
    if (s[i] == '_' && digits > 0) {
      ++i;
      continue;
    }
    int h = hex_value(s[i]);
    if (h < 0 || ++digits > 6) return false;
    value = value * 16 + static_cast<uint32_t>(h);
    ++i;
  }
  if (i >= s.size() || digits == 0) return false;
  ++i;  // `}`
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  push_utf8(value, out);
  return true;
}

// One escape, from the character after the backslash.
static bool escape(Str s, size_t& i, StrBuf& out) {
  if (i >= s.size()) return false;
  char c = s[i++];
  switch (c) {
    case 'n': out += '\n'; return true;
    case 'r': out += '\r'; return true;
    case 't': out += '\t'; return true;
    case '\\': out += '\\'; return true;
    case '0': out += '\0'; return true;
    case '\'': out += '\''; return true;
    case '"': out += '"'; return true;
    case 'x': {
      if (i + 2 > s.size()) return false;
      int hi = hex_value(s[i]), lo = hex_value(s[i + 1]);
      if (hi < 0 || lo < 0 || hi > 7) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
      return true;
    }
    case 'u': return unicode_escape(s, i, out);
    case '\r':
      if (i >= s.size() || s[i] != '\n') return false;
      ++i;
      break;
    case '\n': break;
    default: return false;
  }
  // A line continuation: the newline and the whitespace after it are dropped.
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  return true;
}

// `"..."` with escapes, from the opening quote; `i` is left after the closing one.
static bool cooked_string(Str s, size_t& i, StrBuf& value) {
  ++i;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c == '\\') {
      ++i;
      if (!escape(s, i, value)) return false;
      continue;
    }
    if (c == '\r') {
      // Only as part of a CRLF line ending, which reads as LF.
      if (i + 1 >= s.size() || s[i + 1] != '\n') return false;
      ++i;
      continue;
    }
    value += c;
    ++i;
  }
  return false;
}

// `r#"..."#` from the `r`: the text between the quotes, as written.
static bool raw_string(Str s, size_t& i, StrBuf& value) {
  ++i;
  size_t hashes = 0;
  while (i < s.size() && s[i] == '#') {
    ++hashes;
    ++i;
  }
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  for (; i < s.size(); ++i) {
    if (s[i] == '"' && s.size() - (i + 1) >= hashes) {
      size_t k = 0;
      while (k < hashes && s[i + 1 + k] == '#') ++k;
      if (k == hashes) {
        i += 1 + hashes;
        return true;
      }
    }
    if (s[i] == '\r') {
      if (i + 1 >= s.size() || s[i + 1] != '\n') return false;
      continue;
    }
    value += s[i];
  }
  return false;
}

bool string_literal_value(Arena& arena, Str text, Str& value) {
  value = Str();
  StrBuf buf(arena);
  size_t i = 0;
  bool ok = false;
  if (!text.empty() && text[0] == '"') ok = cooked_string(text, i, buf);
  if (!text.empty() && text[0] == 'r') ok = raw_string(text, i, buf);
  // A suffix (`"x"suffix`) does not change the value; the display attribute refuses it.
  if (!ok || !is_suffix(text.substr(i))) return false;
  value = buf.view();
  return true;
}

bool integer_literal_value(Str text, uint64_t& value, Str& suffix) {
  value = 0;
  suffix = {};
  if (text.empty() || !is_ascii_digit(text[0])) return false;
  uint32_t base = 10;
  size_t i = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
    base = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
    i = 2;
  }
  int digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') continue;
    int d = hex_value(c);
    if (d < 0 || static_cast<uint32_t>(d) >= base) break;
    if (value > (UINT64_MAX - static_cast<uint32_t>(d)) / base) return false;
    value = value * base + static_cast<uint32_t>(d);
    ++digits;
  }
  if (digits == 0) return false;
  suffix = text.substr(i);
  // `1.5`, `1e3` and `1f32` are floats; an integer's suffix is a word such as `u8`.
  if (!suffix.empty() && (suffix[0] == '.' || suffix[0] == 'e' || suffix[0] == 'E')) return false;
  if (!is_suffix(suffix) || suffix == "f32" || suffix == "f64") return false;
  return true;
}

Result<uint32_t> parse_member_number(const TokenStream& ts, uint32_t index) {
  if (index >= ts.size()) return MacroError({}, "expected integer literal");
  const SpanId span = ts.tokens[index].span;
  Str text = ts.spelling(index);
  if (ts.tokens[index].kind != TokenKind::Literal || text.empty() || !is_ascii_digit(text[0]))
    return MacroError({span, span}, "expected integer literal");
  uint64_t value = 0;
  size_t i = 0;
  bool too_large = false;
  for (; i < text.size() && (is_ascii_digit(text[i]) || text[i] == '_'); ++i) {
    if (text[i] == '_') continue;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) {
      too_large = true;
      value = UINT32_MAX;
    }
  }
  if (i < text.size()) return MacroError({span, span}, "expected unsuffixed integer");
  if (too_large) return MacroError({span, span}, "number too large to fit in target type");
  return static_cast<uint32_t>(value);
}

// The length of a well-formed UTF-8 sequence at `i`, or 0.
static size_t utf8_length(Str s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return n;
}

static uint32_t three_byte_code_point(Str s, size_t i) {
  const auto b = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k]));
  };
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// The embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069): the code
// points the compiler refuses to see unescaped in a literal.
static bool changes_text_direction(uint32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

namespace {
// Appends to a text of someone else's, as a `StrBuf` to its own.
struct Appender {
  Arena& arena;
  Text& text;
  Appender& operator+=(Str s) {
    text.append(arena, s);
    return *this;
  }
  Appender& operator+=(char c) {
    text.push_back(arena, c);
    return *this;
  }
  void append(const char* p, size_t n) { text.append(arena, Str(p, n)); }
};
}  // namespace

// An ASCII character that a string literal holds unescaped.
ZV_ACCESS static bool written_as_is(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

void append_quoted(Arena& arena, Text& text, Str value) {
  static const char HEX[] = "0123456789abcdef";
  text.reserve(arena, text.size() + value.size() + 2);
  Appender out{arena, text};
  out += '"';
  for (size_t i = 0; i < value.size();) {
    // The characters written as they are, appended at once.
    size_t plain = i;
    while (plain < value.size() && written_as_is(static_cast<unsigned char>(value[plain]))) ++plain;
    out.append(value.data() + i, plain - i);
    i = plain;
    if (i == value.size()) break;
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c >= 0x80) {
      // Text that is not UTF-8 cannot be written in a literal; it becomes U+FFFD.
      size_t n = utf8_length(value, i);
      if (n == 0) {
        out += "\\u{fffd}";
        ++i;
      } else if (n == 3 && changes_text_direction(three_byte_code_point(value, i))) {
        // Written raw, these trip the compiler's deny-by-default lint on literals, at a
        // location inside the macro where no `#[allow]` of the user's reaches.
        const uint32_t cp = three_byte_code_point(value, i);
        out += "\\u{";
        for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(cp >> shift) & 0xF];
        out += '}';
        i += n;
      } else {
        out.append(value.data() + i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += HEX[c >> 4];
          out += HEX[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

Str quote_string(Arena& arena, Str value) {
  Text text;
  append_quoted(arena, text, value);
  return text.view();
}

}  // namespace syntax
}  // namespace zorvel
