// zorvel-expand: shows what the derive generates for the error types of a Rust source file.
//
//   zorvel-expand [--raw | --spans] [--no-provide] FILE.rs     (`-` reads standard input)
//
// The expansions are those for a compiler that offers the provide API (nightly, or
// RUSTC_BOOTSTRAP=1); --no-provide shows those for any other, without `provide` methods.
//
// Every struct, enum or union that carries `Error` in a `#[derive(...)]` (at top level or in
// inline `mod` blocks) is handed to the engine as the compiler would hand it: with that one
// derive entry removed. The implementations are printed as Rust, through `rustfmt` when it
// runs (`--raw`: the exact tokens; `--spans`: one token a line with where its span points);
// the engine's compile errors go to standard error with the source line they point at.
// Exit status: 0, 1 when an item was rejected, 2 when the input cannot be read or lexed.
//
// The entry point is a C function, `zorvel_expand_main`, which the cargo-built binary calls
// from Rust and CMake's build from a C++ `main`.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gen/expand.h"
#include "syntax/syntax.h"
#include "tokens/lexer.h"
#include "tokens/token.h"

namespace zorvel {
namespace {

// A derive input found in the file.
struct Item {
  uint32_t begin = 0, end = 0;  // its tokens, outer attributes included
  uint32_t name = 0;            // the identifier's token
  TokRange removed;             // the `Error` entry (with a comma) or the whole attribute
  SourceSpan derive_entry;      // where the `Error` entry stands: the call site
};

// The `Error` entry of one `#[derive(...)]` attribute.
struct DeriveEntry {
  bool found = false;
  TokRange removed;
  TokRange path;
};

// A compile error of the engine, placed in the source.
struct Diagnostic {
  SourceSpan at;
  std::string message;
};

}  // namespace

static bool is_open(const TokenStream& ts, uint32_t i, Delim d) {
  return i < ts.size() && ts.tokens[i].kind == TokenKind::Open && ts.tokens[i].delim == d;
}

// `path::Error` names the derive by its last segment.
static bool names_error(const TokenStream& ts, TokRange entry) {
  for (uint32_t i = entry.end; i > entry.begin; --i) {
    const Token& t = ts.tokens[i - 1];
    if (t.kind != TokenKind::Ident) continue;
    std::string_view word = ts.spelling(t);
    if (word.substr(0, 2) == "r#") word.remove_prefix(2);
    return word == "Error";
  }
  return false;
}

// Looks in the attribute whose `[` group opens at `open` for a `derive(..., Error, ...)`.
static DeriveEntry find_error_derive(const TokenStream& ts, uint32_t hash, uint32_t open) {
  DeriveEntry result;
  const uint32_t close = ts.tokens[open].partner;
  if (!ts.is_ident(open + 1, "derive") || !is_open(ts, open + 2, Delim::Paren) ||
      ts.tokens[open + 2].partner + 1 != close) {
    return result;
  }
  const uint32_t list_end = ts.tokens[open + 2].partner;
  std::vector<TokRange> entries;
  uint32_t begin = open + 3;
  for (uint32_t i = begin; i <= list_end; i = i < list_end ? ts.tree_end(i) : i + 1) {
    if (i == list_end || ts.is_punct(i, ',')) {
      if (i > begin) entries.push_back({begin, i});
      begin = i + 1;
    }
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    const TokRange e = entries[k];
    if (!names_error(ts, e)) continue;
    result.found = true;
    result.path = e;
    // The compiler drops an attribute whose list it empties, and otherwise the entry with
    // the comma that follows it (or, for the last entry, the one before it).
    if (entries.size() == 1) {
      result.removed = {hash, close + 1};
    } else if (ts.is_punct(e.end, ',') && e.end < list_end) {
      result.removed = {e.begin, e.end + 1};
    } else {
      result.removed = {e.begin - 1, e.end};
    }
    return result;
  }
  return result;
}

// Where an item that starts its body search at `i` ends: after its `;` or its `{...}`
// body, outside the angle brackets of its generics.
static uint32_t item_end(const TokenStream& ts, uint32_t i, uint32_t end) {
  uint32_t angle = 0;
  while (i < end) {
    const Token& t = ts.tokens[i];
    if (t.kind == TokenKind::Punct) {
      const char c = ts.text[t.text];
      const bool arrow =
          i > 0 && ts.is_punct(i - 1, '-') && ts.tokens[i - 1].spacing == Spacing::Joint;
      if (c == '<') ++angle;
      if (c == '>' && !arrow && angle > 0) --angle;
      if (c == ';' && angle == 0) return i + 1;
    } else if (t.kind == TokenKind::Open && t.delim == Delim::Brace && angle == 0) {
      return ts.tree_end(i);
    }
    i = ts.tree_end(i);
  }
  return end;
}

// The items of the file that derive `Error`, in source order. Inline `mod` blocks are
// scanned from a work list, so nesting costs no stack.
static std::vector<Item> find_items(const Lexed& lexed) {
  const TokenStream& ts = lexed.tokens;
  std::vector<Item> items;
  std::vector<TokRange> work{{0, ts.size()}};
  while (!work.empty()) {
    const TokRange scope = work.back();
    work.pop_back();
    uint32_t start = scope.begin;  // the first outer attribute of the item at `i`
    uint32_t i = scope.begin;
    while (i < scope.end) {
      if (ts.is_punct(i, '#')) {
        const bool inner = ts.is_punct(i + 1, '!');
        const uint32_t open = i + (inner ? 2 : 1);
        if (open < scope.end && is_open(ts, open, Delim::Bracket)) {
          i = ts.tree_end(open);
          if (inner) start = i;
          continue;
        }
      }
      if (ts.is_ident(i, "pub")) {
        ++i;
        if (i < scope.end && is_open(ts, i, Delim::Paren)) i = ts.tree_end(i);
        continue;
      }
      const bool keyword =
          ts.is_ident(i, "struct") || ts.is_ident(i, "enum") || ts.is_ident(i, "union");
      if (keyword && i + 1 < scope.end && ts.tokens[i + 1].kind == TokenKind::Ident) {
        Item item;
        item.begin = start;
        item.name = i + 1;
        item.end = item_end(ts, i + 2, scope.end);
        for (uint32_t a = start; a < i; a = ts.tree_end(a)) {
          if (!ts.is_punct(a, '#') || !is_open(ts, a + 1, Delim::Bracket)) continue;
          DeriveEntry d = find_error_derive(ts, a, a + 1);
          if (!d.found) continue;
          item.removed = d.removed;
          const Token& first = ts.tokens[d.path.begin];
          const Token& last = ts.tokens[d.path.end - 1];
          item.derive_entry = {lexed.spans[first.span].lo, lexed.spans[last.span].hi};
          items.push_back(item);
          break;
        }
        i = start = item.end;
        continue;
      }
      if (ts.is_ident(i, "mod") && i + 2 < scope.end && ts.tokens[i + 1].kind == TokenKind::Ident &&
          is_open(ts, i + 2, Delim::Brace)) {
        work.push_back({i + 3, ts.tokens[i + 2].partner});
      }
      i = start = ts.tree_end(i);
    }
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.begin < b.begin; });
  return items;
}

