// The history window and the separate playlist window, used as a new user
// would: real keys and clicks, what they show read back.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "PlayerSession.h"
#include "support/DialogDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kPlay = 100, kStop = 103;

// The section of History.ini whose path is `file`; empty when none.
std::string SectionOf(const std::string& ini, const std::wstring& file) {
  const size_t at = ini.find("fpatch=" + Narrow(file) + "\r\n");
  if (at == std::string::npos) return {};
  const size_t head = ini.rfind('[', at);
  return ini.substr(head + 1, ini.find(']', head) - head - 1);
}

std::string KeyOf(const std::string& ini, const std::string& section, const std::string& key) {
  const size_t head = ini.find("[" + section + "]");
  if (head == std::string::npos) return {};
  const size_t end = ini.find("\r\n[", head);
  const size_t at = ini.find("\r\n" + key + "=", head);
  if (at == std::string::npos || at > end) return {};
  const size_t from = at + key.size() + 3;
  return ini.substr(from, ini.find("\r\n", from) - from);
}

class History : public PlayerTest {
 protected:
  HWND WaitForWindow(const wchar_t* cls, bool present = true) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          const auto w = ProcessWindows(session_->ProcessId(), cls);
          found = w.empty() ? nullptr : w.front();
          return (found != nullptr) == present;
        },
        10000);
    return found;
  }
  // The history table's file names in the order shown.
  std::wstring Rows(HWND history) const {
    const FormState s = DescribeForm(history);
    const ControlInfo* sg = s.Find(L"SG");
    if (!sg) return L"?";
    const size_t at = sg->Line.find(L"rows=");
    if (at == std::wstring::npos) return L"?";
    const size_t end = sg->Line.find(L' ', at);
    return sg->Line.substr(at + 5, end == std::wstring::npos ? std::wstring::npos : end - at - 5);
  }
  POINT InForm(HWND form, const ControlInfo& c, int x, int y) const {
    POINT p{c.Bounds.left + x, c.Bounds.top + y};
    ClientToScreen(form, &p);
    return p;
  }
  // A point in the table's row `row` (rows `rowH` high under the header),
  // `x` pixels into it.
  POINT RowPoint(HWND form, const ControlInfo& sg, int x, int row, int rowH = 20) const {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(sg.Handle, LVM_GETHEADER, 0, 0));
    return POINT{InForm(form, sg, x, 0).x, WindowRect(header).bottom + row * rowH + rowH / 2};
  }
  // Whether some pixel inside the window's border is (nearly) `c`.
  static bool Shows(HWND window, COLORREF c) {
    RECT r = WindowRect(window);
    InflateRect(&r, -3, -3);
    const ScreenImage img = GrabScreen(r);
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF p = img.At(x, y);
        if (std::abs(GetRValue(p) - GetRValue(c)) <= 8 && std::abs(GetGValue(p) - GetGValue(c)) <= 8 &&
            std::abs(GetBValue(p) - GetBValue(c)) <= 8)
          return true;
      }
    return false;
  }
  int Pos() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
    return -1;
  }
};

