// The engine's memory and containers: one arena per expansion owns every byte of it; the
// records in it are plain (trivially copyable, nothing to destroy) and refer to each other by
// index or by view. The containers are small on purpose: they are what every part of the
// engine parses and instantiates, where the standard ones would bring thousands of functions.
#ifndef ZORVEL_SUPPORT_H
#define ZORVEL_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// The accessors of the containers and records, a field access or two each: inlined wherever
// the code is optimised, so that the optimised steps never call them out of line and no array
// type brings copies of them. In a unit compiled without optimisation they are ordinary inline
// functions, called out of line: inlined copies there, each with stack slots of its own, make
// the unit slower to compile and the frames of the recursive parsers larger.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__OPTIMIZE__)
#define ZV_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define ZV_INLINE __forceinline
#else
#define ZV_INLINE inline
#endif

// Inlined at every optimisation level: the few accessors that unoptimised code calls the most
// (per token or per character), where a call would cost more than the access.
#if defined(__GNUC__) || defined(__clang__)
#define ZV_ACCESS __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define ZV_ACCESS __forceinline
#else
#define ZV_ACCESS inline
#endif

// Compiled without optimisation wherever it is defined: a function of an optimised source that
// runs only on rejected input, or a few times per item, which optimising would only make
// slower to compile.
#if defined(__clang__)
#define ZV_COLD __attribute__((optnone, noinline))
#elif defined(__GNUC__)
#define ZV_COLD __attribute__((optimize("O0"), noinline))
#else
#define ZV_COLD
#endif

// Never inlined: a step called once per expansion, which inlining would only copy.
#if defined(__GNUC__) || defined(__clang__)
#define ZV_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define ZV_NOINLINE __declspec(noinline)
#else
#define ZV_NOINLINE
#endif

// Never inlined, and laid out apart from the hot code: the rare path of a hot step.
#if defined(__GNUC__) || defined(__clang__)
#define ZV_RARE __attribute__((cold, noinline))
#elif defined(_MSC_VER)
#define ZV_RARE __declspec(noinline)
#else
#define ZV_RARE
#endif

namespace zorvel {

/// `v` as an rvalue (what `std::move` does), inlined everywhere.
template <typename T>
ZV_ACCESS T&& moved(T& v) {
  return static_cast<T&&>(v);
}

/// The number of elements of an array.
template <typename T, size_t N>
constexpr size_t count_of(const T (&)[N]) {
  return N;
}

/// Stops the expansion on a broken invariant of the engine (a bug, never bad input): the C
/// entry point turns it into one compile error instead of a crash of the compiler.
[[noreturn]] void internal_error(const char* what);
#define ZV_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::zorvel::internal_error(#cond))

// Bounds checks on every element access, for the fuzzers and checked builds.
#if defined(_GLIBCXX_ASSERTIONS) || defined(ZORVEL_CHECKED)
#define ZV_CHECK_INDEX(cond) ZV_ASSERT(cond)
#else
#define ZV_CHECK_INDEX(cond) static_cast<void>(0)
#endif

// Which pointers `Str` takes as C strings.
template <typename P>
struct CString {};
template <>
struct CString<const char*> {
  using type = int;
};
template <>
struct CString<char*> {
  using type = int;
};

/// Text that lives as long as the arena it was copied into (or a literal): a pointer and a
/// length, as `Str` (whose header alone would take a fifth of the engine's parse).
/// It converts from and to the standard strings and views, for the tools and tests.
class Str {
 public:
  static constexpr size_t npos = SIZE_MAX;

  ZV_INLINE constexpr Str() = default;
  ZV_ACCESS constexpr Str(const char* p, size_t n) : p_(p), n_(n) {}
  /// A string literal (any `const char` array is taken for one): its length is known without
  /// counting, which unoptimised code would do at run time for every message and word.
  template <size_t N>
  ZV_ACCESS constexpr Str(const char (&s)[N]) : p_(s), n_(N - 1) {}
  /// A C string: an array being filled, or a pointer.
  template <size_t N>
  ZV_INLINE constexpr Str(char (&s)[N]) : p_(s), n_(length(s)) {}
  template <typename P, typename CString<P>::type = 0>
  ZV_INLINE constexpr Str(P s) : p_(s), n_(length(s)) {}
  template <typename S, typename = typename S::traits_type>
  ZV_INLINE Str(const S& s) : p_(s.data()), n_(s.size()) {}
  template <typename S, typename = typename S::traits_type>
  ZV_INLINE operator S() const {
    return S(p_, n_);
  }

