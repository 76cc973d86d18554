// Display format strings: explicit named arguments, and the expansion of field shorthands
// (`{name}`, `{0:?}`) into named arguments with the trait bounds their format specs need.
#include "fmt.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ast.h"
#include "attr.h"
#include "quote.h"
#include "scan_expr.h"
#include "unicode.h"

namespace zorvel {

bool FmtArguments::insert(std::string_view name) {
  auto it = std::lower_bound(named_args.begin(), named_args.end(), name);
  if (it != named_args.end() && *it == name) return false;
  named_args.insert(it, std::string(name));
  return true;
}

// ---- Explicit named arguments ----------------------------------------------------------------

// `name =` at the position, where `name` is any identifier and the `=` does not begin `==`.
static bool at_binding(const Cursor& cur) {
  if (!cur.at_ident()) return false;
  Cursor eq = cur;
  eq.bump();
  return eq.at_punct('=') && !eq.at_puncts("==");
}

bool full_expr_parser_available() { return false; }

// The names collected, sorted and each once. Sorting once at the end keeps thousands of
// arguments cheap, where inserting each in order would move the whole list every time.
static FmtArguments sorted_names(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return FmtArguments{std::move(names)};
}

Result<FmtArguments> try_explicit_named_args(Cursor& cur) {
  std::vector<std::string> found;
  while (!cur.eof()) {
    if (!cur.eat_punct(',')) return cur.error("expected `,`");
    if (cur.eof()) break;  // a trailing comma
    if (at_binding(cur)) {
      found.emplace_back(cur.text());
      cur.bump_n(2);
    }
    // Without a parser for the whole expression grammar every argument is stepped over by
    // the scanner, which stops before the `,` of the next argument.
    Status skipped = scan_expr(cur);
    if (!skipped) return std::move(skipped.error());
  }
  return sorted_names(std::move(found));
}

Result<FmtArguments> fallback_explicit_named_args(Cursor& cur) {
  std::vector<std::string> found;
  while (!cur.raw_eof()) {
    Cursor name = cur;
    if (name.eat_punct(',') && at_binding(name)) {
      found.emplace_back(name.text());
      cur.bump_n(3);
      continue;
    }
    cur.bump_tree();
  }
  return sorted_names(std::move(found));
}

FmtArguments explicit_named_args(Cursor& cur) {
  Cursor ahead = cur;
  Result<FmtArguments> walked = try_explicit_named_args(ahead);
  if (walked) {
    cur.skip_rest();
    return std::move(walked.value());
  }
  ahead = cur;
  Result<FmtArguments> patterns = fallback_explicit_named_args(ahead);
  cur.skip_rest();
  if (patterns) return std::move(patterns.value());
  return FmtArguments{};
}

// ---- Format-string shorthands ----------------------------------------------------------------

// The length of the identifier character at the front of `text` (an ASCII letter, digit or
// `_`, or a code point beyond ASCII that continues an identifier), or 0.
static size_t ident_char_length(std::string_view text, size_t i) {
  uint32_t cp = 0;
  const size_t n = decode_utf8(text, i, cp);
  return n != 0 && is_xid_continue(cp) ? n : 0;
}

// Whether the text begins an identifier: an ASCII letter, `_`, or a letter beyond ASCII.
static bool starts_ident(std::string_view text) {
  uint32_t cp = 0;
  return decode_utf8(text, 0, cp) != 0 && (cp == '_' || is_xid_start(cp));
}

std::string take_int(std::string_view& remaining) {
  size_t n = 0;
  while (n < remaining.size() && is_ascii_digit(remaining[n])) ++n;
  std::string digits(remaining.substr(0, n));
  remaining.remove_prefix(n);
  return digits;
}

static bool is_raw(std::string_view word) {
  return word.size() > 2 && word[0] == 'r' && word[1] == '#';
}

// Words that are identifiers but cannot be written as raw identifiers.
constexpr std::string_view NOT_RAW_WORDS[] = {"crate", "self", "super", "Self", "_"};

TakenIdent take_ident(std::string_view& remaining) {
  size_t n = 0;
  bool raw = remaining.size() >= 2 && remaining[0] == 'r' && remaining[1] == '#';
  if (raw) n = 2;
  while (size_t len = ident_char_length(remaining, n)) n += len;
  TakenIdent taken{std::string(remaining.substr(0, n)), true};
  remaining.remove_prefix(n);
  if (raw) {
    std::string_view word = std::string_view(taken.text).substr(2);
    bool can_be_raw = starts_ident(word) &&
                      std::find(std::begin(NOT_RAW_WORDS), std::end(NOT_RAW_WORDS), word) ==
                          std::end(NOT_RAW_WORDS);
    taken.is_ident = can_be_raw;
  }
  return taken;
}

// The trait a format spec asks of its value, chosen by its last character: `:#x` is
// LowerHex, `:x?` Debug, `:>8` and an empty format spec Display.
static Trait trait_for_format_spec(std::string_view format_spec) {
  if (format_spec.empty()) return Trait::Display;
  switch (format_spec.back()) {
    case '?':
      return Trait::Debug;
    case 'o':
      return Trait::Octal;
    case 'x':
      return Trait::LowerHex;
    case 'X':
      return Trait::UpperHex;
    case 'p':
      return Trait::Pointer;
    case 'b':
      return Trait::Binary;
    case 'e':
      return Trait::LowerExp;
    case 'E':
      return Trait::UpperExp;
    default:
      return Trait::Display;
  }
}

namespace {

// The position of each field by its member, the first one where members repeat. Built once
// per format string, which may name every field of a struct with thousands of them.
class FieldPositions {
 public:
  explicit FieldPositions(const std::vector<Field>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldMember& m = fields[i].member;
      const uint32_t position = static_cast<uint32_t>(i);
      if (m.named) {
        named_.emplace(m.ident.text, position);
      } else {
        unnamed_.emplace(m.index, position);
      }
    }
  }
  std::optional<uint32_t> find(const FieldMember& member) const {
    if (member.named) {
      auto it = named_.find(member.ident.text);
      if (it != named_.end()) return it->second;
    } else {
      auto it = unnamed_.find(member.index);
      if (it != unnamed_.end()) return it->second;
    }
    return std::nullopt;
  }

