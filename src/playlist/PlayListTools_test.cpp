// Deleting files, jumping to a file and the named playlists, over a real
// playlist and a scratch folder.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "playlist/DeleteFiles.h"
#include "playlist/JumpToFile.h"
#include "playlist/PlayGridModel.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListTestSupport_test.h"
#include "playlist/PlaylistManager.h"
#include "playlist/PlayListView.h"
#include "playlist/RenameDialog.h"
#include "platform/PathText.h"

namespace kq {
namespace {

// Stop also empties loaded, so code that asks about the loaded file after a stop gets a different
// answer than before it.
struct Host : test::RecordingHost {
  std::vector<std::wstring> calls;
  void Stop() override {
    calls.push_back(L"stop");
    loaded.clear();
  }
  void PlayFile(const std::wstring& f) override { calls.push_back(L"play " + f); }
};

// Writes into the host's own call list, held by reference, so that one vector shows stops, waits
// and file operations in the order they happened. The host must therefore outlive the deleter.
struct FakeDeleter : IFileDeleter {
  std::vector<std::wstring>& calls;
  std::wstring locked;  // this one cannot go
  explicit FakeDeleter(std::vector<std::wstring>& c) : calls(c) {}
  // The attempt is logged before the outcome is known, so a refused path still shows up in calls.
  // Only the path in locked fails, and only then is why filled.
  bool Delete(const std::wstring& path, bool recycle, std::wstring& why) override {
    calls.push_back((recycle ? L"recycle " : L"delete ") + path);
    if (path != locked) return true;
    why = L"in use";
    return false;
  }
  void AppendDeleteLog(const std::wstring& path) override { calls.push_back(L"log " + path); }
  void Log(const std::wstring&) override {}
  // Records the pause instead of sleeping, which lets a test check the requested time without
  // spending it.
  void Wait(int32_t ms) override { calls.push_back(L"wait " + std::to_wstring(ms)); }
};

// Appends at Count(), so entries get the indices 0, 1, 2 in the order of the Add calls. An empty
// title stays empty, which the tests use to reach the fall-back to the file name.
void Add(TPlayList& pl, const std::wstring& path, const std::wstring& title = L"") {
  auto e = std::make_unique<TPlayEntry>();
  e->PathFileName = path;
  // For C:\m\a.mkv the last backslash is at 4 and the name starts at 5. Without a backslash npos +
  // 1 wraps to 0 and the whole path is the name.
  e->FileName = path.substr(path.rfind(L'\\') + 1);
  e->Title = title;
  pl.InsertEntry(pl.Count(), std::move(e));
}

TEST(DeleteFiles, LabelsShowThreeNamesTheDotsAndTheLast) {
  const std::vector<std::wstring> six = {L"C:\\a.mkv", L"C:\\b.mkv", L"C:\\c.mkv",
                                         L"C:\\d.mkv", L"C:\\e.mkv", L"C:\\f.mkv"};
  TDeleteLabels l = DeleteLabels(six);
  EXPECT_EQ(l.lbl1, L"1. a.mkv");
  EXPECT_EQ(l.lbl3, L"3. c.mkv");
  EXPECT_EQ(l.lbldots, L"...");
  EXPECT_EQ(l.lbl4, L"6. f.mkv");
  // With exactly four names no dots are needed: the dots label carries the fourth name itself and
  // the last label stays empty.
  l = DeleteLabels({six.begin(), six.begin() + 4});
  EXPECT_EQ(l.lbldots, L"4. d.mkv");
  EXPECT_EQ(l.lbl4, L"");
  // 71 characters are one too many: they are cut to 69 and the dots are added. The 70 characters
  // of the next check still fit whole.
  const std::wstring longName(71, L'x');
  EXPECT_EQ(DeleteLabels({L"C:\\" + longName}).lbl1, L"1. " + std::wstring(69, L'x') + L"...");
  EXPECT_EQ(DeleteLabels({L"C:\\" + longName.substr(1)}).lbl1, L"1. " + longName.substr(1));
}

TEST(DeleteFiles, PlayingFileStopsFirstAndAFailureKeepsItsEntry) {
  Host host;
  TPlayList pl(&host);
  for (auto n : {L"a", L"b", L"c", L"d"}) Add(pl, std::wstring(L"C:\\m\\") + n + L".mkv");
  // The playing mark and host.loaded both name b.mkv, so the list and the host agree on what is
  // playing before the delete starts.
  pl.Entries.At(1)->PlayingNow = true;
  host.loaded = L"C:\\m\\b.mkv";
  TGridState st;
  FakeDeleter fs(host.calls);
  fs.locked = L"C:\\m\\c.mkv";
  const TDeleteResult r =
      DeleteFiles(pl, st, {L"C:\\m\\b.mkv", L"C:\\m\\c.mkv"}, TDeleteOptions{true, true}, fs);
  // The stop and the wait come before the first file operation, since an open file could refuse to
  // go. c.mkv has no log line because only a successful delete is logged.
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"stop", L"wait 1000", L"recycle C:\\m\\b.mkv",
                                                   L"log C:\\m\\b.mkv", L"recycle C:\\m\\c.mkv"}));
  EXPECT_TRUE(r.PlayingDeleted);
  ASSERT_EQ(r.Failed.size(), 1u);
  EXPECT_EQ(r.Failed[0].Path, L"C:\\m\\c.mkv");
  EXPECT_EQ(r.Failed[0].Why, L"in use");
  EXPECT_EQ(test::Paths(pl), (std::vector<std::wstring>{L"C:\\m\\a.mkv", L"C:\\m\\c.mkv", L"C:\\m\\d.mkv"}));
  EXPECT_EQ(st.SelIndex, 1);  // the first path's place
  // With b gone, c has moved up from index 2 to 1. It is the entry that could not be deleted, and
  // it ends up selected.
  EXPECT_TRUE(pl.Entries.At(1)->Selected);
}