  ZV_ACCESS constexpr size_t size() const { return n_; }
  ZV_INLINE constexpr bool empty() const { return n_ == 0; }
  ZV_INLINE constexpr const char* data() const { return p_; }
  ZV_INLINE constexpr const char* begin() const { return p_; }
  ZV_INLINE constexpr const char* end() const { return p_ + n_; }
  ZV_ACCESS constexpr char operator[](size_t i) const { return p_[i]; }
  ZV_INLINE constexpr char front() const { return p_[0]; }
  ZV_INLINE constexpr char back() const { return p_[n_ - 1]; }
  /// At most `n` characters from `pos`, which is at most the size.
  ZV_INLINE Str substr(size_t pos, size_t n = npos) const {
    ZV_CHECK_INDEX(pos <= n_);
    return Str(p_ + pos, n < n_ - pos ? n : n_ - pos);
  }
  ZV_INLINE void remove_prefix(size_t n) { p_ += n, n_ -= n; }
  ZV_INLINE void remove_suffix(size_t n) { n_ -= n; }
  /// The index of the first `c` from `pos` on, or `npos`.
  size_t find(char c, size_t pos = 0) const;
  /// The index of the first `s` from `pos` on, or `npos`.
  size_t find(Str s, size_t pos = 0) const;

  ZV_INLINE friend bool operator==(Str a, Str b) {
    return a.n_ == b.n_ && (a.n_ == 0 || std::memcmp(a.p_, b.p_, a.n_) == 0);
  }
  ZV_INLINE friend bool operator!=(Str a, Str b) { return !(a == b); }
  // With a standard string or view on either side, which would convert both ways.
  template <typename S, typename = typename S::traits_type>
  friend bool operator==(Str a, const S& b) {
    return a == Str(b);
  }
  template <typename S, typename = typename S::traits_type>
  friend bool operator==(const S& a, Str b) {
    return Str(a) == b;
  }
  template <typename S, typename = typename S::traits_type>
  friend bool operator!=(Str a, const S& b) {
    return !(a == Str(b));
  }
  template <typename S, typename = typename S::traits_type>
  friend bool operator!=(const S& a, Str b) {
    return !(Str(a) == b);
  }
  friend bool operator<(Str a, Str b);

 private:
  // The length of a C string, also in constant expressions.
  ZV_INLINE static constexpr size_t length(const char* s) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_strlen(s);
#else
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
#endif
  }

  const char* p_ = nullptr;
  size_t n_ = 0;
};

