/* The C ABI between the proc-macro crate and the engine: flat token arrays in and out. */
#ifndef ZORVEL_ABI_H
#define ZORVEL_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define ZORVEL_NOEXCEPT noexcept
#else
#define ZORVEL_NOEXCEPT
#endif

#define ZORVEL_ABI_VERSION 5u

/* Token kinds. A group is an OPEN token and a CLOSE token that name each other in `partner`. */
#define ZORVEL_IDENT 0u
#define ZORVEL_PUNCT 1u
#define ZORVEL_LITERAL 2u
#define ZORVEL_OPEN 3u
#define ZORVEL_CLOSE 4u
/* Records of a plan (ZORVEL_OPTION_PLAN) only. A plan starts with one TEXT record whose
 * `text`/`len` hold its head text, which the caller parses once (its tokens at the call site).
 * The trees of the head stand,
 * in order, for the later TEXT records and the head literals: a TEXT record takes the next,
 * a parenthesised group, and stands for the trees in it, a run of call-site trees (its
 * `text`/`len` locate it in the head); with `spacing` 1 the caller keeps the run, the kept
 * ones numbered from 0 in order; with `delim` 1 the TEXT record takes no tree of the head and
 * repeats the kept run numbered `partner`. TREE: `len` (at least 1) token trees of the input, the
 * first the one that alone carries span index `span`, each next one the one with the next
 * span index, which the caller clones; with LOCATED (`len` is then 1), the clone of that leaf
 * is then located there. */
#define ZORVEL_TEXT 5u
#define ZORVEL_TREE 6u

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
/* PLAN: the answer is a plan rather than plain tokens: TEXT and TREE records stand for the
 * trees they describe, and the other records are tokens, in these forms: an identifier spelled
 * without the `r#` of a raw one, which `spacing` 1 marks; a punctuation record with its
 * character in `delim` and no text; a literal spelled in the text, or with `delim` 1 the next
 * tree of the head text, with the record's span; a CLOSE record with the delimiter, span and
 * flags of its OPEN record, the two naming each other in the plan. */
#define ZORVEL_OPTION_PLAN 2u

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

/* An input handed over token by token, owned by the caller until zorvel_input_free: the
 * engine writes the records, their spellings and the pairing of groups. */
typedef struct ZorvelInput ZorvelInput;

/* A new input with room for `tokens` tokens and `text` bytes of spelling, or null when out
 * of memory. */
ZorvelInput* zorvel_input_new(uint32_t tokens, uint32_t text) ZORVEL_NOEXCEPT;

/* Appends `len` bytes to the spelling of the next token (several calls may make one). */
void zorvel_input_text(ZorvelInput* input, const char* text, size_t len) ZORVEL_NOEXCEPT;

/* The next token, spelled by the bytes appended since the last one. A CLOSE token closes the
 * innermost group open and takes the delimiter and span of its OPEN token (the `delim`,
 * `spacing` and `span` given are not read). */
void zorvel_input_token(ZorvelInput* input, uint8_t kind, uint8_t delim, uint8_t spacing,
                        uint32_t span) ZORVEL_NOEXCEPT;

/* A punctuation token: its character `c` and the token, as zorvel_input_text and
 * zorvel_input_token would make them. Punctuation is ASCII: another character makes the input
 * bad. */
void zorvel_input_punct(ZorvelInput* input, uint32_t c, uint8_t spacing,
                        uint32_t span) ZORVEL_NOEXCEPT;

/* The records so far, for zorvel_expand, valid until the next call on the input: ZORVEL_OK;
 * ZORVEL_BAD_INPUT if a group is left open or a CLOSE had none to close; ZORVEL_INTERNAL_ERROR
 * if memory ran out or the input outgrew 32 bits. On any other result than ZORVEL_OK,
 * `tokens` is empty. */
int32_t zorvel_input_tokens(const ZorvelInput* input, ZorvelTokens* tokens) ZORVEL_NOEXCEPT;

void zorvel_input_free(ZorvelInput* input) ZORVEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