// The item's tokens without the removed range, spans kept, partners renumbered.
static TokenStream item_tokens(Arena& arena, const TokenStream& ts, const Item& item) {
  TokenStream out(arena);
  std::vector<uint32_t> open;
  for (uint32_t i = item.begin; i < item.end; ++i) {
    if (i == item.removed.begin) {
      i = item.removed.end - 1;
      continue;
    }
    Token t = ts.tokens[i];
    const std::string_view s = ts.spelling(t);
    t.text = static_cast<uint32_t>(out.text.size());
    out.text.append(arena, s);
    const uint32_t index = out.size();
    if (t.kind == TokenKind::Open) open.push_back(index);
    if (t.kind == TokenKind::Close) {
      t.partner = open.back();
      out.tokens[open.back()].partner = index;
      open.pop_back();
    }
    out.tokens.push_back(arena, t);
  }
  return out;
}

// The value of a string literal as the engine writes them.
static std::string string_value(std::string_view lit) {
  Arena arena;
  Str out;
  if (!syntax::string_literal_value(arena, lit, out)) return std::string(lit);
  return std::string(out);
}

// The `::core::compile_error! { "..." }` invocations of the engine's answer, placed in the
// source: from the start of the path's span to the end of the brace group's.
static std::vector<Diagnostic> compile_errors(const TokenStream& out, const Lexed& lexed,
                                              const Item& item) {
  const auto source_span = [&](SpanId id) {
    return id == CALL_SITE || id >= lexed.spans.size() ? item.derive_entry : lexed.spans[id];
  };
  std::vector<Diagnostic> found;
  for (uint32_t i = 0; i + 3 < out.size(); ++i) {
    if (!out.is_ident(i, "compile_error") || !out.is_punct(i + 1, '!') ||
        out.tokens[i + 2].kind != TokenKind::Open || out.tokens[i + 3].kind != TokenKind::Literal) {
      continue;
    }
    const SourceSpan lo = source_span(out.tokens[i].span);
    const SourceSpan hi = source_span(out.tokens[i + 2].span);
    Diagnostic d;
    d.at = {lo.lo, hi.hi > lo.lo ? hi.hi : lo.hi};
    d.message = string_value(out.spelling(i + 3));
    found.push_back(std::move(d));
  }
  return found;
}