TEST(DeleteFiles, LastEntriesGoneSelectsTheNewLast) {
  Host host;
  TPlayList pl(&host);
  for (auto n : {L"a", L"b", L"c"}) Add(pl, std::wstring(L"C:\\m\\") + n + L".mkv");
  pl.Entries.At(2)->Selected = true;
  TGridState st;
  FakeDeleter fs(host.calls);
  // Default options and no playing entry: the file is deleted rather than recycled, nothing is
  // logged, and there is neither a stop nor a wait.
  const TDeleteResult r = DeleteFiles(pl, st, SelectedPaths(pl), {}, fs);
  EXPECT_FALSE(r.PlayingDeleted);
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"delete C:\\m\\c.mkv"}));
  // Index 2 no longer exists after the delete, so the selection falls back to 1, the last entry
  // left.
  EXPECT_EQ(st.SelIndex, 1);
}

TEST(DeleteFiles, LogLines) {
  // The length is given because the text holds zero bytes that would end a plain literal early.
  // Two bytes of byte order mark and eight UTF-16 units (quote, four characters of path, quote,
  // CR, LF) make 2 + 16 = 18.
  EXPECT_EQ(DeleteLogBytes(L"C:\\a", true, true), std::string("\xFF\xFE\"\0C\0:\0\\\0a\0\"\0\r\0\n\0", 18));
  EXPECT_EQ(DeleteLogBytes(L"C:\\a", true, false).size(), 16u);
  // The single-byte form gets no byte order mark, even with the last flag set.
  EXPECT_EQ(DeleteLogBytes(L"C:\\a", false, true), "\"C:\\a\"\r\n");
}

TEST(JumpToFile, TypingNarrowsByTitleOrPath) {
  Host host;
  TPlayList pl(&host);
  Add(pl, L"C:\\Music\\Live\\one.mp3");
  Add(pl, L"C:\\Music\\two.mp3", L"Alive Again");
  Add(pl, L"C:\\Music\\three.mp3");
  pl.Entries.At(2)->PlayingNow = true;
  TJumpList j;
  j.Fill(pl);
  EXPECT_EQ(j.Rows(), 3);
  EXPECT_EQ(j.PlayingRow(), 2);
  j.Filter(L"LIVE");
  ASSERT_EQ(j.Rows(), 2);
  EXPECT_EQ(j.Text(0), L"one.mp3");  // no title: the file name
  EXPECT_EQ(j.Text(1), L"Alive Again");
  EXPECT_EQ(j.EntryOf(1), 1);
  j.Filter(L"zzz");
  EXPECT_EQ(j.Rows(), 0);
  // A row that is not shown maps to -1, so a caller must check the result before using it as an
  // index into the list.
  EXPECT_EQ(j.EntryOf(0), -1);
  j.Filter(L"");
  EXPECT_EQ(j.Rows(), 3);

  TPlayList empty(&host);
  // Filling again replaces the rows of the earlier list, and the playing row goes back to -1 with
  // them.
  j.Fill(empty);
  EXPECT_EQ(j.Rows(), 0);
  EXPECT_EQ(j.PlayingRow(), -1);
}

