/* The C ABI between the proc-macro crate and the engine: flat token arrays in and out. */
#ifndef ZORVEL_ABI_H
#define ZORVEL_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define ZORVEL_NOEXCEPT noexcept
#else
#define ZORVEL_NOEXCEPT
#endif

#define ZORVEL_ABI_VERSION 2u

/* Token kinds. A group is an OPEN token and a CLOSE token that name each other in `partner`. */
#define ZORVEL_IDENT 0u
#define ZORVEL_PUNCT 1u
#define ZORVEL_LITERAL 2u
#define ZORVEL_OPEN 3u
#define ZORVEL_CLOSE 4u

/* Group delimiters. */
#define ZORVEL_PAREN 0u
#define ZORVEL_BRACKET 1u
#define ZORVEL_BRACE 2u
#define ZORVEL_NONE 3u

/* Punctuation spacing. */
#define ZORVEL_ALONE 0u
#define ZORVEL_JOINT 1u

/* Flags in `reserved`. LOCATED: the span gives the token's location only, while names in it
 * resolve at the call site, as for tokens the macro wrote itself. */
#define ZORVEL_LOCATED 1u

/* Span index 0 is `Span::call_site()`; every other index names an entry of the caller's table. */
#define ZORVEL_CALL_SITE 0u

/* Options of zorvel_expand, or-ed together. PROVIDE: the compiler offers the provide API of
 * `error_generic_member_access`, so an error with a backtrace gets a `provide` method; without
 * it the backtrace is still captured by `From`, and handed out by nothing. */
#define ZORVEL_OPTION_PROVIDE 1u

/* Results of zorvel_expand. */
#define ZORVEL_OK 0
#define ZORVEL_BAD_INPUT 1
#define ZORVEL_INTERNAL_ERROR 2

/* One token. `text`/`len` locate its spelling in the text arena: an identifier as written
 * (`r#type` for a raw one), a punctuation character, a literal's exact source text. Groups
 * have no text. The OPEN token carries the span of the whole group. 20 bytes. */
typedef struct {
  uint8_t kind, delim, spacing, reserved;
  uint32_t text, len, span, partner;
} ZorvelToken;

typedef struct {
  const ZorvelToken* tokens;
  uint32_t token_count;
  const char* text;
  uint32_t text_len;
} ZorvelTokens;

uint32_t zorvel_abi_version(void) ZORVEL_NOEXCEPT;

/* Expands one derive input. `span_count` is the size of the caller's span table, at least 1
 * (entry 0 is the call site); every span index of the input must be below it, and so is
 * every span index of the output. `options` holds ZORVEL_OPTION_* bits; others are refused
 * as bad input. On
 * ZORVEL_OK, `output` describes the answer, owned by `*owner` until zorvel_free. On any other
 * result `output` is empty and `*owner` is null. Never throws, never aborts. */
int32_t zorvel_expand(const ZorvelTokens* input, uint32_t span_count, uint32_t options,
                      ZorvelTokens* output, void** owner) ZORVEL_NOEXCEPT;

void zorvel_free(void* owner) ZORVEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