 private:
  std::unordered_map<std::string_view, uint32_t> named_;
  std::unordered_map<uint32_t, uint32_t> unnamed_;
};

}  // namespace

void Display::expand_shorthand(const std::vector<Field>& fields) {
  Cursor arg_cursor(args);
  FmtArguments explicit_args = explicit_named_args(arg_cursor);
  // Every name bound so far: the user's, then each one appended below.
  std::unordered_set<std::string> bound(explicit_args.named_args.begin(),
                                        explicit_args.named_args.end());
  const FieldPositions positions(fields);

  const SpanId span = format.span;
  std::string_view remaining = format.value;
  std::string rewritten;
  TokenBuilder appended;
  appended.copy(args);
  bool trailing_comma = !args.empty() && args.is_punct(args.size() - 1, ',');
  std::vector<TraitBound> bounds;
  bool wrapper = false;

  if (remaining.find('}') != std::string_view::npos) needs_write_macro = true;

  // Each pass handles one `{`; the three returns leave the record as it was, for the
  // compiler's format checking to report the literal as written.
  for (;;) {
    size_t open = remaining.find('{');
    if (open == std::string_view::npos) {
      rewritten += remaining;
      break;
    }
    needs_write_macro = true;
    rewritten += remaining.substr(0, open + 1);
    remaining.remove_prefix(open + 1);
    if (!remaining.empty() && remaining[0] == '{') {  // `{{`
      rewritten += '{';
      remaining.remove_prefix(1);
      continue;
    }
    if (remaining.empty()) return;  // a lone `{` at the end

    FieldMember member;
    std::optional<uint32_t> position;
    // The name as the format string keeps it, when it differs from the binding's.
    std::string written;
    if (is_ascii_digit(remaining[0])) {
      std::string digits = take_int(remaining);
      uint32_t index = 0;
      std::from_chars_result parsed =
          std::from_chars(digits.data(), digits.data() + digits.size(), index);
      if (parsed.ec != std::errc()) return;  // above 4294967295
      member.index = index;
      member.index_span = span;
      position = positions.find(member);
      if (!position) {
        // A positional argument of the format call, not a field.
        rewritten += digits;
        continue;
      }
    } else if (starts_ident(remaining)) {
      TakenIdent taken = take_ident(remaining);
      if (!taken.is_ident) {
        rewritten += taken.text;
        continue;
      }
      member.named = true;
      member.ident = Ident{std::move(taken.text), span};
      position = positions.find(member);
      if (!position && !is_raw(member.ident.text)) {
        // `{type}` names a field declared `r#type`: the compiler knows no other spelling
        // of it, and binds `r#type = ...` to `{type}` in the format string.
        FieldMember raw = member;
        raw.ident.text = "r#" + member.ident.text;
        if ((position = positions.find(raw))) {
          written = member.ident.text;
          member = std::move(raw);
        }
      }
    } else {
      continue;  // `{}`, `{:?}`, ...: the character goes out with the following text
    }

    if (position) {
      size_t close = remaining.find('}');
      if (close == std::string_view::npos) return;  // a field reference never closed
      Trait needed = trait_for_format_spec(remaining.substr(0, close));
      bounds.push_back(TraitBound{*position, needed});
    }

    // A tuple field is bound as `_0`; a raw name like `r#type` binds the argument `r_type`,
    // except for `{type}` itself, whose argument is `r#type`.
    std::string value = member.named ? member.ident.text : "_" + std::to_string(member.index);
    std::string binding = value;
    if (written.empty() && is_raw(value)) binding = "r_" + value.substr(2);
    rewritten += written.empty() ? binding : written;

    // A name the user bound, or one appended before, is already an argument (`foo = ...`
    // binds `{foo}` as `r#foo = ...` would).
    if (!written.empty() && bound.count(written) != 0) continue;
    if (!bound.insert(binding).second) continue;
    if (!trailing_comma) appended.punct(',', Spacing::Alone, span);
    appended.ident(binding, span);
    appended.punct('=', Spacing::Alone, span);
    appended.ident(value, span);
    if (position && !remaining.empty() && remaining[0] == '}') {
      // Without a format spec the field goes through `AsDisplay`, so that `Path` and `PathBuf`
      // fields format as well.
      appended.punct('.', Spacing::Alone, span);
      appended.ident("as_display", span);
      appended.open(Delim::Paren, span);
      appended.close();
      wrapper = true;
    }
    trailing_comma = false;
  }

  format = LitStr{std::move(rewritten), span};
  args = appended.finish();
  has_display_wrapper = wrapper;
  // Sorted and each once, in one step rather than an insertion per reference.
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  trait_bounds = std::move(bounds);
}

}  // namespace zorvel
