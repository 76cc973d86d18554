// Errors with spans, and the small Result that fallible steps return.
#ifndef ZORVEL_DIAG_H
#define ZORVEL_DIAG_H

#include <utility>

#include "token.h"

namespace zorvel {

struct Message {
  Span span;
  String text;
};

/// One or more messages, each attached to a node from its first to its last token.
struct MacroError {
  Vec<Message> messages;

  MacroError() = default;
  MacroError(Span span, String text) { messages.push_back({span, std::move(text)}); }
};

/// A value, or the first error met.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)), ok_(true) {}
  Result(MacroError error) : error_(std::move(error)) {}
  explicit operator bool() const { return ok_; }
  T& value() {
    ZV_ASSERT(ok_);
    return value_;
  }
  MacroError& error() {
    ZV_ASSERT(!ok_);
    return error_;
  }

 private:
  T value_{};
  MacroError error_{};
  bool ok_ = false;
};

/// The result of a step that yields nothing but success.
struct Ok {};
using Status = Result<Ok>;
inline Status ok() { return Ok{}; }

class TokenBuilder;

/// Appends `::core::compile_error! { "message" }` for every message: the tokens up to the
/// `!` carry the message's first span, the brace group its last.
void render_error(const MacroError& error, TokenBuilder& out);

}  // namespace zorvel

#endif
