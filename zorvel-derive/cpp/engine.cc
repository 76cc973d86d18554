// The engine as one translation unit: the build script compiles this file alone, and CMake's
// engine library is built from it too, so that what the tests exercise is what the macro runs.
// Every engine source but the lexer (the derive is handed tokens, never text) is listed here,
// folder by folder; a source added to the engine is added to this list.
//
// The sources first, which every expansion spends most of its time in (the C ABI and the
// plan of the answer, the arena and its arrays, the token builder, the cursor, the parsers'
// shared steps), are optimised at the level the build script asks for. The rest runs a few
// times per item, or only on rejected input, and is compiled without optimisation: optimising
// it too would take g++ half as long again and clang++ about two and a half times as long,
// for little of an expansion's time.
//
// The headers' functions are of two kinds. The accessors of the containers and records
// (`ZV_INLINE`) are inlined everywhere, optimised in the optimised sources, so that neither
// kind of source calls them out of line and no array type brings copies of them. The few
// others (an array's `insert`, `clone`...) are compiled where the headers are: g++ takes the
// optimisation level of a function from where it is declared, so that for g++ the headers
// stay outside the unoptimised region (or the optimised sources would not be); clang++ takes
// it from where a function is defined, so that for clang++ they go inside it.
//
// A source moved between the two lists, or a function between `ZV_INLINE` and out of line,
// moves that balance: measure both (`bench/engine_compile.sh` for the compile;
// `bench/engine_instructions.sh` and `bench/compile.py` for the expansion).

// The standard headers, outside the unoptimised region: the optimised sources inline them.
#include <cstddef>
#include <cstdint>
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

// The optimised sources.
#include "src/abi/abi.cc"
#include "src/abi/answer.cc"
#include "src/base/support.cc"
#include "src/syntax/parse_common.cc"
#include "src/tokens/cursor.cc"
#include "src/tokens/quote.cc"

#if defined(__clang__)
#pragma clang optimize off
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC optimize("O0")
#endif

// The unoptimised sources.
#include "src/base/unicode.cc"
#include "src/gen/expand.cc"
#include "src/gen/expand_common.cc"
#include "src/gen/expand_enum.cc"
#include "src/gen/expand_struct.cc"
#include "src/gen/provide.cc"
#include "src/model/ast.cc"
#include "src/model/attr.cc"
#include "src/model/fmt.cc"
#include "src/model/generics.cc"
#include "src/model/prop.cc"
#include "src/model/token_expr.cc"
#include "src/model/valid.cc"
#include "src/syntax/lit.cc"
#include "src/syntax/parse_attr.cc"
#include "src/syntax/parse_generics.cc"
#include "src/syntax/parse_item.cc"
#include "src/syntax/parse_path.cc"
#include "src/syntax/parse_type.cc"
#include "src/syntax/print.cc"
#include "src/syntax/scan_expr.cc"
#include "src/tokens/diag.cc"
#include "src/tokens/token.cc"

#if defined(__clang__)
#pragma clang optimize on
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif
