// The grid's row model, row texts and input rules, over a real playlist.
#include "playlist/PlayGridModel.h"

#include <gtest/gtest.h>

#include "playlist/PlayList.h"
#include "playlist/PlayListTestSupport_test.h"

namespace kq {
namespace {

// Adds two records to the recording host: how often playback was stopped, and which paths were
// sent to be played, in order.
struct Host : test::RecordingHost {
  int stops = 0, played = 0;
  std::vector<std::wstring> opened;
  void Stop() override { ++stops; }
  void PlayFile(const std::wstring& f) override { opened.push_back(f); }
};

struct Grid : ::testing::Test {
  Host host;
  // Holds a pointer to host, so host must stay declared above it: it is then built first and
  // destroyed last.
  TPlayList pl{&host};
  TGridState st;

  // Entries "e0".."e{n-1}"; bookmarks[i] bookmarks on entry i.
  void Make(int n, std::vector<int> bookmarks = {}) {
    // Entries past the end of the bookmarks vector get none, so Make(4, {0, 2}) leaves entries 2
    // and 3 bare.
    for (int i = 0; i < n; ++i) {
      auto e = std::make_unique<TPlayEntry>();
      e->FileName = L"e" + std::to_wstring(i) + L".mkv";
      e->PathFileName = L"C:\\m\\" + e->FileName;
      const int b = i < static_cast<int>(bookmarks.size()) ? bookmarks[static_cast<size_t>(i)] : 0;
      // Bookmark k starts at 1000 * (k + 1) and is titled "b" plus k, which lets a test tell by
      // title which one survived a delete.
      for (int k = 0; k < b; ++k) e->AppendBookMark(1000 * (k + 1), L"b" + std::to_wstring(k), L"");
      pl.InsertEntry(pl.Count(), std::move(e));
    }
    // The scroll positions expected below are worked out from four rows in view. A test that wants
    // another height sets it after Make, or this line would overwrite it.
    st.VisibleRows = 4;
  }
  std::wstring Order() {
    std::wstring s;
    // Takes only the one character after the "e", so the string tells entries apart in lists of up
    // to ten.
    for (int i = 0; i < pl.Count(); ++i) s += pl.Entries.At(i)->FileName.substr(1, 1);
    return s;
  }
  std::wstring Sel() {
    std::wstring s;
    for (int i = 0; i < pl.Count(); ++i) s += pl.Entries.At(i)->Selected ? L'x' : L'.';
    return s;
  }
};

TEST_F(Grid, RowsMapToEntriesAndTheirBookmarks) {
  Make(4, {0, 2, 0, 1});
  EXPECT_EQ(PlayGrid::RowCount(pl, st), 7);
  // A b of -1 stands for the entry's own row. Entry 1 sits on row 1 and its two bookmarks on rows
  // 2 and 3, which pushes entry 2 down to row 4.
  const std::vector<TRowRef> want = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {2, -1}, {3, -1}, {3, 0}};
  EXPECT_EQ(PlayGrid::RowRefs(pl, st, 0, 100), want);
  // Three rows starting inside entry 1's bookmarks: a window may begin in the middle of an entry.
  EXPECT_EQ(PlayGrid::RowRefs(pl, st, 3, 3), (std::vector<TRowRef>{{1, 1}, {2, -1}, {3, -1}}));
  EXPECT_EQ(PlayGrid::RowToRef(pl, st, 7), TRowRef{});  // past the end
  EXPECT_EQ(PlayGrid::EntryRow(pl, st, 2), 4);
  EXPECT_EQ(PlayGrid::EntryRow(pl, st, 3), 5);

