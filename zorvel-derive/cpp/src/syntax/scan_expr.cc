// Stepping over one expression: a state machine over constant tables of (matcher, action)
// rules, with one nesting counter for the `if`/`while`/`match`/`for` headers.
//
// Each state tries its rules in order; the first matcher that matches consumes what it
// matched and its action picks the next state. A few matchers hand a path, a type or
// generic arguments to the parser; everything else is decided by peeking at tokens. No
// chain of non-consuming rules leads back to the state it started from, so every few
// steps take at least one token and the scan ends after one pass.
#include "syntax/scan_expr.h"

#include <cstddef>
#include <cstdint>

#include "syntax/syntax.h"

namespace zorvel {

namespace {

enum class State : uint8_t {
  Init,
  Path,
  Postfix,
  Dot,
  Method,
  Range,
  Cast,
  Reference,
  Raw,
  Attribute,
  Label,
  Block,
  Const,
  Async,
  Closure,
  ClosureArgs,
  ClosureRet,
  ClosureRetType,
  For,
  Pattern,
  BreakLabel,
  BreakValue,
  Continue,
  Return,
  IfThen,
  IfElse,
};

enum class MatchKind : uint8_t {
  Word,               // an identifier spelled `text`
  Symbol,             // punctuation `text`, each character but the last joined to the next
  AnyToken,           // one token tree
  BinaryOperator,     // one of BINARY_OPERATORS
  BraceBlock,         // a `{...}` group
  NestedBraceBlock,   // a `{...}` group while inside an `if`/`while`/`match`/`for` header
  AnyGroup,           // a group of any delimiter, invisible ones included
  PlainIdent,         // an identifier that is not reserved
  LifetimeToken,      // `'a`
  LiteralToken,       // a literal, `true`, `false`, or `-` and a number
  PathExpr,           // a path in expression form, read by the parser
  OptionalTurbofish,  // `::<...>`, read by the parser, or nothing
  TypeNoPlus,         // a type without a top-level `+`, read by the parser
  ExprStart,          // a token that can begin an expression; takes nothing
  Always,             // takes nothing
  ArgumentEnd,        // the end, or a `,`; takes nothing
};

struct Matcher {
  MatchKind kind;
  Str text;  // Word, Symbol
};

enum class ActionKind : uint8_t { Goto, Nest, Unnest, Done };

struct ScanAction {
  ActionKind kind;
  State next;  // Goto
};

struct ScanRule {
  Matcher matcher;
  ScanAction action;
};

struct StateRules {
  State state;
  const ScanRule* rules;
  size_t count;
};

constexpr Matcher word(Str w) { return {MatchKind::Word, w}; }
constexpr Matcher symbol(Str s) { return {MatchKind::Symbol, s}; }
constexpr Matcher ANY_TOKEN = {MatchKind::AnyToken, {}};
constexpr Matcher BINARY_OPERATOR = {MatchKind::BinaryOperator, {}};
constexpr Matcher BRACE_BLOCK = {MatchKind::BraceBlock, {}};
constexpr Matcher NESTED_BRACE_BLOCK = {MatchKind::NestedBraceBlock, {}};
constexpr Matcher ANY_GROUP = {MatchKind::AnyGroup, {}};
constexpr Matcher PLAIN_IDENT = {MatchKind::PlainIdent, {}};
constexpr Matcher LIFETIME_TOKEN = {MatchKind::LifetimeToken, {}};
constexpr Matcher LITERAL_TOKEN = {MatchKind::LiteralToken, {}};
constexpr Matcher PATH_EXPR = {MatchKind::PathExpr, {}};
constexpr Matcher OPTIONAL_TURBOFISH = {MatchKind::OptionalTurbofish, {}};
constexpr Matcher TYPE_NO_PLUS = {MatchKind::TypeNoPlus, {}};
constexpr Matcher EXPR_START = {MatchKind::ExprStart, {}};
constexpr Matcher ALWAYS = {MatchKind::Always, {}};
constexpr Matcher ARGUMENT_END = {MatchKind::ArgumentEnd, {}};

constexpr ScanAction to(State s) { return {ActionKind::Goto, s}; }
constexpr ScanAction NEST = {ActionKind::Nest, State::Init};
constexpr ScanAction UNNEST = {ActionKind::Unnest, State::Postfix};
constexpr ScanAction DONE = {ActionKind::Done, State::Init};

// An operand is expected: the start of an expression, or of one after an operator.
constexpr ScanRule INIT[] = {
    {ANY_GROUP, to(State::Postfix)},
    {word("async"), to(State::Async)},
    {word("break"), to(State::BreakLabel)},
    {word("const"), to(State::Const)},
    {word("continue"), to(State::Continue)},
    {word("for"), to(State::For)},
    {word("if"), NEST},
    {word("let"), to(State::Pattern)},
    {word("loop"), to(State::Block)},
    {word("match"), NEST},
    {word("move"), to(State::Closure)},
    {word("return"), to(State::Return)},
    {word("static"), to(State::Closure)},
    {word("unsafe"), to(State::Block)},
    {word("while"), NEST},
    {word("yield"), to(State::Return)},
    {word("_"), to(State::Postfix)},
    {symbol("!"), to(State::Init)},
    {symbol("#"), to(State::Attribute)},
    {symbol("&"), to(State::Reference)},
    {symbol("*"), to(State::Init)},
    {symbol("-"), to(State::Init)},
    {symbol("..="), to(State::Init)},
    {symbol(".."), to(State::Range)},
    {symbol("|"), to(State::ClosureArgs)},
    {LIFETIME_TOKEN, to(State::Label)},
    {LITERAL_TOKEN, to(State::Postfix)},
    {PATH_EXPR, to(State::Path)},
};

// After a path: a macro invocation `path!`, `!=`, or the body of an `if`/`while`/... header.
constexpr ScanRule PATH[] = {
    {symbol("!="), to(State::Init)},
    {symbol("!"), to(State::Init)},
    {NESTED_BRACE_BLOCK, to(State::IfThen)},
    {ALWAYS, to(State::Postfix)},
};

// After a complete operand: postfix forms, an operator, or the end of the argument.
constexpr ScanRule POSTFIX[] = {
    {word("as"), to(State::Cast)},     {symbol("..="), to(State::Init)},
    {symbol(".."), to(State::Range)},  {symbol("."), to(State::Dot)},
    {symbol("?"), to(State::Postfix)}, {BINARY_OPERATOR, to(State::Init)},
    {symbol("="), to(State::Init)},    {NESTED_BRACE_BLOCK, to(State::IfThen)},
    {ANY_GROUP, to(State::Postfix)},   {ARGUMENT_END, DONE},
};

// After `.`: `.await`, a method or field name, or a tuple index.
constexpr ScanRule DOT[] = {
    {word("await"), to(State::Postfix)},
    {PLAIN_IDENT, to(State::Method)},
    {LITERAL_TOKEN, to(State::Postfix)},
};

// After `.name`: generic arguments of a method call.
constexpr ScanRule METHOD[] = {
    {OPTIONAL_TURBOFISH, to(State::Postfix)},
};

// After `..`: an optional end of the range.
constexpr ScanRule RANGE[] = {
    {symbol("..="), to(State::Init)},
    {symbol(".."), to(State::Range)},
    {symbol("."), to(State::Dot)},
    {NESTED_BRACE_BLOCK, to(State::IfThen)},
    {ARGUMENT_END, DONE},
    {ALWAYS, to(State::Init)},
};

// After `as`.
constexpr ScanRule CAST[] = {
    {TYPE_NO_PLUS, to(State::Postfix)},
};

// After `&`.
constexpr ScanRule REFERENCE[] = {
    {word("mut"), to(State::Init)},
    {word("raw"), to(State::Raw)},
    {ALWAYS, to(State::Init)},
};

// After `&raw`: `&raw const x`, `&raw mut x`, or `raw` was the operand itself.
constexpr ScanRule RAW[] = {
    {word("const"), to(State::Init)},
    {word("mut"), to(State::Init)},
    {ALWAYS, to(State::Postfix)},
};

// After `#`: the bracket group of an outer attribute.
constexpr ScanRule ATTRIBUTE[] = {
    {ANY_GROUP, to(State::Init)},
};

// After a lifetime in operand position: `'a: loop {...}`.
constexpr ScanRule LABEL[] = {
    {symbol(":"), to(State::Init)},
};

// `loop`, `unsafe`, or a closure with a return type need a block.
constexpr ScanRule BLOCK[] = {
    {BRACE_BLOCK, to(State::Postfix)},
};

// After `const`: a const closure or a const block.
constexpr ScanRule CONST[] = {
    {symbol("|"), to(State::ClosureArgs)},
    {BRACE_BLOCK, to(State::Postfix)},
};

// After `async`: an async closure or an async block.
constexpr ScanRule ASYNC[] = {
    {word("move"), to(State::Async)},
    {symbol("|"), to(State::ClosureArgs)},
    {BRACE_BLOCK, to(State::Postfix)},
};

// Closure prefixes: `move`, `async`, `static`, and the lifetimes of `for<'a, 'b>`.
constexpr ScanRule CLOSURE[] = {
    {word("async"), to(State::Closure)},   {word("move"), to(State::Closure)},
    {symbol(","), to(State::Closure)},     {symbol(">"), to(State::Closure)},
    {symbol("|"), to(State::ClosureArgs)}, {LIFETIME_TOKEN, to(State::Closure)},
};

// Inside `|...|`: the parameters are skipped whole, commas and all.
constexpr ScanRule CLOSURE_ARGS[] = {
    {symbol("|"), to(State::ClosureRet)},
    {ANY_TOKEN, to(State::ClosureArgs)},
};

// After the parameters: an optional `-> Type`, else the body is any expression.
constexpr ScanRule CLOSURE_RET[] = {
    {symbol("->"), to(State::ClosureRetType)},
    {ALWAYS, to(State::Init)},
};

constexpr ScanRule CLOSURE_RET_TYPE[] = {
    {TYPE_NO_PLUS, to(State::Block)},
};

// After `for`: a `for<...>` closure prefix, or the pattern of a loop.
constexpr ScanRule FOR[] = {
    {symbol("<"), to(State::Closure)},
    {ALWAYS, to(State::Pattern)},
};

// The pattern of `for ... in` and `let ... =`.
constexpr ScanRule PATTERN[] = {
    {ANY_GROUP, to(State::Pattern)},
    {word("box"), to(State::Pattern)},
    {word("in"), NEST},
    {word("mut"), to(State::Pattern)},
    {word("ref"), to(State::Pattern)},
    {word("_"), to(State::Pattern)},
    {symbol("!"), to(State::Pattern)},
    {symbol("&"), to(State::Pattern)},
    {symbol("..="), to(State::Pattern)},
    {symbol(".."), to(State::Pattern)},
    {symbol("="), to(State::Init)},
    {symbol("@"), to(State::Pattern)},
    {symbol("|"), to(State::Pattern)},
    {LITERAL_TOKEN, to(State::Pattern)},
    {PATH_EXPR, to(State::Pattern)},
};

// After `break`: an optional label, then an optional value.
constexpr ScanRule BREAK_LABEL[] = {
    {LIFETIME_TOKEN, to(State::BreakValue)},
    {ALWAYS, to(State::BreakValue)},
};

constexpr ScanRule BREAK_VALUE[] = {
    {NESTED_BRACE_BLOCK, to(State::IfThen)},
    {EXPR_START, to(State::Init)},
    {ALWAYS, to(State::Postfix)},
};

// After `continue`: an optional label.
constexpr ScanRule CONTINUE[] = {
    {LIFETIME_TOKEN, to(State::Postfix)},
    {ALWAYS, to(State::Postfix)},
};

// After `return` or `yield`: an optional value.
constexpr ScanRule RETURN[] = {
    {EXPR_START, to(State::Init)},
    {ALWAYS, to(State::Postfix)},
};

// After the body of an `if`/`while`/`match`/`for`: an `else` chain, then the construct is
// one complete operand.
constexpr ScanRule IF_THEN[] = {
    {word("else"), to(State::IfElse)},
    {ALWAYS, UNNEST},
};

// `else if` goes on at the same nesting level; one level covers the whole chain.
constexpr ScanRule IF_ELSE[] = {
    {word("if"), to(State::Init)},
    {BRACE_BLOCK, UNNEST},
};

constexpr StateRules STATES[] = {
    {State::Init, INIT, count_of(INIT)},
    {State::Path, PATH, count_of(PATH)},
    {State::Postfix, POSTFIX, count_of(POSTFIX)},
    {State::Dot, DOT, count_of(DOT)},
    {State::Method, METHOD, count_of(METHOD)},
    {State::Range, RANGE, count_of(RANGE)},
    {State::Cast, CAST, count_of(CAST)},
    {State::Reference, REFERENCE, count_of(REFERENCE)},
    {State::Raw, RAW, count_of(RAW)},
    {State::Attribute, ATTRIBUTE, count_of(ATTRIBUTE)},
    {State::Label, LABEL, count_of(LABEL)},
    {State::Block, BLOCK, count_of(BLOCK)},
    {State::Const, CONST, count_of(CONST)},
    {State::Async, ASYNC, count_of(ASYNC)},
    {State::Closure, CLOSURE, count_of(CLOSURE)},
    {State::ClosureArgs, CLOSURE_ARGS, count_of(CLOSURE_ARGS)},
    {State::ClosureRet, CLOSURE_RET, count_of(CLOSURE_RET)},
    {State::ClosureRetType, CLOSURE_RET_TYPE, count_of(CLOSURE_RET_TYPE)},
    {State::For, FOR, count_of(FOR)},
    {State::Pattern, PATTERN, count_of(PATTERN)},
    {State::BreakLabel, BREAK_LABEL, count_of(BREAK_LABEL)},
    {State::BreakValue, BREAK_VALUE, count_of(BREAK_VALUE)},
    {State::Continue, CONTINUE, count_of(CONTINUE)},
    {State::Return, RETURN, count_of(RETURN)},
    {State::IfThen, IF_THEN, count_of(IF_THEN)},
    {State::IfElse, IF_ELSE, count_of(IF_ELSE)},
};

constexpr bool states_in_order() {
  for (size_t i = 0; i < count_of(STATES); ++i) {
    if (static_cast<size_t>(STATES[i].state) != i) return false;
  }
  return count_of(STATES) == static_cast<size_t>(State::IfElse) + 1;
}
static_assert(states_in_order(), "STATES is indexed by State");

// Longer operators first, so that the longest one at the position wins.
constexpr Str BINARY_OPERATORS[] = {
    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<=", ">>=", "&&", "||", "<<", ">>",
    "==", "<=", "!=", ">=", "+",  "-",  "*",  "/",  "%",   "^",   "&",  "|",  "<",  ">",
};

constexpr Str RESERVED_WORDS[] = {
    "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
    "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
    "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
    "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",
    "self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
    "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield",
};

}  // namespace

bool is_reserved_word(Str word) {
  for (Str w : RESERVED_WORDS) {
    if (w == word) return true;
  }
  return false;
}

// How many tokens a literal at the position takes: 1 for a literal, `true` or `false`,
// 2 for `-` and a number, 0 when there is none.
static uint32_t literal_len(const Cursor& cur) {
  if (cur.at_literal() || cur.at_word("true") || cur.at_word("false")) return 1;
  if (cur.at_punct('-') && cur.at_literal(1)) {
    Str number = cur.text(1);
    if (!number.empty() && is_ascii_digit(number[0])) return 2;
  }
  return 0;
}

static bool at_expr_start(const Cursor& cur) {
  if (cur.at_ident()) return !cur.at_word("as");
  if (cur.at_group(Delim::Paren) || cur.at_group(Delim::Bracket) || cur.at_group(Delim::Brace))
    return true;
  if (literal_len(cur) > 0) return true;
  if (cur.at_punct('!')) return !cur.at_puncts("!=");
  if (cur.at_punct('-')) return !cur.at_puncts("-=") && !cur.at_puncts("->");
  if (cur.at_punct('*')) return !cur.at_puncts("*=");
  if (cur.at_punct('|')) return !cur.at_puncts("|=");
  if (cur.at_punct('&')) return !cur.at_puncts("&=");
  if (cur.at_punct('<')) return !cur.at_puncts("<=") && !cur.at_puncts("<<=");
  return cur.at_puncts("..") || cur.at_puncts("::") || cur.at_lifetime() || cur.at_punct('#');
}

// Whether the matcher matches at the position, consuming what it matched; an error when a
// parse that the matcher hands to the parser fails.
static Result<bool> try_match(const Matcher& m, Cursor& cur, uint32_t depth) {
  switch (m.kind) {
    case MatchKind::Word: return cur.eat_word(m.text);
    case MatchKind::Symbol: return cur.eat_puncts(m.text);
    case MatchKind::AnyToken:
      if (cur.raw_eof()) return false;
      cur.bump_tree();
      return true;
    case MatchKind::BinaryOperator:
      for (Str op : BINARY_OPERATORS) {
        if (cur.eat_puncts(op)) return true;
      }
      return false;
    case MatchKind::BraceBlock:
      if (!cur.at_group(Delim::Brace)) return false;
      cur.bump();
      return true;
    case MatchKind::NestedBraceBlock:
      if (depth == 0 || !cur.at_group(Delim::Brace)) return false;
      cur.bump();
      return true;
    case MatchKind::AnyGroup:
      if (!cur.at_any_group()) return false;
      cur.bump_tree();
      return true;
    case MatchKind::PlainIdent:
      if (!cur.at_ident() || is_reserved_word(cur.text())) return false;
      cur.bump();
      return true;
    case MatchKind::LifetimeToken:
      if (!cur.at_lifetime()) return false;
      cur.bump_n(2);
      return true;
    case MatchKind::LiteralToken: {
      uint32_t n = literal_len(cur);
      cur.bump_n(n);
      return n > 0;
    }
    case MatchKind::PathExpr: {
      Result<syntax::Path> path = syntax::parse_expr_path(cur, 0);
      if (!path) return moved(path.error());
      return true;
    }
    case MatchKind::OptionalTurbofish: {
      if (!cur.at_puncts("::")) return true;
      uint32_t before = cur.pos();
      Status args = syntax::parse_optional_turbofish(cur, 0);
      if (!args) return moved(args.error());
      // After a method name, `::` can only begin generic arguments.
      if (cur.pos() == before) return cur.error("expected `<`");
      return true;
    }
    case MatchKind::TypeNoPlus: {
      Result<syntax::Type> ty = syntax::parse_type(cur, syntax::TypeMode::NoPlus, 0);
      if (!ty) return moved(ty.error());
      return true;
    }
    case MatchKind::ExprStart: return at_expr_start(cur);
    case MatchKind::Always: return true;
    case MatchKind::ArgumentEnd: return cur.eof() || cur.at_punct(',');
  }
  return false;
}

Status scan_expr(Cursor& cur) {
  State state = State::Init;
  uint32_t depth = 0;
  for (;;) {
    const StateRules& rules = STATES[static_cast<size_t>(state)];
    const ScanRule* rule = nullptr;
    for (size_t i = 0; i < rules.count && rule == nullptr; ++i) {
      // The analyzer cannot see that every entry of STATES points at its table of rules.
      // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
      Result<bool> matched = try_match(rules.rules[i].matcher, cur, depth);
      if (!matched) return moved(matched.error());
      if (matched.value()) rule = &rules.rules[i];
    }
    if (rule == nullptr) return cur.error("unsupported expression");
    switch (rule->action.kind) {
      case ActionKind::Goto: state = rule->action.next; break;
      case ActionKind::Nest:
        ++depth;
        state = State::Init;
        break;
      case ActionKind::Unnest:
        // Only a body taken while nested leads here.
        ZV_ASSERT(depth > 0);
        --depth;
        state = State::Postfix;
        break;
      case ActionKind::Done:
        if (depth == 0) return ok();
        return cur.error("unsupported expression");
    }
  }
}

}  // namespace zorvel