// A filtered row is the playing one only when it shows the playing entry,
// whatever row that entry had in the whole list.
TEST(JumpToFile, ThePlayingRowFollowsItsEntryThroughAFilter) {
  Host host;
  TPlayList pl(&host);
  Add(pl, L"C:\\a\\x1.mp3");
  Add(pl, L"C:\\b\\y.mp3");
  Add(pl, L"C:\\a\\x2.mp3");
  Add(pl, L"C:\\b\\z.mp3");
  pl.Entries.At(1)->PlayingNow = true;
  TJumpList j;
  j.Fill(pl);
  EXPECT_EQ(j.PlayingRow(), 1);
  const struct {
    const wchar_t* search;
    // The size of this vector is also the expected number of shown rows.
    std::vector<bool> playing;  // per shown row
  } cases[] = {
      {L"", {false, true, false, false}},
      {L"\\b\\", {true, false}},   // y.mp3 now on row 0, z.mp3 on row 1
      {L"\\a\\", {false, false}},  // the playing entry is not shown
      {L"Z.MP3", {false}},
  };
  for (const auto& c : cases) {
    j.Filter(c.search);
    ASSERT_EQ(j.Rows(), static_cast<int32_t>(c.playing.size())) << c.search;
    for (int32_t r = 0; r < j.Rows(); ++r) EXPECT_EQ(j.IsPlayingRow(r), c.playing[static_cast<size_t>(r)]) << c.search << r;
    // One row past the end must answer false instead of reading beyond the rows.
    EXPECT_FALSE(j.IsPlayingRow(j.Rows()));
  }
}

// A key that types nothing into the search gives 0. Code 0x65 gives the digit 5 but its neighbour
// 0x66 gives 0, so one rule for that whole range of codes would fail here.
TEST(JumpToFile, KeysThatTypeIntoTheSearch) {
  struct {
    uint32_t vk;
    wchar_t c;
  } cases[] = {{'A', L'A'}, {'7', L'7'}, {0x65, L'5'}, {0x6A, L'*'}, {0xBB, L'+'}, {0xDC, L'\\'},
               {0xC0, L'~'}, {0x26, 0},   {0x0D, 0},   {0x1B, 0},   {0x66, 0}};
  for (const auto& c : cases) EXPECT_EQ(JumpKeyChar(c.vk), c.c) << c.vk;
}

struct ManagerHost : IPlManagerHost {
  std::vector<std::wstring> calls;
  bool empty = false;
  // Starts as a dash so that an empty path passed to SetLatest can be told from no call at all.
  std::wstring latest = L"-";
  std::wstring refuse;  // a save to this path fails
  void StopIfLoaded() override { calls.push_back(L"stop"); }
  bool SavePlayList(const std::wstring& p, std::wstring& why) override {
    calls.push_back(L"save " + p);
    if (p == refuse) why = L"disk full";
    return p != refuse;
  }
  void LoadPlayList(const std::wstring& p) override { calls.push_back(L"load " + p); }
  void ClearPlayList() override { calls.push_back(L"clear"); }
  bool PlayListEmpty() override { return empty; }
  // On success a real file appears in the scratch folder, so a manager that reads the folder again
  // finds the new list. A refusal is logged too but leaves no file.
  bool SaveEmptyTo(const std::wstring& p, std::wstring& why) override {
    calls.push_back(L"new " + p);
    if (p == refuse) {
      why = L"access denied";
      return false;
    }
    // Put wants a name relative to the folder, so the folder's path is cut off the front. This
    // holds only for paths under dir.
    test::Put(*dir, p.substr(dir->Path().size()));
    return true;
  }
  void SetLatest(const std::wstring& p) override { latest = p; }
  void Changed() override {}
  // Must be set before any test that creates a list, because SaveEmptyTo dereferences it.
  const test::ScratchFolder* dir = nullptr;
};

