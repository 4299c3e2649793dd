// The playlist grid in a window of its own under real keyboard and mouse
// input: a 100,000-entry list read from its file, selected, moved, deleted
// and saved again; files deleted from disk; an entry found by typing.
#include "playlist/PlayGrid_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "playlist/DeleteFiles_win.h"
#include "playlist/JumpToFile_win.h"
#include "platform/gui/Application.h"
#include "playlist/PlayList.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"

namespace kq {
namespace {

using namespace kq::test;

constexpr int kEntries = 100000;

struct Host : TPlayListHost {
  std::wstring loaded;
  std::vector<std::wstring> played;
  int stops = 0;
  std::wstring LoadedFileName() override { return loaded; }
  void Stop() override {
    ++stops;
    loaded.clear();
  }
  void PlayFile(const std::wstring& f) override {
    played.push_back(f);
    loaded = f;
  }
  void Sleep(int32_t) override {}
  // The per-file settings' kept lengths by hash, and how often each was asked for.
  std::map<std::wstring, std::wstring> kept;
  std::map<std::wstring, int> keptAsked;
  bool KeptDuration(TPlayEntry& e, std::wstring& dur) override {
    ++keptAsked[e.Hash64k];
    const auto it = kept.find(e.Hash64k);
    if (it == kept.end()) return false;
    dur = it->second;
    return true;
  }
};

// The test window stands in for the main window: Shift+Delete deletes the
// selected files, Ctrl+J opens jump to file.
struct Owner : IPlayGridSink {
  TPlayList* pl = nullptr;
  TPlayGrid* grid = nullptr;
  TDeleteFilesSettings deleteSettings;
  int changed = 0;
  bool jump = false;
  bool GridKey(UINT vk, bool shift, bool ctrl, bool) override {
    if (vk == VK_DELETE && shift) {
      RunDeleteFiles(GetAncestor(grid->Handle(), GA_ROOT), *pl, *grid, deleteSettings);
      return true;
    }
    if (vk == 'J' && ctrl) {
      jump = true;
      return true;
    }
    return false;
  }
  void GridChanged() override { ++changed; }
};

bool Pump(const std::function<bool()>& cond, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    Application().ProcessMessages();
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

std::wstring Name(int i) {
  wchar_t buf[32];
  swprintf(buf, 32, L"clip%06d.mkv", i);
  return buf;
}

class PlayGridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five real files first, then entries whose files are elsewhere.
    TPlayList src(&host_);
    for (int i = 0; i < kEntries; ++i) {
      auto e = std::make_unique<TPlayEntry>();
      e->FileName = Name(i);
      e->PathFileName = (i < 5 ? dir_.Path() : std::wstring(L"C:\\nowhere\\")) + e->FileName;
      e->Duration = i % 3 == 0 ? 0 : 61000LL * (i % 97) + 1000;
      if (i < 5) dir_.WriteFile(e->FileName, "data");
      src.InsertEntry(src.Count(), std::move(e));
    }
    src.Entries.At(3)->AppendBookMark(5000, L"Opening", L"Opening");
    src.Entries.At(3)->AppendBookMark(65000, L"Chase", L"Chase");
    ASSERT_TRUE(src.SaveToKQP(dir_.File(L"KQ.kqp"), true));

    const auto t0 = std::chrono::steady_clock::now();
    pl_.AddFromKQP(dir_.File(L"KQ.kqp"), true);
    loadMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(pl_.Count(), kEntries);

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KQGridTest";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    top_ = CreateWindowExW(0, L"KQGridTest", L"Playlist", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, 640, 440,
                           nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(top_);
    RECT rc;
    GetClientRect(top_, &rc);
    owner_.pl = &pl_;
    grid_ = TPlayGrid::Create(top_, pl_, owner_, rc);
    ASSERT_TRUE(grid_);
    owner_.grid = grid_.get();
    grid_->Colors.Background = RGB(24, 26, 32);
    grid_->Colors.Text = RGB(200, 204, 212);
    grid_->Colors.SelBG = RGB(52, 92, 160);
    grid_->Colors.TextSel = RGB(255, 255, 255);
    grid_->Colors.LastPlayed = RGB(240, 200, 90);
    grid_->Colors.Bookmark = RGB(130, 170, 220);
    grid_->State.ShowNumbers = true;
    grid_->NewFont(TGridLook{});
    ShowWindow(top_, SW_SHOW);
    UpdateWindow(top_);
    BringToFront(top_);
    SetFocus(grid_->Handle());
    ASSERT_TRUE(Pump([&] { return !grid_->PaintedRows().empty(); }, 10000)) << "the grid never painted";
  }
  void TearDown() override {
    grid_.reset();
    if (top_) DestroyWindow(top_);
  }

