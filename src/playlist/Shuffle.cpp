/*
 * Provides a random playing order and an in-place shuffle of the playlist, both drawing from one
 * generator. Switching shuffle on creates the shared order, which ShuffleIndex then walks forward
 * or back; switching it off destroys it. Walking past either end, or with another size, draws a
 * new order.
 */
#include "playlist/Shuffle.h"

#include <chrono>
#include <random>

#include "playlist/PlayList.h"

namespace kq {

bool ShuffleOn = false;
std::unique_ptr<sfShuffle> ShuffleOrder;

namespace {
std::mt19937& Generator() {
  static std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return gen;
}
}  // namespace

void Reseed() {
  Generator().seed(static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int32_t RandomBelow(int32_t n) {
  // Also keeps an empty range such as 0 to -1 away from the distribution.
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int32_t>(0, n - 1)(Generator());
}

sfShuffle::sfShuffle(int32_t number) {
  // One slot more than needed, so index 0 can be read even for an empty list, where it holds -1.
  const auto size = static_cast<size_t>(std::max(number, 0) + 1);
  IList.assign(size, -1);
  VirtList.assign(size, -1);
  Excluded.assign(size, false);
  ECurrent = -1;
  LastRange = number;
  Shape(number);
}

void sfShuffle::Change(int32_t range) {
  const auto size = static_cast<size_t>(std::max(range, 0) + 1);
  IList.resize(size);
  VirtList.resize(size);
  Excluded.resize(size);
  ECurrent = 0;
  LastRange = range;
  Shape(range);
}

// Needs the vectors sized beforehand. Each round packs the unplaced indices at the front of IList
// and picks one: with range 3, picking 1 leaves 0 and 2 for the next draw.
void sfShuffle::Shape(int32_t range) {
  Reseed();
  std::fill(IList.begin(), IList.end(), -1);
  std::fill(VirtList.begin(), VirtList.end(), -1);
  std::fill(Excluded.begin(), Excluded.end(), false);
  // Draw from the indices not yet placed; quadratic, fine for playlists.
  for (int32_t j = 0; j < range; ++j) {
    int32_t c = 0;
    for (int32_t i = 0; i < range; ++i) {
      if (!Excluded[static_cast<size_t>(i)]) IList[static_cast<size_t>(c++)] = i;
    }
    const int32_t pick = IList[static_cast<size_t>(RandomBelow(c))];
    VirtList[static_cast<size_t>(j)] = pick;
    Excluded[static_cast<size_t>(pick)] = true;
  }
}

int32_t sfShuffle::Next(int32_t range) {
  ++ECurrent;
  if (ECurrent > range - 1 || range != LastRange) {
    Change(range);
    ECurrent = 0;
  }
  return VirtList[static_cast<size_t>(ECurrent)];
}

int32_t sfShuffle::Prev(int32_t range) {
  --ECurrent;
  // Stepping back past the start gives a new order, not the previous round.
  if (ECurrent < 0 || range != LastRange) {
    Change(range);
    ECurrent = 0;
  }
  return VirtList[static_cast<size_t>(ECurrent)];
}

int32_t ShuffleIndex(int32_t range, bool forward, bool change) {
  if (!ShuffleOn || range < 2) return 0;
  // Shuffle() sets the flag and calls the host before the order exists.
  if (!ShuffleOrder) return 0;
  if (change) ShuffleOrder->Change(range);
  const int32_t r = forward ? ShuffleOrder->Next(range) : ShuffleOrder->Prev(range);
  return r >= -127 && r <= -1 ? 0 : r;
}

void TPlayList::Shuffle() {
  if (ShuffleOn) {
    ShuffleOn = false;
    host_->ShuffleChanged(false);
    host_->ShowOSD(host_->Text(L"OSD.Shuffle.Off"));
    ShuffleOrder.reset();
  } else {
    ShuffleOn = true;
    host_->ShuffleChanged(true);
    host_->ShowOSD(host_->Text(L"OSD.Shuffle.On"));
    ShuffleOrder = std::make_unique<sfShuffle>(Count());
  }
}

void TPlayList::VisualShuffle() {
  Reseed();
  UpdateBegin();
  const int32_t n = Count();
  // Entries are only swapped, so none is lost or duplicated.
  for (int32_t i = 0; i < n; ++i) SwapEntries(i, RandomBelow(n));
  UpdateEnd();
}

}  // namespace kq