/// The memory of one expansion: blocks handed out in order from a few large chunks, all freed
/// together when the arena goes. Nothing in it has a destructor. The blocks that arrays leave
/// behind when they grow, or give back, are kept by size and handed to later arrays.
class Arena {
 public:
  /// `first_chunk`: the size of the first chunk; later ones grow with what the arena holds.
  explicit Arena(size_t first_chunk = 4096) : next_chunk_(first_chunk) {}
  /// The size of the first chunk, when none is taken yet.
  void size_first_chunk(size_t bytes) {
    if (chunk_ == nullptr) next_chunk_ = bytes;
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  /// `bytes` of uninitialised memory, aligned for any record of the engine.
  void* alloc(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (bytes > static_cast<size_t>(end_ - next_)) return alloc_slow(bytes);
    void* p = next_;
    next_ += bytes;
    return p;
  }
  /// The block `p` of `old_bytes`, grown to `new_bytes` (updated to what it got): in place when
  /// it is the last block handed out and the chunk has room for `min_bytes`, to as many whole
  /// records of `record` bytes of `new_bytes` as the chunk holds; else a new block of
  /// `new_bytes` (a reused one when one fits) that the old contents are copied to, the old
  /// block being kept for reuse.
  void* grow(void* p, size_t old_bytes, size_t& new_bytes, size_t min_bytes, size_t record);
  /// Grows the block `p` of `old_bytes` in place, when it is the last block handed out, by as
  /// many bytes as the chunk holds of `want`, in steps of `step` (a multiple of 8), at least
  /// one: the bytes it grew by, or 0.
  size_t extend(void* p, size_t old_bytes, size_t want, size_t step);
  /// Gives back the end of the block `p` from `new_bytes` on, when it is the last block handed
  /// out; false, the block kept whole, when it is not.
  bool shrink(void* p, size_t old_bytes, size_t new_bytes);
  /// Gives back the block `p` of `bytes` that nothing refers to any more.
  void release(void* p, size_t bytes);
  /// A copy of `s` in the arena.
  Str copy(Str s);
  /// Bytes taken from the system so far.
  size_t reserved() const { return reserved_; }
  /// Bytes of the chunks handed out so far: all but the rest of the current chunk.
  size_t used() const { return reserved_ - static_cast<size_t>(end_ - next_); }

 private:
  void* alloc_slow(size_t bytes);
  void* reuse(size_t bytes);
  void keep(char* block, size_t bytes);
  struct Free;
  void push_free(Free* f, size_t bytes);

  struct alignas(16) Chunk {
    Chunk* prev;
    size_t size;
  };
  // A block kept for reuse holds its size and the next block of its class.
  struct Free {
    Free* next;
    size_t bytes;
  };
  // Class `c` holds the kept blocks of 2^c up to 2^(c+1) bytes.
  static constexpr int CLASSES = 64;
  Chunk* chunk_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t next_chunk_;
  size_t reserved_ = 0;
  Free* free_[CLASSES] = {};
  uint64_t classes_ = 0;
};

/// The first chunk for the expansion of an input of `tokens` tokens and `text` bytes of
/// spelling: for most items, room for everything built from it. A small item's answer is
/// mostly the implementations' own tokens, a few kilobytes whatever the input; a larger one's
/// grows with the input, as its syntax tree and model do, to about five and a half times its
/// flat size (20 bytes per token and its text). `header`: the item's tokens outside every
/// group but the `#` of its attributes and a closing `;` (`header_tokens`): beyond its
/// visibility, keyword and name, they are its generics and where clause, which every
/// implementation repeats.
size_t first_chunk_size(uint32_t tokens, uint32_t text, uint32_t header = 0);
/// The first chunk of an arena for what an expansion builds beside its answer: a copy of the
/// input's records, the syntax tree and the model.
size_t scratch_chunk_size(uint32_t tokens, uint32_t text);
/// The first chunk of an arena that holds an answer alone.
size_t answer_chunk_size(uint32_t tokens, uint32_t text, uint32_t header = 0);

/// The capacity to grow to, from `cap`, for at least `needed` elements; `first` when empty.
uint32_t grown_capacity(uint32_t cap, size_t needed, uint32_t first);

/// The block `data` of an array of `cap` elements of `elem` bytes, grown for at least
/// `needed` of them (`first` when it is empty); `cap` is set to the new capacity. One
/// function for the arrays of every type.
void* grow_array(Arena& a, void* data, uint32_t& cap, size_t needed, size_t elem, uint32_t first);

/// A growable array of plain records in an arena. Copies are not made by accident (a copy
/// would share the storage): an array moves, or `clone` copies it.
template <typename T>
class Vec {
 public:
  ZV_INLINE Vec() = default;
  Vec(const Vec&) = delete;
  Vec& operator=(const Vec&) = delete;
  Vec(Vec&&) = default;
  Vec& operator=(Vec&&) = default;

  ZV_ACCESS uint32_t size() const { return size_; }
  ZV_INLINE uint32_t capacity() const { return cap_; }
  ZV_ACCESS bool empty() const { return size_ == 0; }
  ZV_INLINE T* data() { return data_; }
  ZV_INLINE const T* data() const { return data_; }
  ZV_INLINE T* begin() { return data_; }
  ZV_INLINE T* end() { return data_ + size_; }
  ZV_INLINE const T* begin() const { return data_; }
  ZV_INLINE const T* end() const { return data_ + size_; }
  ZV_ACCESS T& operator[](size_t i) {
    ZV_CHECK_INDEX(i < size_);
    return data_[i];
  }
  ZV_ACCESS const T& operator[](size_t i) const {
    ZV_CHECK_INDEX(i < size_);
    return data_[i];
  }
  ZV_INLINE T& back() {
    ZV_CHECK_INDEX(size_ > 0);
    return data_[size_ - 1];
  }
  ZV_INLINE const T& back() const {
    ZV_CHECK_INDEX(size_ > 0);
    return data_[size_ - 1];
  }

