// The engine as one translation unit: the build script compiles this file alone, and CMake's
// engine library is built from it too, so that what the tests exercise is what the macro runs.
// Every engine source but the lexer (the derive is handed tokens, never text) is listed here,
// folder by folder; a source added to the engine is added to this list.
//
// The sources first, which every expansion spends most of its time in (the arena and its
// arrays, the token builder, the cursor, the parsers' shared steps), are optimised at the level
// the build script asks for; so are the headers, which they include first. The rest runs a few
// times per item, or only on rejected input, and is compiled without optimisation: optimising
// it too would take g++ half as long again and clang++ almost three times as long, for little
// of an expansion's time. A source moved between the two lists moves that balance: measure
// both (`bench/engine_compile.sh`, `bench/engine_instructions.sh`).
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

#include "src/abi/abi.cc"
#include "src/abi/answer.cc"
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
