// The engine's own containers: a growable array, an owned string, an optional value and a
// string-keyed index. Small on purpose: they are what every unit of the engine parses and
// instantiates, where the standard containers would bring thousands of functions along.
#ifndef ZORVEL_SUPPORT_H
#define ZORVEL_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

namespace zorvel {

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

/// `bytes` of uninitialised memory, or an internal error when there is none; and its release.
void* allocate(size_t bytes);
void release(void* p);
/// The capacity to grow to, from `cap`, for at least `needed` elements.
uint32_t grown_capacity(uint32_t cap, size_t needed);

/// A growable array. Elements move when it grows: hold indices, not pointers, across a push.
template <typename T>
class Vec {
 public:
  Vec() = default;
  Vec(const Vec& o) { copy_from(o); }
  Vec(Vec&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) {
    o.data_ = nullptr;
    o.size_ = o.cap_ = 0;
  }
  Vec& operator=(const Vec& o) {
    if (this != &o) {
      clear();
      copy_from(o);
    }
    return *this;
  }
  Vec& operator=(Vec&& o) noexcept {
    if (this != &o) {
      destroy();
      data_ = o.data_, size_ = o.size_, cap_ = o.cap_;
      o.data_ = nullptr;
      o.size_ = o.cap_ = 0;
    }
    return *this;
  }
  ~Vec() { destroy(); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) {
    ZV_CHECK_INDEX(i < size_);
    return data_[i];
  }
  const T& operator[](size_t i) const {
    ZV_CHECK_INDEX(i < size_);
    return data_[i];
  }
  T& back() {
    ZV_CHECK_INDEX(size_ > 0);
    return data_[size_ - 1];
  }
  const T& back() const {
    ZV_CHECK_INDEX(size_ > 0);
    return data_[size_ - 1];
  }

  void reserve(size_t n) {
    if (n > cap_) reallocate(grown_capacity(cap_, n));
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == cap_) {
      // The new element is built before the old ones move: `args` may refer to one of them.
      uint32_t cap = grown_capacity(cap_, size_ + size_t{1});
      T* fresh = static_cast<T*>(allocate(sizeof(T) * cap));
      new (fresh + size_) T(std::forward<Args>(args)...);
      relocate(fresh);
      cap_ = cap;
    } else {
      new (data_ + size_) T(std::forward<Args>(args)...);
    }
    return data_[size_++];
  }
  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  void pop_back() {
    ZV_CHECK_INDEX(size_ > 0);
    data_[--size_].~T();
  }
  /// Inserts at `pos`, moving the later elements up by one.
  void insert(const T* pos, T v) {
    const uint32_t at = static_cast<uint32_t>(pos - data_);
    ZV_CHECK_INDEX(at <= size_);
    emplace_back(std::move(v));
    for (uint32_t i = size_ - 1; i > at; --i) std::swap(data_[i], data_[i - 1]);
  }
  /// Drops the elements from index `n` on.
  void truncate(uint32_t n) {
    while (size_ > n) data_[--size_].~T();
  }
  void clear() { truncate(0); }

 private:
  void copy_from(const Vec& o) {
    reserve(o.size_);
    for (uint32_t i = 0; i < o.size_; ++i) new (data_ + i) T(o.data_[i]);
    size_ = o.size_;
  }
  void reallocate(uint32_t cap) {
    T* fresh = static_cast<T*>(allocate(sizeof(T) * cap));
    relocate(fresh);
    cap_ = cap;
  }
  // Moves the elements into `fresh` and frees the old storage.
  void relocate(T* fresh) {
    for (uint32_t i = 0; i < size_; ++i) {
      new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    release(data_);
    data_ = fresh;
  }
  void destroy() {
    truncate(0);
    release(data_);
    data_ = nullptr;
    cap_ = 0;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0, cap_ = 0;
};

/// An owned, growable run of bytes (usually UTF-8 text).
class String {
 public:
  String() = default;
  explicit String(std::string_view s) { append(s); }
  String(const char* s) { append(s); }
  String(const String& o) { append(o.view()); }
  String(String&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) {
    o.data_ = nullptr;
    o.size_ = o.cap_ = 0;
  }
  String& operator=(const String& o);
  String& operator=(String&& o) noexcept;
  String& operator=(std::string_view s) {
    assign(s.data(), s.size());
    return *this;
  }
  String& operator=(const char* s) { return *this = std::string_view(s); }
  ~String() { release(data_); }

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_ ? data_ : ""; }
  char operator[](size_t i) const {
    ZV_CHECK_INDEX(i < size_);
    return data_[i];
  }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }
  /// Into any string type built from a pointer and a length (the tools' `std::string`).
  template <typename S, typename = decltype(S(static_cast<const char*>(nullptr), size_t{0}))>
  operator S() const {
    return S(data(), size_);
  }