  ZV_INLINE void reserve(Arena& a, size_t n) {
    if (n > cap_) grow(a, n);
  }
  /// Appends `v`, which may be an element of this array. A reference into the array does not
  /// outlive its growth: the old block goes back to the arena for other arrays.
  ZV_ACCESS void push_back(Arena& a, const T& v) {
    if (size_ == cap_) grow(a, size_ + size_t{1});
    std::memcpy(static_cast<void*>(data_ + size_), &v, sizeof(T));
    ++size_;
  }
  /// Appends `v` where the array has room for it.
  ZV_INLINE void push_unchecked(const T& v) {
    ZV_CHECK_INDEX(size_ < cap_);
    std::memcpy(static_cast<void*>(data_ + size_), &v, sizeof(T));
    ++size_;
  }
  /// Appends `n` records from `p`, which must not point into this array.
  ZV_INLINE void append(Arena& a, const T* p, size_t n) {
    if (n == 0) return;
    reserve(a, size_ + n);
    std::memcpy(static_cast<void*>(data_ + size_), p, sizeof(T) * n);
    size_ += static_cast<uint32_t>(n);
  }
  /// Appends a default record and returns it.
  ZV_ACCESS T& emplace_back(Arena& a) {
    push_back(a, T());
    return data_[size_ - 1];
  }
  ZV_INLINE void pop_back() {
    ZV_CHECK_INDEX(size_ > 0);
    --size_;
  }
  /// Inserts at index `at`, moving the later elements up by one.
  void insert(Arena& a, uint32_t at, const T& v) {
    ZV_CHECK_INDEX(at <= size_);
    alignas(T) unsigned char copy[sizeof(T)];  // `v` may be one of the elements that move
    std::memcpy(copy, &v, sizeof(T));
    if (size_ == cap_) grow(a, size_ + size_t{1});
    std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, sizeof(T) * (size_ - at));
    std::memcpy(static_cast<void*>(data_ + at), copy, sizeof(T));
    ++size_;
  }
  /// `n` elements: the first ones kept, default records after them.
  void resize(Arena& a, uint32_t n) {
    reserve(a, n);
    while (size_ < n) emplace_back(a);
    truncate(n);
  }
  /// Counts `n` more elements, written by the caller into the room after the last one.
  ZV_ACCESS void widen_size(uint32_t n) {
    ZV_CHECK_INDEX(n <= cap_ - size_);
    size_ += n;
  }
  /// Drops the elements from index `n` on.
  ZV_INLINE void truncate(uint32_t n) {
    if (n < size_) size_ = n;
  }
  ZV_INLINE void clear() { size_ = 0; }
  /// Empties the array and gives its storage back to `a`: nothing may refer to it any more.
  void release(Arena& a) {
    a.release(data_, sizeof(T) * cap_);
    *this = Vec();
  }
  /// The storage, taken over by the caller: `n` records more of it right after its end, made
  /// free by the caller (`widen`); or moved `bytes` on, the elements moved with it (`slide`);
  /// or cut to `n` records, the rest given back by the caller (`narrow`).
  void widen(uint32_t n) { cap_ += n; }
  void slide(ptrdiff_t bytes) {
    data_ = reinterpret_cast<T*>(reinterpret_cast<char*>(data_) + bytes);
  }
  void narrow(uint32_t n) { cap_ = n; }
  /// Gives the unused end of the storage back to `a` when nothing was handed out after it.
  void shrink(Arena& a) {
    if (a.shrink(data_, sizeof(T) * cap_, sizeof(T) * size_)) cap_ = size_;
  }
  /// A handle on `n` records outside any arena, which it only reads and never grows.
  static Vec view(T* p, uint32_t n) {
    Vec v;
    v.data_ = p, v.size_ = n, v.cap_ = n;
    return v;
  }
  /// Another handle on the same storage, which neither may grow afterwards.
  Vec share() const {
    Vec s;
    s.data_ = data_, s.size_ = size_, s.cap_ = size_;  // so that a push copies
    return s;
  }
  /// A copy with storage of its own.
  Vec clone(Arena& a) const {
    Vec c;
    c.reserve(a, size_);
    if (size_ > 0) std::memcpy(static_cast<void*>(c.data_), data_, sizeof(T) * size_);
    c.size_ = size_;
    return c;
  }

