#pragma once
// Slots of one size carved from blocks of many, for objects made and dropped
// by the hundred thousand (a large list's entries): one call and no header
// each, and a list's entries lie in address order. A block whose slots are
// all free goes back to the heap at once, or, while a TSpareHold lives,
// when the last hold ends, so a replaced list reuses the memory and a
// cleared one gives it back.
#include <cstddef>
#include <new>

namespace kq {

template <size_t Size, size_t Align, size_t PerBlock = 256>
class TSlotPool {
  struct Block;
  struct Slot {
    Block* owner;
    union {
      Slot* next;
      alignas(Align) unsigned char bytes[Size];
    };
  };
  struct Block {
    Slot* free = nullptr;
    size_t used = 0;
    // In the list of blocks with a free slot.
    Block* prev = nullptr;
    Block* next = nullptr;
    Slot slots[PerBlock];
  };

 public:
  // Not thread-safe: the caller locks.
  void* Take() {
    if (!open_) Grow();
    Block* b = open_;
    Slot* s = b->free;
    b->free = s->next;
    ++b->used;
    if (!b->free) Unlink(b);
    return s->bytes;
  }
  void Give(void* p) noexcept {
    auto* s = reinterpret_cast<Slot*>(static_cast<unsigned char*>(p) - offsetof(Slot, bytes));
    Block* b = s->owner;
    if (!b->free) Link(b);
    s->next = b->free;
    b->free = s;
    if (--b->used == 0 && !keepEmpty_) Free(b);
  }
  // Empty blocks stay while `keep` (a hold is on); turning it off frees them.
  void KeepEmpty(bool keep) noexcept {
    if (keep == keepEmpty_) return;
    keepEmpty_ = keep;
    if (keep) return;
    for (Block* b = open_; b;) {
      Block* next = b->next;
      if (b->used == 0) Free(b);
      b = next;
    }
  }
  size_t Blocks() const { return blocks_; }

 private:
  void Grow() {
    auto* b = new (::operator new(sizeof(Block))) Block;
    // In address order, so a list's entries lie in order.
    for (size_t i = PerBlock; i-- > 0;) {
      b->slots[i].owner = b;
      b->slots[i].next = b->free;
      b->free = &b->slots[i];
    }
    Link(b);
    ++blocks_;
  }
  void Free(Block* b) noexcept {
    Unlink(b);
    b->~Block();
    ::operator delete(b);
    --blocks_;
  }
  void Link(Block* b) noexcept {
    b->prev = nullptr;
    b->next = open_;
    if (open_) open_->prev = b;
    open_ = b;
  }
  void Unlink(Block* b) noexcept {
    if (b->prev) b->prev->next = b->next;
    else if (open_ == b) open_ = b->next;
    if (b->next) b->next->prev = b->prev;
    b->prev = b->next = nullptr;
  }

  Block* open_ = nullptr;
  size_t blocks_ = 0;
  bool keepEmpty_ = false;
};

}  // namespace kq