  // Only the current entry shows its bookmarks.
  st.BmksPlayingOnly = true;
  pl.Entries.At(3)->PlayingNow = true;
  // Four entries plus the single bookmark of entry 3 make five rows; the two bookmarks of entry 1
  // no longer count.
  EXPECT_EQ(PlayGrid::RowCount(pl, st), 5);
  EXPECT_EQ(PlayGrid::RowToRef(pl, st, 4), (TRowRef{3, 0}));
  st.ShowBookmarks = false;
  EXPECT_EQ(PlayGrid::RowCount(pl, st), 4);
  EXPECT_EQ(PlayGrid::RowToRef(pl, st, 3), (TRowRef{3, -1}));
}

TEST(GridText, NumbersDurationsAndBookmarkIndent) {
  struct {
    int e, count;
    const wchar_t* want;
  } numbers[] = {{0, 9, L"1. "}, {0, 10, L"01. "}, {8, 99, L"09. "}, {6, 120, L"007. "}, {99, 100, L"100. "}};
  for (const auto& c : numbers) EXPECT_EQ(PlayGrid::NumberPrefix(c.e, c.count), c.want) << c.e << "/" << c.count;
  struct {
    int64_t ms;
    const wchar_t* want;
  } durations[] = {{0, L" --:--"},        {-5, L" --:--"},       {59000, L" 0:59"}, {59999, L" 1:00"},
                   {65000, L" 01:05"},    {60000, L" 01:00"},    {300000, L" 05:00"},
                   {3600000, L" 1:00:00"}, {7200000, L" 2:00:00"}};
  for (const auto& c : durations) EXPECT_EQ(PlayGrid::DurationText(c.ms), c.want) << c.ms;
  // The index is zero-based: 8 is labelled "9." and 9 is labelled "10.", so the title shifts right
  // where the label gains a digit, at 9 and again at 99.
  EXPECT_EQ(PlayGrid::BookmarkTitleX(8), 49);
  EXPECT_EQ(PlayGrid::BookmarkTitleX(9), 58);
  EXPECT_EQ(PlayGrid::BookmarkTitleX(98), 58);
  EXPECT_EQ(PlayGrid::BookmarkTitleX(99), 64);
}

TEST_F(Grid, EntryTextAndColours) {
  Make(12);
  st.ShowNumbers = true;
  // Twelve entries need two digits, hence "03." for index 2. The leading blank is there with or
  // without numbers.
  EXPECT_EQ(PlayGrid::EntryText(pl, st, 2), L" 03. e2.mkv");
  st.ShowNumbers = false;
  EXPECT_EQ(PlayGrid::EntryText(pl, st, 2), L" e2.mkv");
  // The colour climbs in steps: PlayingNow alone means last played, a loaded file with the same
  // path (letter case aside) makes it playing, and repeat-one then takes precedence over playing.
  pl.Entries.At(5)->PlayingNow = true;
  EXPECT_EQ(PlayGrid::EntryColor(pl, 5, pl.GetPlayPos(), host.loaded), TRowColor::LastPlayed);
  host.loaded = L"c:\\M\\E5.MKV";
  EXPECT_EQ(PlayGrid::EntryColor(pl, 5, pl.GetPlayPos(), host.loaded), TRowColor::Playing);
  pl.Settings.stRepeatOneFile = true;
  EXPECT_EQ(PlayGrid::EntryColor(pl, 5, pl.GetPlayPos(), host.loaded), TRowColor::Repeat);
  pl.Entries.At(1)->IsBroken = true;
  EXPECT_EQ(PlayGrid::EntryColor(pl, 1, pl.GetPlayPos(), host.loaded), TRowColor::Broken);
  EXPECT_EQ(PlayGrid::EntryColor(pl, 0, pl.GetPlayPos(), host.loaded), TRowColor::Text);
}

TEST_F(Grid, KeyboardSelection) {
  Make(10);
  PlayGrid::SelectItem(pl, st, 2);
  // The third argument says whether the old selection is cleared. The window passes !shift there,
  // so false stands for a held Shift.
  PlayGrid::SelectDown(pl, st, false, true);  // Shift+Down twice
  PlayGrid::SelectDown(pl, st, false, true);
  EXPECT_EQ(Sel(), L"..xxx.....");
  // The focus goes back from 4 to 3, and entry 4, which it leaves, drops out of the selection.
  PlayGrid::SelectUp(pl, st, false, true);  // Shift+Up over a selected entry: the selection shrinks
  EXPECT_EQ(Sel(), L"..xx......");
  EXPECT_EQ(st.SelIndex, 3);
  PlayGrid::SelectDown(pl, st, true, true);  // plain Down
  EXPECT_EQ(Sel(), L"....x.....");
  // Two more steps take the focus from 4 to 6. With four rows in view the first must be 6 - 4 + 1
  // = 3.
  PlayGrid::SelectDown(pl, st, true, true);
  PlayGrid::SelectDown(pl, st, true, true);
  EXPECT_EQ(st.CurRow, 6);
  EXPECT_EQ(st.TopRow, 3);  // scrolled so row 6 is the last of four
  PlayGrid::SelectEnd(pl, st, true);
  EXPECT_EQ(st.SelIndex, 9);
  EXPECT_EQ(st.TopRow, 6);
  PlayGrid::SelectDown(pl, st, true, true);  // at the end: nothing
  EXPECT_EQ(st.SelIndex, 9);
  PlayGrid::SelectHome(pl, st, false);  // Shift+Home: everything up to the old focus
  EXPECT_EQ(Sel(), L"xxxxxxxxxx");
  EXPECT_EQ(st.TopRow, 0);
  // A page is one row less than the view: from row 0 with four visible rows the focus lands on 3.
  PlayGrid::SelectPage(pl, st, true, true);
  EXPECT_EQ(st.SelIndex, 3);
  EXPECT_EQ(Sel(), L"...x......");
}

TEST_F(Grid, SelectEndWithBookmarksShowsTheLastRow) {
  // Five entries and three bookmarks make eight rows, 0 to 7. End focuses entry 4 but takes the
  // current row to its last bookmark, so the top row is 8 - 4 = 4.
  Make(5, {0, 0, 0, 0, 3});
  PlayGrid::SelectEnd(pl, st, true);
  EXPECT_EQ(st.SelIndex, 4);
  EXPECT_EQ(st.CurRow, 7);
  EXPECT_EQ(st.TopRow, 4);
}

TEST_F(Grid, PressOnAMultiSelectionDragsItAll) {
  Make(8);
  PlayGrid::MouseDown(pl, st, 2, TGridButton::Left, false, false);
  PlayGrid::MouseUp(pl, st, 2, TGridButton::Left);
  PlayGrid::MouseDown(pl, st, 3, TGridButton::Left, false, true);  // Ctrl+click
  PlayGrid::MouseUp(pl, st, 3, TGridButton::Left);
  EXPECT_EQ(Sel(), L"..xx....");
  // Press on a member: the selection stays for the drag.
  PlayGrid::MouseDown(pl, st, 2, TGridButton::Left, false, false);
  EXPECT_EQ(Sel(), L"..xx....");
  // The press was on row 2, so row 4 means a shift by two: entries 2 and 3 change places with 4
  // and 5.
  EXPECT_TRUE(PlayGrid::MouseMove(pl, st, 4, true));
  EXPECT_EQ(Order(), L"01452367");
  EXPECT_EQ(Sel(), L"....xx..");
  // Past the end: the move that would push the last one out is not made.
  EXPECT_FALSE(PlayGrid::MouseMove(pl, st, 7, true));
  EXPECT_TRUE(PlayGrid::MouseMove(pl, st, 6, true));
  EXPECT_EQ(Order(), L"01456723");
  PlayGrid::MouseUp(pl, st, 6, TGridButton::Left);
  EXPECT_EQ(Sel(), L"......xx");  // moved: the selection stays

  // A press and release without moving leaves the pressed row alone.
  PlayGrid::MouseDown(pl, st, 6, TGridButton::Left, false, false);
  PlayGrid::MouseUp(pl, st, 6, TGridButton::Left);
  EXPECT_EQ(Sel(), L"......x.");
  // Shift+click selects the range from the anchor; a move without buttons ends any drag.
  PlayGrid::MouseDown(pl, st, 3, TGridButton::Left, true, false);
  EXPECT_EQ(Sel(), L"...xxxx.");
  EXPECT_FALSE(PlayGrid::MouseMove(pl, st, 1, false));
  // Below the last row the window moves instead.
  EXPECT_EQ(PlayGrid::MouseDown(pl, st, 8, TGridButton::Left, false, false), TMouseResult::MoveWindow);
}

TEST_F(Grid, DeleteFocusesTheFollowerAndStopsThePlayingEntry) {
  Make(6);
  pl.Entries.At(1)->Selected = true;
  pl.Entries.At(3)->Selected = true;
  pl.Entries.At(3)->PlayingNow = true;
  host.loaded = L"C:\\m\\e3.mkv";
  // The focus starts on the first removed entry, to show that it is the last removed one, e3,
  // whose follower gets it.
  st.SelIndex = 1;
  EXPECT_TRUE(PlayGrid::Delete(pl, st));
  EXPECT_EQ(Order(), L"0245");
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(st.SelIndex, 2);  // e4 followed the last removed one
  EXPECT_EQ(Sel(), L"..x.");

  // The last entries go: the focus takes the new last one. Folder mode keeps playback.
  pl.Entries.At(3)->PlayingNow = true;
  host.loaded = L"C:\\m\\e5.mkv";
  st.FolderMode = true;
  PlayGrid::SelectItem(pl, st, 3);
  EXPECT_TRUE(PlayGrid::Delete(pl, st));
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(Order(), L"024");
  EXPECT_EQ(st.SelIndex, 2);
}

TEST_F(Grid, DeleteSelectedBookmarks) {
  Make(3, {0, 3, 0});
  // Focus on bookmark 2 of entry 1, bookmarks 0 and 2 selected.
  PlayGrid::MouseDown(pl, st, 4, TGridButton::Left, false, false);
  PlayGrid::MouseUp(pl, st, 4, TGridButton::Left);
  PlayGrid::MouseDown(pl, st, 2, TGridButton::Left, false, true);
  EXPECT_EQ(st.BmkSelIndex, 0);
  // The Ctrl+press moved the focus to bookmark 0. It is put back on 2, so that the delete leaves
  // it beyond the single remaining bookmark and it has to be lowered.
  st.BmkSelIndex = 2;
  EXPECT_TRUE(PlayGrid::Delete(pl, st));
  ASSERT_EQ(pl.Count(), 3);
  ASSERT_EQ(pl.Entries.At(1)->Bookmarks.size(), 1u);
  EXPECT_EQ(pl.Entries.At(1)->Bookmarks[0].Title, L"b1");
  EXPECT_EQ(st.SelIndex, 1);
  EXPECT_EQ(st.BmkSelIndex, 0);  // lowered to the entry's last bookmark
}

TEST_F(Grid, MoveUpAndDownMoveTheBlock) {
  Make(5);
  PlayGrid::SelectItem(pl, st, 2);
  PlayGrid::SelectDown(pl, st, false, true);
  // Entries 2 and 3 step over 4 as one block and the focus goes along to index 4. The next
  // MoveDown finds the block at the end and must change nothing.
  EXPECT_TRUE(PlayGrid::MoveDown(pl, st));
  EXPECT_EQ(Order(), L"01423");
  EXPECT_EQ(st.SelIndex, 4);
  EXPECT_FALSE(PlayGrid::MoveDown(pl, st));
  // Three steps bring the block from index 3 to 0; a fourth has no room and returns false.
  EXPECT_TRUE(PlayGrid::MoveUp(pl, st));
  EXPECT_TRUE(PlayGrid::MoveUp(pl, st));
  EXPECT_TRUE(PlayGrid::MoveUp(pl, st));
  EXPECT_EQ(Order(), L"23014");
  EXPECT_FALSE(PlayGrid::MoveUp(pl, st));
}

TEST_F(Grid, ShrunkListNeverReadsPastTheEnd) {
  Make(50);
  st.VisibleRows = 10;
  PlayGrid::SelectEnd(pl, st, true);
  EXPECT_EQ(st.TopRow, 40);
  // A refresh drops most of the list behind the grid's back.
  for (int i = 0; i < 45; ++i) pl.DeleteEntry(pl.Count() - 1);
  // Five rows are left while the top row is still 40: the query returns nothing instead of
  // indexing past the list.
  EXPECT_TRUE(PlayGrid::RowRefs(pl, st, st.TopRow, st.VisibleRows).empty());
  PlayGrid::Clamp(pl, st);
  EXPECT_EQ(st.TopRow, 0);
  EXPECT_EQ(st.SelIndex, 4);
  EXPECT_EQ(st.CurRow, 4);
  EXPECT_EQ(PlayGrid::RowRefs(pl, st, st.TopRow, st.VisibleRows).size(), 5u);
  // With no entries there is nothing to focus, so the index drops to -1 rather than 0.
  pl.Clear();
  PlayGrid::Clamp(pl, st);
  EXPECT_EQ(st.SelIndex, -1);
  EXPECT_EQ(PlayGrid::RowCount(pl, st), 0);
}

TEST_F(Grid, WheelScrollingAndFind) {
  Make(20);
  // One notch of 120 scrolls three rows. Eleven notches would reach 33, but the last full view of
  // 20 rows with four visible starts at 16.
  PlayGrid::Wheel(pl, st, -120);
  EXPECT_EQ(st.TopRow, 3);
  for (int i = 0; i < 10; ++i) PlayGrid::Wheel(pl, st, -120);
  EXPECT_EQ(st.TopRow, 16);
  PlayGrid::Wheel(pl, st, 120);
  EXPECT_EQ(st.TopRow, 13);
  // The key holds the path: the recent-files menu finds its file.
  EXPECT_EQ(PlayGrid::FindFirst(pl, st, L"c:\\M\\e7.mkv"), 7);
  EXPECT_EQ(PlayGrid::FindNext(pl, st), -1);
  EXPECT_EQ(PlayGrid::FindFirst(pl, st, L"nothing"), -1);
}

TEST_F(Grid, ScrollingCentresThePlayingEntry) {
  Make(100);
  st.VisibleRows = 10;
  pl.Entries.At(50)->PlayingNow = true;
  host.loaded = L"C:\\m\\e50.mkv";
  st.SelIndex = 3;
  PlayGrid::Scrolling(pl, st);
  // Row 50 less half of the ten visible rows gives 45. For entry 99 the same sum gives 94, which
  // is held at 90, the last full view.
  EXPECT_EQ(st.SelIndex, 50);
  EXPECT_EQ(st.TopRow, 45);
  EXPECT_TRUE(pl.Entries.At(50)->Selected);
  pl.Entries.At(50)->PlayingNow = false;
  pl.Entries.At(99)->PlayingNow = true;
  PlayGrid::Scrolling(pl, st);
  EXPECT_EQ(st.TopRow, 90);
}

TEST_F(Grid, DoubleClickPlaysAndMarksMissingFilesBroken) {
  Make(3);
  test::ScratchFolder dir;
  pl.Entries.At(1)->PathFileName = test::Put(dir, L"e1.mkv");
  PlayGrid::SelectItem(pl, st, 1);
  // The existence check is passed in, so the test chooses the answer. A missing file is marked and
  // not opened; a later click that finds it clears the mark and plays it.
  PlayGrid::DblClick(pl, st, [](const std::wstring&) { return false; });
  EXPECT_TRUE(pl.Entries.At(1)->IsBroken);
  EXPECT_TRUE(host.opened.empty());
  PlayGrid::DblClick(pl, st, [](const std::wstring&) { return true; });
  EXPECT_FALSE(pl.Entries.At(1)->IsBroken);
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], dir / L"e1.mkv");
}

}  // namespace
}  // namespace kq
