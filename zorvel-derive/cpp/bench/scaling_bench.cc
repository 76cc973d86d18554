// Expansion time against input size: big items, many variants, long format strings, many
// display arguments. Each family reports its fitted complexity and the time per element
// (`per_elem`), which stays flat when the work is linear.
//
//   scaling_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "gen/expand.h"
#include "tokens/lexer.h"
#include "tokens/token.h"

namespace zorvel {
namespace {

// A struct whose fields carry about `tokens` tokens, with a message naming a few of them.
std::string item_of_tokens(int64_t tokens) {
  std::string src = "#[error(\"{f0} {f1:?} {}\", .f2.len())] pub struct S<'a, T: Clone> {";
  // Each field is 22 tokens: a visibility, a path, a lifetime and nested generic arguments.
  for (int64_t i = 0; i * 22 < tokens; ++i) {
    src += " pub f" + std::to_string(i) + ": ::std::vec::Vec<&'a Option<T>>,";
  }
  return src + " }";
}

// An enum of `variants` variants in four shapes: unit, tuple with a source, named fields
// with shorthands, and `From`.
std::string enum_of_variants(int64_t variants) {
  std::string src = "pub enum E {";
  for (int64_t i = 0; i < variants; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: src += " #[error(\"unit " + n + "\")] U" + n + ","; break;
      case 1: src += " #[error(\"io {0}\")] Io" + n + "(#[source] std::io::Error),"; break;
      case 2:
        src += " #[error(\"bad {expected:?} vs {found}\")] Bad" + n +
               " { expected: String, found: u32 },";
        break;
      case 3: src += " #[error(transparent)] From" + n + "(#[from] Box<T" + n + ">),"; break;
    }
  }
  return src + " }";
}

// A format string of about `bytes` bytes: text, shorthands with and without specs, escapes.
std::string format_of_bytes(int64_t bytes) {
  std::string fmt;
  const char* const pieces[] = {"plain text ",  "{a} ",    "{b:?} ",
                                "{{literal}} ", "{0:>8} ", "{c:#x} "};
  for (int64_t i = 0; static_cast<int64_t>(fmt.size()) < bytes; ++i) fmt += pieces[i % 6];
  return "#[error(\"" + fmt + "\")] struct S { a: String, b: Vec<u8>, c: u64 }";
}

// `args` display arguments, named and positional, each referring to a field.
std::string error_args(int64_t args) {
  std::string fmt, list;
  for (int64_t i = 0; i < args; ++i) {
    const std::string n = std::to_string(i);
    if (i % 2 == 0) {
      fmt += "{x" + n + "}";
      list += ", x" + n + " = .a.len() + " + n;
    } else {
      fmt += "{}";
      list += ", .b.get(" + n + ")";
    }
  }
  return "#[error(\"" + fmt + "\"" + list + ")] struct S { a: String, b: Vec<u8> }";
}

// Lists below run from the last name to the first, the order that costs most where names
// are kept sorted.

// A struct of `fields` fields whose message names every one of them, half with a spec.
std::string field_shorthands(int64_t fields) {
  std::string fmt, list;
  for (int64_t i = fields - 1; i >= 0; --i) {
    const std::string n = std::to_string(i);
    fmt += i % 2 ? "{f" + n + ":?}" : "{f" + n + "}";
    list += " f" + n + ": u8,";
  }
  return "#[error(\"" + fmt + "\")] struct S {" + list + " }";
}

// `args` named arguments, bound explicitly and used by name.
std::string named_args(int64_t args) {
  std::string fmt, list;
  for (int64_t i = args - 1; i >= 0; --i) {
    const std::string n = std::to_string(i);
    fmt += "{x" + n + "}";
    list += ", x" + n + " = " + n;
  }
  return "#[error(\"" + fmt + "\"" + list + ")] struct S;";
}

// A generic struct of `fields` fields of distinct types, each named in the message, so
// that each needs a bound of its own.
std::string generic_fields(int64_t fields) {
  std::string fmt, list;
  for (int64_t i = fields - 1; i >= 0; --i) {
    const std::string n = std::to_string(i);
    fmt += "{f" + n + "}";
    list += " f" + n + ": W" + n + "<T>,";
  }
  return "#[error(\"" + fmt + "\")] struct S<T> {" + list + " }";
}

// One display argument of about `tokens` tokens, an expression without field references.
std::string long_argument(int64_t tokens) {
  std::string expr = "0";
  for (int64_t i = 2; i < tokens; i += 2) expr += " + " + std::to_string(i);
  return "#[error(\"{}\", " + expr + ")] struct S;";
}

void run(benchmark::State& state, const std::string& src) {
  Lexed lexed = lex(src);
  if (!lexed.ok) {
    state.SkipWithError("the generated input does not lex");
    return;
  }
  for (auto _ : state) {
    Arena arena(first_chunk_size(lexed.tokens.size(), lexed.tokens.text.size()));
    TokenStream out = derive_error(arena, lexed.tokens);
    benchmark::DoNotOptimize(out.tokens.data());
  }
  state.SetComplexityN(state.range(0));
  state.counters["tokens"] = static_cast<double>(lexed.tokens.size());
  state.counters["per_elem"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ItemTokens(benchmark::State& state) { run(state, item_of_tokens(state.range(0))); }
void BM_EnumVariants(benchmark::State& state) { run(state, enum_of_variants(state.range(0))); }
void BM_FormatBytes(benchmark::State& state) { run(state, format_of_bytes(state.range(0))); }
void BM_ErrorArgs(benchmark::State& state) { run(state, error_args(state.range(0))); }
void BM_ArgumentTokens(benchmark::State& state) { run(state, long_argument(state.range(0))); }
void BM_FieldShorthands(benchmark::State& state) { run(state, field_shorthands(state.range(0))); }
void BM_NamedArgs(benchmark::State& state) { run(state, named_args(state.range(0))); }
void BM_GenericFields(benchmark::State& state) { run(state, generic_fields(state.range(0))); }

BENCHMARK(BM_ItemTokens)->RangeMultiplier(4)->Range(1 << 8, 100000)->Complexity();
BENCHMARK(BM_EnumVariants)->RangeMultiplier(4)->Range(1 << 4, 10000)->Complexity();
BENCHMARK(BM_FormatBytes)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity();
BENCHMARK(BM_ErrorArgs)->RangeMultiplier(4)->Range(1 << 4, 10000)->Complexity();
BENCHMARK(BM_ArgumentTokens)->RangeMultiplier(4)->Range(1 << 8, 100000)->Complexity();
BENCHMARK(BM_FieldShorthands)->RangeMultiplier(4)->Range(1 << 4, 10000)->Complexity();
BENCHMARK(BM_NamedArgs)->RangeMultiplier(4)->Range(1 << 4, 10000)->Complexity();
BENCHMARK(BM_GenericFields)->RangeMultiplier(4)->Range(1 << 4, 10000)->Complexity();

}  // namespace
}  // namespace zorvel

BENCHMARK_MAIN();
