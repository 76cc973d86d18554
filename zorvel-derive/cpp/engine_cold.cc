// The engine's unoptimised sources (see `engine.cc`). For clang++ they are a translation unit
// of their own, which the build script compiles without optimisation: an unoptimised function
// of a unit compiled with optimisation still goes through much of clang++'s optimising code
// generation, which takes about three quarters as long again as compiling it in an
// unoptimised unit. g++ takes no longer either way, and less overall in one unit (the headers
// parsed once): for g++ `engine.cc` includes these sources, and this unit is empty.
#if defined(__clang__) != defined(ZORVEL_ENGINE_UNIT)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__clang__)
#pragma clang optimize off
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC optimize("O0")
#endif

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

#endif
