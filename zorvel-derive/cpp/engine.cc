// The engine as the build script compiles it: this file, with optimisation, and
// `engine_cold.cc`, without (a unit that is empty but for clang++, see there). CMake's engine
// library is built from the two too, so that what the tests exercise is what the macro runs.
// Every engine source but the lexer (the derive is handed tokens, never text) is listed in
// one of the two, folder by folder; a source added to the engine is added to a list.
//
// The sources first, which every expansion spends most of its time in (the C ABI and the
// plan of the answer, the arena and its arrays, the token builder, the cursor, the parsers'
// shared steps and scans), are optimised at the level the build script asks for. The rest
// runs a few times per item, or only on rejected input, and is compiled without optimisation:
// optimising it too would take g++ half as long again and clang++ about two and a half times
// as long, for little of an expansion's time. For clang++ the rest is a unit of its own,
// `engine_cold.cc`, compiled without optimisation on the command line.
//
// The headers' functions are of three kinds. The accessors of the containers and records
// (`ZV_INLINE`) are inlined wherever the code is optimised, so that the optimised sources
// never call them out of line and no array type brings copies of them; in a unit compiled
// without optimisation (clang++'s `engine_cold.cc`) they are called, which keeps that unit
// quick to compile and the frames of its recursive parsers small. The few that unoptimised
// code calls per token or per character (`ZV_ACCESS`) are inlined everywhere. The others (an
// array's `insert`, `clone`...) are compiled where the headers are: g++ takes the
// optimisation level of a function from where it is declared, so that for g++ the headers
// stay outside the unoptimised region (or the optimised sources would not be); clang++ takes
// it from where a function is defined, so that for clang++ they go inside it.
//
// A source moved between the two lists, or a function between `ZV_ACCESS`, `ZV_INLINE` and
// out of line, moves that balance: measure both (`bench/engine_compile.sh` for the compile;
// `bench/engine_instructions.sh` and `bench/compile.py` for the expansion), and for the
// parsers the stack (`robust_test`, built with clang++ at the shipped level).

// The standard headers, outside the unoptimised region: the optimised sources inline them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "zorvel_abi.h"

// The engine's headers: unoptimised for clang++ (see above).
#if defined(__clang__)
#pragma clang optimize off
#endif
#include "src/abi/answer.h"
#include "src/base/support.h"
#include "src/base/unicode.h"
#include "src/gen/expand.h"
#include "src/gen/expand_common.h"
#include "src/gen/expand_enum.h"
#include "src/gen/expand_struct.h"
#include "src/gen/provide.h"
#include "src/model/ast.h"
#include "src/model/attr.h"
#include "src/model/fmt.h"
#include "src/model/generics.h"
#include "src/model/prop.h"
#include "src/model/token_expr.h"
#include "src/model/valid.h"
#include "src/syntax/lit.h"
#include "src/syntax/parse_attr.h"
#include "src/syntax/parse_common.h"
#include "src/syntax/parse_generics.h"
#include "src/syntax/parse_item.h"
#include "src/syntax/parse_path.h"
#include "src/syntax/parse_type.h"
#include "src/syntax/print.h"
#include "src/syntax/scan_expr.h"
#include "src/syntax/syntax.h"
#include "src/tokens/cursor.h"
#include "src/tokens/diag.h"
#include "src/tokens/quote.h"
#include "src/tokens/token.h"
#if defined(__clang__)
#pragma clang optimize on
#endif

// The optimised sources. g++'s -Og inlines only what is marked always-inline; in these
// sources small functions too, which takes about 2% off an expansion's instructions for less
// than 1% more compile time (clang++'s -Og is -O1, which inlines them anyway).
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#pragma GCC push_options
#pragma GCC optimize("inline-small-functions")
#endif
#include "src/abi/abi.cc"
#include "src/abi/answer.cc"
#include "src/abi/input.cc"
#include "src/base/support.cc"
#include "src/syntax/parse_common.cc"
#include "src/tokens/cursor.cc"
#include "src/tokens/quote.cc"
#if defined(__GNUC__) && !defined(__clang__) && defined(__OPTIMIZE__)
#pragma GCC pop_options
#endif

// The unoptimised sources: for clang++ a translation unit of their own (see above).
#define ZORVEL_ENGINE_UNIT
#include "engine_cold.cc"
