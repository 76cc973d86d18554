// The arena, text building, numbers and the string-keyed index.
#include "base/support.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVEL_ASAN 1
#endif
#endif
#ifdef ZORVEL_ASAN
#include <sanitizer/asan_interface.h>
// A block given back is poisoned until it is handed out again: a stale reference into it
// stops the sanitizer build.
#define ZV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ZV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ZV_POISON(p, n) static_cast<void>(0)
#define ZV_UNPOISON(p, n) static_cast<void>(0)
#endif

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

ZV_COLD void* Arena::alloc_slow(size_t bytes) {
  // What is left of the current chunk serves later arrays.
  if (next_ != end_) keep(next_, static_cast<size_t>(end_ - next_));
  size_t size = next_chunk_;
  // A block larger than the next chunk is an array that did not fit where it was estimated to
  // (an answer): it gets a chunk of its own, with room to grow in place by a quarter.
  if (size < bytes + sizeof(Chunk)) size = bytes + bytes / 4 + sizeof(Chunk);
  Chunk* c = static_cast<Chunk*>(::operator new(size));
  c->prev = chunk_;
  c->size = size;
  chunk_ = c;
  reserved_ += size;
  // Each later chunk a quarter of what the arena holds: few chunks, and little of the last one
  // left unused.
  next_chunk_ = reserved_ / 4 < 1024 ? 1024 : reserved_ / 4;
  // The chunk header is 16 bytes, so what follows it is aligned as `alloc` promises.
  next_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
  end_ = reinterpret_cast<char*>(c) + size;
  void* p = next_;
  next_ += bytes;
  return p;
}

// The highest and the lowest bit set of `v` (not 0).
static int highest_bit(uint64_t v) {
#if defined(__GNUC__) || defined(__clang__)
  return 63 - __builtin_clzll(v);
#else
  int b = 0;
  while (v >>= 1) ++b;
  return b;
#endif
}
static int lowest_bit(uint64_t v) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(v);
#else
  int b = 0;
  while ((v & 1) == 0) v >>= 1, ++b;
  return b;
#endif
}

// The class of a block of `bytes` (not 0): the highest bit set.
static int size_class(size_t bytes) { return highest_bit(bytes); }

ZV_COLD void Arena::keep(char* block, size_t bytes) {
  bytes &= ~size_t{7};  // so that a block cut from its end stays aligned
  if (bytes < sizeof(Free)) return;
  push_free(reinterpret_cast<Free*>(block), bytes);
  ZV_POISON(block + sizeof(Free), bytes - sizeof(Free));
}

void Arena::push_free(Free* f, size_t bytes) {
  const int c = size_class(bytes);
  f->next = free_[c];
  f->bytes = bytes;
  free_[c] = f;
  classes_ |= uint64_t{1} << c;
}

void* Arena::reuse(size_t bytes) {
  // The first block of the request's own class when it is large enough, else the first of
  // the smallest larger class that has one.
  int c = size_class(bytes);
  if (free_[c] == nullptr || free_[c]->bytes < bytes) {
    const uint64_t larger = classes_ & ~((uint64_t{2} << c) - 1);
    if (larger == 0) return nullptr;
    c = lowest_bit(larger);
  }
  Free* f = free_[c];
  const size_t rest = f->bytes - bytes;
  char* block;
  if (rest < sizeof(Free)) {
    // Taken whole.
    block = reinterpret_cast<char*>(f);
    free_[c] = f->next;
    if (free_[c] == nullptr) classes_ &= ~(uint64_t{1} << c);
  } else {
    // Cut from its end: the start, with the block's header, stays kept, in a lower class
    // when it has become smaller than its own.
    block = reinterpret_cast<char*>(f) + rest;
    f->bytes = rest;
    if (size_class(rest) != c) {
      free_[c] = f->next;
      if (free_[c] == nullptr) classes_ &= ~(uint64_t{1} << c);
      push_free(f, rest);
    }
  }
  ZV_UNPOISON(block, bytes);
  return block;
}

void* Arena::grow(void* p, size_t old_bytes, size_t& new_bytes, size_t min_bytes, size_t record) {
  old_bytes = (old_bytes + 7) & ~size_t{7};
  const size_t rounded = (new_bytes + 7) & ~size_t{7};
  char* block = static_cast<char*>(p);
  if (block != nullptr && block + old_bytes == next_) {
    // The last block grows in place, into as much of the chunk as it asks for: an array
    // written last (an answer) then takes what it needs, not the next power of two.
    const size_t room = static_cast<size_t>(end_ - next_) & ~size_t{7};
    if (min_bytes <= old_bytes + room) {
      // Whole records only, so that the array still ends where the next block begins.
      if (rounded - old_bytes > room) new_bytes = (old_bytes + room) / record * record;
      next_ = block + ((new_bytes + 7) & ~size_t{7});
      return p;
    }
  }
  void* fresh = reuse(rounded);
  if (fresh == nullptr) fresh = alloc(rounded);
  if (old_bytes > 0) {
    std::memcpy(fresh, p, old_bytes);
    release(p, old_bytes);
  }
  return fresh;
}

void Arena::release(void* p, size_t bytes) {
  bytes = (bytes + 7) & ~size_t{7};
  char* block = static_cast<char*>(p);
  if (block == nullptr || bytes == 0) return;
  if (block + bytes == next_) {
    next_ = block;
    return;
  }
  keep(block, bytes);
}

ZV_COLD size_t Arena::extend(void* p, size_t old_bytes, size_t want, size_t step) {
  char* block = static_cast<char*>(p);
  if (block == nullptr || block + ((old_bytes + 7) & ~size_t{7}) != next_) return 0;
  size_t room = static_cast<size_t>(end_ - next_);
  if (room > want) room = want;
  room -= room % step;
  next_ += room;
  return room;
}