  // Screen point in the middle of a visible row.
  POINT RowPoint(int visibleRow) {
    POINT p{120, visibleRow * grid_->RowHeight() + grid_->RowHeight() / 2};
    ClientToScreen(grid_->Handle(), &p);
    return p;
  }
  void Key(WORD vk, bool ctrl = false, bool shift = false) {
    PressKey(vk, ctrl, false, shift);
    Pump([] { return false; }, 150);
  }
  std::wstring Saved() {
    EXPECT_TRUE(pl_.SaveToKQP(dir_.File(L"KQ.kqp"), true));
    return ReadUtf16File(dir_.File(L"KQ.kqp"));
  }
  size_t Where(const std::wstring& text, const std::wstring& name) { return text.find(name); }

  Host host_;
  TestFolder dir_;
  TPlayList pl_{&host_};
  Owner owner_;
  HWND top_ = nullptr;
  std::unique_ptr<TPlayGrid> grid_;
  double loadMs_ = 0;
};

TEST_F(PlayGridWindow, HundredThousandEntriesOpenAndShowTheirFirstRows) {
  const auto& rows = grid_->PaintedRows();
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], L" 000001. clip000000.mkv| --:--");
  EXPECT_EQ(rows[1], L" 000002. clip000001.mkv| 01:02");
  EXPECT_EQ(rows[4], L"1. Opening");  // the bookmarks of entry 4
  EXPECT_EQ(rows[5], L"2. Chase");
  std::printf("load %.1f ms, paint %.2f ms\n", loadMs_, grid_->LastPaintMs());
  // Only the rows in view: drawing all 100,000 would take seconds.
  EXPECT_LT(grid_->LastPaintMs(), 500.0);

  // To the end with the real End key: the last rows show.
  Key(VK_END);
  ASSERT_TRUE(Pump([&] { return !grid_->PaintedRows().empty() &&
                                grid_->PaintedRows().back().find(L"clip099999.mkv") != std::wstring::npos; },
                   5000));
  std::printf("paint at the end %.2f ms\n", grid_->LastPaintMs());
  EXPECT_EQ(grid_->State.SelIndex, kEntries - 1);

  // With the default of bookmark rows for the current entry only, no walk over the list.
  grid_->State.BmksPlayingOnly = true;
  grid_->Invalidate();
  Pump([] { return false; }, 200);
  double worst = 0;
  for (int i = 0; i < 5; ++i) {
    RedrawWindow(grid_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    worst = std::max(worst, grid_->LastPaintMs());
  }
  std::printf("paint at the end, bookmarks of the current entry only: worst of 5 %.2f ms\n", worst);
  const auto s0 = std::chrono::steady_clock::now();
  Key(VK_HOME);
  Key(VK_END);
  ASSERT_TRUE(Pump([&] { return grid_->State.TopRow > 0; }, 5000));
  std::printf("Home then End through input: %.1f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count());
  grid_->State.BmksPlayingOnly = false;

  Key(VK_HOME);
  Pump([&] { return grid_->State.TopRow == 0; }, 2000);
  PlayGrid::SelectItem(pl_, grid_->State, 1);
  grid_->Invalidate();
  Pump([] { return false; }, 300);
  const std::wstring shot = BuildFolder() + L"playgrid.png";
  EXPECT_TRUE(SaveWindowPng(top_, shot));
  std::wprintf(L"screenshot %ls\n", shot.c_str());
}

// An entry never measured shows the length its file's own settings kept,
// asked for once; one with nothing kept keeps the dashes. The rows' font
// takes the settings' character set.
TEST_F(PlayGridWindow, UnmeasuredEntriesTakeTheKeptLengthAndTheFontItsCharset) {
  pl_.Entries.At(0)->Hash64k = L"H0";
  pl_.Entries.At(3)->Hash64k = L"H3";
  host_.kept[L"H0"] = L"125000";
  host_.kept[L"H3"] = L"";
  TGridLook look;
  look.Charset = RUSSIAN_CHARSET;
  grid_->NewFont(look);
  ASSERT_TRUE(Pump([&] { return grid_->PaintedRows().size() > 6 &&
                                grid_->PaintedRows()[0] == L" 000001. clip000000.mkv| 02:05"; },
                   5000));
  EXPECT_EQ(grid_->PaintedRows()[3], L" 000004. clip000003.mkv| --:--");
  EXPECT_EQ(pl_.Entries.At(0)->Duration, 125000);
  RedrawWindow(grid_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(host_.keptAsked[L"H0"], 1) << "a kept length found stays in the entry";
  EXPECT_GE(host_.keptAsked[L"H3"], 2);
  EXPECT_EQ(grid_->PaintedRows()[0], L" 000001. clip000000.mkv| 02:05");

  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(grid_->RowFont(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);
  grid_->NewFont(TGridLook{});
  ASSERT_TRUE(GetObjectW(grid_->RowFont(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
}

// The extra column draws the entry's number and own length in its colour at
// the right of each row; the compact audio list makes the rows as high as its
// font and draws them in its style. Only this test's window is read.
TEST_F(PlayGridWindow, ExtraColumnAndCompactAudioRows) {
  constexpr COLORREF kExt = RGB(250, 30, 200);
  auto extPixels = [&](bool rightPart) {
    RedrawWindow(grid_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump([] { return false; }, 100);
    const RECT g = WindowRect(grid_->Handle());
    const int h = grid_->RowHeight();
    const RECT row = rightPart ? RECT{g.right - 170, g.top + h, g.right - 2, g.top + 2 * h}
                               : RECT{g.left, g.top + h, g.left + 200, g.top + 2 * h};
    const ScreenImage img = GrabScreen(row);
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) n += img.At(x, y) == kExt;
    return n;
  };
  TGridLook look;
  look.Ext = true;
  look.ExtColor = kExt;
  grid_->NewFont(look);
  EXPECT_GT(extPixels(true), 10) << "the extra column in its colour";
  EXPECT_EQ(extPixels(false), 0) << "the title keeps the row's colour";
  EXPECT_TRUE(SaveWindowPng(top_, BuildFolder() + L"playgrid-ext.png"));
  look.Ext = false;
  grid_->NewFont(look);
  EXPECT_EQ(extPixels(true), 0);

  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  TGridLook compact;
  compact.AudioFontSize = 9;
  compact.AudioFontBold = true;
  grid_->NewFont(compact);
  EXPECT_EQ(grid_->RowHeight(), 9 * ppi / 72 + 3);
  LOGFONTW lf{};
  ASSERT_TRUE(GetObjectW(grid_->RowFont(), sizeof lf, &lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(std::abs(lf.lfHeight), MulDiv(9, ppi, 72));
  RECT client{};
  GetClientRect(grid_->Handle(), &client);
  EXPECT_EQ(grid_->State.VisibleRows, std::max<int32_t>(client.bottom / grid_->RowHeight(), 1));
  Pump([] { return false; }, 200);
  EXPECT_TRUE(SaveWindowPng(top_, BuildFolder() + L"playgrid-compact.png"));
}

TEST_F(PlayGridWindow, RealInputSelectsMovesAndDeletes) {
  // Click entry 2 (row 1), Shift+Down twice: entries 2..4 (rows 1, 2, 3; row 4 is a bookmark row
  // of entry 4 but the keys go by entries).
  Click(RowPoint(1));
  ASSERT_TRUE(Pump([&] { return grid_->State.SelIndex == 1; }, 3000));
  Key(VK_DOWN, false, true);
  Key(VK_DOWN, false, true);
  ASSERT_TRUE(Pump([&] { return grid_->State.SelIndex == 3; }, 3000));
  EXPECT_TRUE(pl_.Entries.At(1)->Selected && pl_.Entries.At(2)->Selected && pl_.Entries.At(3)->Selected);
  EXPECT_FALSE(pl_.Entries.At(0)->Selected || pl_.Entries.At(4)->Selected);

  // Drag the block by its first member down the list (a fresh press, not a double click).
  Pump([] { return false; }, GetDoubleClickTime() + 100);
  Drag(RowPoint(1), RowPoint(7), 12);
  ASSERT_TRUE(Pump([&] { return pl_.Entries.At(1)->FileName == Name(4); }, 3000))
      << "first is " << std::string(pl_.Entries.At(1)->FileName.begin(), pl_.Entries.At(1)->FileName.end());
  ASSERT_TRUE(Pump([&] { return GetCapture() != grid_->Handle(); }, 10000)) << "the drag did not end";
  // The block moved whole: 1, 2, 3 still follow each other, further down, after 4.
  int at = -1;
  for (int i = 0; i < 20; ++i)
    if (pl_.Entries.At(i)->FileName == Name(1)) at = i;
  ASSERT_GT(at, 1);
  EXPECT_EQ(pl_.Entries.At(at + 1)->FileName, Name(2));
  EXPECT_EQ(pl_.Entries.At(at + 2)->FileName, Name(3));
  const std::wstring after = pl_.Entries.At(at + 3)->FileName;
  std::wstring text = Saved();
  const size_t p0 = Where(text, Name(0)), p4 = Where(text, Name(4)), p1 = Where(text, Name(1)), p2 = Where(text, Name(2)),
               p3 = Where(text, Name(3)), pa = Where(text, after);
  EXPECT_TRUE(p0 < p4 && p4 < p1 && p1 < p2 && p2 < p3 && p3 < pa) << "order in the saved list after the drag";

  // Delete removes the three from the list; the focus goes to the one after them.
  Key(VK_DELETE);
  ASSERT_TRUE(Pump([&] { return pl_.Count() == kEntries - 3; }, 3000));
  EXPECT_EQ(pl_.Entries.At(grid_->State.SelIndex)->FileName, after);
  text = Saved();
  EXPECT_EQ(Where(text, Name(1)), std::wstring::npos);
  EXPECT_EQ(Where(text, Name(3)), std::wstring::npos);
  EXPECT_NE(Where(text, after), std::wstring::npos);
  EXPECT_TRUE(dir_.Exists(Name(1))) << "the grid's delete keeps the files";
  EXPECT_GE(owner_.changed, 2);
}

TEST_F(PlayGridWindow, DeletingThePlayingFileStopsItAndRemovesItFromDisk) {
  owner_.deleteSettings.DontShow = true;  // the stored choice, no question
  pl_.PlayEntry(2, -1, true);
  ASSERT_EQ(host_.loaded, dir_.File(Name(2)));
  const int stopsBefore = host_.stops;
  // A file that cannot go: held open without sharing delete.
  HANDLE held = CreateFileW(dir_.File(Name(1)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  Click(RowPoint(1));
  Pump([&] { return grid_->State.SelIndex == 1; }, 3000);
  Key(VK_DOWN, false, true);
  ASSERT_TRUE(Pump([&] { return pl_.Entries.At(2)->Selected; }, 3000));
  // The message naming the file that stayed: read and closed with Enter from
  // beside, as the test's own thread is inside its loop.
  std::atomic<bool> answered{false};
  std::wstring shown;
  std::thread answer([&] {
    HWND box = nullptr;
    WaitUntil([&] {
      box = FindWindowW(L"#32770", L"Corvalyn");
      return box != nullptr;
    }, 15000);
    if (!box) return;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) shown += WindowText(c) + L"\n";
    BringToFront(box);
    PressKey(VK_RETURN);
    answered = true;
  });
  Key(VK_DELETE, false, true);
  ASSERT_TRUE(Pump([&] { return !dir_.Exists(Name(2)); }, 5000)) << "the playing file is still there";
  answer.join();
  EXPECT_TRUE(answered);
  EXPECT_NE(shown.find(Name(1)), std::wstring::npos);
  EXPECT_EQ(host_.stops, stopsBefore + 1);
  // Entry 1 stays: its file could not go, and the user was told.
  EXPECT_TRUE(dir_.Exists(Name(1)));
  ASSERT_EQ(pl_.Count(), kEntries - 1);
  EXPECT_EQ(pl_.Entries.At(1)->FileName, Name(1));
  EXPECT_EQ(pl_.Entries.At(2)->FileName, Name(3));
  EXPECT_NE(LastDeleteFailures().find(Name(1)), std::wstring::npos) << LastDeleteFailures().size();
  CloseHandle(held);
  // Playback went on with the selected entry.
  ASSERT_FALSE(host_.played.empty());
  EXPECT_EQ(host_.played.back(), dir_.File(Name(1)));
  const std::wstring text = Saved();
  EXPECT_EQ(Where(text, Name(2)), std::wstring::npos);
}

// "Do not show again" is a choice made with a delete: Cancel keeps asking.
TEST_F(PlayGridWindow, DoNotShowAgainIsKeptOnlyWithAConfirmedDelete) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    // The keys go to the grid again once the question has gone.
    BringToFront(top_);
    Click(RowPoint(0));
    ASSERT_TRUE(Pump([&] { return grid_->State.SelIndex == 0 && GetFocus() == grid_->Handle(); }, 3000));
    std::atomic<bool> answered{false};
    std::thread answer([&] {
      HWND dialog = nullptr;
      WaitUntil([&] { return (dialog = FindWindowW(L"TfrmDelFiles", nullptr)) && IsWindowVisible(dialog); }, 15000);
      if (!dialog) return;
      HWND box = nullptr, ok = nullptr;
      for (HWND c = FindWindowExW(dialog, nullptr, nullptr, nullptr); c; c = FindWindowExW(dialog, c, nullptr, nullptr))
        for (HWND d = FindWindowExW(c, nullptr, nullptr, nullptr); d; d = FindWindowExW(c, d, nullptr, nullptr)) {
          if (WindowText(d) == L"Do not show again") box = d;
          if (WindowText(d) == L"OK") ok = d;
        }
      if (!box || !ok) return;
      ClickWindow(box);
      if (!WaitUntil([&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5000)) return;
      if (confirm) ClickWindow(ok);
      else PressKey(VK_ESCAPE);
      answered = true;
    });
    Key(VK_DELETE, false, true);
    Pump([&] { return answered && !FindWindowW(L"TfrmDelFiles", nullptr); }, 20000);
    answer.join();
    ASSERT_TRUE(answered) << "the question was not answered";
    EXPECT_EQ(owner_.deleteSettings.DontShow, confirm);
    EXPECT_TRUE(Pump([&] { return dir_.Exists(Name(0)) != confirm; }, 5000));
  }
}

TEST_F(PlayGridWindow, JumpToFileFindsAnEntryByTyping) {
  Key('J', true);
  ASSERT_TRUE(owner_.jump);
  auto jump = TfrJumpToFile::Show(top_, pl_, host_);
  ASSERT_TRUE(jump);
  ASSERT_TRUE(Pump([&] { return IsWindowVisible(jump->Handle()) && GetForegroundWindow() == jump->Handle(); }, 5000));
  TypeText(L"clip04321");
  ASSERT_TRUE(Pump([&] { return jump->Rows() == 10; }, 10000)) << jump->Rows();  // clip043210..043219
  // Narrowed further to a file on disk; Enter plays the first shown row.
  for (int i = 0; i < 9; ++i) Key(VK_BACK);
  TypeText(L"CLIP000003");
  ASSERT_TRUE(Pump([&] { return jump->Rows() == 1; }, 10000)) << jump->Rows();
  Key(VK_RETURN);
  ASSERT_TRUE(Pump([&] { return !host_.played.empty(); }, 5000));
  EXPECT_EQ(host_.played.back(), dir_.File(Name(3)));
  EXPECT_TRUE(Pump([&] { return jump->Closed(); }, 3000));
}

// The window opens over the middle of its owner; sized larger, the list takes
// the room and the buttons keep to the bottom right; it cannot be made smaller
// than 200 x 300, and there the buttons still fit beside each other.
TEST_F(PlayGridWindow, JumpToFileOpensOverItsOwnerAndFollowsItsSize) {
  auto jump = TfrJumpToFile::Show(top_, pl_, host_);
  ASSERT_TRUE(jump);
  const HWND w = jump->Handle();
  ASSERT_TRUE(Pump([&] { return IsWindowVisible(w) != FALSE; }, 5000));
  const RECT owner = WindowRect(top_), opened = WindowRect(w);
  EXPECT_NEAR((opened.left + opened.right) / 2, (owner.left + owner.right) / 2, 2);
  EXPECT_NEAR((opened.top + opened.bottom) / 2, (owner.top + owner.bottom) / 2, 2);
  const HWND box = FindWindowExW(w, nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  auto button = [&](const wchar_t* text) { return FindWindowExW(w, nullptr, L"BUTTON", text); };
  const HWND play = button(L"Play"), cancel = button(L"Cancel");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(cancel, nullptr);
  // Client rectangles of the controls in the window's client coordinates.
  auto place = [&](HWND c) {
    RECT r = WindowRect(c);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const struct {
    int width, height;
    bool clamped;
  } sizes[] = {{760, 620, false}, {60, 80, true}, {536, 462, false}};
  for (const auto& sz : sizes) {
    SCOPED_TRACE(std::to_string(sz.width) + "x" + std::to_string(sz.height));
    SetWindowPos(w, nullptr, 0, 0, sz.width, sz.height, SWP_NOMOVE | SWP_NOZORDER);
    Pump([] { return false; }, 200);
    const RECT wr = WindowRect(w);
    if (sz.clamped) {
      EXPECT_EQ(wr.right - wr.left, TfrJumpToFile::kMinWidth);
      EXPECT_EQ(wr.bottom - wr.top, TfrJumpToFile::kMinHeight);
    } else {
      EXPECT_EQ(wr.right - wr.left, sz.width);
      EXPECT_EQ(wr.bottom - wr.top, sz.height);
    }
    RECT c{};
    GetClientRect(w, &c);
    const RECT list = place(box), p = place(play), x = place(cancel);
    EXPECT_EQ(list.right, c.right - 8);
    EXPECT_EQ(x.right, c.right - 8);
    EXPECT_EQ(x.bottom, c.bottom - 9);
    EXPECT_EQ(p.top, x.top);
    EXPECT_LT(p.right, x.left) << "the buttons overlap";
    EXPECT_GE(p.left, 8);
    EXPECT_LT(list.bottom, p.top) << "the list runs under the buttons";
    EXPECT_GT(list.bottom - list.top, 20) << "no room is left for rows";
    if (sz.clamped) {
      EXPECT_TRUE(SaveWindowPng(w, BuildFolder() + L"jump-to-file-smallest.png"));
    } else if (sz.width == 760) {
      EXPECT_TRUE(SaveWindowPng(w, BuildFolder() + L"jump-to-file-large.png"));
    }
  }
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Pump([&] { return jump->Closed(); }, 3000));
}

// The playing colour marks the playing entry's row as the filter shows it,
// not the row number that entry had in the whole list.
TEST_F(PlayGridWindow, JumpToFilePaintsThePlayingEntryWhereTheFilterShowsIt) {
  pl_.SetPlayPos(3);
  TGridColors colors;
  colors.Background = RGB(255, 255, 255);
  colors.SelBG = RGB(255, 255, 255);
  colors.Text = RGB(0, 0, 0);
  colors.Broken = RGB(0, 0, 0);
  colors.TextSel = RGB(255, 0, 0);
  auto jump = TfrJumpToFile::Show(top_, pl_, host_, colors);
  ASSERT_TRUE(jump);
  ASSERT_TRUE(Pump([&] { return IsWindowVisible(jump->Handle()) && GetForegroundWindow() == jump->Handle(); }, 5000));
  const HWND box = FindWindowExW(jump->Handle(), nullptr, L"LISTBOX", nullptr);
  ASSERT_NE(box, nullptr);
  // The shown rows whose text has the playing colour.
  auto playingRows = [&] {
    UpdateWindow(box);
    std::vector<int> rows;
    const int n = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
    for (int r = 0; r < n && r < 10; ++r) {
      RECT rc{};
      SendMessageW(box, LB_GETITEMRECT, r, reinterpret_cast<LPARAM>(&rc));
      MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&rc), 2);
      const ScreenImage img = GrabScreen(rc);
      bool red = false;
      for (int y = 0; y < img.Height && !red; ++y)
        for (int x = 0; x < img.Width && !red; ++x) red = img.At(x, y) == colors.TextSel;
      if (red) rows.push_back(r);
    }
    return rows;
  };
  ASSERT_TRUE(Pump([&] { return playingRows() == std::vector<int>{3}; }, 5000)) << "the whole list: entry 3";
  // Entries 10 to 19: row 3 shows entry 13, which does not play.
  TypeText(L"clip00001");
  ASSERT_TRUE(Pump([&] { return jump->Rows() == 10; }, 10000)) << jump->Rows();
  Pump([] { return false; }, 300);
  EXPECT_EQ(playingRows(), std::vector<int>{});
  // Only entry 3 is shown, on row 0.
  for (int i = 0; i < 9; ++i) Key(VK_BACK);
  TypeText(L"clip000003");
  ASSERT_TRUE(Pump([&] { return jump->Rows() == 1; }, 10000)) << jump->Rows();
  Pump([] { return false; }, 300);
  EXPECT_EQ(playingRows(), std::vector<int>{0});
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Pump([&] { return jump->Closed(); }, 3000));
}

}  // namespace
}  // namespace kq
