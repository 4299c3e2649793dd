#pragma once
// Storage for one document's elements and text. A parsed document holds tens
// of thousands of short strings, and with the native 4-byte wchar_t hardly any
// fits a string's inline buffer; taking them one after another from large
// chunks, freed together, costs a few instructions each. Released blocks are
// kept for reuse by the same document. Every element made on an arena holds a
// reference to it, so the storage lives as long as any of its elements.
//
// Like the elements themselves, one document is changed by one thread at a
// time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KQ_ARENA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KQ_ARENA_ASAN 1
#endif
#ifdef KQ_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace kq {

class TXMLArena {
 public:
  static TXMLArena* Create() { return new TXMLArena; }  // holds one reference
  TXMLArena(const TXMLArena&) = delete;
  TXMLArena& operator=(const TXMLArena&) = delete;

  void Ref() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Unref(size_t n = 1) noexcept {
    if (refs_.fetch_sub(n, std::memory_order_acq_rel) == n) delete this;
  }
  void* Allocate(size_t bytes) {
    // The common case, a fresh block from the current chunk, without a call.
    const size_t size = bytes == 0 ? kGrain : (bytes + kGrain - 1) / kGrain * kGrain;
    if (size <= kGrain * kClasses && !free_[(size - 1) / kGrain] && static_cast<size_t>(end_ - bump_) >= size) {
      void* p = bump_;
      bump_ += size;
      Unpoison(p, size);
      return p;
    }
    return AllocateSlow(bytes);
  }
  void Release(void* p, size_t bytes) noexcept {
    if (bytes > kGrain * kClasses) {
      ReleaseLarge(p);
    } else if (!abandoned_ && p) {
      Recycle(p, bytes);
    }
  }
  size_t References() const noexcept { return refs_.load(std::memory_order_relaxed); }
  // Called when every element left on the arena is about to go: released
  // blocks are no longer kept for reuse, and what the elements hold goes
  // with the arena.
  void Abandon() noexcept { abandoned_ = true; }
  bool Abandoned() const noexcept { return abandoned_; }

#ifdef KQ_ARENA_ASAN
  static void Poison(void* p, size_t n) noexcept { ASAN_POISON_MEMORY_REGION(p, n); }
  static void Unpoison(void* p, size_t n) noexcept { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
  static void Poison(void*, size_t) noexcept {}
  static void Unpoison(void*, size_t) noexcept {}
#endif

 private:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kClasses = 32;  // blocks up to 512 bytes; larger ones go to operator new
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    Chunk* next;
    size_t size;
  };
  // Blocks too large for the chunks, each on the heap, listed so that they go
  // with the arena too.
  struct alignas(16) Large {
    Large* prev;
    Large* next;
  };

  TXMLArena() = default;
  ~TXMLArena();
  void* AllocateSlow(size_t bytes);
  void* Grow(size_t bytes);

  void Recycle(void* p, size_t bytes) noexcept;
  void* AllocateLarge(size_t bytes);
  void ReleaseLarge(void* p) noexcept;

  std::atomic<size_t> refs_{1};
  char* bump_ = nullptr;
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;
  Large* large_ = nullptr;
  size_t nextChunk_ = 8 * 1024;
  FreeBlock* free_[kClasses] = {};
  bool abandoned_ = false;
};

// Allocator of the model's containers: on an arena, or on the heap without
// one. A copy of a container is made on the heap, so it is independent of the
// document; assignment keeps the target's storage.
template <typename T>
struct TXMLAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::false_type;
  using propagate_on_container_swap = std::false_type;
  using is_always_equal = std::false_type;

  TXMLAllocator() noexcept = default;
  explicit TXMLAllocator(TXMLArena* a) noexcept : arena(a) {}
  template <typename U>
  TXMLAllocator(const TXMLAllocator<U>& other) noexcept : arena(other.arena) {}  // NOLINT: rebinding

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    return static_cast<T*>(arena ? arena->Allocate(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (arena) {
      arena->Release(p, n * sizeof(T));
    } else {
      ::operator delete(p);
    }
  }
  TXMLAllocator select_on_container_copy_construction() const noexcept { return {}; }
  template <typename U>
  bool operator==(const TXMLAllocator<U>& other) const noexcept {
    return arena == other.arena;
  }

  TXMLArena* arena = nullptr;
};