// `FILE:LINE:COL: error: MESSAGE`, the source line, and `^^^` under the span (to the end of
// its first line).
static void report(const char* file, std::string_view src, SourceSpan at,
                   std::string_view message) {
  const LineCol lc = line_col(src, at.lo);
  std::fprintf(stderr, "%s:%u:%u: error: %.*s\n", file, lc.line, lc.column,
               static_cast<int>(message.size()), message.data());
  const size_t lo = std::min<size_t>(at.lo, src.size());
  const size_t line_begin = lo == 0 ? 0 : src.rfind('\n', lo - 1) + 1;  // npos + 1 == 0
  size_t line_end = src.find('\n', lo);
  if (line_end == std::string_view::npos) line_end = src.size();
  std::string_view line = src.substr(line_begin, line_end - line_begin);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string marker;
  for (size_t i = line_begin; i < lo; ++i) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    // Tabs stay tabs so that the marker lines up; a character takes one column.
    if (c == '\t' || (c & 0xC0) != 0x80) marker += c == '\t' ? '\t' : ' ';
  }
  size_t carets = 0;
  for (size_t i = lo; i < std::min<size_t>(at.hi, line_begin + line.size()); ++i) {
    if ((static_cast<unsigned char>(src[i]) & 0xC0) != 0x80) ++carets;
  }
  marker.append(std::max<size_t>(carets, 1), '^');
  std::fprintf(stderr, "%.*s\n%s\n", static_cast<int>(line.size()), line.data(), marker.c_str());
}

// Formats `text` with `rustfmt`; false when it is missing or fails.
static bool run_rustfmt(const std::string& text, std::string& formatted) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]), close(in[1]);
    return false;
  }
  if (pipe(err) != 0) {
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execlp("rustfmt", "rustfmt", "--edition", "2021", "--emit", "stdout",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]), close(out[1]), close(err[1]);
  if (pid < 0) {
    close(in[1]), close(out[0]), close(err[0]);
    return false;
  }
  // Feed and drain at once, so that neither side waits on a full pipe.
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
  int to_child = in[1];
  size_t written = 0;
  formatted.clear();
  bool open_out = true, open_err = true;
  char buf[65536];
  while (open_out || open_err) {
    if (to_child >= 0 && written == text.size()) {
      close(to_child);
      to_child = -1;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (!open_out) fds[0].fd = -1;
    if (!open_err) fds[1].fd = -1;
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = write(to_child, text.data() + written, text.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = text.size();  // it stopped reading
    }
    for (int k = 0; k < 2; ++k) {
      if (!(fds[k].revents & (POLLIN | POLLERR | POLLHUP))) continue;
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0 && k == 0) formatted.append(buf, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        (k == 0 ? open_out : open_err) = false;
    }
  }
  if (to_child >= 0) close(to_child);
  close(out[0]), close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !formatted.empty();
}

static bool read_all(std::FILE* f, std::string& out) {
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return !std::ferror(f);
}

static const char USAGE[] =
    "usage: zorvel-expand [--raw | --spans] [--no-provide] FILE.rs   (`-` reads standard input)\n"
    "\n"
    "Prints what `#[derive(Error)]` generates for each error type of FILE.rs, and the\n"
    "derive's compile errors on standard error.\n"
    "\n"
    "  (default)  the expansion reformatted by rustfmt when it is installed; rustfmt adds or\n"
    "             drops commas and braces, so the text is not token for token what the\n"
    "             compiler gets\n"
    "  --raw      the exact tokens the derive returns, unformatted\n"
    "  --spans    one token a line, with where its span points: LINE:COL of the source\n"
    "             token it carries, `call-site` (the derive's own tokens), or `LINE:COL,\n"
    "             resolved at call-site` (located there, its names resolved as the derive's)\n"
    "  --no-provide\n"
    "             the expansion for a compiler without the provide API (stable, without\n"
    "             RUSTC_BOOTSTRAP=1): no `provide` methods\n"
    "\n"
    "Exit status: 0; 1 when an item was rejected; 2 when FILE.rs cannot be read or lexed.\n";