// Two clips played past the threshold list as two rows; the date header
// sorts them and reverses; a size filter leaves the bigger; resume seeks to
// where watching stopped; F8 deletes a record from both files; a section
// name set in the settings dialog stays across a restart.
TEST_F(History, RowsSortFilterResumeDeleteAndSettings) {
  const std::wstring a = kMedia + L"long-a.mkv", b = kMedia + L"long-b.mkv";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"MediaHistory.Enabled", true);
        p.WriteString(L"History.PlayTimeHistory", L"10");
        p.WriteBool(L"FrontEnd.Mute", true);
        // File names first, descending; narrow columns put the date in view.
        p.WriteInteger(L"History.SortTyp", 3);
        p.WriteBool(L"History.AskSort", false);
        p.WriteInteger(L"History.Columns.ColFName", 120);
        p.WriteInteger(L"History.Columns.ColPrim", 40);
        p.WriteInteger(L"History.HLeft", 20);
        p.WriteInteger(L"History.HTop", 20);
        p.WriteInteger(L"History.Razdel.DefaultInPLComent", 5);
        p.WriteInteger(L"OpenWin.OpenWinColor3", static_cast<int32_t>(RGB(190, 220, 170)));
      },
      a + L"\r\n\r\n" + b + L"\r\n\r\n"));
  const std::wstring historyFile = session_->Folder().File(L"History.ini");
  const std::wstring detailFile = session_->Folder().File(L"HistoryDet.ini");
  session_->Post(kPlay);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));
  ASSERT_TRUE(WaitFor([&] { return !SectionOf(ReadBytes(historyFile), a).empty(); }, 30000));
  session_->Post(KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-b.mkv"))) << Narrow(Caption(main_));
  ASSERT_TRUE(WaitFor([&] { return !SectionOf(ReadBytes(historyFile), b).empty(); }, 30000));
  session_->Post(kStop);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() != 1; }, 10000));

  BringToFront(main_);
  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-b.mkv|long-a.mkv"; })) << Rows(h);
  ASSERT_TRUE(SaveShot(h, L"history.png"));
  // Rows twice the font's 10 points high; the filter bar on the browser's panel colour.
  EXPECT_NE(DescribeForm(h).Find(L"SG")->Line.find(L" rowh=20"), std::wstring::npos) << Narrow(DescribeForm(h).Find(L"SG")->Line);
  {
    POINT bar{3, 3};
    ClientToScreen(h, &bar);
    const COLORREF panel = ScreenPixel(bar);
    EXPECT_TRUE(std::abs(GetRValue(panel) - 190) <= 8 && std::abs(GetGValue(panel) - 220) <= 8 &&
                std::abs(GetBValue(panel) - 170) <= 8)
        << std::hex << panel;
  }

  // The date header: 50 + 150 + 120 + 40 pixels in, the row numbers hidden at 0.
  const FormState form = DescribeForm(h);
  const ControlInfo* sg = form.Find(L"SG");
  ASSERT_NE(sg, nullptr);
  const POINT date = InForm(h, *sg, 360 + 50, 10);
  Click(date);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-a.mkv|long-b.mkv"; })) << Rows(h);
  // The sort column's header has a black arrow (a run of 8 pixels or more)
  // before its name; the column sorted before has none any more.
  const HWND header = reinterpret_cast<HWND>(SendMessageW(sg->Handle, LVM_GETHEADER, 0, 0));
  const RECT hr = WindowRect(header);
  const auto arrowAt = [&](int left) {
    const ScreenImage img = GrabScreen(RECT{hr.left + left + 2, hr.top + 4, hr.left + left + 18, hr.top + 14});
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0, run = 0; x < img.Width; ++x)
        if ((run = img.At(x, y) == RGB(0, 0, 0) ? run + 1 : 0) >= 8) return true;
    return false;
  };
  EXPECT_TRUE(WaitUntil([&] { return arrowAt(360); })) << "no arrow on the date header";
  EXPECT_FALSE(arrowAt(200)) << "the file name header kept its arrow";
  // Data rows are ruled in the button-face colour at each cell's right edge.
  // Read once the sorted rows have painted.
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({hr.left + 49, hr.bottom + 5}) == GetSysColor(COLOR_BTNFACE); }))
      << std::hex << ScreenPixel({hr.left + 49, hr.bottom + 5});
  Sleep(800);  // two clicks, not a double click
  Click(date);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-b.mkv|long-a.mkv"; })) << Rows(h);

  // "Size >" just above the smaller clip's size.
  const auto sizeA = std::filesystem::file_size(std::filesystem::path(a));
  const auto sizeB = std::filesystem::file_size(std::filesystem::path(b));
  ASSERT_NE(sizeA, sizeB);
  const auto smaller = std::min(sizeA, sizeB);
  const std::wstring bigger = sizeA > sizeB ? L"long-a.mkv" : L"long-b.mkv";
  const ControlInfo* kind = form.Find(L"cbTypFilter");
  const ControlInfo* value = form.Find(L"EFiltr");
  ASSERT_TRUE(kind && value);
  Click(Center(kind->Handle));  // the drop-down opens
  PressKey(VK_HOME);
  for (int i = 0; i < 8; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return DescribeForm(h).Find(L"cbTypFilter")->Line.find(L"index=8") != std::wstring::npos; }))
      << DescribeForm(h).Find(L"cbTypFilter")->Line;
  ASSERT_TRUE(ClickIntoField(value->Handle));
  EXPECT_FALSE(Shows(kind->Handle, RGB(255, 0, 0))) << "the kind list is red without a filter";
  TypeText(std::to_wstring(smaller + 1));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == bigger; })) << Rows(h);
  // A filter narrows the list: the kind list's text is red.
  EXPECT_TRUE(WaitUntil([&] { return Shows(kind->Handle, RGB(255, 0, 0)); })) << "the kind list is not red";
  // The filter bar's menu switches every filter off, then on again.
  auto filterMenu = [&](int upPresses) {
    Click(Center(value->Handle), true);
    Sleep(500);
    for (int i = 0; i < upPresses; ++i) PressKey(VK_UP);
    PressKey(VK_RETURN);
  };
  filterMenu(3);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-b.mkv|long-a.mkv"; })) << "filters off: " << Rows(h);
  filterMenu(2);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == bigger; })) << "filters on: " << Rows(h);
  // A value no record passes: the header alone, no empty row under it.
  auto sgLine = [&] { return DescribeForm(h).Find(L"SG")->Line; };
  ASSERT_TRUE(ClickIntoField(value->Handle));
  PressKey(VK_END);
  TypeText(L"000");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return sgLine().find(L" count=0") != std::wstring::npos; })) << Narrow(sgLine());
  ASSERT_TRUE(SaveShot(h, L"history-filtered-out.png"));
  ASSERT_TRUE(ClickIntoField(value->Handle));
  PressKey(VK_END);
  for (int i = 0; i < 16; ++i) PressKey(VK_BACK);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return Rows(h) == L"long-b.mkv|long-a.mkv"; })) << Rows(h);
  // The rows are back with the cursor on the first.
  EXPECT_EQ(SendMessageW(sg->Handle, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 0);
  EXPECT_TRUE(WaitUntil([&] { return !Shows(kind->Handle, RGB(255, 0, 0)); })) << "the kind list stayed red";
  // The first and last buttons put the cursor on the end rows.
  const ControlInfo* last = form.Find(L"BLast");
  const ControlInfo* first = form.Find(L"BFirst");
  ASSERT_TRUE(last && first);
  ClickWindow(last->Handle);
  EXPECT_TRUE(WaitUntil([&] { return DescribeForm(h).Find(L"SG")->Line.find(L"index=1 ") != std::wstring::npos; }))
      << DescribeForm(h).Find(L"SG")->Line;
  // Ctrl+A selects every row only with the cursor below the first.
  const auto selectedRows = [&] { return SendMessageW(sg->Handle, LVM_GETSELECTEDCOUNT, 0, 0); };
  PressKey('A', true);
  EXPECT_TRUE(WaitUntil([&] { return selectedRows() == 2; })) << selectedRows();
  ClickWindow(first->Handle);
  EXPECT_TRUE(WaitUntil([&] { return DescribeForm(h).Find(L"SG")->Line.find(L"index=0 ") != std::wstring::npos; }))
      << DescribeForm(h).Find(L"SG")->Line;
  PressKey('A', true);
  Sleep(500);
  EXPECT_EQ(selectedRows(), 1);

  // Resume the first clip: the main window shows its stored position.
  const std::string ini = ReadBytes(historyFile);
  const std::string idA = SectionOf(ini, a);
  const int playPos = std::stoi(KeyOf(ini, idA, "PlayPos"));
  ASSERT_GT(playPos, 5000) << ini;
  // The first row just under the header, then the second by key.
  auto selectSecond = [&] {
    Click(RowPoint(h, *sg, 250, 0));
    PressKey(VK_DOWN);
    return WaitUntil([&] { return DescribeForm(h).Find(L"SG")->Line.find(L"index=1 ") != std::wstring::npos; });
  };
  ASSERT_TRUE(selectSecond()) << DescribeForm(h).Find(L"SG")->Line;
  // The add button's menu: play, then resume at the stored position.
  const ControlInfo* add = form.Find(L"BAdd");
  ASSERT_NE(add, nullptr);
  BringToFront(h);
  Click(Center(add->Handle), true);
  ASSERT_TRUE(WaitUntil([&] { return !ProcessWindows(session_->ProcessId(), L"#32768").empty(); }, 10000))
      << "the add button's menu did not open";
  ParkMouseOffMenus(session_->ProcessId());
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Pos() >= playPos - 1000 && Pos() < playPos + 6000; }, 20000))
      << "pos=" << Pos() << " stored " << playPos;
  // The main window's time text shows it too.
  auto timeText = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"{POS}") != std::wstring::npos) {
        const size_t at = c.Line.rfind(L"text=");
        return at == std::wstring::npos ? std::wstring() : c.Line.substr(at + 5);
      }
    return std::wstring(L"no time text");
  };
  auto shownSeconds = [&] {
    int hh = -1, mm = -1, ss = -1;
    return swscanf(timeText().c_str(), L" %d:%d:%d", &hh, &mm, &ss) == 3 ? hh * 3600 + mm * 60 + ss : -1;
  };
  EXPECT_TRUE(WaitUntil([&] {
    const int shown = shownSeconds();
    return shown >= playPos / 1000 - 1 && shown < playPos / 1000 + 8;
  }, 10000)) << Narrow(timeText()) << " stored " << playPos;

  // Default in the settings sorts by date, ascending again, and keeps the
  // section for new records though the dialog is left with Esc.
  const ControlInfo* settingsButton = form.Find(L"BSetings");
  ASSERT_NE(settingsButton, nullptr);
  BringToFront(h);
  ClickWindow(settingsButton->Handle);
  HWND st = WaitForWindow(L"TfrmHistorySettings");
  ASSERT_NE(st, nullptr);
  ClickWindow(DescribeForm(st).Find(L"btnDefault")->Handle);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-a.mkv|long-b.mkv"; })) << Rows(h);
  BringToFront(st);
  PressKey(VK_ESCAPE);
  ASSERT_EQ(WaitForWindow(L"TfrmHistorySettings", false), nullptr);

  // F8 deletes the current record from both files.
  const std::string idB = SectionOf(ReadBytes(historyFile), b);
  BringToFront(h);
  ASSERT_TRUE(selectSecond()) << DescribeForm(h).Find(L"SG")->Line;
  PressKey(VK_F8);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-a.mkv"; })) << Rows(h);
  EXPECT_EQ(ReadBytes(historyFile).find("[" + idB + "]"), std::string::npos);
  EXPECT_EQ(ReadBytes(detailFile).find("[" + idB + "]"), std::string::npos);
  EXPECT_NE(ReadBytes(historyFile).find("[" + idA + "]"), std::string::npos);

  // A section renamed in the settings dialog.
  ClickWindow(settingsButton->Handle);
  st = WaitForWindow(L"TfrmHistorySettings");
  ASSERT_NE(st, nullptr);
  const FormState sf = DescribeForm(st);
  const ControlInfo* name1 = sf.Find(L"edtRazdelText1");
  const ControlInfo* close = sf.Find(L"btnClose");
  ASSERT_TRUE(name1 && close);
  ASSERT_TRUE(SaveShot(st, L"history-settings.png"));
  ASSERT_TRUE(ClickIntoField(name1->Handle));
  PressKey(VK_END);
  for (int i = 0; i < 30; ++i) PressKey(VK_BACK);
  TypeText(L"Seen Films");
  ClickWindow(close->Handle);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistorySettings", false) == nullptr);
  BringToFront(h);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistory", false) == nullptr);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_NE(ReadBytes(session_->Folder().File(L"KQ.xml")).find("Seen Films"), std::string::npos);
  EXPECT_NE(ReadBytes(session_->Folder().File(L"KQ.xml")).find("DefaultInPLComent=\"1\""), std::string::npos);
  main_ = session_->Start();
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_NE(ReadBytes(session_->Folder().File(L"KQ.xml")).find("Seen Films"), std::string::npos);
}

