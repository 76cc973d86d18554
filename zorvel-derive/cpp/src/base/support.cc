// The arena, text building, numbers and the string-keyed index.
#include "base/support.h"

namespace zorvel {

struct InternalError {
  const char* what;
};

void internal_error(const char* what) { throw InternalError{what}; }

Arena::~Arena() {
  while (chunk_ != nullptr) {
    Chunk* prev = chunk_->prev;
    ::operator delete(chunk_);
    chunk_ = prev;
  }
}

void* Arena::alloc_slow(size_t bytes) {
  size_t size = next_chunk_;
  if (size < bytes + sizeof(Chunk)) size = bytes + sizeof(Chunk);
  Chunk* c = static_cast<Chunk*>(::operator new(size));
  c->prev = chunk_;
  chunk_ = c;
  reserved_ += size;
  next_chunk_ = size * 2;
  // The chunk header is 16 bytes, so what follows it is aligned as `alloc` promises.
  next_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
  end_ = reinterpret_cast<char*>(c) + size;
  void* p = next_;
  next_ += bytes;
  return p;
}

void* Arena::grow(void* p, size_t old_bytes, size_t new_bytes) {
  old_bytes = (old_bytes + 7) & ~size_t{7};
  const size_t rounded = (new_bytes + 7) & ~size_t{7};
  char* block = static_cast<char*>(p);
  if (block != nullptr && block + old_bytes == next_ &&
      rounded - old_bytes <= static_cast<size_t>(end_ - next_)) {
    next_ = block + rounded;
    return p;
  }
  void* fresh = alloc(new_bytes);
  if (old_bytes > 0) std::memcpy(fresh, p, old_bytes);
  return fresh;
}

Str Arena::copy(Str s) {
  if (s.empty()) return Str();
  char* p = static_cast<char*>(alloc(s.size()));
  std::memcpy(p, s.data(), s.size());
  return Str(p, s.size());
}

size_t first_chunk_size(uint32_t tokens, uint32_t text) {
  const size_t flat = 20 * size_t{tokens} + text;
  return 4096 + 12 * flat;
}

uint32_t grown_capacity(uint32_t cap, size_t needed) {
  // Counts and offsets are 32 bits throughout the engine, as on the C ABI.
  if (needed > UINT32_MAX / 2) internal_error("container too large");
  size_t next = cap < 8 ? 8 : size_t{cap} * 2;
  if (next < needed) next = needed;
  return static_cast<uint32_t>(next);
}

void Text::append(Arena& a, Str s) {
  if (s.empty()) return;
  if (s.data() >= chars_.begin() && s.data() < chars_.end()) s = a.copy(s);  // a part of itself
  chars_.append(a, s.data(), s.size());
}

Str concat(Arena& arena, Str a, Str b) {
  char* p = static_cast<char*>(arena.alloc(a.size() + b.size()));
  if (!a.empty()) std::memcpy(p, a.data(), a.size());
  if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
  return Str(p, a.size() + b.size());
}

Str decimal(Arena& arena, uint64_t n) {
  char buf[20];
  size_t i = sizeof buf;
  do {
    buf[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return arena.copy(Str(buf + i, sizeof buf - i));
}

bool parse_u32(Str digits, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > UINT32_MAX) return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

// FNV-1a.
static uint32_t hash_of(Str key) {
  uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

uint32_t StrIndex::slot_of(Str key) const {
  const uint32_t mask = slots_.size() - 1;
  uint32_t i = hash_of(key) & mask;
  while (slots_[i] != 0 && keys_[slots_[i] - 1] != key) i = (i + 1) & mask;
  return i;
}

uint32_t StrIndex::find(Str key) const {
  if (slots_.empty()) return NOT_FOUND;
  const uint32_t slot = slots_[slot_of(key)];
  return slot == 0 ? NOT_FOUND : values_[slot - 1];
}

void StrIndex::rehash(uint32_t capacity) {
  slots_ = Vec<uint32_t>();
  slots_.reserve(*arena_, capacity);
  for (uint32_t i = 0; i < capacity; ++i) slots_.push_back(*arena_, 0);
  for (uint32_t k = 0; k < keys_.size(); ++k) slots_[slot_of(keys_[k])] = k + 1;
}

bool StrIndex::insert(Str key, uint32_t value) {
  // At most half full, so that every probe ends soon at an empty slot.
  if (2 * (keys_.size() + 1) > slots_.size()) rehash(slots_.empty() ? 8 : 2 * slots_.size());
  const uint32_t slot = slot_of(key);
  if (slots_[slot] != 0) return false;
  keys_.push_back(*arena_, key);
  values_.push_back(*arena_, value);
  slots_[slot] = keys_.size();
  return true;
}

}  // namespace zorvel
