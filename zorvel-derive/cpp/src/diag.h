// Errors with spans, and the small Result that fallible steps return.
#ifndef ZORVEL_DIAG_H
#define ZORVEL_DIAG_H

#include <string>
#include <utility>
#include <vector>

#include "token.h"

namespace zorvel {

/// Stops the expansion on a broken invariant of the engine (a bug, never bad input): the C
/// entry point turns it into one compile error instead of a crash of the compiler.
[[noreturn]] void internal_error(const char* what);
#define ZV_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::zorvel::internal_error(#cond))

struct Message {
  Span span;
  std::string text;
};

/// One or more messages, each attached to a node from its first to its last token.
struct MacroError {
  std::vector<Message> messages;

  MacroError() = default;
  MacroError(Span span, std::string text) { messages.push_back({span, std::move(text)}); }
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
