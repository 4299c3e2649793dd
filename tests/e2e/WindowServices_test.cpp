// The window's services from outside, as Windows and the shell deliver
// them: minimizing and restoring through command 202 and the tray icon's
// clicks, the wheel over the notification area, suspend, the registered
// close message of another program, files dropped on the window (a real
// drop list built in the player's memory) and the playlist's report.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/NullSink.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr UINT kTrayCallback = WM_APP, kPlayPause = 102;

// The middle of a panel of the main window, in the window's client coordinates.
POINT ClientCenterOf(HWND main, HWND panel) {
  const RECT r = WindowRect(panel);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(main, &p);
  return p;
}

class WindowServices : public PlayerTest {
 protected:
  int Number(const wchar_t* key) const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(key);
    return -1;
  }
  bool Shown() const { return IsWindowVisible(main_) && !IsIconic(main_); }
  std::wstring Clip(const std::wstring& name, const std::wstring& source = L"long-a.mkv") {
    const std::wstring clip = session_->Folder().File(name);
    EXPECT_TRUE(CopyFileW((kMedia + source).c_str(), clip.c_str(), FALSE)) << Narrow(clip);
    return clip;
  }
  void Shot(const wchar_t* name) const { EXPECT_TRUE(SaveWindowPng(GetDesktopWindow(), std::wstring(L"Z:\\tmp\\") + name)); }
  // Ends the player as the test's own step (TearDown has nothing left to do).
  void EndPlayer() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
  }
};

// Command 202 with "OnMinimize.Pause": the window goes to the tray and the
// video pauses; the same command brings it back playing. The tray icon is
// there from the start ("FrontEnd.MinimizeToTray" 2).
TEST_F(WindowServices, MinimizeCommandPausesAndRestoreResumes) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"OnMinimize.Pause", true);
    p.WriteBool(L"OnMinimize.RestorePlayback", true);
    p.WriteInteger(L"FrontEnd.MinimizeToTray", 2);
  }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"minimize.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(WaitUntil([&] { return Number(L"tray") == 1; }, 10000)) << "no tray icon";
  TestCommand(202);
  ASSERT_TRUE(WaitUntil([&] { return !Shown() && PlayState() == 3; }, 20000))
      << "visible " << IsWindowVisible(main_) << " state " << PlayState();
  Shot(L"kq-svc-minimized.png");
  TestCommand(202);
  ASSERT_TRUE(WaitUntil([&] { return Shown() && PlayState() == 1; }, 20000))
      << "visible " << IsWindowVisible(main_) << " state " << PlayState();
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.Restore"));
  Sleep(1500);  // the shown window is painted a moment later
  Shot(L"kq-svc-restored.png");
}

