// The start's last playlist read in the background: the list it gives is the
// one the plain reader gives, whatever happens before it joins.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/PathText.h"
#include "playlist/PlayListTestSupport_test.h"

namespace kq {
namespace {

using test::Fixture;
using test::Paths;
using test::Put;
using test::RecordingHost;
using test::ScratchFolder;
using V = std::vector<std::wstring>;

struct BackgroundLoadTest : ::testing::Test {
  ScratchFolder dir;
  RecordingHost host;
  TPlayList pl{&host};
  std::wstring list;
  std::atomic<int> ready{0};
  int loaded = 0;

  void SetUp() override {
    Put(dir, L"Music\\a.mp3");
    list = Put(dir, L"golden.kqp", Fixture("golden.kqp"));
  }
  void Start() {
    pl.LoadKQPInBackground(list, [this] { ++ready; }, [this] { ++loaded; });
    ASSERT_TRUE(pl.LoadPending());
  }
  // What the plain reader makes of the list, written back.
  std::string PlainBytes() {
    RecordingHost h;
    TPlayList plain(&h);
    plain.AddFromKQP(list, true);
    return plain.KQPBytes(dir / L"out.kqp");
  }
};

TEST_F(BackgroundLoadTest, JoinsAsThePlainReaderReads) {
  Start();
  EXPECT_EQ(pl.Count(), 0) << "nothing joins before FinishLoad";
  pl.FinishLoad();
  EXPECT_FALSE(pl.LoadPending());
  EXPECT_EQ(ready.load(), 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(pl.GetPlayPos(), 1);  // ">L"
  EXPECT_EQ(host.sel, 1);
  EXPECT_TRUE(pl.Entries.At(1)->Selected);
  EXPECT_EQ(pl.KQPBytes(dir / L"out.kqp"), PlainBytes());
  pl.FinishLoad();  // once only
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(pl.Count(), 3);
}

// Entries that arrive while the list is read come after it, and what was
// chosen meanwhile stays chosen.
TEST_F(BackgroundLoadTest, EntriesAddedMeanwhileFollowTheList) {
  Start();
  const std::wstring late = Put(dir, L"late.mp3");
  ASSERT_EQ(pl.AddEntry(late, true), 0);
  pl.SetPlayPos(0);
  host.sel = 0;
  pl.FinishLoad();
  EXPECT_EQ(Paths(pl), (V{dir / L"Music\\a.mp3", L"http://radio.example/live", L"X:\\Other\\c.mkv", late}));
  EXPECT_EQ(pl.GetPlayPos(), 3);
  EXPECT_EQ(host.sel, 3);
  EXPECT_FALSE(pl.Entries.At(1)->PlayingNow);
}

// Adding, clearing and saving first wait for the list: a save never writes
// part of it, an add keeps the list's order and its doublet check, a clear
// leaves nothing to come back.
TEST_F(BackgroundLoadTest, AddClearAndSaveFinishTheLoadFirst) {
  Start();
  const std::wstring out = dir / L"saved.kqp";
  ASSERT_TRUE(pl.SaveToKQP(out));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(out), bytes));
  EXPECT_EQ(bytes, PlainBytes());
  EXPECT_EQ(loaded, 1);

  pl.Clear();
  Start();
  const std::vector<std::wstring> files{dir / L"Music\\a.mp3", Put(dir, L"b.mp3")};
  pl.AddList(&files, -1);
  EXPECT_FALSE(pl.LoadPending());
  EXPECT_EQ(Paths(pl), (V{dir / L"Music\\a.mp3", L"http://radio.example/live", L"X:\\Other\\c.mkv", files[1]}));

  Start();
  pl.Clear();
  EXPECT_FALSE(pl.LoadPending());
  EXPECT_EQ(pl.Count(), 0);
  EXPECT_EQ(ready.load(), 3);

  // A cancelled read joins nothing and runs no after-steps.
  const int before = loaded;
  Start();
  pl.CancelLoad();
  EXPECT_FALSE(pl.LoadPending());
  pl.FinishLoad();
  EXPECT_EQ(pl.Count(), 0);
  EXPECT_EQ(loaded, before);
}

}  // namespace
}  // namespace kq
