#include "core/XMLArena.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <new>
#include <vector>

namespace kq {
namespace {

// Under AddressSanitizer released blocks and unused chunk space are poisoned
// (all but a free block's link), so a use after release is still reported.
void Poison(void* p, size_t n) { TXMLArena::Poison(p, n); }
void Unpoison(void* p, size_t n) { TXMLArena::Unpoison(p, n); }

// Chunks double from the first size up to kChunkBytes; those of the full
// size are kept for the next document, up to a limit. Handing a large
// document's memory back to the system and taking it again costs a page fault
// for every 4 KB, more than the parse itself.
constexpr size_t kChunkBytes = 256 * 1024;
constexpr size_t kKeptChunks = 64;

struct ChunkCache {
  std::mutex lock;
  std::vector<void*> chunks;
};

ChunkCache& Kept() {
  static ChunkCache* cache = new ChunkCache;  // used until the process ends
  return *cache;
}

void* TakeChunk(size_t bytes) {
  if (bytes == kChunkBytes) {
    ChunkCache& cache = Kept();
    std::lock_guard<std::mutex> hold(cache.lock);
    if (!cache.chunks.empty()) {
      void* chunk = cache.chunks.back();
      cache.chunks.pop_back();
      Unpoison(chunk, bytes);
      return chunk;
    }
  }
  return ::operator new(bytes);
}

void GiveChunk(void* chunk, size_t bytes) {
  if (bytes == kChunkBytes) {
    ChunkCache& cache = Kept();
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.chunks.size() < kKeptChunks) {
      if (cache.chunks.capacity() == 0) cache.chunks.reserve(kKeptChunks);
      Poison(chunk, bytes);
      cache.chunks.push_back(chunk);
      return;
    }
  }
  Unpoison(chunk, bytes);
  ::operator delete(chunk);
}

}  // namespace

TXMLArena::~TXMLArena() {
  while (large_) {
    Large* next = large_->next;
    ::operator delete(large_);
    large_ = next;
  }
  while (chunks_) {
    Chunk* next = chunks_->next;
    GiveChunk(chunks_, chunks_->size);
    chunks_ = next;
  }
}

void* TXMLArena::AllocateSlow(size_t bytes) {
  if (bytes > kGrain * kClasses) return AllocateLarge(bytes);
  const size_t c = bytes == 0 ? 0 : (bytes - 1) / kGrain;
  const size_t size = (c + 1) * kGrain;
  if (FreeBlock* b = free_[c]) {
    free_[c] = b->next;
    Unpoison(b, size);
    return b;
  }
  if (static_cast<size_t>(end_ - bump_) < size) return Grow(size);
  void* p = bump_;
  bump_ += size;
  Unpoison(p, size);
  return p;
}

void* TXMLArena::AllocateLarge(size_t bytes) {
  auto* block = static_cast<Large*>(::operator new(sizeof(Large) + bytes));
  block->prev = nullptr;
  block->next = large_;
  if (large_) large_->prev = block;
  large_ = block;
  return block + 1;
}

void TXMLArena::ReleaseLarge(void* p) noexcept {
  if (!p) return;
  Large* block = static_cast<Large*>(p) - 1;
  (block->prev ? block->prev->next : large_) = block->next;
  if (block->next) block->next->prev = block->prev;
  ::operator delete(block);
}

void* TXMLArena::Grow(size_t size) {
  // The rest of the old chunk goes unused; chunks double up to a limit.
  const size_t chunkBytes = nextChunk_;
  if (nextChunk_ < kChunkBytes) nextChunk_ *= 2;
  auto* chunk = static_cast<Chunk*>(TakeChunk(chunkBytes));
  chunk->next = chunks_;
  chunk->size = chunkBytes;
  chunks_ = chunk;
  bump_ = reinterpret_cast<char*>(chunk) + kGrain;  // keeps blocks 16-byte aligned
  end_ = reinterpret_cast<char*>(chunk) + chunkBytes;
  Poison(bump_, static_cast<size_t>(end_ - bump_));
  void* p = bump_;
  bump_ += size;
  Unpoison(p, size);
  return p;
}

void TXMLArena::Recycle(void* p, size_t bytes) noexcept {
  const size_t c = bytes == 0 ? 0 : (bytes - 1) / kGrain;
  Poison(static_cast<char*>(p) + sizeof(FreeBlock), (c + 1) * kGrain - sizeof(FreeBlock));
  auto* b = static_cast<FreeBlock*>(p);
  b->next = free_[c];
  free_[c] = b;
}

// ---- TXMLString ----

TXMLString& TXMLString::operator=(TXMLString&& other) noexcept {
  if (this == &other) return *this;
  if (arena_ != other.arena_) {  // the storage must stay with its own arena
    assign(other.view());
    return *this;
  }
  std::swap(p_, other.p_);
  std::swap(size_, other.size_);
  std::swap(cap_, other.cap_);
  return *this;
}

void TXMLString::Reserve(size_t n) {
  if (n <= cap_) return;
  if (n > UINT32_MAX / sizeof(wchar_t)) throw std::length_error("TXMLString");
  const size_t bytes = n * sizeof(wchar_t);
  auto* p = static_cast<wchar_t*>(arena_ ? arena_->Allocate(bytes) : ::operator new(bytes));
  if (size_) std::memcpy(p, p_, size_ * sizeof(wchar_t));
  Free();
  p_ = p;
  cap_ = static_cast<uint32_t>(n);
}

TXMLString& TXMLString::assign(std::wstring_view s) {
  if (s.empty()) {
    size_ = 0;
    return *this;
  }
  if (s.size() > cap_) {  // the old text may be s itself: copy before letting go
    TXMLString fresh(arena_);
    fresh.Reserve(s.size());
    std::memcpy(fresh.p_, s.data(), s.size() * sizeof(wchar_t));
    fresh.size_ = static_cast<uint32_t>(s.size());
    std::swap(p_, fresh.p_);
    std::swap(size_, fresh.size_);
    std::swap(cap_, fresh.cap_);
    return *this;
  }
  std::memmove(p_, s.data(), s.size() * sizeof(wchar_t));
  size_ = static_cast<uint32_t>(s.size());
  return *this;
}

void TXMLString::Grow(size_t need) { Reserve(size_ == 0 ? need : std::max(need, size_t{cap_} + cap_ / 2)); }

TXMLString& TXMLString::append(std::wstring_view s) {
  if (s.empty()) return *this;
  if (s.data() >= begin() && s.data() < end()) return append(std::wstring(s));  // its own text
  std::memcpy(AppendSpace(s.size()), s.data(), s.size() * sizeof(wchar_t));
  return *this;
}

}  // namespace kq
