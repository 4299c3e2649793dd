#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "PlayListTestSupport_test.h"
#include "playlist/PlayGridModel.h"
#include "playlist/PlayList.h"
#include "playlist/Shuffle.h"

namespace kq {
namespace {

using test::ScratchFolder;

// A player and main window that write what they were asked into a trace.
class TracingHost : public TPlayListHost {
 public:
  TPlayList* pl = nullptr;
  std::wstring loaded, trace;
  int32_t state = 0;
  bool repeat = false, speed = false;
  bool sched = false;
  int32_t schedCondition = 0, schedAction = 0;
  int32_t bdTitles = 0, bdCurrent = 0;
  std::vector<std::wstring> chapters;

  void Note(const std::wstring& s) { trace += (trace.empty() ? L"" : L" ") + s; }
  std::wstring LoadedFileName() override { return loaded; }
  void PlayFile(const std::wstring& path) override {
    loaded = path;
    state = 1;
    pl->Playfile_is_Busy = false;  // opened
    const size_t slash = path.find_last_of(L"\\");
    Note(L"play" + path.substr(slash + 1, path.size() - slash - 5));
  }
  void Stop() override {
    state = 0;
    speed = false;
  }
  void StopMedia() override { loaded.clear(); }
  void Pause() override { Note(L"pause"); }
  void SeekTo(int64_t ms) override { Note(L"seek" + std::to_wstring(ms)); }
  int32_t PlayerState() override { return state; }
  void ProcessCommand(int32_t id) override {
    Note(L"cmd" + std::to_wstring(id));
    if (id == 101) Stop();
    if (id == 104) speed = !speed;
  }
  bool RepeatDown() override { return repeat; }
  bool SpeedPlayDown() override { return speed; }
  void AlertFileIsBroken() override { Note(L"alert"); }
  bool SchedulerEnabled() override { return sched; }
  int32_t SchedulerCondition() override { return schedCondition; }
  int32_t SchedulerAction() override { return schedAction; }
  void ExecutePowerOffSchedulerAction() override { Note(L"poweroff"); }
  void ShowStoppedState() override { Note(L"stopped"); }
  void SupressScreenSaver(bool on) override { saverHeld = on; }
  bool saverHeld = true;
  void ResetZoneJumpOrigin() override { ++jumpResets; }
  int jumpResets = 0;
  int32_t DvdTitleCount() override { return bdTitles; }
  int32_t DvdCurrentPlaylist() override { return bdCurrent; }
  void DvdGotoChapter(int32_t, int32_t i) override { Note(L"bd" + std::to_wstring(i)); }
  int32_t DvdChapterCount(int32_t) override { return static_cast<int32_t>(chapters.size()); }
  std::wstring DvdChapterName(int32_t, int32_t i) override { return chapters[static_cast<size_t>(i)]; }
  void Sleep(int32_t) override {}
  // The previous and next buttons as the main window sets them.
  bool prevOn = true, nextOn = true;
  void RefreshPlaylistButtons() override {
    const int32_t n = pl->Count(), p = pl->GetPlayPos();
    prevOn = !(n == 1 || (n > 1 && p == 0));
    nextOn = !(n == 1 || (n > 1 && p == n - 1));
  }
  bool PrevButtonEnabled() override { return prevOn; }
  bool NextButtonEnabled() override { return nextOn; }
  std::wstring streamKind = L"old";
  void ClearStreamKind() override { streamKind.clear(); }
  void SetStreamKind(const std::wstring& kind) override { streamKind = kind; }
  // The play, pause and stop buttons: the last step of every start, also
  // when the file did not open.
  void RefreshControlPanelButtons() override { Note(L"panel"); }
};

enum Action { Done, NextA, PrevA, PlayEntry1 };

struct Case {
  const char* name;
  int n;              // entries "0".."n-1"
  int pos;            // playing entry, its file loaded
  // per entry: '.' fine, 'b' broken (file missing), 'm' missing unmarked, 's' skipped, 'd' Blu-ray,
  // 'n' a network name that is not there
  const char* flags;
  std::function<void(TPlayListSettings&, TracingHost&)> set;
  Action action;
  const wchar_t* trace;
  int posAfter;
  const wchar_t* namesAfter;  // nullptr: unchanged
};

auto none = [](TPlayListSettings&, TracingHost&) {};

const Case kCases[] = {
    {"LastEndsStop", 3, 2, "...", none, Done, L"poweroff", 2, nullptr},
    {"LastEndsRewind", 3, 2, "...", [](auto& s, auto&) { s.stOnDoneRewind = true; }, Done, L"pause cmd158 poweroff", 2,
     nullptr},
    {"LastEndsUnload", 3, 2, "...", [](auto& s, auto&) { s.stOnDoneUnLoadLastFile = true; }, Done, L"cmd103 poweroff",
     2, nullptr},
    {"RepeatStartsFirst", 3, 2, "...", [](auto&, auto& h) { h.repeat = true; }, Done, L"cmd101 stopped play0 panel", 0,
     nullptr},
    {"RepeatAtEndOfListRunsScheduler", 3, 2, "...",
     [](auto&, auto& h) {
       h.repeat = true;
       h.sched = true;
       h.schedCondition = 1;
     },
     Done, L"cmd101 stopped poweroff", 2, nullptr},
    {"RepeatOneRestarts", 3, 1, "...", [](auto& s, auto&) { s.stRepeatOneFile = true; }, Done, L"seek0", 1, nullptr},
    {"MiddleGoesOn", 3, 1, "...", none, Done, L"cmd101 play2 panel", 2, nullptr},
    {"MiddleStopsWithoutPlayDone", 3, 1, "...", [](auto& s, auto&) { s.stOnDonePlayDoneOnFileEnd = false; }, Done,
     L"cmd101 stopped", 1, nullptr},
    {"SingleEntryEnds", 1, 0, ".", [](auto& s, auto&) { s.stOnDoneAndPause = true; }, Done,
     L"poweroff", 0, nullptr},
    {"SchedulerAtFileEnd", 3, 1, "...",
     [](auto&, auto& h) {
       h.sched = true;
       h.schedCondition = 2;
       h.schedAction = 1;
     },
     Done, L"cmd103 poweroff", 1, nullptr},
    {"SchedulerShutDownKeepsFileLoaded", 3, 1, "...",
     [](auto&, auto& h) {
       h.sched = true;
       h.schedCondition = 2;
       h.schedAction = 4;
     },
     Done, L"poweroff", 1, nullptr},
    {"BluRayNextPlaylist", 1, 0, "d",
     [](auto& s, auto& h) {
       s.stOnDoneSwitchToNextBDPL = true;
       h.bdTitles = 3;
     },
     Done, L"bd1", 0, nullptr},
    {"SpeedPlayComesBack", 3, 0, "...", [](auto&, auto& h) { h.speed = true; }, Done, L"cmd101 play1 panel cmd104", 1,
     nullptr},
    {"NextOverSkippedAndBroken", 6, 2, "...sb.", none, NextA, L"play5 panel", 5, nullptr},
    {"NextLastSkippedStartedAnyway", 6, 2, "...sbs", none, NextA, L"play5 panel", 5, nullptr},
    {"NextAtEndWithoutRepeat", 3, 2, "...", none, NextA, L"", 2, nullptr},
    {"NextAtEndWithRepeatWraps", 3, 2, "...", [](auto&, auto& h) { h.repeat = true; }, NextA, L"play0 panel", 0, nullptr},
    {"NextRepeatOneSameEntry", 3, 1, "...", [](auto& s, auto&) { s.stRepeatOneFile = true; }, NextA, L"play1 panel", 1,
     nullptr},
    {"NextOnlyOneFileRemovesOld", 4, 2, "....", [](auto& s, auto&) { s.stOnlyOneFile = true; }, NextA, L"play3 panel", 2,
     L"0 1 3"},
    // The entry that played goes, not the skipped one passed over.
    {"NextOnlyOneFileRemovesOldNotSkipped", 4, 0, ".s..", [](auto& s, auto&) { s.stOnlyOneFile = true; }, NextA,
     L"play2 panel", 1, L"1 2 3"},
    {"PrevFromFirstWithRepeatDoesNothing", 3, 0, "...", [](auto&, auto& h) { h.repeat = true; }, PrevA, L"", 0,
     nullptr},
    // Looking for new files gets past the first test; the disabled button stops it.
    {"PrevFromFirstDisabledButtonDoesNothing", 3, 0, "...",
     [](auto& s, auto& h) {
       s.stOnOpenSearchForNewFiles = 1;
       h.repeat = true;
     },
     PrevA, L"", 0, nullptr},
    {"PrevSteps", 3, 2, "...", none, PrevA, L"play1 panel", 1, nullptr},
    {"PrevOverSkipped", 4, 3, "..s.", none, PrevA, L"play1 panel", 1, nullptr},
    {"PrevToBrokenFirstAlerts", 3, 1, "b..", none, PrevA, L"alert", 0, nullptr},
    {"PlayMissingStops", 3, 0, ".m.", none, PlayEntry1, L"alert panel", 1, nullptr},
    // A network name is a file too: not there, it is not handed to the player.
    {"PlayMissingNetworkNameStops", 3, 0, ".n.", none, PlayEntry1, L"alert panel", 1, nullptr},
    {"PlayMissingSkipsToExisting", 4, 0, ".mm.", [](auto& s, auto&) { s.stPlaylistSkipBrokens = true; }, PlayEntry1,
     L"alert alert play3 panel", 3, nullptr},
    {"PlayMissingLastSkipping", 2, 0, ".m", [](auto& s, auto&) { s.stPlaylistSkipBrokens = true; }, PlayEntry1,
     L"alert alert panel", 1, nullptr},
};

// One case of the table: the playlist state, the event, what followed.
void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  ScratchFolder dir;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stOnOpenSearchForNewFiles = 0;
  ShuffleOn = false;
  ShuffleOrder.reset();
  for (int i = 0; i < c.n; ++i) {
    const char f = c.flags[i];
    const std::wstring path =
        f == 'n' ? L"\\\\nowhere\\share\\" + std::to_wstring(i) + L".avi" : dir / (std::to_wstring(i) + L".avi");
    if (f != 'b' && f != 'm' && f != 'n') test::Put(dir, std::to_wstring(i) + L".avi");
    pl.AddEntry(path, false);
    pl.Entries.At(i)->IsBroken = f == 'b';
    pl.Entries.At(i)->IsSkipped = f == 's';
    pl.Entries.At(i)->IsBD = f == 'd';
  }
  ASSERT_EQ(pl.Count(), c.n);
  pl.SetPlayPos(c.pos);
  host.loaded = pl.Entries.At(c.pos)->PathFileName;
  host.state = 1;
  c.set(pl.Settings, host);
  switch (c.action) {
    case Done: pl.OnPlayerDone(); break;
    case NextA: pl.Next(); break;
    case PrevA: pl.Prev(); break;
    case PlayEntry1: pl.PlayEntry(1, -1, true); break;
  }
  EXPECT_EQ(host.trace, c.trace);
  // The end of a file lets the screen saver back, whatever plays next.
  if (c.action == Done) {
    EXPECT_FALSE(host.saverHeld);
  }
  // Whatever starts playing forgets the hot area's return place.
  if (host.trace.find(L"play") != std::wstring::npos) {
    EXPECT_GT(host.jumpResets, 0);
  }
  EXPECT_EQ(pl.GetPlayPos(), c.posAfter);
  if (c.namesAfter) {
    std::wstring names;
    for (int i = 0; i < pl.Count(); ++i) names += (i ? L" " : L"") + pl.Entries.At(i)->FileName.substr(0, 1);
    EXPECT_EQ(names, c.namesAfter);
  }
}

TEST(PlayOrder, StateByEventTable) {
  for (const Case& c : kCases) RunCase(c);
}

// The grid after a start: the playing entry is the one row selected, the
// view scrolled to it only for a loaded file not started by the mouse.
TEST(PlayOrder, StartSelectsThePlayingRowAlone) {
  struct Host : TracingHost {
    bool opens = true;
    TGridState grid;
    void PlayFile(const std::wstring& path) override {
      if (opens) TracingHost::PlayFile(path);
    }
    void ShowPlayingRow(int32_t idx, bool fileLoaded, bool scroll) override {
      PlayGrid::ShowPlayingRow(*pl, grid, idx, fileLoaded, scroll);
    }
  };
  struct GridCase {
    const char* name;
    bool opens, byMouse;
    const char* marked;  // per entry: '*' in the selection before and after
    int32_t sel, bmk;    // focused entry and bookmark before
    int32_t play;
    const char* markedAfter;
    int32_t selAfter, bmkAfter, topAfter;
  };
  // Six entries, the last with a bookmark; three rows show from row 2.
  const GridCase cases[] = {
      {"ByCommandScrollsAndSelects", true, false, "**.*..", 0, -1, 4, "....*.", 4, -1, 3},
      {"ByMouseStaysInView", true, true, "..***.", 3, -1, 4, "....*.", 4, -1, 2},
      {"NotOpenedClearsTheSelection", false, false, "******", 0, -1, 4, "....*.", 4, -1, 2},
      {"NotOpenedByMouseClearsTheSelection", false, true, "***...", 2, -1, 2, "..*...", 2, -1, 2},
      {"ChosenBookmarkStaysFocused", true, true, "*.....", 5, 0, 5, ".....*", 5, 0, 2},
      {"BookmarkOfAnotherEntryGoes", true, true, "......", 5, 0, 3, "...*..", 3, -1, 2},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    Host host;
    TPlayList pl(&host);
    host.pl = &pl;
    host.opens = c.opens;
    for (int i = 0; i < 6; ++i) pl.AddEntry(test::Put(dir, std::to_wstring(i) + L".avi"), false);
    pl.Entries.At(5)->AddTitledBookMark(1000, L"b", L"b", false);
    for (int i = 0; i < 6; ++i) pl.Entries.At(i)->Selected = c.marked[i] == '*';
    host.grid.bMultiSelect = true;
    host.grid.SelIndex = c.sel;
    host.grid.BmkSelIndex = c.bmk;
    host.grid.VisibleRows = 3;
    host.grid.TopRow = 2;
    pl.Play_by_mouse = c.byMouse;
    pl.PlayEntry(c.play, -1, true);
    std::string marked;
    for (int i = 0; i < 6; ++i) marked += pl.Entries.At(i)->Selected ? '*' : '.';
    EXPECT_EQ(marked, c.markedAfter);
    EXPECT_FALSE(host.grid.bMultiSelect);
    EXPECT_EQ(host.grid.SelIndex, c.selAfter);
    EXPECT_EQ(host.grid.BmkSelIndex, c.bmkAfter);
    EXPECT_EQ(host.grid.TopRow, c.topAfter);
    EXPECT_EQ(host.loaded.empty(), !c.opens);
  }
}

// Next over skipped entries was one nested call per entry, each clearing
// the playing mark of every entry: 100,000 took over a minute, and 30,000
// overflowed the stack of one build.
TEST(PlayOrder, LongRunsOfSkippedEntriesArePassedInOneWalk) {
  struct Host : TPlayListHost {
    TPlayList* pl = nullptr;
    std::vector<std::wstring> played;
    std::wstring loaded;
    std::wstring LoadedFileName() override { return loaded; }
    void PlayFile(const std::wstring& path) override {
      played.push_back(loaded = path);
      pl->Playfile_is_Busy = false;  // opened
    }
    void Stop() override { loaded.clear(); }
    void StopMedia() override { loaded.clear(); }
    void Sleep(int32_t) override {}
  } host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stOnOpenSearchForNewFiles = 0;
  constexpr int kCount = 30000;
  for (int i = 0; i < kCount; ++i) {
    auto e = std::make_unique<TPlayEntry>();
    e->PathFileName = e->FileName = L"http://127.0.0.1/" + std::to_wstring(i);
    e->IsURL = true;
    e->IsSkipped = i > 0 && i < kCount - 1;
    pl.Entries.Add(std::move(e));
  }
  pl.SetPlayPos(0);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(pl.Next());
  EXPECT_EQ(pl.GetPlayPos(), kCount - 1);
  pl.Prev();
  EXPECT_EQ(pl.GetPlayPos(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(host.played, (std::vector<std::wstring>{L"http://127.0.0.1/29999", L"http://127.0.0.1/0"}));
}

// "Nastr.SizeSleep" pauses the window thread after a stop: out of 1..10000
// it is 1000 ms, never days.
TEST(PlayOrder, PauseAfterStopStaysInItsRange) {
  struct Host : TPlayListHost {
    std::vector<int32_t> slept;
    std::wstring LoadedFileName() override { return L"C:\\0.avi"; }
    void Sleep(int32_t ms) override { slept.push_back(ms); }
  } host;
  TPlayList pl(&host);
  pl.Settings.stOnOpenSearchForNewFiles = 0;
  pl.Settings.stStopFile = true;
  pl.AddEntry(L"C:\\0.avi", false);
  pl.AddEntry(L"C:\\1.avi", false);
  const int32_t values[] = {0, -5, 10001, INT32_MAX, 1, 250, 10000};
  for (int32_t v : values) {
    pl.SetPlayPos(0);
    pl.Settings.stSizeSleep = v;
    pl.Next();
  }
  EXPECT_EQ(host.slept, (std::vector<int32_t>{1000, 1000, 1000, 1000, 1, 250, 10000}));
}

TEST(PlayOrder, ShuffleWithoutRepeatKeepsPlayingNewRounds) {
  ScratchFolder dir;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stOnOpenSearchForNewFiles = 0;
  for (int i = 0; i < 5; ++i) pl.AddEntry(test::Put(dir, std::to_wstring(i) + L".avi"), false);
  pl.SetPlayPos(4);
  pl.Shuffle();
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(pl.Next());
    ++seen[static_cast<size_t>(pl.GetPlayPos())];
  }
  EXPECT_EQ(seen, std::vector<int>(5, 2));  // two whole rounds
  pl.Shuffle();
  EXPECT_FALSE(ShuffleOn);
}

// A shuffle's previous entry is its own order's, whatever place in the list
// the playing entry has: the list's first entry greys the button, not the step.
TEST(PlayOrder, ShufflePrevFromTheListsFirstEntryStillSteps) {
  ScratchFolder dir;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stOnOpenSearchForNewFiles = 0;
  for (int i = 0; i < 4; ++i) pl.AddEntry(test::Put(dir, std::to_wstring(i) + L".avi"), false);
  pl.SetPlayPos(1);
  pl.Shuffle();
  ASSERT_TRUE(ShuffleOn);
  for (int i = 0; i < 8 && pl.GetPlayPos() != 0; ++i) ASSERT_TRUE(pl.Next());
  ASSERT_EQ(pl.GetPlayPos(), 0);
  ASSERT_FALSE(host.prevOn) << "the list's first entry greys the previous button";
  host.trace.clear();
  pl.Prev();
  EXPECT_EQ(host.trace.rfind(L"play", 0), 0u) << "nothing started: " << testing::PrintToString(host.trace);
  pl.Shuffle();
  EXPECT_FALSE(ShuffleOn);
}

// Choosing an entry stops the file that is loaded, not a player that has
// only a play position.
TEST(PlayOrder, PlayingAnEntryStopsOnlyALoadedFile) {
  ScratchFolder dir;
  struct Host : TracingHost {
    int stops = 0;
    void Stop() override {
      ++stops;
      TracingHost::Stop();
    }
  } host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.AddEntry(test::Put(dir, L"a.mkv"), false);
  pl.AddEntry(test::Put(dir, L"b.mkv"), false);
  pl.SetPlayPos(0);
  pl.PlayEntry(1, -1, false);
  EXPECT_EQ(host.stops, 0) << "nothing was loaded";
  host.loaded = dir / L"b.mkv";
  pl.PlayEntry(0, -1, false);
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(pl.GetPlayPos(), 0);
}

// The playing entry's radio stream kind is what the window keeps; a file
// without one leaves none from the stream before.
TEST(PlayOrder, PlayingAnEntryHandsItsStreamKindToTheWindow) {
  ScratchFolder dir;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.AddEntry(L"http://127.0.0.1:1/radio", false);
  pl.AddEntry(test::Put(dir, L"song.mp3"), false);
  pl.Entries.At(0)->EditInfo().icyStreamKind = L"aac";
  pl.PlayEntry(0, -1, true);
  EXPECT_EQ(host.streamKind, L"aac");
  pl.PlayEntry(1, -1, true);
  EXPECT_EQ(host.streamKind, L"");
}

TEST(PlayOrder, ChapterNamesWithTimesBecomeBookmarksOnce) {
  ScratchFolder dir;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stBookMarkMkv = true;
  host.chapters = {L"[0:05:10] Intro", L"Credits", L"[x:00:00] bad", L"[0:05:10] Intro"};
  pl.AddEntry(test::Put(dir, L"film.mkv"), false);
  pl.PlayEntry(0, -1, true);
  ASSERT_EQ(pl.Entries.At(0)->Bookmarks.size(), 1u);
  EXPECT_EQ(pl.Entries.At(0)->Bookmarks[0].Pos, 310000);
  EXPECT_EQ(pl.Entries.At(0)->Bookmarks[0].Title, L"[0:05:10] Intro");
}

// A Blu-ray's bookmarks are its chapters, made again at each open: one that
// did not open has no chapters to read and keeps the marks it had.
TEST(PlayOrder, BluRayChaptersReplaceItsBookmarksOnlyOnceItOpened) {
  struct Host : TracingHost {
    bool opens = true;
    void PlayFile(const std::wstring& path) override {
      if (opens) TracingHost::PlayFile(path);
    }
  };
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "opened" : "not opened");
    ScratchFolder dir;
    Host host;
    TPlayList pl(&host);
    host.pl = &pl;
    host.opens = opens;
    host.bdTitles = 1;
    host.chapters = {L"[0:01:00] One", L"[0:02:00] Two"};
    pl.Settings.stBookMarkMkv = true;
    pl.AddEntry(test::Put(dir, L"disc.m2ts"), false);
    TPlayEntry& e = *pl.Entries.At(0);
    e.IsBD = true;
    e.AddTitledBookMark(5000, L"mine", L"mine", false);
    pl.PlayEntry(0, -1, true);
    std::vector<std::wstring> titles;
    for (const auto& b : e.Bookmarks) titles.push_back(b.Title);
    const std::vector<std::wstring> want =
        opens ? std::vector<std::wstring>{L"[0:01:00] One", L"[0:02:00] Two"} : std::vector<std::wstring>{L"mine"};
    EXPECT_EQ(titles, want);
  }
}