// With the external playlist on, Alt+P shows the playlist in a window of
// its own; typing finds a line, Enter plays it, Esc closes the window and
// the next Alt+P opens it where it was.
TEST_F(History, ExternalPlaylistWindow) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.External", true);
        p.WriteBool(L"PlayList.OpenState.wasClosed", true);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"clip.mp4\r\n\r\n" + kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"tone.wav\r\n\r\n"));
  BringToFront(main_);
  PressKey('P', false, true);
  HWND w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr) << "Alt+P showed no playlist window";
  HWND list = FindChildOfClass(w, L"SysListView32");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  const FormState form = DescribeForm(w);
  const ControlInfo* search = form.Find(L"edSearch");
  const ControlInfo* total = form.Find(L"lbTotalDur");
  ASSERT_TRUE(search && total);
  ASSERT_TRUE(ClickIntoField(search->Handle));
  TypeText(L"long");
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 1; }));
  ASSERT_TRUE(SaveShot(w, L"adv-playlist.png"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));

  // The tool bars follow the player and drive it: the position bar and its
  // time, pause and play held down by state, mute.
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  auto control = [&](const wchar_t* name) {
    const FormState now = DescribeForm(w);
    const ControlInfo* c = now.Find(name);
    return c ? *c : ControlInfo{};
  };
  // Three blanks, the position and the clip's length ("   0:00:02/0:00:30").
  EXPECT_TRUE(WaitUntil([&] {
    const std::wstring t = control(L"lblCurPos").Text;
    return t.size() == 18 && t.compare(0, 3, L"   ") == 0 && t.substr(3, 7) >= L"0:00:02" &&
           t.substr(10) == L"/0:00:30";
  }, 15000)) << Narrow(control(L"lblCurPos").Text);
  EXPECT_GT(SendMessageW(control(L"tbPos").Handle, TBM_GETRANGEMAX, 0, 0), 10000) << "the bar's end is not the clip's length";
  EXPECT_GT(SendMessageW(control(L"tbPos").Handle, TBM_GETPOS, 0, 0), 1000);
  EXPECT_TRUE(control(L"bPlay").Has(L"checked"));
  ClickWindow(control(L"bPause").Handle);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 3; })) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return control(L"bPause").Has(L"checked") && !control(L"bPlay").Has(L"checked"); }));
  ClickWindow(control(L"bPlay").Handle);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; })) << PlayState();
  EXPECT_TRUE(WaitUntil([&] { return !control(L"bPause").Has(L"checked") && control(L"bPlay").Has(L"checked"); }));
  // Every tool button shows a picture; mute's is the crossed speaker while down.
  auto picture = [&](const wchar_t* name) { return SendMessageW(control(name).Handle, BM_GETIMAGE, IMAGE_BITMAP, 0); };
  for (const wchar_t* name : {L"bAddFiles", L"bAddFolder", L"bSortByTitle", L"bShuffle", L"bSelectAll", L"bMoveUp",
                              L"bMoveDown", L"bClear", L"bPrev", L"bStop", L"bPlay", L"bPause", L"bNext", L"bMute",
                              L"sbFind"})
    EXPECT_NE(picture(name), 0) << Narrow(name);
  EXPECT_TRUE(control(L"bMute").Has(L"checked")) << "the player started muted";
  const LRESULT mutedPicture = picture(L"bMute");
  ClickWindow(control(L"bMute").Handle);
  EXPECT_TRUE(WaitUntil([&] { return !control(L"bMute").Has(L"checked"); }));
  EXPECT_TRUE(WaitUntil([&] { return picture(L"bMute") != 0 && picture(L"bMute") != mutedPicture; }));
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-playing.png"));

  // A right click in the list opens the playlist's menu; Escape closes it.
  auto menuLine = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L" menu=") != std::wstring::npos) return c.Line;
    return std::wstring();
  };
  {
    const RECT lr = WindowRect(list);
    Click({lr.left + 60, lr.top + 30}, true);
    ASSERT_TRUE(WaitUntil([&] { return menuLine().find(L" menu=open") != std::wstring::npos; }, 10000)) << Narrow(menuLine());
    ParkMouseOffMenus(session_->ProcessId());
    PressKey(VK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return menuLine().find(L" menusel=Play selected") != std::wstring::npos; }, 15000))
        << Narrow(menuLine());
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return menuLine().find(L" menu=closed") != std::wstring::npos; }, 15000));
  }

  // Moved near the work area's edge, it snaps to it.
  SetWindowPos(w, nullptr, 9, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(w).left == work.left; })) << WindowRect(w).left;

  // Moved, closed with Esc, opened again where it was.
  SetWindowPos(w, nullptr, 260, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT before = WindowRect(w);
  // The opening clip may take the front for a moment.
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  // Under Wine a window moved from another process while the player is busy
  // can end up under its owner though it stays the active window, and
  // activating it again does not raise it: it is raised by hand.
  bool focused = false;
  for (int i = 0; i < 5 && !focused; ++i) {
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    focused = BringToFront(w) && ClickIntoField(search->Handle);
  }
  ASSERT_TRUE(focused) << "visible=" << IsWindowVisible(w) << " at point: "
                       << Narrow(WindowClass(WindowFromPoint(Center(search->Handle)))) << " focus "
                       << Narrow(WindowClass(FocusOf(w)));
  PressKey(VK_ESCAPE);
  ASSERT_EQ(WaitForWindow(L"TfrAdvPList", false), nullptr) << "Esc left the window";
  BringToFront(main_);
  PressKey('P', false, true);
  w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr);
  const RECT after = WindowRect(w);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

