// Errors with spans, and the small Result that fallible steps return.
#ifndef ZORVEL_DIAG_H
#define ZORVEL_DIAG_H

#include "tokens/token.h"

namespace zorvel {

struct Message {
  Span span;
  Str text;  // a literal, or text in the arena of the input
};

/// The messages of an error, each attached to a node from its first to its last token. Every
/// step stops at its first error, so there is one.
class Messages {
 public:
  Messages() = default;
  ZV_INLINE Messages(Span span, Str text) : first_{span, text}, count_(1) {}
  ZV_INLINE uint32_t size() const { return count_; }
  ZV_INLINE bool empty() const { return count_ == 0; }
  ZV_INLINE const Message& operator[](size_t i) const {
    ZV_CHECK_INDEX(i < count_);
    static_cast<void>(i);
    return first_;
  }
  ZV_INLINE const Message* begin() const { return &first_; }
  ZV_INLINE const Message* end() const { return &first_ + count_; }
  ZV_INLINE void set(const Message& m) {
    first_ = m;
    count_ = 1;
  }

 private:
  Message first_;
  uint32_t count_ = 0;
};

struct MacroError {
  Messages messages;

  MacroError() = default;
  ZV_INLINE MacroError(Span span, Str text) : messages(span, text) {}
};

/// A value, or the first error met. Only the one it holds is written: an error return does
/// not build an empty value.
template <typename T>
class [[nodiscard]] Result {
 public:
  ZV_ACCESS Result(T value) : value_(moved(value)), ok_(true) {}
  ZV_INLINE Result(const MacroError& error) : error_(error), ok_(false) {}
  ZV_ACCESS explicit operator bool() const { return ok_; }
  ZV_INLINE T& value() {
    ZV_ASSERT(ok_);
    return value_;
  }
  ZV_INLINE MacroError& error() {
    ZV_ASSERT(!ok_);
    return error_;
  }

 private:
  union {
    T value_;
    MacroError error_;
  };
  bool ok_;
};

/// The result of a step that yields nothing but success.
struct Ok {};
using Status = Result<Ok>;
ZV_ACCESS Status ok() { return Ok{}; }

class TokenBuilder;

/// Appends `::core::compile_error! { "message" }` for every message: the tokens up to the
/// `!` carry the message's first span, the brace group its last.
void render_error(const MacroError& error, TokenBuilder& out);

}  // namespace zorvel

#endif
