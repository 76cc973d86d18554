// Engine microbenchmarks: expansions per second for representative items, the C ABI round
// trip, the lexer on a large file, and the heap use of one expansion.
//
//   build-bench/expand_bench [--benchmark_repetitions=5 --benchmark_report_aggregates_only=true]
//
// Every expansion benchmark reports, besides its time:
//   items/s, tokens/s   expansions and input tokens per second (one thread: per core)
//   in_tokens           tokens of the input item; out_tokens, tokens of the answer
//   allocs              heap allocations of one expansion; allocs/token, the same per input token
//   peak/flat           the expansion's peak heap (above what was live before it) divided by
//                       the input's flat size: 20 bytes per token plus the text of the tokens
//   scratch/flat        the same without the answer's own buffers: what the engine holds
//                       besides the tokens it returns
//   used/flat           the part of the peak that the arena handed out; the rest is the end
//                       of its last chunk, taken from the heap (and counted in the peak) but
//                       never written. Through the C ABI: of the arena the caller receives
//                       (the answer's own is freed before the call returns)
// The heap figures come from one untimed expansion through the counting `operator new` below.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gen/expand.h"
#include "tokens/lexer.h"
#include "tokens/token.h"
#include "zorvel_abi.h"

// ---- heap accounting -------------------------------------------------------------------------
//
// Every allocation of the binary goes through these replacements. A 16-byte header keeps the
// size, so that a delete knows what it frees whether or not the caller passes the size. The
// benchmarks run on one thread, so plain counters suffice.

// The blocks come from malloc and go back to free, behind operator new and delete; GCC
// sees only the operators' names and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

struct HeapStats {
  uint64_t allocations = 0;
  uint64_t live = 0;
  uint64_t peak = 0;
};
HeapStats g_heap;

constexpr size_t HEADER = 16;  // keeps the alignment malloc gives

void* counted_alloc(size_t size) {
  void* block = std::malloc(size + HEADER);
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = size;
  ++g_heap.allocations;
  g_heap.live += size;
  if (g_heap.live > g_heap.peak) g_heap.peak = g_heap.live;
  return static_cast<char*>(block) + HEADER;
}

