#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/PathText.h"
#include "playlist/FolderList.h"
#include "playlist/OpenDialogCaption.h"
#include "playlist/PlayListTestSupport_test.h"

namespace kq {
namespace {

using test::Paths;
using test::Put;
using test::RecordingHost;
using test::ScratchFolder;
using V = std::vector<std::wstring>;

V Sorted(V v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct AddTest : ::testing::Test {
  ScratchFolder dir;
  RecordingHost host;
  TPlayList pl{&host};
};

// Similar files are searched beside local files only: an address opened
// alone with the search on used to add nothing at all.
TEST_F(AddTest, OpenedAddressIsAddedWithoutSimilarFiles) {
  pl.Settings.stOnOpenSearchForSimilarFiles = 1;
  const V names = {L"http://127.0.0.1/radio/stream.mp3"};
  EXPECT_EQ(pl.AddList(&names, -1), 0);
  EXPECT_EQ(Paths(pl), names);
}

TEST_F(AddTest, DiscFoldersBecomeOneEntry) {
  pl.Settings.FileTypes = {{L"ifo", L"P"}, {L"bdmv", L"P"}};
  Put(dir, L"Dvd\\VIDEO_TS\\VIDEO_TS.IFO");
  Put(dir, L"Dvd\\VIDEO_TS\\VTS_01_1.VOB");
  Put(dir, L"Film\\BDMV\\index.bdmv");
  Put(dir, L"Film\\BDMV\\STREAM\\00001.m2ts");
  const V names = {dir / L"Dvd", dir / L"Film\\"};
  pl.AddList(&names, -1);
  EXPECT_EQ(Paths(pl), (V{dir / L"Dvd\\VIDEO_TS\\VIDEO_TS.IFO", dir / L"Film\\BDMV\\index.bdmv"}));
  EXPECT_TRUE(pl.Entries.At(0)->IsDVD);
  EXPECT_EQ(pl.Entries.At(1)->Info().BDDirName, L"Film");
}

TEST_F(AddTest, FolderWalkWithFilterAndPlaylists) {
  Put(dir, L"F\\a.mp3");
  Put(dir, L"F\\b.ogg");
  Put(dir, L"F\\notes.txt");
  Put(dir, L"F\\Sub\\c.ogg");
  Put(dir, L"F\\Sub\\inner.m3u", "x.flac\n");
  Put(dir, L"F\\Sub\\x.flac");
  TPlayList filtered;
  filtered.AddFolder(dir / L"F", L"*.mp3;*.flac", true);
  // The filter holds at the top only; subfolders are read without it.
  EXPECT_EQ(Sorted(Paths(filtered)), Sorted(V{dir / L"F\\a.mp3", dir / L"F\\Sub\\c.ogg", dir / L"F\\Sub\\x.flac"}));
  const int32_t first = pl.AddFolder(dir / L"F", L"", true);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(Sorted(Paths(pl)), Sorted(V{dir / L"F\\a.mp3", dir / L"F\\b.ogg", dir / L"F\\Sub\\c.ogg",
                                        dir / L"F\\Sub\\x.flac"}));  // inner.m3u read, doublet refused
}

TEST_F(AddTest, FolderWalkDoesNotFollowLinksBackUp) {
  Put(dir, L"Loop\\a.mp3");
  std::error_code ec;
  std::filesystem::create_directory_symlink(FsPath(dir / L"Loop"), FsPath(dir / L"Loop\\again"), ec);
  if (ec) GTEST_SKIP() << "no folder links here: " << ec.message();
  bool sawLink = false;
  for (const auto& item : ListFolder(dir / L"Loop")) sawLink |= item.isLink;
  EXPECT_TRUE(sawLink);
  pl.Settings.stAddDoublet = true;  // a loop would add a.mp3 again and again
  pl.AddFolder(dir / L"Loop", L"", true);
  EXPECT_EQ(Paths(pl), (V{dir / L"Loop\\a.mp3"}));
}

// Every tenth item of a folder shows in the captions: the file's name in the
// main window's, its full path in the open dialog's, a subfolder's name in
// both. Each folder finished with updates gives the dialog its caption back.
TEST_F(AddTest, FolderProgressReachesBothCaptions) {
  struct Host : RecordingHost {
    std::vector<std::wstring> progress;
    void ShowProgress(const std::wstring& t) override { progress.push_back(t); }
    std::wstring Text(const std::wstring& key) override {
      return key == L"Caption.AddingToPL" ? L"Adding %s" : key == L"Caption.LookingIn" ? L"Looking in %s" : key;
    }
  } captionHost;
  V dialog;
  int updates = 0;
  struct Unhook {
    ~Unhook() { OpenDialogCaption = {}; }
  } unhook;
  OpenDialogCaption.progress = [&](const std::wstring& t) { dialog.push_back(t); };
  OpenDialogCaption.update = [&] { ++updates; };
  for (int i = 0; i < 12; ++i) Put(dir, L"Many\\c" + std::to_wstring(100 + i) + L".mp3");
  Put(dir, L"Deep\\Inner\\z.mp3");
  TPlayList list(&captionHost);
  list.AddFolder(dir / L"Many", L"", false);
  EXPECT_EQ(list.Count(), 12);
  ASSERT_EQ(captionHost.progress.size(), 2u);  // items 0 and 10
  ASSERT_EQ(dialog.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::wstring name = captionHost.progress[i].substr(std::wstring(L"Adding ").size());
    EXPECT_EQ(name.size(), 8u) << captionHost.progress[i];
    EXPECT_EQ(dialog[i], L"Adding " + dir / (L"Many\\" + name));
  }
  EXPECT_EQ(updates, 0) << "an add without updates gave the dialog its caption back";

  captionHost.progress.clear();
  dialog.clear();
  list.AddFolder(dir / L"Deep", L"", true);
  EXPECT_EQ(captionHost.progress, (V{L"Looking in Inner", L"Adding z.mp3"}));
  EXPECT_EQ(dialog, (V{L"Looking in Inner", L"Adding " + dir / L"Deep\\Inner\\z.mp3"}));
  EXPECT_EQ(updates, 2);  // the inner folder's end and the outer's
}

TEST_F(AddTest, SimilarFilesOfAnOpenedFile) {
  pl.Settings.stOnOpenSearchForSimilarFiles = 1;
  pl.Settings.stTypSearch = 0;
  for (const wchar_t* n : {L"Episode 01.avi", L"Episode 02.avi", L"Episode 03.avi", L"Notes.txt", L"Other.avi",
                           L"Theme.mp3"})
    Put(dir, n);
  const V names = {dir / L"Episode 02.avi"};
  pl.AddList(&names, -1);
  EXPECT_EQ(Sorted(Paths(pl)), (V{dir / L"Episode 01.avi", dir / L"Episode 02.avi", dir / L"Episode 03.avi"}));
  ASSERT_GE(pl.GetPlayPos(), 0);
  EXPECT_EQ(pl.Entries.At(pl.GetPlayPos())->FileName, L"Episode 02.avi");
  // An opened audio file is added alone unless audio files are processed.
  TPlayList audio;
  audio.Settings = pl.Settings;
  audio.AddFile(dir / L"Theme.mp3", false);
  EXPECT_EQ(audio.Count(), 1);
}

TEST_F(AddTest, SimilarityModes) {
  struct {
    int mode;
    bool numbers;
    const wchar_t *c, *o;
    bool similar;
  } cases[] = {
      {0, false, L"Episode 01.avi", L"Episode 02.avi", true},
      {0, false, L"abc", L"abd", false},
      {0, false, L"Show1.avi", L"Show22.avi", true},  // same without digits
      {1, false, L"1 Intro.avi", L"Episode 02.avi", false},  // one begins with a digit
      {1, false, L"Epilogue 01.avi", L"Episode 02.avi", true},
      {1, false, L"Xpisode 01.avi", L"Episode 02.avi", false},  // first three letters differ
      {2, false, L"anything", L"Episode 02.avi", true},
      {0, true, L"Zz 1", L"Zz 2", true},
  };
  for (const auto& c : cases) {
    TPlayList t;
    t.Settings.stOnOpenSearchForSimilarFiles = 1;
    t.Settings.stTypSearch = c.mode;
    t.Settings.stNumberSearch = c.numbers;
    t.Settings.stExtPrecise = false;
    ScratchFolder d;
    Put(d, c.c);
    Put(d, c.o);
    t.AddFile(d / c.o, false);
    EXPECT_EQ(t.EntryExists(d / c.c) >= 0, c.similar) << c.mode << " " << c.c;
  }
}

TEST_F(AddTest, PlacementByDpl) {
  for (const wchar_t* n : {L"c:\\0.avi", L"c:\\1.avi", L"c:\\2.avi", L"c:\\3.avi", L"c:\\4.avi", L"c:\\5.avi"})
    pl.AddEntry(n, true);
  host.sel = 4;
  const V dropped = {L"c:\\x.avi", L"c:\\y.avi", L"c:\\z.avi"};
  pl.AddList(&dropped, 0);
  EXPECT_EQ(Paths(pl), (V{L"c:\\0.avi", L"c:\\1.avi", L"c:\\2.avi", L"c:\\3.avi", L"c:\\4.avi", L"c:\\x.avi",
                          L"c:\\y.avi", L"c:\\z.avi", L"c:\\5.avi"}));
  const V top = {L"c:\\t1.avi", L"c:\\t2.avi", L"c:\\x.avi"};  // x is a doublet: not moved
  pl.AddList(&top, 2);
  EXPECT_EQ(Paths(pl)[0], L"c:\\t1.avi");
  EXPECT_EQ(Paths(pl)[1], L"c:\\t2.avi");
  EXPECT_EQ(Paths(pl)[7], L"c:\\x.avi");
}

TEST_F(AddTest, SingleDroppedPlaylistIsNotPlaced) {
  Put(dir, L"a.mp3");
  const std::wstring list = Put(dir, L"l.m3u", "a.mp3\n");
  pl.AddEntry(L"c:\\0.avi", true);
  pl.AddEntry(L"c:\\1.avi", true);
  host.sel = 0;
  const V names = {list};
  pl.AddList(&names, 0);
  // The reader places its entry behind the selection; the list adds no
  // second placement of its own.
  EXPECT_EQ(Paths(pl), (V{L"c:\\0.avi", dir / L"a.mp3", L"c:\\1.avi"}));
}

TEST_F(AddTest, SortsAndUtilities) {
  for (const wchar_t* n : {L"c:\\b\\Track 10.mp3", L"c:\\a\\track 1.mp3", L"c:\\c\\Track 2.mp3"})
    pl.AddEntry(n, true);
  pl.SortByFileName();
  EXPECT_EQ(Paths(pl), (V{L"c:\\a\\track 1.mp3", L"c:\\c\\Track 2.mp3", L"c:\\b\\Track 10.mp3"}));
  pl.Entries.At(0)->Title = L"Zeta";
  pl.Entries.At(1)->Title = L"Alpha";
  pl.SortByTitle();  // one title is empty: by file name
  EXPECT_EQ(pl.Entries.At(0)->Title, L"Zeta");
  pl.Entries.At(2)->Title = L"Mid";
  pl.SortFromPopupMenu(2);
  EXPECT_EQ(test::Titles(pl), (V{L"Alpha", L"Mid", L"Zeta"}));
  pl.SwapEntries(0, 0);
  pl.SwapEntries(0, 3);
  EXPECT_EQ(test::Titles(pl), (V{L"Alpha", L"Mid", L"Zeta"}));
  pl.SwapEntries(0, 2);
  EXPECT_EQ(test::Titles(pl), (V{L"Mid", L"Zeta", L"Alpha"}));

  pl.Entries.At(0)->Selected = pl.Entries.At(2)->Selected = true;
  pl.SetSkippedSelected();
  EXPECT_TRUE(pl.Entries.At(0)->IsSkipped);
  EXPECT_FALSE(pl.Entries.At(1)->IsSkipped);
  pl.SetSkippedSelected();
  EXPECT_FALSE(pl.Entries.At(0)->IsSkipped);

  pl.Entries.At(0)->Duration = 60000;
  pl.Entries.At(2)->Duration = 1000;
  EXPECT_EQ(pl.GetTotalDuration(), 61001);
  pl.AddEntry(L"c:\\d.mp3", true);
  pl.Entries.At(3)->Duration = -1;
  EXPECT_EQ(pl.GetTotalDuration(), -61001);
  EXPECT_EQ(TPlayList().GetTotalDuration(), 1);
}

// Show location: the playing file while the grid is hidden, else the
// selected entries; an entry marked playing that is not loaded does not count.
TEST_F(AddTest, ShowLocationTargets) {
  for (const wchar_t* n : {L"c:\\a.avi", L"c:\\b.avi", L"http://127.0.0.1/c.mp3"}) pl.AddEntry(n, true);
  pl.SetPlayPos(0);
  pl.Entries.At(1)->Selected = pl.Entries.At(2)->Selected = true;
  struct {
    const char* what;
    const wchar_t* loaded;
    bool gridVisible;
    int32_t sel;
    V want;
  } cases[] = {
      {"playing, grid hidden", L"c:\\a.avi", false, 1, {L"c:\\a.avi"}},
      {"playing, grid shown", L"c:\\a.avi", true, 1, {L"c:\\b.avi", L"http://127.0.0.1/c.mp3"}},
      {"nothing loaded", L"", false, 2, {L"c:\\b.avi", L"http://127.0.0.1/c.mp3"}},
      {"selection outside the list", L"", true, 7, {}},
      {"no selection", L"", true, -1, {}},
  };
  for (const auto& c : cases) {
    host.loaded = c.loaded;
    host.sel = c.sel;
    V got;
    for (const TPlayEntry* e : pl.SearchTargets(c.gridVisible)) got.push_back(e->PathFileName);
    EXPECT_EQ(got, c.want) << c.what;
  }
  EXPECT_EQ(pl.GetPlayPos(), 0);
}

TEST_F(AddTest, NextFileOfTheSeriesIsPulledIn) {
  for (const wchar_t* n : {L"Ep 1.avi", L"Ep 2.avi", L"Ep 3.avi", L"Ep 10.avi"}) Put(dir, n);
  pl.Settings.stOnOpenSearchForNewFiles = 1;
  pl.Settings.stTypSearch = 0;
  pl.AddEntry(dir / L"Ep 2.avi", true);
  pl.AddEntry(L"c:\\other.avi", true);
  pl.SetPlayPos(0);
  pl.CheckOneNewEntryAndAdd(true);
  pl.CheckOneNewEntryAndAdd(false);
  EXPECT_EQ(Paths(pl), (V{dir / L"Ep 1.avi", dir / L"Ep 2.avi", dir / L"Ep 3.avi", L"c:\\other.avi"}));
  EXPECT_EQ(pl.GetPlayPos(), 1);  // still the same entry
  // Mode 2 works only at the ends: append the first missing file after it.
  TPlayList ends(&host);
  ends.Settings = pl.Settings;
  ends.Settings.stOnOpenSearchForNewFiles = 2;
  ends.AddEntry(dir / L"Ep 2.avi", true);
  ends.AddEntry(dir / L"Ep 3.avi", true);
  ends.SetPlayPos(0);
  ends.CheckOneNewEntryAndAdd(true);  // not the last entry: nothing
  EXPECT_EQ(ends.Count(), 2);
  ends.SetPlayPos(1);
  ends.CheckOneNewEntryAndAdd(true);
  EXPECT_EQ(Paths(ends).back(), dir / L"Ep 10.avi");
}

}  // namespace
}  // namespace kq