static int usage(std::FILE* to) {
  std::fputs(USAGE, to);
  return 2;
}

// Each token of the expansion on a line of its own, after where its span points.
static std::string spans_text(const TokenStream& out, const Lexed& lexed, std::string_view src) {
  std::string text;
  for (uint32_t i = 0; i < out.size(); ++i) {
    const Token& t = out.tokens[i];
    const SpanId id = out.span_of(i);
    std::string where;
    if (id == CALL_SITE) {
      where = "call-site";
    } else if (id >= lexed.spans.size()) {
      where = "?";  // not a span of the input: the engine's contract rules it out
    } else {
      const LineCol lc = line_col(src, lexed.spans[id].lo);
      where = std::to_string(lc.line) + ":" + std::to_string(lc.column);
      if (out.tokens[i].flags & LOCATED) where += ", resolved at call-site";
    }
    if (where.size() < 32) where.append(32 - where.size(), ' ');
    text += where;
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      const char c = t.kind == TokenKind::Open ? open_char(t.delim) : close_char(t.delim);
      text += c != 0 ? std::string(1, c) : std::string(t.kind == TokenKind::Open ? "<|" : "|>");
    } else {
      text += out.spelling(t);
    }
    text += '\n';
  }
  return text;
}

enum class Output { Formatted, Raw, Spans };

static int run(int argc, char** argv) {
  Output output = Output::Formatted;
  ExpandOptions options;
  const char* path = nullptr;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (arg == "--raw" && output != Output::Spans) {
      output = Output::Raw;
    } else if (arg == "--spans" && output != Output::Raw) {
      output = Output::Spans;
    } else if (arg == "--no-provide") {
      options.provide = false;
    } else if (arg == "-h" || arg == "--help") {
      usage(stdout);
      return 0;
    } else if (path == nullptr && (arg == "-" || arg.substr(0, 1) != "-")) {
      path = argv[k];
    } else {
      return usage(stderr);
    }
  }
  if (path == nullptr) return usage(stderr);

  const bool from_stdin = std::strcmp(path, "-") == 0;
  const char* file = from_stdin ? "<stdin>" : path;
  std::string src;
  std::FILE* f = from_stdin ? stdin : std::fopen(path, "rb");
  if (f == nullptr || !read_all(f, src)) {
    std::fprintf(stderr, "%s: error: cannot read: %s\n", file, std::strerror(errno));
    if (f != nullptr && !from_stdin) std::fclose(f);
    return 2;
  }
  if (!from_stdin) std::fclose(f);

  const Lexed lexed = lex(src);
  if (!lexed.ok) {
    report(file, src, {lexed.error_offset, lexed.error_offset + 1}, lexed.error);
    return 2;
  }

  bool rejected = false;
  for (const Item& item : find_items(lexed)) {
    // The item's copy, its expansion and everything built for it, in an arena sized as the
    // C entry point sizes its own.
    uint32_t spelling = 0;
    for (uint32_t i = item.begin; i < item.end; ++i) spelling += lexed.tokens.tokens[i].len;
    const uint32_t n = item.end - item.begin;
    Arena arena(first_chunk_size(n, spelling) + 20 * size_t{n});
    const TokenStream out = derive_error(item_tokens(arena, lexed.tokens, item), options);
    for (const Diagnostic& d : compile_errors(out, lexed, item)) {
      report(file, src, d.at, d.message);
      rejected = true;
    }
    const std::string_view name = lexed.tokens.spelling(item.name);
    std::printf("// ---- expansion of `%.*s` ----\n", static_cast<int>(name.size()), name.data());
    std::string text =
        output == Output::Spans ? spans_text(out, lexed, src) : std::string(to_plain_text(out));
    std::string formatted;
    if (output == Output::Formatted && !text.empty() && run_rustfmt(text, formatted)) {
      text = std::move(formatted);
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
  return rejected ? 1 : 0;
}

}  // namespace zorvel

extern "C" int zorvel_expand_main(int argc, char** argv) {
  // rustfmt may quit before reading all its input; that is a failed format, not a crash.
  signal(SIGPIPE, SIG_IGN);
  try {
    return zorvel::run(argc, argv);
  } catch (...) {  // out of memory: nothing escapes into the caller's frames
    std::fputs("zorvel-expand: error: the expansion failed (out of memory?)\n", stderr);
    return 2;
  }
}