 private:
  // The first block holds 32 bytes' worth, or one record: most arrays of large records hold
  // one or two.
  static constexpr uint32_t FIRST = sizeof(T) < 32 ? 32 / sizeof(T) : 1;

  ZV_INLINE void grow(Arena& a, size_t needed) {
    // Checked here, where `T` is complete: a record may hold an array of its own kind.
    static_assert(__is_trivially_copyable(T), "arrays hold plain records");
    data_ = static_cast<T*>(grow_array(a, data_, cap_, needed, sizeof(T), FIRST));
  }

  T* data_ = nullptr;
  uint32_t size_ = 0, cap_ = 0;
};

/// Text being built in an arena.
class Text {
 public:
  ZV_INLINE uint32_t size() const { return chars_.size(); }
  ZV_INLINE uint32_t capacity() const { return chars_.capacity(); }
  ZV_INLINE bool empty() const { return chars_.empty(); }
  ZV_ACCESS const char* data() const { return chars_.empty() ? "" : chars_.data(); }
  ZV_ACCESS char operator[](size_t i) const { return chars_[i]; }
  ZV_INLINE char back() const { return chars_.back(); }
  ZV_INLINE Str view() const { return Str(data(), size()); }
  ZV_INLINE operator Str() const { return view(); }

  ZV_INLINE void reserve(Arena& a, size_t n) { chars_.reserve(a, n); }
  void append(Arena& a, Str s);
  /// Appends the `n` bytes at `p` (none, or not a part of this text), in place when they fit.
  ZV_ACCESS void append_run(Arena& a, const char* p, size_t n) {
    if (n == 0) return;
    if (n > chars_.capacity() - chars_.size()) return append(a, Str(p, n));
    std::memcpy(chars_.end(), p, n);
    chars_.widen_size(static_cast<uint32_t>(n));
  }
  ZV_ACCESS void push_back(Arena& a, char c) { chars_.push_back(a, c); }
  ZV_INLINE void truncate(uint32_t n) { chars_.truncate(n); }
  ZV_INLINE void clear() { chars_.clear(); }
  ZV_INLINE void release(Arena& a) { chars_.release(a); }
  void shrink(Arena& a) { chars_.shrink(a); }
  /// The storage itself, even when empty; and the same moves as `Vec`'s.
  char* storage() { return chars_.data(); }
  const char* storage() const { return chars_.data(); }
  void widen(uint32_t n) { chars_.widen(n); }
  void slide(ptrdiff_t bytes) { chars_.slide(bytes); }
  void narrow(uint32_t n) { chars_.narrow(n); }
  /// A handle on `n` bytes outside any arena, which it only reads and never grows.
  static Text view(const char* p, uint32_t n) {
    Text t;
    // Never written through: a text view is only read.
    t.chars_ = Vec<char>::view(const_cast<char*>(p), n);
    return t;
  }
  /// Another handle on the same text, which neither may grow afterwards.
  ZV_INLINE Text share() const {
    Text t;
    t.chars_ = chars_.share();
    return t;
  }

 private:
  Vec<char> chars_;
};

/// Text being built, with the arena it grows in.
class StrBuf {
 public:
  ZV_INLINE explicit StrBuf(Arena& arena) : arena_(&arena) {}
  ZV_INLINE uint32_t size() const { return text_.size(); }
  ZV_INLINE bool empty() const { return text_.empty(); }
  ZV_INLINE char operator[](size_t i) const { return text_[i]; }
  ZV_INLINE char back() const { return text_.back(); }
  ZV_INLINE Str view() const { return text_.view(); }
  ZV_INLINE operator Str() const { return text_.view(); }

  ZV_INLINE void reserve(size_t n) { text_.reserve(*arena_, n); }
  ZV_INLINE StrBuf& operator+=(Str s) {
    text_.append(*arena_, s);
    return *this;
  }
  ZV_ACCESS StrBuf& operator+=(char c) {
    text_.push_back(*arena_, c);
    return *this;
  }
  ZV_INLINE void append(const char* p, size_t n) { text_.append(*arena_, Str(p, n)); }
  ZV_INLINE void clear() { text_.clear(); }