// The separate window follows the player: a double click plays through the
// grid, the next file's line is selected, the shuffle toggle shows on its
// button, the seek keys work on the position bar, Down past the last line
// leaves none selected, and Clear empties the list and stops.
TEST_F(History, ExternalPlaylistWindowFollowsThePlayerAndItsKeys) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.External", true);
        p.WriteBool(L"PlayList.OpenState.wasClosed", true);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + kMedia + L"tone.wav\r\n\r\n"));
  BringToFront(main_);
  PressKey('P', false, true);
  HWND w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr) << "Alt+P showed no playlist window";
  HWND list = FindChildOfClass(w, L"SysListView32");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  auto selected = [&] { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); };
  auto control = [&](const wchar_t* name) {
    const FormState now = DescribeForm(w);
    const ControlInfo* c = now.Find(name);
    return c ? *c : ControlInfo{};
  };
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const POINT firstLine{WindowRect(list).left + 60, WindowRect(header).bottom + 6};

  // A double click on the first line plays it.
  DoubleClick(firstLine);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv"))) << Narrow(Caption(main_));
  // The next file started by the player: its line is the selected one.
  session_->Post(KQC_PLAYLIST_NEXT);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-b.mkv"))) << Narrow(Caption(main_));
  EXPECT_TRUE(WaitUntil([&] { return selected() == 1; })) << selected();

  // The shuffle toggle's state shows on the window's shuffle button.
  EXPECT_FALSE(control(L"bShuffle").Has(L"checked"));
  TestCommand(267);
  EXPECT_TRUE(WaitUntil([&] { return control(L"bShuffle").Has(L"checked"); })) << Narrow(control(L"bShuffle").Line);
  TestCommand(267);
  EXPECT_TRUE(WaitUntil([&] { return !control(L"bShuffle").Has(L"checked"); })) << Narrow(control(L"bShuffle").Line);

  // Paused, the seek keys on the position bar move the playback.
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  ClickWindow(control(L"bPause").Handle);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 3; })) << PlayState();
  const HWND bar = control(L"tbPos").Handle;
  ASSERT_NE(bar, nullptr);
  BringToFront(w);
  Click(Center(bar));  // takes the focus; the drag may seek
  Sleep(1000);
  const int before = Pos();
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitUntil([&] { return Pos() > before + 1500; }, 10000)) << before << " -> " << Pos();
  const int forward = Pos();
  PressKey(VK_LEFT);
  EXPECT_TRUE(WaitUntil([&] { return Pos() < forward - 1500; }, 10000)) << forward << " -> " << Pos();

  // Down walks the lines; past the last one none is selected.
  BringToFront(w);
  Click(firstLine);
  ASSERT_TRUE(WaitUntil([&] { return selected() == 0; })) << selected();
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return selected() == 2; })) << selected();
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return selected() == -1; })) << selected();
  PressKey(VK_UP);
  EXPECT_TRUE(WaitUntil([&] { return selected() == 0; })) << "Up with none selected: " << selected();
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-keys.png"));

  // "Play selected" plays the line reached in the view, not the grid's.
  PressKey(VK_END);
  ASSERT_TRUE(WaitUntil([&] { return selected() == 2; })) << selected();
  TestCommand(253);
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"tone.wav"))) << Narrow(Caption(main_));

  // Clear: the playing file stops and the list is empty.
  ClickWindow(control(L"bClear").Handle);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0; }))
      << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return control(L"lbTotalDur").Text == L"00:00:00+"; })) << Narrow(control(L"lbTotalDur").Text);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 0; }, 10000)) << PlayState();
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-cleared.png"));

  // The tool bars keep their least width.
  SetWindowPos(w, nullptr, 0, 0, 100, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(w).bottom - WindowRect(w).top == 400; }));
  EXPECT_EQ(WindowRect(w).right - WindowRect(w).left, 240);
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-narrow.png"));
}

// The playlist button opens the window and stays down with it; files
// dropped on the window join the list; a window made wider than the screen
// is fitted when it is activated; its close box brings the button up again.
TEST_F(History, ExternalPlaylistWindowTakesDropsAndReleasesTheButton) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.External", true);
        p.WriteBool(L"PlayList.OpenState.wasClosed", true);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"clip.mp4\r\n\r\n"));
  // The skin's playlist button; the command's own button keeps its state.
  const ControlInfo button = Find(L"skin.Window.PlayList");
  ASSERT_NE(button.Handle, nullptr) << "the skin shows no playlist button";
  auto playlistButton = [&] { return Find(L"HoverButton8"); };
  EXPECT_EQ(playlistButton().Number(L"command"), 206);
  EXPECT_FALSE(playlistButton().Has(L"down")) << Narrow(playlistButton().Line);
  BringToFront(main_);
  ClickWindow(button.Handle);
  HWND w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr) << "the playlist button showed no playlist window";
  EXPECT_TRUE(WaitUntil([&] { return playlistButton().Has(L"down"); })) << Narrow(playlistButton().Line);

  HWND list = FindChildOfClass(w, L"SysListView32");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
  ASSERT_TRUE(PostShellDrop(w, {kMedia + L"tone.wav"}, POINT{20, 20}));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }))
      << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);

  // Wider than the screen: activating it narrows it to the main window's monitor.
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  SetWindowPos(w, nullptr, 0, 0, screenW + 600, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(w).right - WindowRect(w).left > screenW; }));
  BringToFront(main_);
  BringToFront(w);
  EXPECT_TRUE(WaitUntil([&] {
    const RECT r = WindowRect(w);
    return r.left >= 0 && r.right <= screenW && r.right - r.left == screenW;
  })) << WindowRect(w).left << ".." << WindowRect(w).right;
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-dropped.png"));

  // The close box: the window goes and the button comes up.
  PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_EQ(WaitForWindow(L"TfrAdvPList", false), nullptr) << "the close box left the window";
  EXPECT_TRUE(WaitUntil([&] { return !playlistButton().Has(L"down"); })) << Narrow(playlistButton().Line);
  // The button opens it again, and it still lists the dropped file.
  BringToFront(main_);
  ClickWindow(button.Handle);
  w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr);
  list = FindChildOfClass(w, L"SysListView32");
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(WaitUntil([&] { return playlistButton().Has(L"down"); }));
  // And the next press closes it.
  BringToFront(main_);
  ClickWindow(button.Handle);
  EXPECT_EQ(WaitForWindow(L"TfrAdvPList", false), nullptr) << "the second press left the window";
  EXPECT_TRUE(WaitUntil([&] { return !playlistButton().Has(L"down"); }));
}

// Shown at start-up, the playlist is the separate window and the docked
// panel stays hidden; a pause, speed play and a stop each mark the playing
// line again after a click elsewhere in the list.
TEST_F(History, ExternalPlaylistWindowIsThePlaylistShownAtStartup) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.External", true);
        p.WriteBool(L"PlayList.OpenState.wasClosed", false);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"long-5min.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + kMedia + L"tone.wav\r\n\r\n"));
  HWND w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr) << "start-up showed no playlist window";
  const HWND grid = FindChildOfClass(main_, L"TPlayGrid");
  EXPECT_TRUE(grid == nullptr || !IsWindowVisible(grid)) << "the docked playlist is shown too";
  EXPECT_TRUE(WaitUntil([&] { return Find(L"HoverButton8").Has(L"down"); })) << Narrow(Find(L"HoverButton8").Line);
  const HWND list = FindChildOfClass(w, L"SysListView32");
  ASSERT_NE(list, nullptr);
  auto selected = [&] { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); };
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const POINT firstLine{WindowRect(list).left + 60, WindowRect(header).bottom + 6};
  DoubleClick(firstLine);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-5min.mkv"))) << Narrow(Caption(main_));
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  for (int command : {101, 104, 103}) {  // pause, speed play, stop
    // Two clicks on one line within the double-click time would play it.
    Sleep(GetDoubleClickTime() + 200);
    const size_t mark = session_->Log().size();
    BringToFront(w);
    Click(firstLine);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return selected() == 2; })) << command << ": " << selected();
    TestCommand(command);
    EXPECT_TRUE(WaitUntil([&] { return selected() == 0; })) << command << ": " << selected() << "\n"
                                                              << Narrow(session_->Log().substr(mark));
  }
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-at-startup.png"));
  // The playlist command closes it; the docked panel stays hidden.
  TestCommand(206);
  EXPECT_EQ(WaitForWindow(L"TfrAdvPList", false), nullptr);
  EXPECT_TRUE(grid == nullptr || !IsWindowVisible(grid));
}

