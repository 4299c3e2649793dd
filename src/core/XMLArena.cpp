#include "core/XMLArena.h"

#include <mutex>
#include <new>
#include <vector>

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
namespace {

// Under AddressSanitizer released blocks and unused chunk space are poisoned
// (all but a free block's link), so a use after release is still reported.
#ifdef KQ_ARENA_ASAN
void Poison(void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(void*, size_t) {}
void Unpoison(void*, size_t) {}
#endif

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
  while (chunks_) {
    Chunk* next = chunks_->next;
    GiveChunk(chunks_, chunks_->size);
    chunks_ = next;
  }
}

void* TXMLArena::Allocate(size_t bytes) {
  if (bytes > kGrain * kClasses) return ::operator new(bytes);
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

}  // namespace kq