// The icon's callback messages as the shell sends them: a left click (no
// double-click action) minimizes and restores at once, a middle click runs
// "next". A wheel turn over the notification area, with the cursor where the
// icon last saw it, raises the volume; away from the icon it does nothing.
TEST_F(WindowServices, TrayClicksAndWheelRunTheirActions) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteInteger(L"FrontEnd.Tray.Left", 0);
    p.WriteInteger(L"FrontEnd.Tray.LeftDbl", 5);
    p.WriteInteger(L"FrontEnd.Tray.Middle", 2);
    p.WriteInteger(L"FrontEnd.Tray.Middle_Wheel", 0);
    p.WriteString(L"Sound.Volume", L"50");
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteBool(L"OnMinimize.Pause", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"first.mkv") + L"\r\n\r\n" + Clip(L"second.mkv", L"long-b.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return Number(L"tray") == 1; }, 10000)) << "no tray icon";

  PostMessageW(main_, kTrayCallback, 0, WM_LBUTTONDOWN);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 10000)) << "a left click did not minimize";
  PostMessageW(main_, kTrayCallback, 0, WM_LBUTTONDOWN);
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, 10000)) << "a second left click did not restore";

  PostMessageW(main_, kTrayCallback, 0, WM_MBUTTONUP);
  EXPECT_TRUE(WaitUntil([&] { return Caption(main_).find(L"second.mkv") != std::wstring::npos; }, 20000))
      << Narrow(Caption(main_));

  // A notification area of our own (the tests' Wine shows none) for the hook to find.
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  for (const wchar_t* cls : {L"Shell_TrayWnd", L"TrayNotifyWnd"}) {
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
  }
  const HWND bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP | WS_VISIBLE,
                                   100, 500, 400, 40, nullptr, nullptr, wc.hInstance, nullptr);
  CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD | WS_VISIBLE, 300, 0, 100, 40, bar, nullptr, wc.hInstance,
                  nullptr);
  const POINT overIcon{450, 520};
  MoveMouse(overIcon);
  PostMessageW(main_, kTrayCallback, 0, WM_MOUSEMOVE);  // the shell reports the mouse over the icon
  ASSERT_TRUE(session_->WaitForLog(L"TCore.Cmd(254)"));
  Sleep(500);
  const int before = Number(L"vol");
  Wheel(overIcon, 1);
  EXPECT_TRUE(WaitUntil([&] { return Number(L"vol") > before; }, 10000)) << before << " -> " << Number(L"vol");
  const int raised = Number(L"vol");
  // Moved away from where the icon saw it: the wheel does nothing there.
  MoveMouse(POINT{410, 520});
  Wheel(POINT{410, 520}, 1);
  Sleep(1500);
  EXPECT_EQ(Number(L"vol"), raised);
  DestroyWindow(bar);
}

// A double click on the icon as the shell reports it (press, then the
// double click) runs only the double-click action: play/pause.
TEST_F(WindowServices, TrayDoubleClickRunsOnlyItsPauseAction) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteInteger(L"FrontEnd.Tray.Left", 0);
    p.WriteInteger(L"FrontEnd.Tray.LeftDbl", 1);
    p.WriteBool(L"OnMinimize.Pause", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"tray-pause.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(WaitUntil([&] { return Number(L"tray") == 1; }, 10000)) << "no tray icon";
  PostMessageW(main_, kTrayCallback, 0, WM_LBUTTONDOWN);
  PostMessageW(main_, kTrayCallback, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 20000)) << PlayState();
  Sleep(1500);  // well past the single click's 400 ms
  EXPECT_TRUE(Shown()) << "the single click's minimize ran too";
  EXPECT_EQ(PlayState(), 3);
}

// Suspending pauses the playing file; the registered close message from
// another program ends the player, which saves its settings on the way.
TEST_F(WindowServices, SuspendPausesAndTheCloseMessageEndsThePlayer) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs&) {}));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"power.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(PostMessageW(main_, WM_POWERBROADCAST, PBT_APMSUSPEND, 0));
  EXPECT_TRUE(WaitUntil([&] { return PlayState() == 3; }, 20000)) << PlayState();
  EXPECT_TRUE(session_->WaitForLog(L"PBT_APMSUSPEND"));

  // The player writes KQ.xml only where one exists: aged, it must come back newer.
  const std::wstring prefs = session_->Folder().File(L"KQ.xml");
  const FILETIME aged{0, 0x01000000};
  {
    const HANDLE f = CreateFileW(prefs.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(f, nullptr, nullptr, &aged));
    CloseHandle(f);
  }
  const UINT terminate = RegisterWindowMessageW(L"{a5756250-c439-44c0-a158-a066e2438e71}");
  ASSERT_TRUE(PostMessageW(main_, terminate, 0, 0));
  ASSERT_TRUE(session_->WaitForExit(30000)) << "the close message did not end the player";
  main_ = nullptr;
  EXPECT_NE(session_->Log().find(L"TfrMain.OnAppMessage: Terminate"), std::wstring::npos);
  WIN32_FILE_ATTRIBUTE_DATA written{};
  ASSERT_TRUE(GetFileAttributesExW(prefs.c_str(), GetFileExInfoStandard, &written));
  EXPECT_GT(CompareFileTime(&written.ftLastWriteTime, &aged), 0) << "KQ.xml was not written at the end";
  CXMLPrefs saved;
  EXPECT_TRUE(saved.LoadPrefsFromFile(prefs, L"APP"));
}