// The Sort menu, used by keys: "Random sort" reorders the list, leaves
// shuffle play alone and carries the shuffle button's check mark when the
// menu opens next; "Shuffle" switches shuffle play and keeps the order.
TEST_F(History, ExternalPlaylistWindowsSortMenu) {
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"Playlist.External", true);
        p.WriteBool(L"PlayList.OpenState.wasClosed", true);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      kMedia + L"clip.mp4\r\n\r\n" + kMedia + L"long-a.mkv\r\n\r\n" + kMedia + L"long-b.mkv\r\n\r\n" + kMedia +
          L"long-5min.mkv\r\n\r\n" + kMedia + L"tone.wav\r\n\r\n" + kMedia + L"tone770.wav\r\n\r\n"));
  BringToFront(main_);
  PressKey('P', false, true);
  HWND w = WaitForWindow(L"TfrAdvPList");
  ASSERT_NE(w, nullptr) << "Alt+P showed no playlist window";
  const HWND list = FindChildOfClass(w, L"SysListView32");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 6);

  // The lines the list draws, from a paint begun after asking.
  auto drawn = [&] {
    auto view = [&] { return DescribeForm(w).Find(L"PlayView"); };
    const auto before = view();
    if (!before) return std::wstring(L"no PlayView");
    const int paints = before->Number(L"paints");
    InvalidateRect(list, nullptr, FALSE);
    std::wstring lines = L"no new paint";
    WaitUntil([&] {
      const auto now = view();
      if (!now || now->Number(L"paints") <= paints) return false;
      const size_t at = now->Line.find(L" lines=");
      lines = at == std::wstring::npos ? L"" : now->Line.substr(at + 7);
      return std::count(lines.begin(), lines.end(), L';') == 5;
    }, 10000);
    return lines;
  };
  // Shuffle play shows as the main window's shuffle button held down.
  auto shufflePlay = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) {
        const size_t at = c.Line.find(L" down=");
        const std::wstring down = L"," + c.Line.substr(at + 6, c.Line.find(L' ', at + 6) - at - 6) + L",";
        return down.find(L",267,") != std::wstring::npos;
      }
    return false;
  };
  auto menuShown = [&] { return !ProcessWindows(session_->ProcessId(), L"#32768").empty(); };
  auto item = [&](const wchar_t* name) {
    const auto c = DescribeForm(w).Find(name);
    return c ? *c : ControlInfo{};
  };
  // Alt, over to the fourth menu, down into it: its first item is chosen.
  auto openSort = [&] {
    ParkMouseOffMenus(session_->ProcessId());
    if (!BringToFront(w)) return false;
    PressKey(VK_MENU);
    for (int i = 0; i < 3; ++i) PressKey(VK_RIGHT);
    PressKey(VK_DOWN);
    return WaitUntil(menuShown, 10000);
  };
  auto closeMenu = [&] {
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    return WaitUntil([&] { return !menuShown(); }, 10000);
  };
  // Past By filename, By filepath, By title and the line.
  auto choose = [&](int downs) {
    if (!openSort()) return false;
    for (int i = 0; i < downs; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitUntil([&] { return !menuShown(); }, 10000);
  };
  constexpr int kRandomSort = 3, kShuffle = 4;

  const std::wstring first = drawn();
  ASSERT_EQ(std::count(first.begin(), first.end(), L';'), 5) << Narrow(first);
  ASSERT_TRUE(openSort()) << "the Sort menu did not open";
  EXPECT_EQ(item(L"aShuffle").Text, L"Random sort");
  EXPECT_EQ(item(L"aReverse").Text, L"Shuffle");
  EXPECT_TRUE(item(L"aShuffle").Has(L"unchecked")) << Narrow(item(L"aShuffle").Line);
  ASSERT_TRUE(closeMenu());

  // Random sort: a new order (chosen twice more should a draw keep it).
  ASSERT_TRUE(choose(kRandomSort));
  EXPECT_TRUE(WaitUntil([&] { return item(L"bShuffle").Has(L"checked"); })) << Narrow(item(L"bShuffle").Line);
  std::wstring sorted = drawn();
  for (int again = 0; again < 2 && sorted == first; ++again) {
    ASSERT_TRUE(choose(kRandomSort));
    ASSERT_TRUE(choose(kRandomSort));
    sorted = drawn();
  }
  EXPECT_NE(sorted, first) << Narrow(sorted);
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), L';'), 5) << Narrow(sorted);
  EXPECT_FALSE(shufflePlay()) << "Random sort switched shuffle play on";
  ASSERT_TRUE(openSort());
  EXPECT_TRUE(WaitUntil([&] { return item(L"aShuffle").Has(L"checked"); })) << Narrow(item(L"aShuffle").Line);
  Sleep(300);  // the menu has drawn itself; it lies over the window
  ASSERT_TRUE(SaveShot(w, L"adv-playlist-sort-menu.png"));
  ASSERT_TRUE(closeMenu());

  // Shuffle: shuffle play on, the order as it was.
  ASSERT_TRUE(choose(kShuffle));
  EXPECT_TRUE(WaitUntil([&] { return shufflePlay(); })) << "Shuffle left shuffle play off";
  EXPECT_EQ(drawn(), sorted);
}