void counted_free(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - HEADER;
  g_heap.live -= *static_cast<size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(size_t size) {
  void* p = counted_alloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_alloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_free(p); }

namespace zorvel {
namespace {

// ---- inputs ----------------------------------------------------------------------------------
//
// Items as the compiler hands them to the derive: the `Error` entry of the derive list is gone,
// doc comments and other attributes stay.

std::string small_struct() {
  return "/// A connection failed.\n"
         "#[error(\"connection to {host}:{port} failed\")]\n"
         "pub struct ConnectError {\n"
         "    host: String,\n"
         "    port: u16,\n"
         "    #[source]\n"
         "    cause: std::io::Error,\n"
         "}\n";
}

// Five kinds of variant in turn: a struct variant with a named source, a tuple variant with
// shorthands and a format spec, a transparent `#[from]`, a unit variant, and leading-dot
// arguments with a boxed source.
std::string variants_enum(int count) {
  std::string s = "#[derive(Debug)]\npub enum ServiceError {\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // Each case laid out as the two lines of Rust it writes.
    // clang-format off
    switch (i % 5) {
      case 0:
        s += "    #[error(\"cannot read {path} (step " + n + "): {source}\")]\n"
             "    Read" + n + " { path: String, #[source] source: std::io::Error },\n";
        break;
      case 1:
        s += "    #[error(\"invalid value {0:?} at offset {1:>8}\")]\n"
             "    Invalid" + n + "(String, usize),\n";
        break;
      case 2:
        s += "    #[error(transparent)]\n"
             "    Wrapped" + n + "(#[from] crate::inner::Error" + n + "),\n";
        break;
      case 3:
        s += "    #[error(\"the service stopped (" + n + ")\")]\n"
             "    Stopped" + n + ",\n";
        break;
      default:
        s += "    #[error(\"limit {} of {} exceeded\", .used, .limit)]\n"
             "    Limit" + n + " { used: u64, limit: u64,\n"
             "        #[source] cause: Box<dyn std::error::Error + Send + Sync + 'static> },\n";
        break;
    }
    // clang-format on
  }
  s += "}\n";
  return s;
}

// Bounds inferred from the fields the implementations use: `K: Debug`, `V: Display`,
// `E: std::error::Error + 'static`, next to the item's own where clause.
std::string generic_item() {
  return "#[derive(Debug)]\n"
         "pub enum LookupError<'a, K, V, E: Send, const N: usize>\n"
         "where\n"
         "    K: Clone,\n"
         "{\n"
         "    #[error(\"key {key:?} not found in {table}\")]\n"
         "    Missing { key: K, table: &'a str },\n"
         "    #[error(\"value {0} is out of range ({1} slots)\")]\n"
         "    Range(V, [u8; N]),\n"
         "    #[error(\"backend failed: {source}\")]\n"
         "    Backend { #[source] source: E, key: Option<K> },\n"
         "    #[error(transparent)]\n"
         "    Other(#[from] Box<dyn std::error::Error + Send + Sync>),\n"
         "}\n";
}

std::string transparent_wrapper() {
  return "#[error(transparent)]\npub struct Opaque(#[from] std::io::Error);\n";
}

// Fails validation at its last variant, after the whole model has been built: the answer is
// the compile error and the fallback implementations.
std::string rejected_item() {
  return "#[derive(Debug)]\n"
         "pub enum ConfigError {\n"
         "    #[error(\"missing key {0}\")]\n"
         "    Missing(String),\n"
         "    #[error(\"bad value for {key}: {value:?}\")]\n"
         "    Bad { key: String, value: String },\n"
         "    #[error(\"cannot read the file\")]\n"
         "    Io(#[from] std::io::Error),\n"
         "    Unknown,\n"
         "}\n";
}

// A large source file for the lexer: the items above with doc comments, strings, lifetimes
// and numbers, repeated inside modules to about a megabyte.
std::string large_file() {
  std::string unit = "/// Errors of one subsystem.\n//! Inner doc.\n";
  unit +=
      small_struct() + variants_enum(40) + generic_item() + transparent_wrapper() + rejected_item();
  unit +=
      "pub fn parse<'a>(input: &'a str) -> Result<(u32, f64), ParseError> {\n"
      "    let limit = 0x7fff_ffffu32 + 1_000 * 3; let ratio = 2.5e-3f64;\n"
      "    let raw = r#\"a \"raw\" string\"#; let bytes = b\"\\x00\\n\"; let c = '\\u{1F600}';\n"
      "    /* a block /* nested */ comment */ if input.len() >= 2 && !raw.is_empty() {\n"
      "        return Ok((limit, ratio)); }\n"
      "    Err(ParseError::Eof { at: bytes.len() + c.len_utf8() })\n"
      "}\n";
  std::string s;
  for (int m = 0; s.size() < (1u << 20); ++m) {
    s += "pub mod m" + std::to_string(m) + " {\n" + unit + "}\n";
  }
  return s;
}

// ---- the benchmarks --------------------------------------------------------------------------

Lexed lex_or_die(const std::string& src) {
  Lexed lexed = lex(src);
  if (!lexed.ok) {
    std::fprintf(stderr, "bench input does not lex: %s\n", lexed.error.c_str());
    std::abort();
  }
  return lexed;
}

uint64_t flat_bytes(const TokenStream& ts) { return 20ull * ts.size() + ts.text.size(); }

struct HeapUse {
  uint64_t allocations = 0, peak = 0;
  uint64_t answer = 0;  // heap bytes of the answer's buffers
  uint64_t used = 0;    // bytes the arena handed out
};

// Heap use of one run of `f`: allocations, and the peak above what was live before it.
template <typename F>
HeapUse measure_heap(F&& f) {
  const HeapStats before = g_heap;
  g_heap.peak = g_heap.live;
  f();
  HeapUse use{g_heap.allocations - before.allocations, g_heap.peak - before.live};
  g_heap.peak = before.peak > g_heap.peak ? before.peak : g_heap.peak;
  return use;
}

// The bytes the answer's arrays take in the arena.
uint64_t heap_bytes(const TokenStream& ts) {
  return ts.tokens.capacity() * sizeof(Token) + ts.text.capacity();
}

void report(benchmark::State& state, const TokenStream& input, uint32_t out_tokens, HeapUse heap) {
  using benchmark::Counter;
  const double n = static_cast<double>(input.size());
  state.counters["items/s"] = Counter(static_cast<double>(state.iterations()), Counter::kIsRate);
  state.counters["tokens/s"] =
      Counter(static_cast<double>(state.iterations()) * n, Counter::kIsRate);
  state.counters["in_tokens"] = n;
  state.counters["out_tokens"] = out_tokens;
  state.counters["allocs"] = static_cast<double>(heap.allocations);
  state.counters["allocs/token"] = static_cast<double>(heap.allocations) / n;
  state.counters["peak/flat"] =
      static_cast<double>(heap.peak) / static_cast<double>(flat_bytes(input));
  state.counters["scratch/flat"] =
      static_cast<double>(heap.peak - heap.answer) / static_cast<double>(flat_bytes(input));
  state.counters["used/flat"] =
      static_cast<double>(heap.used) / static_cast<double>(flat_bytes(input));
}

enum class Outcome : uint8_t { Accepted, Rejected };

bool has_compile_error(const TokenStream& ts) {
  for (uint32_t i = 0; i < ts.size(); ++i)
    if (ts.is_ident(i, "compile_error")) return true;
  return false;
}

void run_expand(benchmark::State& state, const std::string& src, Outcome expected) {
  const Lexed lexed = lex_or_die(src);
  const TokenStream& item = lexed.tokens;
  Arena first;
  const TokenStream answer = derive_error(first, item);
  if (has_compile_error(answer) != (expected == Outcome::Rejected)) {
    state.SkipWithError("the engine's answer is not the expected kind");
    return;
  }
  uint32_t out_tokens = 0;
  uint64_t answer_bytes = 0, used = 0;
  // Every expansion in an arena of its own, its first chunk sized for an expansion alone.
  const size_t chunk = first_chunk_size(item.size(), item.text.size(), header_tokens(item));
  HeapUse heap = measure_heap([&] {
    Arena arena(chunk);
    const TokenStream out = derive_error(arena, item);
    out_tokens = out.size();
    answer_bytes = heap_bytes(out);
    used = arena.used();
  });
  heap.answer = answer_bytes;
  heap.used = used;
  for (auto _ : state) {
    Arena arena(chunk);
    TokenStream out = derive_error(arena, item);
    benchmark::DoNotOptimize(out.tokens.data());
  }
  report(state, item, out_tokens, heap);
}

// What the macro crate calls: the input is checked, its records copied in (its text read where
// it is), the answer checked and handed out as a plan, and freed by the caller.
void run_abi(benchmark::State& state, const std::string& src) {
  constexpr uint32_t OPTIONS = ZORVEL_OPTION_PROVIDE | ZORVEL_OPTION_PLAN;
  const Lexed lexed = lex_or_die(src);
  const TokenStream& item = lexed.tokens;
  const ZorvelTokens in{reinterpret_cast<const ZorvelToken*>(item.tokens.data()), item.size(),
                        item.text.data(), static_cast<uint32_t>(item.text.size())};
  const uint32_t span_count = static_cast<uint32_t>(lexed.spans.size());
  ZorvelTokens out{};
  void* owner = nullptr;
  HeapUse heap = measure_heap([&] {
    const int32_t rc = zorvel_expand(&in, span_count, OPTIONS, &out, &owner);
    if (rc != ZORVEL_OK) std::abort();
  });
  const uint32_t out_tokens = out.token_count;
  heap.answer = 20ull * out.token_count + out.text_len;  // at least what the answer holds
  heap.used = static_cast<const Arena*>(owner)->used();
  zorvel_free(owner);
  for (auto _ : state) {
    if (zorvel_expand(&in, span_count, OPTIONS, &out, &owner) != ZORVEL_OK) {
      state.SkipWithError("zorvel_expand failed");
      break;
    }
    benchmark::DoNotOptimize(out.tokens);
    zorvel_free(owner);
  }
  report(state, item, out_tokens, heap);
}

void BM_Expand_SmallStruct(benchmark::State& state) {
  run_expand(state, small_struct(), Outcome::Accepted);
}
void BM_Expand_Enum(benchmark::State& state) {
  run_expand(state, variants_enum(static_cast<int>(state.range(0))), Outcome::Accepted);
}
void BM_Expand_Generic(benchmark::State& state) {
  run_expand(state, generic_item(), Outcome::Accepted);
}
void BM_Expand_Transparent(benchmark::State& state) {
  run_expand(state, transparent_wrapper(), Outcome::Accepted);
}
void BM_Expand_Rejected(benchmark::State& state) {
  run_expand(state, rejected_item(), Outcome::Rejected);
}
void BM_Abi_Enum(benchmark::State& state) {
  run_abi(state, variants_enum(static_cast<int>(state.range(0))));
}

void BM_Lex_LargeFile(benchmark::State& state) {
  const std::string src = large_file();
  uint32_t tokens = 0;
  for (auto _ : state) {
    Lexed lexed = lex(src);
    tokens = lexed.tokens.size();
    benchmark::DoNotOptimize(lexed.tokens.tokens.data());
  }
  using benchmark::Counter;
  const double iters = static_cast<double>(state.iterations());
  state.counters["tokens/s"] = Counter(iters * tokens, Counter::kIsRate);
  state.counters["bytes/s"] =
      Counter(iters * static_cast<double>(src.size()), Counter::kIsRate, Counter::kIs1024);
  state.counters["in_tokens"] = tokens;
  state.counters["in_bytes"] = static_cast<double>(src.size());
}

BENCHMARK(BM_Expand_SmallStruct);
// 40 variants is the representative case; 400 shows what grows with the item.
BENCHMARK(BM_Expand_Enum)->Arg(40)->Arg(400);
BENCHMARK(BM_Expand_Generic);
BENCHMARK(BM_Expand_Transparent);
BENCHMARK(BM_Expand_Rejected);
BENCHMARK(BM_Abi_Enum)->Arg(40);
BENCHMARK(BM_Lex_LargeFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvel

BENCHMARK_MAIN();