// The system menu's move item (code 99) starts the keyboard move: the arrows
// carry the borderless window and Return leaves it there.
TEST_F(WindowServices, TheSystemMenuMoveItemMovesTheWindowByKeys) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs&) {}));
  ASSERT_NO_FATAL_FAILURE(Launch(L""));
  ASSERT_TRUE(BringToFront(main_));
  RECT before{};
  GetWindowRect(main_, &before);
  const DWORD thread = GetWindowThreadProcessId(main_, nullptr);
  auto moving = [&] {
    GUITHREADINFO g{};
    g.cbSize = sizeof(g);
    return GetGUIThreadInfo(thread, &g) && (g.flags & GUI_INMOVESIZE) != 0;
  };
  ASSERT_TRUE(PostMessageW(main_, WM_SYSCOMMAND, 99, 0));
  ASSERT_TRUE(WaitUntil(moving, 10000)) << "no move began";
  for (int i = 0; i < 4; ++i) PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  RECT after{};
  EXPECT_TRUE(WaitUntil([&] {
    GetWindowRect(main_, &after);
    return !moving() && after.left > before.left && after.top == before.top;
  }, 10000)) << "left " << before.left << " -> " << after.left << ", top " << before.top << " -> " << after.top;
}

// A drop of one name longer than 300 characters on the video panel replaces
// the list with "PlayList.AddReplacing" 1 and plays it; the list file keeps
// the whole name.
TEST_F(WindowServices, DropOfALongPathReplacesTheList) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) { p.WriteInteger(L"PlayList.AddReplacing", 1); }));
  std::wstring folder = session_->Folder().Path();
  for (int i = 0; i < 4; ++i) {
    folder += std::wstring(70, static_cast<wchar_t>(L'a' + i)) + L"\\";
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
  }
  const std::wstring dropped = folder + L"dropped.mkv";
  ASSERT_GT(dropped.size(), 300u);
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), (L"\\\\?\\" + dropped).c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"kept.mkv") + L"\r\n\r\n"));
  const ControlInfo video = Find(L"pnVideo");
  ASSERT_NE(video.Handle, nullptr);
  ASSERT_TRUE(PostShellDrop(main_, {dropped}, ClientCenterOf(main_, video.Handle)));
  EXPECT_TRUE(WaitUntil([&] { return Caption(main_).find(L"dropped.mkv") != std::wstring::npos; }, 30000))
      << Narrow(Caption(main_));
  EXPECT_TRUE(session_->WaitForLog(L"-TfrMain.OnDropFiles"));
  EndPlayer();
  // The list keeps its names relative to its own folder.
  const std::wstring kqp = ReadUtf16File(session_->Folder().File(L"KQ.kqp"));
  EXPECT_NE(kqp.find(dropped.substr(session_->Folder().Path().size() - 1)), std::wstring::npos) << Narrow(kqp);
  EXPECT_EQ(kqp.find(L"kept.mkv"), std::wstring::npos) << Narrow(kqp);
}

