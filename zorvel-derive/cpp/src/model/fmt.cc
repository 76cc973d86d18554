// Display format strings: explicit named arguments, and the expansion of field shorthands
// (`{name}`, `{0:?}`) into named arguments with the trait bounds their format specs need.
#include "model/fmt.h"

#include <cstdint>

#include "base/unicode.h"
#include "model/ast.h"
#include "model/attr.h"
#include "syntax/scan_expr.h"
#include "tokens/quote.h"

namespace zorvel {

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
static FmtArguments sorted_names(Vec<Str> names) {
  sort(names);
  dedup(names);
  return FmtArguments{moved(names)};
}

Result<FmtArguments> try_explicit_named_args(Cursor& cur) {
  Arena& arena = cur.stream().mem();
  Vec<Str> found;
  while (!cur.eof()) {
    if (!cur.eat_punct(',')) return cur.error("expected `,`");
    if (cur.eof()) break;  // a trailing comma
    if (at_binding(cur)) {
      found.push_back(arena, cur.text());
      cur.bump_n(2);
    }
    // Without a parser for the whole expression grammar every argument is stepped over by
    // the scanner, which stops before the `,` of the next argument.
    Status skipped = scan_expr(cur);
    if (!skipped) return moved(skipped.error());
  }
  return sorted_names(moved(found));
}

Result<FmtArguments> fallback_explicit_named_args(Cursor& cur) {
  Arena& arena = cur.stream().mem();
  Vec<Str> found;
  while (!cur.raw_eof()) {
    Cursor name = cur;
    if (name.eat_punct(',') && at_binding(name)) {
      found.push_back(arena, name.text());
      cur.bump_n(3);
      continue;
    }
    cur.bump_tree();
  }
  return sorted_names(moved(found));
}

FmtArguments explicit_named_args(Cursor& cur) {
  Cursor ahead = cur;
  Result<FmtArguments> walked = try_explicit_named_args(ahead);
  if (walked) {
    cur.skip_rest();
    return moved(walked.value());
  }
  ahead = cur;
  Result<FmtArguments> patterns = fallback_explicit_named_args(ahead);
  cur.skip_rest();
  if (patterns) return moved(patterns.value());
  return FmtArguments{};
}

// ---- Format-string shorthands ----------------------------------------------------------------

// The length of the identifier character at the front of `text` (an ASCII letter, digit or
// `_`, or a code point beyond ASCII that continues an identifier), or 0.
static size_t ident_char_length(Str text, size_t i) {
  uint32_t cp = 0;
  const size_t n = decode_utf8(text, i, cp);
  return n != 0 && is_xid_continue(cp) ? n : 0;
}

// Whether the text begins an identifier: an ASCII letter, `_`, or a letter beyond ASCII.
static bool starts_ident(Str text) {
  uint32_t cp = 0;
  return decode_utf8(text, 0, cp) != 0 && (cp == '_' || is_xid_start(cp));
}

Str take_int(Str& remaining) {
  size_t n = 0;
  while (n < remaining.size() && is_ascii_digit(remaining[n])) ++n;
  Str digits = remaining.substr(0, n);
  remaining.remove_prefix(n);
  return digits;
}

static bool is_raw(Str word) { return word.size() > 2 && word[0] == 'r' && word[1] == '#'; }

// Words that are identifiers but cannot be written as raw identifiers.
constexpr Str NOT_RAW_WORDS[] = {"crate", "self", "super", "Self", "_"};

TakenIdent take_ident(Str& remaining) {
  size_t n = 0;
  bool raw = remaining.size() >= 2 && remaining[0] == 'r' && remaining[1] == '#';
  if (raw) n = 2;
  while (size_t len = ident_char_length(remaining, n)) n += len;
  TakenIdent taken{remaining.substr(0, n), true};
  remaining.remove_prefix(n);
  if (raw) {
    Str word = taken.text.substr(2);
    bool can_be_raw = starts_ident(word);
    for (Str not_raw : NOT_RAW_WORDS) {
      if (word == not_raw) can_be_raw = false;
    }
    taken.is_ident = can_be_raw;
  }
  return taken;
}

// The trait a format spec asks of its value, chosen by its last character: `:#x` is
// LowerHex, `:x?` Debug, `:>8` and an empty format spec Display.
static Trait trait_for_format_spec(Str format_spec) {
  if (format_spec.empty()) return Trait::Display;
  switch (format_spec.back()) {
    case '?': return Trait::Debug;
    case 'o': return Trait::Octal;
    case 'x': return Trait::LowerHex;
    case 'X': return Trait::UpperHex;
    case 'p': return Trait::Pointer;
    case 'b': return Trait::Binary;
    case 'e': return Trait::LowerExp;
    case 'E': return Trait::UpperExp;
    default: return Trait::Display;
  }
}

namespace {

// The position of each field by its member, the first one where members repeat. Built once
// per format string, which may name every field of a struct with thousands of them.
class FieldPositions {
 public:
  explicit FieldPositions(Arena& arena) : named_(arena) {}
  void index(Arena& arena, const Vec<Field>& fields) {
    for (uint32_t i = 0; i < fields.size(); ++i) {
      const FieldMember& m = fields[i].member;
      if (m.named) {
        named_.insert(m.ident.text, i);
      } else {
        while (unnamed_.size() <= m.index) unnamed_.push_back(arena, NONE);
        if (unnamed_[m.index] == NONE) unnamed_[m.index] = i;
      }
    }
  }
  /// The field's position, or NONE.
  uint32_t find(const FieldMember& member) const {
    if (member.named) return named_.find(member.ident.text);
    return member.index < unnamed_.size() ? unnamed_[member.index] : NONE;
  }
  void release(Arena& arena) {
    unnamed_.release(arena);
    named_.release();
  }