// The model's text: UTF-16 code units like std::wstring, kept on the arena of
// the element that holds it (or on the heap without one). Compares with wide
// literals and converts to std::wstring_view; write std::wstring(s) where a
// std::wstring is needed. A copy is made on the heap, so it is independent
// of the document; assignment keeps the target's storage. A string moved (not
// copied) out of an element keeps the element's storage and must not outlive
// the element's document.
//
// A parse gives repeated names one shared text (Share): it is never written
// in place nor released on its own, and goes with the arena.
class TXMLString {
 public:
  TXMLString() noexcept = default;
  explicit TXMLString(TXMLArena* arena) noexcept : arena_(arena) {}
  TXMLString(std::wstring_view s, TXMLArena* arena = nullptr) : arena_(arena) { assign(s); }  // NOLINT: implicit
  TXMLString(const wchar_t* s) : TXMLString(std::wstring_view(s)) {}                           // NOLINT: implicit
  TXMLString(const std::wstring& s) : TXMLString(std::wstring_view(s)) {}                      // NOLINT: implicit
  TXMLString(const TXMLString& other) : TXMLString(other.view()) {}
  TXMLString(TXMLString&& other) noexcept
      : p_(other.p_), size_(other.size_), cap_(other.cap_), arena_(other.arena_) {
    other.p_ = nullptr;
    other.size_ = other.cap_ = 0;
  }
  ~TXMLString() { Free(); }

  TXMLString& operator=(const TXMLString& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  TXMLString& operator=(TXMLString&& other) noexcept;
  TXMLString& operator=(std::wstring_view s) { return assign(s); }
  TXMLString& operator=(const wchar_t* s) { return assign(std::wstring_view(s)); }
  TXMLString& operator=(const std::wstring& s) { return assign(std::wstring_view(s)); }

  const wchar_t* data() const noexcept { return p_ ? p_ : L""; }
  size_t size() const noexcept { return size_; }
  size_t length() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  wchar_t operator[](size_t i) const noexcept { return p_[i]; }
  const wchar_t* begin() const noexcept { return data(); }
  const wchar_t* end() const noexcept { return data() + size_; }
  std::wstring_view view() const noexcept { return {data(), size_}; }
  operator std::wstring_view() const noexcept { return view(); }  // NOLINT: implicit

  TXMLString& assign(std::wstring_view s);
  TXMLString& append(std::wstring_view s);
  void push_back(wchar_t c) { *AppendSpace(1) = c; }
  void clear() noexcept { size_ = 0; }
  // Room for n more units at the end, written by the caller; Truncate gives
  // back what was not used.
  wchar_t* AppendSpace(size_t n) {
    const size_t need = size_ + n;
    if (need > cap_) {
      if (cap_ == 0 && size_ == 0 && arena_ && need <= kSmall) {  // a fresh text, the usual case in a parse
        const size_t bytes = (need * sizeof(wchar_t) + 15) / 16 * 16;
        p_ = static_cast<wchar_t*>(arena_->Allocate(bytes));
        cap_ = static_cast<uint32_t>(bytes / sizeof(wchar_t));
      } else {
        Grow(need);
      }
    }
    wchar_t* at = p_ + size_;
    size_ = static_cast<uint32_t>(need);
    return at;
  }
  void Truncate(size_t size) noexcept {
    if (size < size_) size_ = static_cast<uint32_t>(size);
  }
  // Refers to text that lives as long as the arena.
  void Share(const wchar_t* p, size_t n) noexcept {
    Free();
    p_ = const_cast<wchar_t*>(p);
    size_ = static_cast<uint32_t>(n);
    cap_ = 0;
  }

  friend bool operator==(const TXMLString& a, std::wstring_view b) noexcept { return a.view() == b; }
  friend bool operator==(const TXMLString& a, const wchar_t* b) noexcept { return a.view() == std::wstring_view(b); }

 private:
  void Free() noexcept {
    if (cap_ == 0) return;
    if (arena_) {
      arena_->Release(p_, cap_ * sizeof(wchar_t));
    } else {
      ::operator delete(p_);
    }
  }
  void Reserve(size_t n);
  void Grow(size_t need);

  static constexpr size_t kSmall = 64;

  wchar_t* p_ = nullptr;
  uint32_t size_ = 0;
  uint32_t cap_ = 0;  // 0: no storage of its own
  TXMLArena* arena_ = nullptr;
};

}  // namespace kq
