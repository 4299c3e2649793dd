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
#include <string>
#include <type_traits>

namespace kq {

class TXMLArena {
 public:
  static TXMLArena* Create() { return new TXMLArena; }  // holds one reference
  TXMLArena(const TXMLArena&) = delete;
  TXMLArena& operator=(const TXMLArena&) = delete;

  void Ref() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Unref() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  void* Allocate(size_t bytes);
  void Release(void* p, size_t bytes) noexcept {
    if (bytes > kGrain * kClasses) {
      ::operator delete(p);
    } else if (!abandoned_ && p) {
      Recycle(p, bytes);
    }
  }
  size_t References() const noexcept { return refs_.load(std::memory_order_relaxed); }
  // Called when every element left on the arena is about to go: released
  // blocks are no longer kept for reuse.
  void Abandon() noexcept { abandoned_ = true; }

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

  TXMLArena() = default;
  ~TXMLArena();
  void* Grow(size_t bytes);
  void Recycle(void* p, size_t bytes) noexcept;

  std::atomic<size_t> refs_{1};
  char* bump_ = nullptr;
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;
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

// The model's text: UTF-16 code units like std::wstring. Compares with wide
// literals and converts to std::wstring_view; write std::wstring(s) where a
// std::wstring is needed. A string moved (not copied) out of an element keeps
// the element's storage and must not outlive the element's document.
using TXMLString = std::basic_string<wchar_t, std::char_traits<wchar_t>, TXMLAllocator<wchar_t>>;

}  // namespace kq