// Two leading backslashes make a network name; its folder is searched for
// similar files like a local one. The scratch folder stands in for the share.
TEST(PlayOrder, ANetworkNameListsItsSimilarFilesToo) {
  ScratchFolder dir;
  for (const wchar_t* f : {L"show 01.mkv", L"show 02.mkv", L"zebra.mkv"}) test::Put(dir, f);
  const std::wstring share = (sizeof(wchar_t) == 2 ? L"\\\\?\\" : L"\\") + dir.Path();
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stNumberSearch = true;
  pl.Settings.stOnOpenSearchForSimilarFiles = 1;
  pl.AddEntry(share + L"show 02.mkv", false);
  ASSERT_TRUE(pl.Entries.At(0)->IsNetwork);
  pl.PlayEntry(0, -1, true);
  EXPECT_EQ(test::Paths(pl), (std::vector<std::wstring>{share + L"show 01.mkv", share + L"show 02.mkv"}));
  EXPECT_EQ(pl.GetPlayPos(), 1);
}

TEST(PlayOrder, OpeningAnEntryListsItsSimilarFilesBesideTheirNeighbours) {
  ScratchFolder dir;
  for (const wchar_t* f : {L"show 01.mkv", L"show 02.mkv", L"show 03.mkv", L"show 10.mkv", L"zebra.mkv"})
    test::Put(dir, f);
  ScratchFolder other;
  TracingHost host;
  TPlayList pl(&host);
  host.pl = &pl;
  pl.Settings.stNumberSearch = true;
  auto names = [&] {
    std::wstring all;
    for (int32_t i = 0; i < pl.Count(); ++i) all += (all.empty() ? L"" : L"|") + pl.Entries.At(i)->FileName;
    return all;
  };
  pl.AddEntry(test::Put(other, L"before.mkv"), false);
  pl.AddEntry(dir / L"show 02.mkv", false);
  pl.AddEntry(test::Put(other, L"after.mkv"), false);
  // Off: only what was listed.
  pl.PlayEntry(1, -1, true);
  EXPECT_EQ(names(), L"before.mkv|show 02.mkv|after.mkv");
  // On: the series joins around the playing entry, in file-name order;
  // the playing entry stays the playing one.
  pl.Settings.stOnOpenSearchForSimilarFiles = 1;
  pl.PlayEntry(1, -1, true);
  EXPECT_EQ(names(), L"before.mkv|show 01.mkv|show 02.mkv|show 03.mkv|show 10.mkv|after.mkv");
  EXPECT_EQ(pl.GetPlayPos(), 2);
  // Once listed, nothing is added twice.
  pl.PlayEntry(2, -1, true);
  EXPECT_EQ(pl.Count(), 6);
}

TEST(PlayOrder, SkipListChoice) {
  ScratchFolder dir;
  struct Host : TracingHost {
    std::wstring got;
    void LoadSkipList(const std::wstring& f, const std::wstring&) override { got = f; }
  } host;
  TPlayList pl(&host);
  const std::wstring media = dir / L"film.mkv";
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, L"");
  test::Put(dir, L"Default.oe");
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, L"");
  pl.Settings.stOldExtOE = true;
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, dir / L"Default.oe");
  test::Put(dir, L"Default.skip");
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, dir / L"Default.skip");
  test::Put(dir, L"film.oe");
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, dir / L"film.oe");
  test::Put(dir, L"film.skip");
  pl.LoadMediaSkipFile(media);
  EXPECT_EQ(host.got, dir / L"film.skip");
}

}  // namespace
}  // namespace kq