bool Arena::shrink(void* p, size_t old_bytes, size_t new_bytes) {
  char* block = static_cast<char*>(p);
  if (block == nullptr || block + ((old_bytes + 7) & ~size_t{7}) != next_) return false;
  next_ = block + ((new_bytes + 7) & ~size_t{7});
  return true;
}

ZV_COLD Str Arena::copy(Str s) {
  if (s.empty()) return Str();
  char* p = static_cast<char*>(alloc(s.size()));
  std::memcpy(p, s.data(), s.size());
  return Str(p, s.size());
}

// The bytes the generics and where clause add to an expansion, from the item's `header`
// tokens. Every implementation writes them twice, with the parameters' bounds and without,
// and the bounds inferred for the parameters come with them; an item that has them is also
// one whose implementations' own tokens weigh more in its answer than the larger formula
// assumes: about 270 bytes for each token. Too much costs only these bytes, too little an
// answer in a chunk of its own beside the unused end of the first.
static ZV_COLD size_t generics_bytes(uint32_t header) {
  // Visibility, keyword and name.
  return header > 3 ? 272 * size_t{header - 3} : 0;
}

ZV_COLD size_t first_chunk_size(uint32_t tokens, uint32_t text, uint32_t header) {
  const size_t flat = 20 * size_t{tokens} + text;
  const size_t small = 4800 + 23 * flat / 8, large = 1024 + 11 * flat / 2;
  return (small > large ? small : large) + generics_bytes(header);
}

ZV_COLD size_t scratch_chunk_size(uint32_t tokens, uint32_t text) {
  return 3072 + 20 * size_t{tokens} + 9 * (20 * size_t{tokens} + text) / 4;
}

ZV_COLD size_t answer_chunk_size(uint32_t tokens, uint32_t text, uint32_t header) {
  const size_t flat = 20 * size_t{tokens} + text;
  return 3072 + 25 * flat / 8 + generics_bytes(header);
}

uint32_t grown_capacity(uint32_t cap, size_t needed, uint32_t first) {
  // Counts and offsets are 32 bits throughout the engine, as on the C ABI.
  if (needed > UINT32_MAX / 2) internal_error("container too large");
  size_t next = cap == 0 ? first : size_t{cap} * 2;
  if (next < needed) next = needed;
  return static_cast<uint32_t>(next);
}

void* grow_array(Arena& a, void* data, uint32_t& cap, size_t needed, size_t elem, uint32_t first) {
  // To the grown capacity, or in place to fewer but at least `needed`.
  size_t bytes = elem * grown_capacity(cap, needed, first);
  data = a.grow(data, elem * cap, bytes, elem * needed, elem);
  cap = static_cast<uint32_t>(bytes / elem);
  return data;
}

void Text::append(Arena& a, Str s) {
  if (s.empty()) return;
  if (s.data() >= chars_.begin() && s.data() < chars_.end()) s = a.copy(s);  // a part of itself
  chars_.append(a, s.data(), s.size());
}

size_t Str::find(char c, size_t pos) const {
  for (size_t i = pos; i < n_; ++i) {
    if (p_[i] == c) return i;
  }
  return npos;
}

ZV_COLD size_t Str::find(Str s, size_t pos) const {
  if (s.n_ > n_) return npos;
  for (size_t i = pos; i + s.n_ <= n_; ++i) {
    if (s.n_ == 0 || std::memcmp(p_ + i, s.p_, s.n_) == 0) return i;
  }
  return npos;
}

ZV_COLD bool operator<(Str a, Str b) {
  const size_t n = a.n_ < b.n_ ? a.n_ : b.n_;
  const int c = n == 0 ? 0 : std::memcmp(a.p_, b.p_, n);
  return c != 0 ? c < 0 : a.n_ < b.n_;
}

ZV_COLD Str concat(Arena& arena, Str a, Str b) {
  char* p = static_cast<char*>(arena.alloc(a.size() + b.size()));
  if (!a.empty()) std::memcpy(p, a.data(), a.size());
  if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
  return Str(p, a.size() + b.size());
}

ZV_COLD Str decimal(Digits& d, uint64_t n, Str prefix) {
  size_t i = sizeof d.buf;
  do {
    d.buf[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  ZV_ASSERT(prefix.size() <= i);
  i -= prefix.size();
  if (!prefix.empty()) std::memcpy(d.buf + i, prefix.data(), prefix.size());
  return Str(d.buf + i, sizeof d.buf - i);
}

ZV_COLD Str decimal(Arena& arena, uint64_t n) {
  Digits d;
  return arena.copy(decimal(d, n));
}

ZV_COLD bool parse_u32(Str digits, uint32_t& value) {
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

ZV_COLD uint32_t StrIndex::find(Str key) const {
  if (slots_.empty()) return NOT_FOUND;
  const uint32_t slot = slots_[slot_of(key)];
  return slot == 0 ? NOT_FOUND : values_[slot - 1];
}

ZV_COLD void StrIndex::release() {
  slots_.release(*arena_);
  values_.release(*arena_);
  keys_.release(*arena_);
}

ZV_COLD void StrIndex::rehash(uint32_t capacity) {
  slots_.release(*arena_);
  slots_.reserve(*arena_, capacity);
  for (uint32_t i = 0; i < capacity; ++i) slots_.push_back(*arena_, 0);
  for (uint32_t k = 0; k < keys_.size(); ++k) slots_[slot_of(keys_[k])] = k + 1;
}

ZV_COLD bool StrIndex::insert(Str key, uint32_t value) {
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