// The playlist's selected files join the history from the table's menu;
// the menu's last item deletes the current row's file from the disk and
// keeps its record; the table's hint names the current row's file.
TEST_F(History, PlaylistFilesJoinTheHistoryAndAFileIsDeletedFromTheDisk) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteBool(L"History.ChekFileExist", true);
    p.WriteBool(L"History.EnableHistoryColor", true);
    p.WriteBool(L"History.ShowHint", true);
    p.WriteBool(L"History.AskSort", false);
    p.WriteInteger(L"History.SortTyp", 3);
    p.WriteBool(L"FrontEnd.Mute", true);
    // Edited by hand into no number: the window's own light yellow.
    p.WriteString(L"History.Color.DeleteFileBrushColor", L"grey");
  });
  const std::wstring one = session_->Folder().File(L"one.wav"), two = session_->Folder().File(L"two.wav");
  ASSERT_TRUE(CopyFileW((kMedia + L"tone.wav").c_str(), one.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"tone770.wav").c_str(), two.c_str(), FALSE));  // another media id
  Launch(one + L"\r\n\r\n" + two + L"\r\n\r\n");
  // Both entries selected in the grid.
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); }));
  BringToFront(main_);
  ClickWindow(grid);
  PressKey('A', true);
  Sleep(300);

  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  EXPECT_TRUE(WaitUntil([&] { return Rows(h).empty(); })) << Narrow(Rows(h));
  // No history file yet: the header alone.
  EXPECT_EQ(SendMessageW(FindChildOfClass(h, L"SysListView32"), LVM_GETITEMCOUNT, 0, 0), 0);
  const FormState form = DescribeForm(h);
  const ControlInfo* sg = form.Find(L"SG");
  ASSERT_NE(sg, nullptr);
  auto tableMenu = [&](int downPresses, bool fromBottom) {
    Click(Center(sg->Handle), true);
    Sleep(500);
    for (int i = 0; i < downPresses; ++i) PressKey(fromBottom ? VK_UP : VK_DOWN);
    PressKey(VK_RETURN);
  };
  tableMenu(4, false);  // play, resume, to the playlist, from the playlist
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"one.wav|two.wav" || Rows(h) == L"two.wav|one.wav"; }))
      << Narrow(Rows(h));
  const std::string ini = ReadBytes(session_->Folder().File(L"History.ini"));
  const std::string idTwo = SectionOf(ini, two);
  ASSERT_FALSE(idTwo.empty()) << ini;
  EXPECT_EQ(KeyOf(ini, idTwo, "Count"), "1");
  EXPECT_EQ(KeyOf(ini, idTwo, "Razdel"), "2");
  EXPECT_EQ(KeyOf(ini, idTwo, "prosm"), "0");

  // The row of two.wav, then its file goes.
  const int rowTwo = Rows(h).rfind(L"two.wav", 0) == 0 ? 0 : 1;
  Click(RowPoint(h, *sg, 250, rowTwo));
  EXPECT_TRUE(WaitUntil([&] {
    const FormState now = DescribeForm(h);
    return now.Find(L"SG")->Line.find(L"hint=" + two) != std::wstring::npos;
  })) << Narrow(DescribeForm(h).Find(L"SG")->Line);
  tableMenu(1, true);
  HWND ask = WaitForWindow(L"#32770");
  ASSERT_NE(ask, nullptr) << "no question before the file is deleted";
  BringToFront(ask);
  PressKey(VK_RETURN);  // Yes
  EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesW(two.c_str()) == INVALID_FILE_ATTRIBUTES; }))
      << "the file is still on the disk";
  EXPECT_TRUE(GetFileAttributesW(one.c_str()) != INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"one.wav|two.wav" || Rows(h) == L"two.wav|one.wav"; }))
      << "the record went with the file: " << Narrow(Rows(h));
  // With the cursor on the other row, the missing file's number cell wears
  // the missing-file background.
  Click(RowPoint(h, *sg, 250, 1 - rowTwo));
  const POINT numberCell = RowPoint(h, *sg, 20, rowTwo);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(numberCell) == RGB(255, 255, 198); }))
      << std::hex << ScreenPixel(numberCell);
  ASSERT_TRUE(SaveShot(h, L"history-file-deleted.png"));

  // The columns menu hides the comment column and shows it again.
  auto commentColumn = [&] { return SendMessageW(sg->Handle, LVM_GETCOLUMNWIDTH, 4, 0); };
  const LRESULT commentWidth = commentColumn();
  ASSERT_GT(commentWidth, 0);
  auto toggleComment = [&] {
    Click(Center(sg->Handle), true);
    Sleep(500);
    for (int i = 0; i < 6; ++i) PressKey(VK_UP);  // from the bottom: the columns submenu
    PressKey(VK_RIGHT);
    for (int i = 0; i < 3; ++i) PressKey(VK_DOWN);  // number, section, name, comment
    PressKey(VK_RETURN);
  };
  toggleComment();
  EXPECT_TRUE(WaitUntil([&] { return commentColumn() == 0; })) << commentColumn();
  toggleComment();
  EXPECT_TRUE(WaitUntil([&] { return commentColumn() == commentWidth; })) << commentColumn();
  // The settings' defaults bring a hidden column back at its designed width.
  toggleComment();
  ASSERT_TRUE(WaitUntil([&] { return commentColumn() == 0; })) << commentColumn();
  ClickWindow(form.Find(L"BSetings")->Handle);
  HWND st = WaitForWindow(L"TfrmHistorySettings");
  ASSERT_NE(st, nullptr);
  const FormState sf = DescribeForm(st);
  ClickWindow(sf.Find(L"btnDefault")->Handle);
  EXPECT_TRUE(WaitUntil([&] { return commentColumn() == 150; })) << commentColumn();
  ClickWindow(sf.Find(L"btnClose")->Handle);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistorySettings", false) == nullptr);
  BringToFront(h);
  PressKey(VK_ESCAPE);
}