 private:
  Arena* arena_;
  Text text_;
};

/// `a` followed by `b`, in the arena.
Str concat(Arena& arena, Str a, Str b);
/// The decimal digits of `n`, in the arena.
Str decimal(Arena& arena, uint64_t n);
/// Room for a number's digits and a prefix of a few bytes, on the stack.
struct Digits {
  char buf[24];
};
/// `prefix` (at most 4 bytes) and the decimal digits of `n`, in `d`.
Str decimal(Digits& d, uint64_t n, Str prefix = Str());
/// The value of a run of decimal digits if it fits 32 bits.
bool parse_u32(Str digits, uint32_t& value);

/// A value or nothing; the value is default-constructed while absent.
template <typename T>
class Opt {
 public:
  ZV_INLINE Opt() = default;
  ZV_INLINE Opt(T v) : value_(moved(v)), has_(true) {}
  ZV_INLINE explicit operator bool() const { return has_; }
  ZV_INLINE T& operator*() { return value_; }
  ZV_INLINE const T& operator*() const { return value_; }
  ZV_INLINE T* operator->() { return &value_; }
  ZV_INLINE const T* operator->() const { return &value_; }
  ZV_INLINE T value_or(T fallback) const { return has_ ? value_ : fallback; }

 private:
  T value_{};
  bool has_ = false;
};

/// An open-addressing index from text to a number. The keys are views: their text must live
/// as long as the index (in the arena, or in the input).
class StrIndex {
 public:
  ZV_INLINE explicit StrIndex(Arena& arena) : arena_(&arena) {}
  /// The number stored for `key`, or NOT_FOUND.
  uint32_t find(Str key) const;
  /// Stores `value` for `key` unless it has one; answers whether it was added.
  bool insert(Str key, uint32_t value);
  uint32_t size() const { return keys_.size(); }
  /// Empties the index and gives its storage back to the arena.
  void release();

  static constexpr uint32_t NOT_FOUND = UINT32_MAX;

 private:
  uint32_t slot_of(Str key) const;
  void rehash(uint32_t capacity);

  Arena* arena_;
  Vec<Str> keys_;
  Vec<uint32_t> values_;
  Vec<uint32_t> slots_;  // key index + 1; 0 is empty
};

/// Sorts `[first, last)` by `less` (a heap sort: no extra memory, no recursion).
template <typename T, typename Less>
void sort(T* first, T* last, Less less) {
  static_assert(__is_trivially_copyable(T), "sorts plain records");
  auto swap = [](T& a, T& b) {
    alignas(T) unsigned char t[sizeof(T)];
    std::memcpy(t, &a, sizeof(T));
    std::memcpy(static_cast<void*>(&a), &b, sizeof(T));
    std::memcpy(static_cast<void*>(&b), t, sizeof(T));
  };
  const size_t n = static_cast<size_t>(last - first);
  auto sift = [&](size_t root, size_t end) {
    for (;;) {
      size_t child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && less(first[child], first[child + 1])) ++child;
      if (!less(first[root], first[child])) return;
      swap(first[root], first[child]);
      root = child;
    }
  };
  for (size_t i = n / 2; i-- > 0;) sift(i, n);
  for (size_t end = n; end > 1; --end) {
    swap(first[0], first[end - 1]);
    sift(0, end - 1);
  }
}
template <typename T>
ZV_INLINE void sort(Vec<T>& v) {
  sort(v.begin(), v.end(), [](const T& a, const T& b) { return a < b; });
}

/// Drops repeats from a sorted array.
template <typename T>
void dedup(Vec<T>& v) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < v.size(); ++i) {
    if (kept > 0 && v[kept - 1] == v[i]) continue;
    if (kept != i) v[kept] = v[i];
    ++kept;
  }
  v.truncate(kept);
}

/// The index of the first element of sorted `v` that is not below `key`.
template <typename T, typename K>
uint32_t lower_bound(const Vec<T>& v, const K& key) {
  uint32_t first = 0, n = v.size();
  while (n > 0) {
    uint32_t half = n / 2;
    if (v[first + half] < key) {
      first += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return first;
}

}  // namespace zorvel

#endif