// An audio file dropped on the control panel of a playing video joins it as
// its sound: the null sink's tone changes from the clip's to the file's.
TEST_F(WindowServices, AudioDroppedOnTheControlPanelBecomesTheSound) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", false);
    p.WriteString(L"Sound.Volume", L"100");
    p.WriteBool(L"Playlist.Repeat", false);
  }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"video.mkv", L"long-b.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  // One of the clip's two tones (330 or 660 Hz, by the stream chosen), never the file's.
  const double before = ToneHz(RecordNullSink(2));
  EXPECT_GT(std::abs(before - 770.0), 50.0) << before;
  const std::wstring tone = Clip(L"dropped.wav", L"tone770.wav");
  const ControlInfo panel = Find(L"pnControl");
  ASSERT_NE(panel.Handle, nullptr);
  ASSERT_TRUE(PostShellDrop(main_, {tone}, ClientCenterOf(main_, panel.Handle)));
  ASSERT_TRUE(session_->WaitForLog(L"-TfrMain.OnDropFiles"));
  double after = 0;
  EXPECT_TRUE(WaitUntil([&] { return std::abs((after = ToneHz(RecordNullSink(2))) - 770.0) < 20.0; }, 30000))
      << before << " Hz before, " << after << " Hz after the drop";
}

// Command 262 with the save dialog answered: an HTML report of the list,
// its names escaped; the chosen folder is kept for the next report.
TEST_F(WindowServices, ReportWritesTheListAsHtml) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs&) {}));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"Tom & Jerry.mkv") + L"\r\n\r\n" + Clip(L"plain.mkv") + L"\r\n\r\n"));
  const std::wstring report = session_->Folder().File(L"list-report.htm");
  TestCommand(262);
  ASSERT_TRUE(AnswerFileDialog(session_->ProcessId(), report)) << "no report dialog";
  ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesW(report.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000));
  EXPECT_TRUE(session_->WaitForLog(L"-TfrMain.Report"));
  const std::string html = ReadBytes(report);
  EXPECT_NE(html.find("<html>"), std::string::npos);
  EXPECT_NE(html.find("Tom &amp; Jerry.mkv"), std::string::npos) << html.substr(0, 2000);
  EXPECT_EQ(html.find("Tom & Jerry"), std::string::npos);
  EXPECT_NE(html.find("plain.mkv"), std::string::npos);
  EndPlayer();
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(prefs.ReadString(L"Playlist.ReportDir"), session_->Folder().Path());
}

// The station window minimized on its own comes back with the main window.
TEST_F(WindowServices, RestoreBringsBackAMinimizedStationWindow) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) {
    p.WriteString(L"RadioStations.IceCast.URL", L"http://127.0.0.1:9/yp.xml");  // refused at once
    p.WriteInteger(L"FrontEnd.MinimizeToTray", 2);
  }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"radio-restore.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F2, true);
  HWND radio = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    radio = FindWindowW(L"KQRadioStations", nullptr);
    return radio && IsWindowVisible(radio);
  }, 15000)) << "no station window";
  ShowWindow(radio, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(radio) != FALSE; }, 15000));
  TestCommand(202);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 20000));
  TestCommand(202);
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(radio) && IsWindowVisible(radio); }, 10000))
      << "iconic " << IsIconic(radio);
  EXPECT_TRUE(session_->WaitForLog(L"TfrMain.RestoreMinimizedWindows: KQRadioStations"));
  Sleep(1000);  // painted a moment later
  Shot(L"kq-svc-radio-restored.png");
  PostMessageW(radio, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(radio) || !IsWindowVisible(radio); }, 10000));
}