// A plain click on the add button brings the playlist's selected files into
// the history; a comment typed on the comment cell is kept in History.ini,
// Esc drops an edit, Left and Right step between columns. The settings
// dialog's swatches colour the table at once (the right button gives the
// grid its system colour back), and the day limit, font size and bold box
// are stored.
TEST_F(History, CommentsColumnsAndTheSettingsColoursReachTheTable) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteBool(L"History.EnableHistoryColor", true);
    p.WriteBool(L"History.AskSort", false);
    p.WriteInteger(L"History.SortTyp", 3);
    p.WriteInteger(L"History.Columns.ColRazdel", 100);
    p.WriteInteger(L"History.Columns.ColFName", 120);
    p.WriteInteger(L"History.Columns.ColPrim", 120);
    for (const wchar_t* c : {L"ColEndPlay1", L"ColEndPlay2", L"ColProsm", L"ColDur", L"ColSize"})
      p.WriteInteger(std::wstring(L"History.Columns.") + c, 60);
    // A value for a switched-off kind: shown in silver, filtering nothing.
    p.WriteString(L"History.FilterEnable", L"01111111111111");
    p.WriteString(L"History.Filters.Item1", L"zzz");
    p.WriteInteger(L"History.TypFilter", 0);
    p.WriteInteger(L"History.HLeft", 10);
    p.WriteInteger(L"History.HTop", 10);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  const std::wstring one = session_->Folder().File(L"one.wav"), two = session_->Folder().File(L"two.wav");
  ASSERT_TRUE(CopyFileW((kMedia + L"tone.wav").c_str(), one.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((kMedia + L"tone770.wav").c_str(), two.c_str(), FALSE));
  // A history file without records.
  session_->Folder().WriteFile(L"History.ini", "\xEF\xBB\xBF");
  Launch(one + L"\r\n\r\n" + two + L"\r\n\r\n");
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main_, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); }));
  BringToFront(main_);
  ClickWindow(grid);
  PressKey('A', true);
  Sleep(300);
  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  // An empty history file shows one empty row under the header.
  EXPECT_EQ(SendMessageW(FindChildOfClass(h, L"SysListView32"), LVM_GETITEMCOUNT, 0, 0), 1);
  // That row is no record: the caption counts the entries instead.
  EXPECT_EQ(WindowText(h), L"Recent files manager (Entries: 0)");
  ASSERT_TRUE(SaveShot(h, L"history-empty-file.png"));
  const FormState form = DescribeForm(h);
  const ControlInfo* sg = form.Find(L"SG");
  const ControlInfo* add = form.Find(L"BAdd");
  ASSERT_TRUE(sg && add);
  ClickWindow(add->Handle);
  ASSERT_TRUE(WaitUntil([&] { return Rows(h) == L"two.wav|one.wav"; })) << Narrow(Rows(h));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(h) == L"Recent files manager (Record 1 in 2)"; }))
      << Narrow(WindowText(h));
  EXPECT_TRUE(Shows(form.Find(L"EFiltr")->Handle, RGB(192, 192, 192))) << "the switched-off value is not silver";
  const std::wstring historyFile = session_->Folder().File(L"History.ini");
  const std::string idTwo = SectionOf(ReadBytes(historyFile), two);
  ASSERT_FALSE(idTwo.empty());
  auto sgLine = [&] { return DescribeForm(h).Find(L"SG")->Line; };

  // The comment cell of the first row (number 50, section 100, name 120).
  BringToFront(h);
  Click(RowPoint(h, *sg, 330, 0));
  ASSERT_TRUE(WaitUntil([&] { return sgLine().find(L" col=4 ") != std::wstring::npos; })) << Narrow(sgLine());
  // A click on the row that has the focus leaves the caption on it.
  EXPECT_EQ(WindowText(h), L"Recent files manager (Record 1 in 2)");
  // Typing goes where the focus is: the table has it after the click.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(h) == sg->Handle; }))
      << "the table does not have the focus after the click: " << FocusOf(h) << " " << GetForegroundWindow();
  // The first character opens the editor; the rest go into it.
  TypeText(L"S");
  EXPECT_TRUE(WaitUntil([&] {
    const auto e = DescribeForm(h).Find(L"SGEditor");
    return e && e->Text == L"S";
  })) << "the first typed character opened no editor";
  TypeText(L"een twice");
  EXPECT_TRUE(WaitUntil([&] {
    const auto e = DescribeForm(h).Find(L"SGEditor");
    return e && e->Text == L"Seen twice";
  }, 15000)) << "typing did not go into the cell's editor: "
      << [&] {
           const auto e = DescribeForm(h).Find(L"SGEditor");
           return e ? "\"" + Narrow(e->Text) + "\"" : std::string("no editor");
         }()
      << " " << Narrow(sgLine());
  ASSERT_TRUE(SaveShot(h, L"history-comment-editing.png"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return KeyOf(ReadBytes(historyFile), idTwo, "prim") == "Seen twice"; }))
      << ReadBytes(historyFile);
  // Esc leaves the edit, not the window, and the stored comment stays.
  PressKey(VK_F2);
  TypeText(L" more");
  PressKey(VK_ESCAPE);
  Sleep(500);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(KeyOf(ReadBytes(historyFile), idTwo, "prim"), "Seen twice");
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitUntil([&] { return sgLine().find(L" col=5 ") != std::wstring::npos; })) << Narrow(sgLine());
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  EXPECT_TRUE(WaitUntil([&] { return sgLine().find(L" col=3 ") != std::wstring::npos; })) << Narrow(sgLine());
  // The cursor on the first row, the section cell of the second shows its section's colour.
  const POINT sectionCell = RowPoint(h, *sg, 140, 1);
  // Within a step of the screen's colour depth.
  auto closeTo = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 4 && std::abs(GetGValue(a) - GetGValue(b)) <= 4 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 4;
  };
  EXPECT_TRUE(WaitUntil([&] { return closeTo(ScreenPixel(sectionCell), RGB(0xD7, 0xE2, 0xF7)); }))
      << std::hex << ScreenPixel(sectionCell);

  const ControlInfo* settingsButton = form.Find(L"BSetings");
  ASSERT_NE(settingsButton, nullptr);
  ClickWindow(settingsButton->Handle);
  HWND st = WaitForWindow(L"TfrmHistorySettings");
  ASSERT_NE(st, nullptr);
  const FormState sf = DescribeForm(st);
  for (const wchar_t* name : {L"shRColor1", L"shRColor7", L"shColor1", L"shColor3", L"edthLastDays1", L"edthLastDays3",
                              L"shDeleteFileFontColor", L"shDeleteFileBrushColor", L"shCursorColorAll",
                              L"shCursorColorSelect", L"shGridColor", L"shGridFontColor", L"shDurMinViewColor",
                              L"cbFontSize", L"cbBold", L"edtDefaultAudioComent", L"edtDefaultShortComent"})
    EXPECT_NE(sf.Find(name), nullptr) << Narrow(name);
  EXPECT_NE(sf.Find(L"shRColor2")->Line.find(L"color=16245207"), std::wstring::npos) << Narrow(sf.Find(L"shRColor2")->Line);
  EXPECT_EQ(sf.Find(L"edthLastDays2")->Text, L"30");
  EXPECT_NE(sf.Find(L"cbFontSize")->Line.find(L"index=1"), std::wstring::npos) << Narrow(sf.Find(L"cbFontSize")->Line);
  ASSERT_TRUE(SaveShot(st, L"history-settings-colours.png"));

  // Picks a colour for a swatch in the full colour dialog.
  auto pick = [&](HWND swatch, COLORREF c) {
    ClickWindow(swatch);
    HWND dlg = WaitForDialog(session_->ProcessId(), L"", 10000);
    ASSERT_NE(dlg, nullptr) << "no colour dialog";
    for (const auto& [id, v] : {std::pair{706, GetRValue(c)}, {707, GetGValue(c)}, {708, GetBValue(c)}}) {
      HWND field = GetDlgItem(dlg, id);
      ASSERT_NE(field, nullptr) << id;
      ASSERT_TRUE(ClickIntoField(field));
      SendMessageW(field, EM_SETSEL, 0, -1);
      TypeText(std::to_wstring(v));
      ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == std::to_wstring(v); }, 15000));
    }
    ClickWindow(GetDlgItem(dlg, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
  };
  constexpr COLORREF kSection = RGB(250, 200, 120), kGround = RGB(200, 230, 250);
  ASSERT_NO_FATAL_FAILURE(pick(sf.Find(L"shRColor2")->Handle, kSection));
  EXPECT_TRUE(WaitUntil([&] { return closeTo(ScreenPixel(sectionCell), kSection); })) << std::hex << ScreenPixel(sectionCell);
  // The table's ground below the rows.
  const POINT ground = InForm(h, *sg, 300, 120);
  ASSERT_NO_FATAL_FAILURE(pick(sf.Find(L"shGridColor")->Handle, kGround));
  EXPECT_TRUE(WaitUntil([&] { return closeTo(ScreenPixel(ground), kGround); })) << std::hex << ScreenPixel(ground);
  ASSERT_TRUE(SaveShot(h, L"history-coloured.png"));
  ClickWindow(sf.Find(L"shGridColor")->Handle, true);
  EXPECT_TRUE(WaitUntil([&] { return closeTo(ScreenPixel(ground), GetSysColor(COLOR_WINDOW)); })) << std::hex << ScreenPixel(ground);

  // A bigger font makes taller rows, fewer to a page; the day limit is kept only by Close.
  const LRESULT perPage = SendMessageW(sg->Handle, LVM_GETCOUNTPERPAGE, 0, 0);
  ClickWindow(sf.Find(L"cbFontSize")->Handle);
  Sleep(300);
  PressKey(VK_HOME);
  for (int i = 0; i < 3; ++i) PressKey(VK_DOWN);  // 8, 10, 12, 14
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(sg->Handle, LVM_GETCOUNTPERPAGE, 0, 0) < perPage; }))
      << "rows per page stayed " << perPage;
  ClickWindow(sf.Find(L"cbBold")->Handle);
  ASSERT_TRUE(ClickIntoField(sf.Find(L"edthLastDays1")->Handle));
  SendMessageW(sf.Find(L"edthLastDays1")->Handle, EM_SETSEL, 0, -1);
  TypeText(L"3");
  ClickWindow(sf.Find(L"btnClose")->Handle);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistorySettings", false) == nullptr);
  EXPECT_TRUE(WaitUntil([&] { return sgLine().find(L" rowh=28") != std::wstring::npos; })) << Narrow(sgLine());

  // The plays of the first record (a double click on its plays cell) in
  // the table's font and rows: one row and the header, 29 pixels each.
  BringToFront(h);
  DoubleClick(RowPoint(h, *sg, 50 + 100 + 120 + 120 + 5 * 60 + 30, 0, 28));
  HWND det = WaitForWindow(L"TfrmHistoryDet");
  ASSERT_NE(det, nullptr) << "no plays dialog";
  const auto sgd = DescribeForm(det).Find(L"SGd");
  ASSERT_TRUE(sgd.has_value());
  EXPECT_NE(sgd->Line.find(L"count=1 rowh=28"), std::wstring::npos) << Narrow(sgd->Line);
  RECT dc{};
  GetClientRect(det, &dc);
  EXPECT_EQ(dc.bottom, (28 + 1) * 2 + 10);
  ASSERT_TRUE(SaveShot(det, L"history-plays.png"));
  BringToFront(det);
  PressKey(VK_ESCAPE);
  ASSERT_EQ(WaitForWindow(L"TfrmHistoryDet", false), nullptr);

  // The filter button's menu moves the first record to section 1; the
  // delete button's menu deletes the second.
  BringToFront(h);
  Click(RowPoint(h, *sg, 250, 0, 28));
  Click(Center(form.Find(L"BFilter")->Handle), true);
  Sleep(500);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);  // sections shown, move to section
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return KeyOf(ReadBytes(historyFile), idTwo, "Razdel") == "1"; }))
      << KeyOf(ReadBytes(historyFile), idTwo, "Razdel");
  BringToFront(h);
  Click(RowPoint(h, *sg, 250, 1, 28));
  Click(Center(form.Find(L"BDel")->Handle), true);
  Sleep(500);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"two.wav"; })) << Narrow(Rows(h));
  BringToFront(h);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistory", false) == nullptr);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  const std::string xml = ReadBytes(session_->Folder().File(L"KQ.xml"));
  for (const char* attr : {"LastDays1=\"3\"", "Color2=\"7915770\"", "GridColor=\"-1\"", "HFontSize=\"14\"", "HFontBold=\"1\""})
    EXPECT_NE(xml.find(attr), std::string::npos) << attr;
  EXPECT_EQ(KeyOf(ReadBytes(historyFile), idTwo, "prim"), "Seen twice");
}