  void reserve(size_t n);
  void append(std::string_view s);
  void append(const char* s, size_t n) { append(std::string_view(s, n)); }
  void push_back(char c);
  void assign(const char* s, size_t n) {
    clear();
    append(std::string_view(s, n));
  }
  String& operator+=(std::string_view s) {
    append(s);
    return *this;
  }
  String& operator+=(char c) {
    push_back(c);
    return *this;
  }
  /// Appends `n` bytes of `s` from `pos`.
  void append(const String& s, uint32_t pos, uint32_t n) { append(s.view().substr(pos, n)); }
  String substr(size_t pos, size_t n = SIZE_MAX) const { return String(view().substr(pos, n)); }
  size_t find(char c, size_t from = 0) const { return view().find(c, from); }
  char back() const {
    ZV_CHECK_INDEX(size_ > 0);
    return data_[size_ - 1];
  }
  void clear() { size_ = 0; }

 private:
  char* data_ = nullptr;
  uint32_t size_ = 0, cap_ = 0;
};

inline bool operator==(const String& a, const String& b) { return a.view() == b.view(); }
inline bool operator==(const String& a, std::string_view b) { return a.view() == b; }
inline bool operator==(std::string_view a, const String& b) { return a == b.view(); }
inline bool operator==(const String& a, const char* b) { return a.view() == b; }
inline bool operator!=(const String& a, const char* b) { return a.view() != b; }
inline bool operator==(const char* a, const String& b) { return a == b.view(); }
inline bool operator!=(const String& a, const String& b) { return a.view() != b.view(); }
inline bool operator!=(const String& a, std::string_view b) { return a.view() != b; }
inline bool operator<(const String& a, const String& b) { return a.view() < b.view(); }
inline bool operator<(const String& a, std::string_view b) { return a.view() < b; }

/// `a` followed by `b`.
String concat(std::string_view a, std::string_view b);
/// The decimal digits of `n`.
String decimal(uint64_t n);
/// The value of a run of decimal digits if it fits 32 bits.
bool parse_u32(std::string_view digits, uint32_t& value);

/// A value or nothing; the value is default-constructed while absent.
template <typename T>
class Opt {
 public:
  Opt() = default;
  Opt(T v) : value_(std::move(v)), has_(true) {}
  explicit operator bool() const { return has_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  T value_or(T fallback) const { return has_ ? value_ : fallback; }

 private:
  T value_{};
  bool has_ = false;
};

/// An open-addressing index from text to a number, keeping its own copy of every key.
class StrIndex {
 public:
  /// The number stored for `key`, or NOT_FOUND.
  uint32_t find(std::string_view key) const;
  /// Stores `value` for `key` unless it has one; answers whether it was added.
  bool insert(std::string_view key, uint32_t value);
  uint32_t size() const { return keys_.size(); }

  static constexpr uint32_t NOT_FOUND = UINT32_MAX;

 private:
  uint32_t slot_of(std::string_view key) const;
  void rehash(uint32_t capacity);

  Vec<String> keys_;
  Vec<uint32_t> values_;
  Vec<uint32_t> slots_;  // key index + 1; 0 is empty
};

/// Sorts `[first, last)` by `less` (a heap sort: no extra memory, no recursion).
template <typename T, typename Less>
void sort(T* first, T* last, Less less) {
  const size_t n = static_cast<size_t>(last - first);
  auto sift = [&](size_t root, size_t end) {
    for (;;) {
      size_t child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && less(first[child], first[child + 1])) ++child;
      if (!less(first[root], first[child])) return;
      std::swap(first[root], first[child]);
      root = child;
    }
  };
  for (size_t i = n / 2; i-- > 0;) sift(i, n);
  for (size_t end = n; end > 1; --end) {
    std::swap(first[0], first[end - 1]);
    sift(0, end - 1);
  }
}
template <typename T>
void sort(Vec<T>& v) {
  sort(v.begin(), v.end(), [](const T& a, const T& b) { return a < b; });
}

/// Drops repeats from a sorted array.
template <typename T>
void dedup(Vec<T>& v) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < v.size(); ++i) {
    if (kept > 0 && v[kept - 1] == v[i]) continue;
    if (kept != i) v[kept] = std::move(v[i]);
    ++kept;
  }
  v.truncate(kept);
}

/// The first position in sorted `[first, last)` whose element is not below `key`.
template <typename T, typename K>
T* lower_bound(T* first, T* last, const K& key) {
  size_t n = static_cast<size_t>(last - first);
  while (n > 0) {
    size_t half = n / 2;
    if (first[half] < key) {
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