// The picture and subtitle dialogs open centred on the player wherever it
// stands (kept inside the work area), not in the middle of the screen.
TEST_F(WindowServices, PropertyDialogsOpenCentredOnThePlayer) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs&) {}));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"dialogs.mkv") + L"\r\n\r\n"));
  ASSERT_TRUE(PlayUntilPlaying());
  ASSERT_TRUE(session_->WaitForLog(L"TfrMain.CenterForm("));  // the opening has placed the window
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT before = WindowRect(main_);
  const int mw = before.right - before.left, mh = before.bottom - before.top;
  // Off the screen's middle: towards the work area's top right.
  ASSERT_TRUE(SetWindowPos(main_, nullptr, work.right - mw - 20, work.top + 10, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(main_).left == work.right - mw - 20; }, 15000));
  const auto expectCentred = [&](const wchar_t* cls, int command) {
    SCOPED_TRACE(Narrow(cls));
    const RECT host = WindowRect(main_);
    EXPECT_EQ(host.left, work.right - mw - 20) << "the player moved";
    TestCommand(command);
    HWND d = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (d = FindWindowW(cls, nullptr)) && IsWindowVisible(d); }, 15000));
    Sleep(500);
    const RECT r = WindowRect(d);
    const int w = r.right - r.left, h = r.bottom - r.top;
    int left = host.left + (host.right - host.left - w) / 2, top = host.top + (host.bottom - host.top - h) / 2;
    left = std::max(std::min(left, static_cast<int>(work.right) - w), static_cast<int>(work.left));
    top = std::max(std::min(top, static_cast<int>(work.bottom) - h), static_cast<int>(work.top));
    EXPECT_EQ(r.left, left) << "host " << host.left << "," << host.top << " " << mh;
    EXPECT_EQ(r.top, top);
    Shot((std::wstring(L"kq-svc-centred-") + cls + L".png").c_str());
    PostMessageW(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(d) || !IsWindowVisible(d); }, 10000));
  };
  expectCentred(L"TfrVideoProps", 300);
  expectCentred(L"TfrSubtitles", 356);
}

// "On top while playing" leaves the player under an open window of its own
// (here the scheduler) and says why; once the window closes it goes on top.
TEST_F(WindowServices, OnTopWhilePlayingWaitsForAnOpenSchedulerToClose) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) { p.WriteInteger(L"Video.OnTop.Index", 2); }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"ontop.mkv") + L"\r\n\r\n"));
  const auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  TestCommand(454);
  HWND scheduler = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (scheduler = FindWindowW(L"TfrScheduler", nullptr)) && IsWindowVisible(scheduler); },
                        15000));
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(session_->WaitForLog(L"not SetStayOnTop :IsSchedulerVisible", 20000));
  EXPECT_FALSE(topmost()) << "put on top over the open scheduler";
  Shot(L"kq-ontop-scheduler-open.png");
  PostMessageW(scheduler, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(scheduler) || !IsWindowVisible(scheduler); }, 10000));
  EXPECT_TRUE(WaitUntil(topmost, 10000)) << "not on top after the scheduler closed";
}

// The report's save dialog keeps the player off the top too, logged as the
// report's rather than as a playlist's save dialog; once it is answered the
// player goes on top.
TEST_F(WindowServices, OnTopWhilePlayingWaitsForTheReportDialog) {
  ASSERT_NO_FATAL_FAILURE(MakeSession(+[](CXMLPrefs& p) { p.WriteInteger(L"Video.OnTop.Index", 2); }));
  ASSERT_NO_FATAL_FAILURE(Launch(Clip(L"report-ontop.mkv") + L"\r\n\r\n"));
  const auto topmost = [&] { return (GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  TestCommand(262);
  ASSERT_NE(WaitForDialog(session_->ProcessId()), nullptr) << "no report dialog";
  ASSERT_TRUE(PlayUntilPlaying());
  EXPECT_TRUE(session_->WaitForLog(L"not SetStayOnTop :ReportDialogIsVisible", 20000));
  EXPECT_EQ(session_->Log().find(L"not SetStayOnTop :PlaylistSaveASDialogIsVisible"), std::wstring::npos);
  EXPECT_FALSE(topmost()) << "put on top over the open report dialog";
  const std::wstring report = session_->Folder().File(L"ontop-report.htm");
  ASSERT_TRUE(AnswerFileDialog(session_->ProcessId(), report));
  EXPECT_TRUE(session_->WaitForLog(L"-TfrMain.Report"));
  EXPECT_TRUE(WaitUntil(topmost, 10000)) << "not on top after the report dialog closed";
}

}  // namespace
}  // namespace kq::test