// The history opens on the loaded media's record, found by its media id:
// the record of a file since renamed is chosen, not the one of the path.
TEST_F(History, OpensOnTheLoadedMediasRecordByItsId) {
  const std::wstring a = kMedia + L"long-a.mkv";
  MakeSession([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteString(L"History.PlayTimeHistory", L"3600");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteInteger(L"History.SortTyp", 3);
    p.WriteBool(L"History.AskSort", true);
  });
  session_->Folder().WriteFile(L"History.ini", "\xEF\xBB\xBF[KQTESTMOVED]\r\nfpatch=C:\\old\\renamed.mkv\r\nCount=1\r\n"
                                               "Razdel=2\r\n[KQTESTPATH]\r\nfpatch=" + Narrow(a) + "\r\nCount=1\r\nRazdel=2\r\n");
  Launch(a + L"\r\n>H KQTESTMOVED\r\n");
  session_->Post(kPlay);
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv")));
  BringToFront(main_);
  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  EXPECT_TRUE(WaitUntil([&] { return Rows(h) == L"long-a.mkv|renamed.mkv"; })) << Narrow(Rows(h));
  EXPECT_NE(DescribeForm(h).Find(L"SG")->Line.find(L"index=1 "), std::wstring::npos)
      << Narrow(DescribeForm(h).Find(L"SG")->Line);
  BringToFront(h);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistory", false) == nullptr);
}

// Played from the history with the similar-files search on, the record's
// own file plays, though files of its series join the list after it.
TEST_F(History, PlayingARecordPlaysItsFileAmongTheSimilarFilesAdded) {
  const std::wstring a = kMedia + L"long-a.mkv";
  MakeSession([](CXMLPrefs& p) {
    p.WriteBool(L"MediaHistory.Enabled", true);
    p.WriteString(L"History.PlayTimeHistory", L"3600");
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteInteger(L"OnOpen.SearchForSimilarFiles", 1);
    p.WriteInteger(L"OnOpen.TypSearch", 1);
  });
  session_->Folder().WriteFile(L"History.ini", "\xEF\xBB\xBF[KQTESTLONGA]\r\nfpatch=" + Narrow(a) +
                                                   "\r\nCount=1\r\nRazdel=2\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(L""));
  BringToFront(main_);
  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  ASSERT_TRUE(WaitUntil([&] { return Rows(h) == L"long-a.mkv"; })) << Narrow(Rows(h));
  // Enter on the file name plays the record.
  BringToFront(h);
  PressKey(VK_RETURN);
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv"))) << Narrow(Caption(main_));
  // long-b.mkv came in behind it: the add's last entry is not the one played.
  auto entries = [&] {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"plcount");
    return -1;
  };
  EXPECT_TRUE(WaitUntil([&] { return entries() >= 2; })) << entries();
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  EXPECT_TRUE(session_->WaitForCaption(PlayerTitle(L"long-a.mkv"))) << Narrow(Caption(main_));
  BringToFront(h);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistory", false) == nullptr);
}

// The record rules changed in the settings dialog hold for plays recorded
// while the history window stays open: with the audio rule off, the tone
// playing meanwhile goes to the default section, not the audio one.
TEST_F(History, RecordRulesFromTheSettingsHoldWhileTheWindowStaysOpen) {
  const std::wstring tone = kMedia + L"tone770.wav";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      [](CXMLPrefs& p) {
        p.WriteBool(L"MediaHistory.Enabled", true);
        p.WriteString(L"History.PlayTimeHistory", L"20");
        p.WriteBool(L"History.Razdel.RazdelAudio", true);
        p.WriteBool(L"FrontEnd.Mute", true);
      },
      tone + L"\r\n\r\n"));
  const std::wstring historyFile = session_->Folder().File(L"History.ini");
  session_->Post(kPlay);
  ASSERT_TRUE(WaitUntil([&] { return PlayState() == 1; }, 10000));
  BringToFront(main_);
  PressKey('H', true);
  HWND h = WaitForWindow(L"TfrmHistory");
  ASSERT_NE(h, nullptr) << "Ctrl+H showed no history";
  ClickWindow(DescribeForm(h).Find(L"BSetings")->Handle);
  HWND st = WaitForWindow(L"TfrmHistorySettings");
  ASSERT_NE(st, nullptr);
  const FormState sf = DescribeForm(st);
  const ControlInfo* audio = sf.Find(L"cbRazdelAudio");
  ASSERT_NE(audio, nullptr);
  ClickWindow(audio->Handle);
  ASSERT_TRUE(WaitUntil([&] { return DescribeForm(st).Find(L"cbRazdelAudio")->Line.find(L"unchecked") != std::wstring::npos; }));
  ClickWindow(sf.Find(L"btnClose")->Handle);
  ASSERT_EQ(WaitForWindow(L"TfrmHistorySettings", false), nullptr);
  ASSERT_TRUE(SectionOf(ReadBytes(historyFile), tone).empty()) << "recorded before the rule changed";
  ASSERT_TRUE(WaitFor([&] { return !SectionOf(ReadBytes(historyFile), tone).empty(); }, 30000));
  EXPECT_TRUE(IsWindowVisible(h)) << "the history window closed meanwhile";
  const std::string ini = ReadBytes(historyFile);
  EXPECT_EQ(KeyOf(ini, SectionOf(ini, tone), "Razdel"), "2") << ini;
  BringToFront(h);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForWindow(L"TfrmHistory", false) == nullptr);
}

}  // namespace
}  // namespace kq::test