TEST(PlaylistManager, CreateRenameCopyDelete) {
  test::ScratchFolder dir;
  test::ScratchFolder other;
  ManagerHost host;
  host.dir = &dir;
  test::Put(dir, L"Main.kqp");
  test::Put(dir, L"notes.txt");
  // This list lies outside the manager's folder, so it can appear in the rows only through Latest,
  // not by reading the folder.
  const std::wstring away = test::Put(other, L"Away.kqp");
  TPlaylistManager m(dir.Path(), host);
  m.Latest = away;
  m.RefreshList();
  ASSERT_EQ(m.Rows().size(), 2u);
  EXPECT_EQ(m.Rows()[0].Text, L"..\\Away");  // in use, elsewhere: first
  EXPECT_EQ(m.Rows()[1].Text, L"Main");
  EXPECT_EQ(m.Selected, 0);

  EXPECT_EQ(m.Add(L"Main"), TPlManResult::NameExists);
  EXPECT_EQ(m.Add(L""), TPlManResult::EmptyName);
  // Both names were turned down before the host was touched: nothing was stopped or saved.
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(m.Add(L"Films"), TPlManResult::Ok);
  EXPECT_EQ(host.latest, dir / L"Films.kqp");
  // The order protects the old list: it is saved to its own path before the new file is made, and
  // the entries are cleared only once that file exists.
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"stop", L"save " + away, L"new " + dir / L"Films.kqp", L"clear"}));
  EXPECT_EQ(m.SelectedText(), L"Films");

  // Renaming another list leaves the one in use alone; renaming the one in use follows it.
  ASSERT_EQ(m.Rows().size(), 2u);  // the list elsewhere is no longer in use
  m.Selected = 1;
  ASSERT_EQ(m.Rows()[1].Text, L"Main");
  EXPECT_EQ(m.Rename(L"Films"), TPlManResult::NameExists);
  EXPECT_EQ(m.Rename(L"Old"), TPlManResult::Ok);
  EXPECT_EQ(host.latest, dir / L"Films.kqp");
  // After another list was renamed the selection is back on the one in use, so the next Rename
  // acts on Films.
  EXPECT_EQ(m.SelectedText(), L"Films");
  EXPECT_EQ(m.Rename(L"Series"), TPlManResult::Ok);
  EXPECT_EQ(host.latest, dir / L"Series.kqp");
  EXPECT_EQ(m.Copy(L"Series2"), TPlManResult::Ok);
  EXPECT_TRUE(FileExists(dir / L"Series2.kqp"));
  EXPECT_EQ(m.Rows().size(), 3u);

  // Deleting the list in use reads the next one.
  host.calls.clear();
  // Series is still selected after the copy, so it is the one deleted. The calls below hold no
  // save, since that would write the deleted file again.
  EXPECT_EQ(m.Delete(), TPlManResult::Ok);
  EXPECT_FALSE(FileExists(dir / L"Series.kqp"));
  EXPECT_EQ(host.latest, dir / L"Series2.kqp");
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"stop", L"clear", L"load " + dir / L"Series2.kqp"}));
}

TEST(PlaylistManager, TypedNamesArePlainFileNames) {
  for (const wchar_t* good : {L"Films", L"My list 2", L"a.b", L"\u0424\u0438\u043b\u044c\u043c\u044b", L"...x"})
    EXPECT_TRUE(IsPlainFileName(good)) << Utf16ToUtf8(good);
  // Besides separators and wildcards this covers forms without a backslash that still lead
  // elsewhere: C:x is relative to a drive's current folder, and x:stream names a stream of the
  // file x.
  for (const wchar_t* bad : {L"", L".", L"..", L"..\\..\\x", L"../x", L"sub\\x", L"sub/x", L"C:\\Temp\\x", L"C:x",
                             L"\\\\server\\share\\x", L"x:stream", L"a*", L"a?", L"a\"b", L"<a>", L"a|b", L"tab\there"})
    EXPECT_FALSE(IsPlainFileName(bad)) << Utf16ToUtf8(bad);
  // One more than the 255 characters NTFS allows in a single name.
  EXPECT_FALSE(IsPlainFileName(std::wstring(256, L'x')));
}