 private:
  StrIndex named_;
  Vec<uint32_t> unnamed_;  // by index
};

// What the text after a `{` holds.
enum class Reference : uint8_t {
  Member,    // a field name or position, or a name to bind
  Verbatim,  // a positional argument, a `{}`, or a name no identifier spells: left as written
  Broken,    // a number past 32 bits: the literal is left for the compiler to report
};

// One expansion of shorthands: the format string rewritten so far, the arguments with the
// ones appended, and the trait bounds the referenced fields need.
class Shorthands {
 public:
  Shorthands(Display& d, const Vec<Field>& fields)
      : d_(d),
        arena_(d.args.mem()),
        bound_(arena_),
        positions_(arena_),
        rewritten_(arena_),
        appended_(arena_) {
    positions_.index(arena_, fields);
    Cursor arg_cursor(d.args);
    // Every name bound so far: the user's, then each one appended below.
    FmtArguments named = explicit_named_args(arg_cursor);
    for (Str name : named.named_args) bound_.insert(name, 0);
    named.named_args.release(arena_);
    appended_.copy(d.args);
    trailing_comma_ = !d.args.empty() && d.args.is_punct(d.args.size() - 1, ',');
  }

  // Rewrites every reference; false when the literal must stay as written (a lone `{` at the
  // end, a number past 32 bits, a field reference never closed).
  bool rewrite(Str remaining) {
    if (remaining.find('}') != Str::npos) d_.needs_write_macro = true;
    while (copy_to_reference(remaining)) {
      if (remaining.empty()) return false;
      FieldMember member;
      uint32_t position = NONE;
      Str written;  // the name as the format string keeps it, when it differs from the binding
      const Reference r = read_reference(remaining, member, position, written);
      if (r == Reference::Broken) return false;
      if (r == Reference::Verbatim) continue;
      if (position != NONE && !note_bound(remaining, position)) return false;
      bind(member, written, position != NONE && !remaining.empty() && remaining[0] == '}');
    }
    return true;
  }

  // Writes the result into the record.
  void finish() {
    d_.format = LitStr{rewritten_.view(), d_.format.span};
    d_.args = appended_.finish();
    d_.has_display_wrapper = wrapper_;
    // Sorted and each once, in one step rather than an insertion per reference.
    sort(bounds_);
    dedup(bounds_);
    d_.trait_bounds = moved(bounds_);
  }

  // The indices are not needed past the expansion; given back in the order they were taken.
  void release_indices() {
    bound_.release();
    positions_.release(arena_);
  }

