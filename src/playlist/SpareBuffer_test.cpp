// What a dropped list leaves behind waits for the next list only while a
// replace holds it; a list cleared for good gives its memory back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "playlist/PlayListTestSupport_test.h"
#include "playlist/SlotPool.h"
#include "playlist/SpareBuffer.h"

namespace kq::test {
namespace {

TEST(SlotPool, EmptyBlocksGoBackUnlessKept) {
  TSlotPool<40, 8, 16> pool;
  std::vector<void*> slots;
  for (int i = 0; i < 40; ++i) slots.push_back(pool.Take());
  EXPECT_EQ(pool.Blocks(), 3u);
  // A block's slots come in address order.
  for (int i = 1; i < 16; ++i) EXPECT_LT(slots[static_cast<size_t>(i - 1)], slots[static_cast<size_t>(i)]);
  // A block with one slot in use stays; the emptied ones go.
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i != 20) pool.Give(slots[i]);
  }
  EXPECT_EQ(pool.Blocks(), 1u);
  void* again = pool.Take();  // from the block still there
  EXPECT_EQ(pool.Blocks(), 1u);
  pool.Give(again);
  pool.Give(slots[20]);
  EXPECT_EQ(pool.Blocks(), 0u);

  pool.KeepEmpty(true);
  for (auto& s : slots) s = pool.Take();
  for (void* s : slots) pool.Give(s);
  EXPECT_EQ(pool.Blocks(), 3u);
  pool.KeepEmpty(false);
  EXPECT_EQ(pool.Blocks(), 0u);
}

TEST(SpareBuffer, KeptOnlyWhileHeld) {
  using Bin = TSpareBuffer<std::vector<double>>;
  Bin::Give(std::vector<double>(1000));
  EXPECT_EQ(Bin::KeptCapacity(), 0u);
  {
    const TSpareHold hold;
    Bin::Give(std::vector<double>(1000));
    EXPECT_GE(Bin::KeptCapacity(), 1000u);
    {
      const TSpareHold inner;
    }
    EXPECT_GE(Bin::KeptCapacity(), 1000u);  // the outer hold still on
    EXPECT_GE(Bin::Take(500).capacity(), 1000u);
    Bin::Give(std::vector<double>(2000));
  }
  EXPECT_EQ(Bin::KeptCapacity(), 0u);
}

std::wstring BigList(const ScratchFolder& dir, const std::wstring& name, int n) {
  std::string text = "#EXTM3U\r\n";
  for (int i = 0; i < n; ++i) text += "C:\\Music\\" + std::to_string(i) + " Song.mp3\r\n";
  return Put(dir, name, text);
}

TEST(SpareBuffer, ReplacedListReusesEntriesClearedListFreesThem) {
  ScratchFolder dir;
  const std::wstring big = BigList(dir, L"big.m3u", 1000), mid = BigList(dir, L"mid.m3u", 600);
  RecordingHost host;
  TPlayList pl(&host);
  ASSERT_GE(pl.AddFromM3U(big), 0);
  ASSERT_EQ(pl.Count(), 1000);
  pl.Clear();
  EXPECT_EQ(TPlayEntryList::Waiting(), 0u);
  EXPECT_EQ(TSpareBuffer<std::vector<std::unique_ptr<TPlayEntry>>>::KeptCapacity(), 0u);

  pl.AddFromM3U(big);
  const TPlayEntry* first = pl.Entries.At(0);
  {
    const TSpareHold hold;
    pl.Clear();
    EXPECT_EQ(TPlayEntryList::Waiting(), 1000u);
    pl.AddFromM3U(mid);
    ASSERT_EQ(pl.Count(), 600);
    EXPECT_EQ(pl.Entries.At(0), first);  // the dropped list's entry, renewed
    EXPECT_EQ(pl.Entries.At(0)->PathFileName, L"C:\\Music\\0 Song.mp3");
    // The 400 the read did not need wait again, not inside the list.
    EXPECT_EQ(TPlayEntryList::Waiting(), 400u);
  }
  EXPECT_EQ(TPlayEntryList::Waiting(), 0u);
  EXPECT_EQ(TSpareBuffer<std::vector<std::unique_ptr<TPlayEntry>>>::KeptCapacity(), 0u);
  EXPECT_EQ(pl.Count(), 600);
}

}  // namespace
}  // namespace kq::test