TEST(PlaylistManager, NamesLeavingTheFolderChangeNothing) {
  test::ScratchFolder root;
  std::filesystem::create_directories(FsPath(root / L"prefs"));
  // The manager works one level below the scratch folder, so a list wrongly made as ..\x would
  // land in root, where the test can look for it.
  const std::wstring prefs = root / L"prefs";
  ManagerHost host;
  test::ScratchFolder& dir = root;
  host.dir = &dir;
  test::Put(root, L"prefs\\Main.kqp");
  TPlaylistManager m(prefs, host);
  m.Latest = prefs + L"\\Main.kqp";
  m.RefreshList();
  for (const wchar_t* name : {L"..\\x", L"..\\..\\x", L"sub\\x", L"C:\\x"}) {
    EXPECT_EQ(m.Add(name), TPlManResult::BadName) << Utf16ToUtf8(name);
    EXPECT_EQ(m.Rename(name), TPlManResult::BadName) << Utf16ToUtf8(name);
    EXPECT_EQ(m.Copy(name), TPlManResult::BadName) << Utf16ToUtf8(name);
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_FALSE(FileExists(root / L"x.kqp"));
  EXPECT_TRUE(FileExists(prefs + L"\\Main.kqp"));
  EXPECT_EQ(m.Latest, prefs + L"\\Main.kqp");
}

TEST(PlaylistManager, FailuresKeepTheListAndTellWhy) {
  test::ScratchFolder dir;
  ManagerHost host;
  host.dir = &dir;
  test::Put(dir, L"Main.kqp");
  TPlaylistManager m(dir.Path(), host);
  m.Latest = dir / L"Main.kqp";
  m.RefreshList();
  // The list in use cannot be saved: nothing is created, cleared or switched.
  host.refuse = dir / L"Main.kqp";
  EXPECT_EQ(m.Add(L"Films"), TPlManResult::Failed);
  EXPECT_EQ(m.Failure.Step, TPlManFailure::TStep::Save);
  EXPECT_EQ(m.Failure.Path, dir / L"Main.kqp");
  EXPECT_EQ(m.Failure.Reason, L"disk full");
  // Playback has already been stopped when the save fails. Neither "new" nor "clear" follows, so
  // the entries in memory are kept.
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"stop", L"save " + dir / L"Main.kqp"}));
  EXPECT_EQ(m.Latest, dir / L"Main.kqp");
  // Switching lists saves the current one first as well, so the same refusal blocks it.
  EXPECT_EQ(m.Select(), TPlManResult::Failed);
  // The new file cannot be made: the list in use stays in use.
  host.calls.clear();
  host.refuse = dir / L"Films.kqp";
  EXPECT_EQ(m.Add(L"Films"), TPlManResult::Failed);
  EXPECT_EQ(m.Failure.Step, TPlManFailure::TStep::Create);
  EXPECT_EQ(m.Failure.Reason, L"access denied");
  // "new" being the last call shows that the entries were not cleared after the failed creation.
  EXPECT_EQ(host.calls.back(), L"new " + dir / L"Films.kqp");
  EXPECT_EQ(m.Latest, dir / L"Main.kqp");
  // A move the file system refuses (the file is gone): the system's reason.
  host.refuse.clear();
  m.RefreshList();
  ASSERT_EQ(m.SelectedText(), L"Main");
  // The file goes without the manager knowing, and its row remains because the list is not
  // refreshed, so Rename and Copy get as far as the file system.
  ASSERT_TRUE(DeleteFileAt(dir / L"Main.kqp"));
  EXPECT_EQ(m.Rename(L"Other"), TPlManResult::Failed);
  EXPECT_EQ(m.Failure.Step, TPlManFailure::TStep::Move);
  // The wording comes from the system and can vary with its language, so only its presence is
  // checked.
  EXPECT_FALSE(m.Failure.Reason.empty());
  EXPECT_EQ(m.Latest, dir / L"Main.kqp");
  EXPECT_EQ(m.Copy(L"Other"), TPlManResult::Failed);
  EXPECT_EQ(m.Failure.Step, TPlManFailure::TStep::Copy);
  EXPECT_FALSE(m.Failure.Reason.empty());
}

