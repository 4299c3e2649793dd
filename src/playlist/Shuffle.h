#pragma once
// The shuffle order: a random permutation of the playlist's indices that is
// walked step by step and rebuilt when it runs out or the size changes.
#include <cstdint>
#include <memory>
#include <vector>

namespace kq {

class sfShuffle {
 public:
  explicit sfShuffle(int32_t number);
  void Change(int32_t range);
  void Shape(int32_t range);
  int32_t Next(int32_t range);
  int32_t Prev(int32_t range);

  std::vector<int32_t> IList;
  std::vector<int32_t> VirtList;
  int32_t LastRange = 0;
  std::vector<bool> Excluded;
  int32_t ECurrent = -1;
};

// True while shuffle is on; ShuffleOrder holds the order then.
extern bool ShuffleOn;
extern std::unique_ptr<sfShuffle> ShuffleOrder;

// The next (Forward) or previous index in the shuffle order; 0 when shuffle
// is off or the range is below 2. With Change the order is rebuilt first.
int32_t ShuffleIndex(int32_t range, bool forward, bool change);

// Uniform in 0..n-1 from the shared generator, reseeded by Reseed().
int32_t RandomBelow(int32_t n);
void Reseed();

}  // namespace kq