 private:
  // Copies the text up to and including the next `{` that opens a reference (`{{` is copied
  // as it is); false at the end of the string, all of it copied.
  bool copy_to_reference(Str& remaining) {
    for (;;) {
      const size_t open = remaining.find('{');
      if (open == Str::npos) {
        rewritten_ += remaining;
        return false;
      }
      d_.needs_write_macro = true;
      rewritten_ += remaining.substr(0, open + 1);
      remaining.remove_prefix(open + 1);
      if (remaining.empty() || remaining[0] != '{') return true;
      rewritten_ += '{';  // `{{`
      remaining.remove_prefix(1);
    }
  }

  // Takes the name or number after the `{` into `member`, and the field's `position`.
  Reference read_reference(Str& remaining, FieldMember& member, uint32_t& position, Str& written) {
    const SpanId span = d_.format.span;
    if (is_ascii_digit(remaining[0])) {
      const Str digits = take_int(remaining);
      uint32_t index = 0;
      if (!parse_u32(digits, index)) return Reference::Broken;
      member.index = index;
      member.index_span = span;
      position = positions_.find(member);
      if (position != NONE) return Reference::Member;
      rewritten_ += digits;  // a positional argument of the format call, not a field
      return Reference::Verbatim;
    }
    if (starts_ident(remaining)) {
      TakenIdent taken = take_ident(remaining);
      if (!taken.is_ident) {
        rewritten_ += taken.text;
        return Reference::Verbatim;
      }
      member.named = true;
      member.ident = Ident{taken.text, span};
      position = positions_.find(member);
      if (position == NONE && !is_raw(member.ident.text)) {
        // `{type}` names a field declared `r#type`: the compiler knows no other spelling
        // of it, and binds `r#type = ...` to `{type}` in the format string.
        FieldMember raw = member;
        raw.ident.text = concat(arena_, "r#", member.ident.text);
        position = positions_.find(raw);
        if (position != NONE) {
          written = member.ident.text;
          member = raw;
        }
      }
      return Reference::Member;
    }
    return Reference::Verbatim;  // `{}`, `{:?}`, ...: the character goes out with the text
  }

  // The bound the format spec up to the `}` asks of the field; false when it never closes.
  bool note_bound(Str remaining, uint32_t position) {
    const size_t close = remaining.find('}');
    if (close == Str::npos) return false;
    bounds_.push_back(arena_,
                      TraitBound{position, trait_for_format_spec(remaining.substr(0, close))});
    return true;
  }

  // Writes the binding (or `written`) into the format string and, unless bound already,
  // appends `, ⟨binding⟩ = ⟨value⟩`, with `.as_display()` when `wrap`.
  void bind(const FieldMember& member, Str written, bool wrap) {
    const SpanId span = d_.format.span;
    // A tuple field is bound as `_0`; a raw name like `r#type` binds the argument `r_type`,
    // except for `{type}` itself, whose argument is `r#type`.
    const Str value =
        member.named ? member.ident.text : concat(arena_, "_", decimal(arena_, member.index));
    Str binding = value;
    if (written.empty() && is_raw(value)) binding = concat(arena_, "r_", value.substr(2));
    rewritten_ += written.empty() ? binding : written;
    // A name the user bound, or one appended before, is already an argument (`foo = ...`
    // binds `{foo}` as `r#foo = ...` would).
    if (!written.empty() && bound_.find(written) != StrIndex::NOT_FOUND) return;
    if (!bound_.insert(binding, 0)) return;
    if (!trailing_comma_) appended_.punct(',', Spacing::Alone, span);
    appended_.ident(binding, span);
    appended_.punct('=', Spacing::Alone, span);
    appended_.ident(value, span);
    if (wrap) {
      // Without a format spec the field goes through `AsDisplay`, so that `Path` and
      // `PathBuf` fields format as well.
      appended_.punct('.', Spacing::Alone, span);
      appended_.ident("as_display", span);
      appended_.open(Delim::Paren, span);
      appended_.close();
      wrapper_ = true;
    }
    trailing_comma_ = false;
  }

  Display& d_;
  Arena& arena_;
  StrIndex bound_;
  FieldPositions positions_;
  StrBuf rewritten_;
  TokenBuilder appended_;
  bool trailing_comma_ = false;
  Vec<TraitBound> bounds_;
  bool wrapper_ = false;
};

}  // namespace

void expand_shorthands(Display& display, const Vec<Field>& fields) {
  Shorthands shorthands(display, fields);
  if (shorthands.rewrite(display.format.value)) shorthands.finish();
  shorthands.release_indices();
}

}  // namespace zorvel