TEST(PlaylistManager, WithNoListInUseTheListIsSavedInThePreferencesFolder) {
  test::ScratchFolder dir;
  ManagerHost host;
  host.dir = &dir;
  test::Put(dir, L"Other.kqp");
  TPlaylistManager m(dir.Path(), host);
  m.RefreshList();
  EXPECT_EQ(m.SavePath(), dir / L"Untitled.kqp");
  // An empty list with none in use has nothing to keep.
  host.empty = true;
  m.Selected = 0;
  EXPECT_EQ(m.Select(), TPlManResult::Ok);
  // Neither a stop nor a save comes before the load.
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"load " + dir / L"Other.kqp"}));
  // Back to having no list in use, this time with entries worth keeping, so Add must save them
  // under Untitled.kqp.
  m.Latest.clear();
  host.empty = false;
  host.calls.clear();
  EXPECT_EQ(m.Add(L"New"), TPlManResult::Ok);
  EXPECT_EQ(host.calls.at(1), L"save " + dir / L"Untitled.kqp");
}

TEST(PlaylistManager, StoredBoundsLandOnTheWorkArea) {
  // The work area is 40 lower than the monitor. The last case ends at 10 + 1080 = 1090, which
  // shows that the size is limited by the monitor and not by the work area.
  const TBox wa{0, 0, 1920, 1040}, mon{0, 0, 1920, 1080};
  struct {
    // Holds left, top, width and height, while the wanted box holds left, top, right and bottom:
    // 100, 50, 400, 500 becomes 100, 50, 500, 550. The minimum of 365 by 200 likewise turns 10, 10
    // into 375, 210.
    TPlManagerBounds in;
    TBox want;
  } cases[] = {
      {{100, 50, 400, 500}, {100, 50, 500, 550}},
      {{-300, 50, 400, 500}, {0, 50, 400, 550}},     // left of the area
      {{2500, 3000, 400, 500}, {0, 0, 400, 500}},    // right of and below it: its left and top
      {{10, 10, 100, 50}, {10, 10, 375, 210}},       // below the minimum size
      {{10, 10, 5000, 5000}, {10, 10, 1930, 1090}},  // above the monitor's
  };
  for (const auto& c : cases) {
    const TBox r = PlaceManager(c.in, wa, mon);
    EXPECT_EQ(std::tie(r.Left, r.Top, r.Right, r.Bottom), std::tie(c.want.Left, c.want.Top, c.want.Right, c.want.Bottom))
        << c.in.Left << "," << c.in.Top;
  }
}

TEST(PlaylistManager, DeletingTheOnlyListLeavesNoneInUse) {
  test::ScratchFolder dir;
  ManagerHost host;
  test::Put(dir, L"Only.kqp");
  TPlaylistManager m(dir.Path(), host);
  m.Latest = dir / L"Only.kqp";
  m.RefreshList();
  EXPECT_EQ(m.Delete(), TPlManResult::Ok);
  // Empty and not the initial dash, so the host really was told that no list is in use.
  EXPECT_EQ(host.latest, L"");
  EXPECT_TRUE(m.Rows().empty());
  EXPECT_EQ(m.Select(), TPlManResult::NothingSelected);
}

}  // namespace
}  // namespace kq

namespace kq {
namespace {

TEST(PlayListView, NumbersAndTitleFitting) {
  EXPECT_EQ(PlayListView::NumberText(6, 120), L"007.");
  EXPECT_EQ(PlayListView::NumberText(6, 9), L"7.");
  // Ten units per character make the cuts countable: a room of 120 holds 12 characters.
  auto width = [](const std::wstring& s) { return static_cast<int>(s.size()) * 10; };
  EXPECT_EQ(PlayListView::FitTitle(L"A rather long title", 120, width), L"A rather lon");
  EXPECT_EQ(PlayListView::FitTitle(L"A rather long title", 10, width), L"A rathe");  // never below 7
  EXPECT_EQ(PlayListView::FitTitle(L"Short", 10, width), L"Short");
}

TEST(PlayListView, SelectedBlockMovesAndRemovedEntriesGo) {
  Host host;
  TPlayList pl(&host);
  for (auto n : {L"a", L"b", L"c", L"d", L"e"}) Add(pl, std::wstring(L"C:\\m\\") + n + L".mkv");
  auto order = [&] {
    std::wstring s;
    for (int i = 0; i < pl.Count(); ++i) s += pl.Entries.At(i)->FileName[0];
    return s;
  };
  std::vector<bool> sel = {false, false, true, true, false};  // items 3 and 4
  // Entry b, above the block, is swapped down past c and then past d: abcde, acbde, acdbe. The
  // marks move along with the entries.
  EXPECT_TRUE(PlayListView::SelectionUp(pl, sel));
  EXPECT_EQ(order(), L"acdbe");
  EXPECT_EQ(sel, (std::vector<bool>{false, true, true, false, false}));
  EXPECT_TRUE(PlayListView::SelectionUp(pl, sel));
  EXPECT_FALSE(PlayListView::SelectionUp(pl, sel));  // holds the first item
  EXPECT_EQ(order(), L"cdabe");
  EXPECT_TRUE(PlayListView::SelectionDown(pl, sel));
  EXPECT_EQ(order(), L"acdbe");

  pl.Entries.At(1)->Selected = true;
  pl.Entries.At(2)->Selected = true;
  pl.Entries.At(2)->PlayingNow = true;
  host.loaded = L"C:\\m\\d.mkv";
  // The lower selected entry, d, is followed by b, so b is the path returned. One stop is expected
  // because only d is playing, and it needs host.loaded to be set.
  EXPECT_EQ(PlayListView::RemoveSelected(pl, false), L"C:\\m\\b.mkv");
  EXPECT_EQ(order(), L"abe");
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"stop"}));
  EXPECT_EQ(PlayListView::FindNext(pl, L"E.MKV"), 2);
  EXPECT_EQ(PlayListView::FindNext(pl, L"ZZ"), -1);
}

