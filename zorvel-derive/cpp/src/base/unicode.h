// Identifier characters beyond ASCII, and reading one UTF-8 code point.
#ifndef ZORVEL_UNICODE_H
#define ZORVEL_UNICODE_H

#include <cstddef>
#include <cstdint>

#include "base/support.h"

namespace zorvel {

/// Whether `cp` may begin an identifier (a letter; `_` is the caller's to allow).
bool is_xid_start(uint32_t cp);
/// Whether `cp` may continue an identifier: letters, digits, marks and connectors, `_`.
bool is_xid_continue(uint32_t cp);

/// The code point whose UTF-8 form begins at `s[i]`, in `cp`, and the length of that form;
/// 0 when `s[i]` begins no well-formed code point (or `i` is past the end).
size_t decode_utf8(Str s, size_t i, uint32_t& cp);

}  // namespace zorvel

#endif
