// The engine's containers: memory, strings, numbers and the string-keyed index.
#include "support.h"

#include <cstdlib>
#include <cstring>

namespace zorvel {

// Implements the parts of the containers that need no templates: raw memory, string growth, number
// conversion and the text index. Storage comes from `allocate` and goes back through `release`,
// and running out of memory or exceeding the size limit throws `InternalError`. The index keeps
// keys and values in parallel arrays in insertion order, while a separate slot table, probed by
// hash, points into them.
struct InternalError {
  const char* what;
};

void internal_error(const char* what) { throw InternalError{what}; }

void* allocate(size_t bytes) {
  // `malloc(0)` may return null, which the next line would take for exhausted memory.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) internal_error("out of memory");
  return p;
}

void release(void* p) { std::free(p); }

uint32_t grown_capacity(uint32_t cap, size_t needed) {
  // Counts and offsets are 32 bits throughout the engine, as on the C ABI.
  if (needed > UINT32_MAX / 2) internal_error("container too large");
  // Doubles, or jumps straight to `needed` if that is more: from 4, a need of 5 gives 8 and a need
  // of 20 gives 20.
  size_t next = cap < 4 ? 4 : size_t{cap} * 2;
  if (next < needed) next = needed;
  return static_cast<uint32_t>(next);
}

String& String::operator=(const String& o) {
  if (this != &o) {
    // Only the length is reset, so the existing buffer is reused when it is large enough.
    size_ = 0;
    append(o.view());
  }
  return *this;
}

String& String::operator=(String&& o) noexcept {
  if (this != &o) {
    release(data_);
    data_ = o.data_, size_ = o.size_, cap_ = o.cap_;
    o.data_ = nullptr;
    o.size_ = o.cap_ = 0;
  }
  return *this;
}

void String::reserve(size_t n) {
  if (n <= cap_) return;
  const uint32_t cap = grown_capacity(cap_ < 12 ? 12 : cap_, n);
  char* fresh = static_cast<char*>(allocate(cap));
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  release(data_);
  data_ = fresh;
  cap_ = cap;
}

void String::append(std::string_view s) {
  if (s.empty()) return;
  if (size_ + s.size() > cap_) {
    // `s` may lie inside this string: copy it out of the old storage before freeing that.
    const uint32_t cap = grown_capacity(cap_ < 12 ? 12 : cap_, size_ + s.size());
    char* fresh = static_cast<char*>(allocate(cap));
    if (size_ > 0) std::memcpy(fresh, data_, size_);
    std::memcpy(fresh + size_, s.data(), s.size());
    release(data_);
    data_ = fresh;
    cap_ = cap;
  } else {
    std::memmove(data_ + size_, s.data(), s.size());
  }
  size_ += static_cast<uint32_t>(s.size());
}

void String::push_back(char c) {
  if (size_ == cap_) reserve(size_ + size_t{1});
  data_[size_++] = c;
}

String concat(std::string_view a, std::string_view b) {
  String s;
  s.reserve(a.size() + b.size());
  s.append(a);
  s.append(b);
  return s;
}

String decimal(uint64_t n) {
  // The largest 64-bit value has 20 digits. They are written from the end backwards, and the `do`
  // loop makes 0 come out as "0".
  char buf[20];
  size_t i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return String(std::string_view(buf + i, sizeof buf - i));
}

bool parse_u32(std::string_view digits, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit sum cannot wrap however long the input; `value`
    // stays untouched on failure.
    if (v > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// FNV-1a.
static uint32_t hash_of(std::string_view key) {
  uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// Returns the slot that holds `key`, or the empty slot where it would go. The table must be
// non-empty and its size a power of two for the mask to work, and it needs a free slot for the
// loop to end.
uint32_t StrIndex::slot_of(std::string_view key) const {
  const uint32_t mask = slots_.size() - 1;
  uint32_t i = hash_of(key) & mask;
  while (slots_[i] != 0 && keys_[slots_[i] - 1] != key) i = (i + 1) & mask;
  return i;
}

uint32_t StrIndex::find(std::string_view key) const {
  if (slots_.empty()) return NOT_FOUND;
  const uint32_t slot = slots_[slot_of(key)];
  return slot == 0 ? NOT_FOUND : values_[slot - 1];
}

void StrIndex::rehash(uint32_t capacity) {
  slots_.clear();
  slots_.reserve(capacity);
  for (uint32_t i = 0; i < capacity; ++i) slots_.push_back(0);
  // The key positions do not change, but each slot must be found anew because the mask has.
  for (uint32_t k = 0; k < keys_.size(); ++k) slots_[slot_of(keys_[k])] = k + 1;
}

bool StrIndex::insert(std::string_view key, uint32_t value) {
  // At most half full, so that every probe ends soon at an empty slot.
  if (2 * (keys_.size() + 1) > slots_.size()) rehash(slots_.empty() ? 8 : 2 * slots_.size());
  // Looked up only after a possible rehash, which would move it. With 8 slots the fifth key gives
  // 10 > 8 and the table grows to 16 first.
  const uint32_t slot = slot_of(key);
  if (slots_[slot] != 0) return false;
  keys_.emplace_back(key);
  values_.push_back(value);
  // The key is already appended, so the size equals its index plus 1, the form in which slots
  // store it.
  slots_[slot] = keys_.size();
  return true;
}

}  // namespace zorvel