TEST(PlayListView, DroppedFiles) {
  test::ScratchFolder dir;
  const std::wstring a = test::Put(dir, L"a.mkv"), b = test::Put(dir, L"b.mkv"), srt = test::Put(dir, L"a.srt");
  Host host;
  TPlayList pl(&host);
  // With this off every dropped name is taken whatever its type, which lets the subtitle below
  // through.
  pl.Settings.stExtPrecise = false;
  auto folder = [](const std::wstring&) { return false; };
  // Onto an empty list: added, and the first one plays.
  EXPECT_TRUE(PlayListView::DropFiles(pl, {a, b}, {}, folder));
  EXPECT_EQ(test::Paths(pl), (std::vector<std::wstring>{a, b}));
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.back(), L"play " + a);
  // A subtitle while a video plays: loaded as subtitles, the list unchanged.
  EXPECT_TRUE(PlayListView::DropFiles(pl, {srt}, {true, true}, folder));
  EXPECT_EQ(host.subtitles, (std::vector<std::wstring>{srt}));
  EXPECT_EQ(pl.Count(), 2);
  // Nothing loaded: the subtitle joins the list.
  EXPECT_TRUE(PlayListView::DropFiles(pl, {srt}, {false, false}, folder));
  EXPECT_EQ(pl.Count(), 3);
  EXPECT_FALSE(PlayListView::DropFiles(pl, {}, {}, folder));
}

TEST(RenameDialog, LayoutByMode) {
  TRenameLayout l = RenameLayout(TRenameMode::UrlTitle, false, false);
  EXPECT_TRUE(l.NameEnabled) << "an address never disables the name";
  EXPECT_FALSE(l.ShowNamePanel);
  EXPECT_TRUE(l.FocusTitle);
  EXPECT_FALSE(l.BlockedEnabled);
  // The second argument is false as in the address case, yet here the name is disabled and the
  // path struck out. The third one, now true, goes with BlockedEnabled.
  l = RenameLayout(TRenameMode::EntryFileAndTitle, false, true);
  EXPECT_FALSE(l.NameEnabled);
  EXPECT_TRUE(l.PathStruck);
  EXPECT_TRUE(l.BlockedEnabled);
  EXPECT_FALSE(l.FocusTitle);
  // A bookmark has only a title to edit, so the path, name and blocked parts are all hidden.
  l = RenameLayout(TRenameMode::BookmarkTitle, true, true);
  EXPECT_EQ(l.NameLabelKey, L"uRename.NewTitle");
  EXPECT_FALSE(l.ShowPath || l.ShowNamePanel || l.ShowBlocked);
  EXPECT_TRUE(l.CenterTitle && l.FocusTitle && l.NameEnabled);
  l = RenameLayout(TRenameMode::FileName, true, false);
  EXPECT_FALSE(l.ShowTitle || l.ShowTitlePanel);
  EXPECT_TRUE(l.ShowNamePanel && l.NameEnabled);
  // Half of the spare height goes above the edit: 10 + (30 - 20) / 2 = 15.
  EXPECT_EQ(CenteredEditTop(10, 30, 20), 15);
}

}  // namespace
}  // namespace kq
