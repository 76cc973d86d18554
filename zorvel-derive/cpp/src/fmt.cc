// Display format strings: explicit named arguments, and the expansion of field shorthands
// (`{name}`, `{0:?}`) into named arguments with the trait bounds their format specs need.
#include "fmt.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "ast.h"
#include "attr.h"
#include "quote.h"
#include "scan_expr.h"

namespace zorvel {

bool FmtArguments::insert(std::string_view name) {
  String* it = lower_bound(named_args.begin(), named_args.end(), name);
  if (it != named_args.end() && *it == name) return false;
  named_args.insert(it, String(name));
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
static FmtArguments sorted_names(Vec<String> names) {
  sort(names);
  dedup(names);
  return FmtArguments{std::move(names)};
}

Result<FmtArguments> try_explicit_named_args(Cursor& cur) {
  Vec<String> found;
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
  Vec<String> found;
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

static bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
static bool is_ident_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }

String take_int(std::string_view& remaining) {
  size_t n = 0;
  while (n < remaining.size() && is_ascii_digit(remaining[n])) ++n;
  String digits(remaining.substr(0, n));
  remaining.remove_prefix(n);
  return digits;
}

// Words that are identifiers but cannot be written as raw identifiers.
constexpr std::string_view NOT_RAW_WORDS[] = {"crate", "self", "super", "Self", "_"};

TakenIdent take_ident(std::string_view& remaining) {
  size_t n = 0;
  bool raw = remaining.size() >= 2 && remaining[0] == 'r' && remaining[1] == '#';
  if (raw) n = 2;
  while (n < remaining.size() && is_ident_char(remaining[n])) ++n;
  TakenIdent taken{String(remaining.substr(0, n)), true};
  remaining.remove_prefix(n);
  if (raw) {
    std::string_view word = std::string_view(taken.text).substr(2);
    bool can_be_raw = !word.empty() && !is_ascii_digit(word[0]);
    for (std::string_view not_raw : NOT_RAW_WORDS) {
      if (word == not_raw) can_be_raw = false;
    }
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
  explicit FieldPositions(const Vec<Field>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldMember& m = fields[i].member;
      const uint32_t position = static_cast<uint32_t>(i);
      if (m.named) {
        named_.insert(m.ident.text, position);
      } else {
        while (unnamed_.size() <= m.index) unnamed_.push_back(NONE);
        if (unnamed_[m.index] == NONE) unnamed_[m.index] = position;
      }
    }
  }
  Opt<uint32_t> find(const FieldMember& member) const {
    uint32_t found = NONE;
    if (member.named) {
      found = named_.find(member.ident.text);
    } else if (member.index < unnamed_.size()) {
      found = unnamed_[member.index];
    }
    if (found == NONE) return {};
    return found;
  }

 private:
  StrIndex named_;
  Vec<uint32_t> unnamed_;  // by index
};

}  // namespace

void Display::expand_shorthand(const Vec<Field>& fields) {
  Cursor arg_cursor(args);
  FmtArguments explicit_args = explicit_named_args(arg_cursor);
  // Every name bound so far: the user's, then each one appended below.
  StrIndex bound;
  for (const String& name : explicit_args.named_args) bound.insert(name, 0);
  const FieldPositions positions(fields);

  const SpanId span = format.span;
  std::string_view remaining = format.value;
  String rewritten;
  TokenBuilder appended;
  appended.copy(args);
  bool trailing_comma = !args.empty() && args.is_punct(args.size() - 1, ',');
  Vec<TraitBound> bounds;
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
    Opt<uint32_t> position;
    if (is_ascii_digit(remaining[0])) {
      String digits = take_int(remaining);
      uint32_t index = 0;
      if (!parse_u32(digits, index)) return;  // above 4294967295
      member.index = index;
      member.index_span = span;
      position = positions.find(member);
      if (!position) {
        // A positional argument of the format call, not a field.
        rewritten += digits;
        continue;
      }
    } else if (is_ascii_letter(remaining[0]) || remaining[0] == '_') {
      TakenIdent taken = take_ident(remaining);
      if (!taken.is_ident) {
        rewritten += taken.text;
        continue;
      }
      member.named = true;
      member.ident = Ident{std::move(taken.text), span};
      position = positions.find(member);
    } else {
      continue;  // `{}`, `{:?}`, ...: the character goes out with the following text
    }

    if (position) {
      size_t close = remaining.find('}');
      if (close == std::string_view::npos) return;  // a field reference never closed
      Trait needed = trait_for_format_spec(remaining.substr(0, close));
      bounds.push_back(TraitBound{*position, needed});
    }

    // A tuple field is bound as `_0`; a raw name like `r#type` binds the argument `r_type`.
    String value = member.named ? member.ident.text : concat("_", decimal(member.index));
    String binding = value;
    if (value.size() > 2 && value[0] == 'r' && value[1] == '#')
      binding = concat("r_", value.view().substr(2));
    rewritten += binding;

    // A name the user bound, or one appended before, is already an argument.
    if (!bound.insert(binding, 0)) continue;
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
  sort(bounds);
  dedup(bounds);
  trait_bounds = std::move(bounds);
}

}  // namespace zorvel
