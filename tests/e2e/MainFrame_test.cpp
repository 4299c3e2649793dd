// The main window of the real player: its class, panels and creation order,
// the end of a Windows session, foreign stream events, the tray-only mode
// and the log-file switch.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "e2e/PlayerSession.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

void NoChoice(CXMLPrefs&) {}

// Holds the window's thread still, so what is on disk is what the message
// handler wrote before it returned, not what a later normal exit writes.
uint64_t LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return (uint64_t{d.ftLastWriteTime.dwHighDateTime} << 32) | d.ftLastWriteTime.dwLowDateTime;
}

class Frozen {
 public:
  explicit Frozen(HWND main)
      : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(main, nullptr))) {
    if (thread_) SuspendThread(thread_);
  }
  ~Frozen() {
    if (!thread_) return;
    ResumeThread(thread_);
    CloseHandle(thread_);
  }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
  bool Ok() const { return thread_ != nullptr; }

 private:
  HANDLE thread_;
};

TEST(MainFrame, StartsAsCorvalynFrontWithItsPanelsInTheirOrderAndEndsOnCommand453) {
  EnableTestHooks();
  Session s(&NoChoice);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(WindowClass(main), L"CorvalynFront");
  const LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_APPWINDOW) << "a taskbar button by default";
  EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);

  // The playlist panel shows at start unless it was closed last time; the
  // search bar under it follows its setting (off by default).
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  const FormState form = DescribeForm(main);
  ASSERT_TRUE(form.Ok());
  const struct {
    const wchar_t* name;
    int depth;
    bool hidden;
  } panels[] = {{L"BrandBorderHolder", 1, false}, {L"pnControl", 2, false},        {L"pnStandard", 3, true},
                {L"pnAdvanced", 3, true},         {L"pnPlayList", 2, false},       {L"pnPlayListBottom", 3, false},
                {L"pnPlayListBottom2", 3, true},  {L"edtSearch", 4, false},        {L"spPlayList", 2, false},
                {L"pnTL", 2, true},               {L"pnTL_Left", 3, false},        {L"pnTL_Right", 3, false},
                {L"KQCaption", 2, false},         {L"pnVideo", 2, false}};
  for (const auto& p : panels) {
    const ControlInfo* c = form.Find(p.name);
    ASSERT_NE(c, nullptr) << Narrow(p.name);
    EXPECT_EQ(c->Depth, p.depth) << Narrow(p.name);
    EXPECT_EQ(c->Has(L"hidden"), p.hidden) << Narrow(p.name);
    EXPECT_TRUE(IsChild(main, c->Handle)) << Narrow(p.name) << " is a child window of the form";
  }
  // The control panel lies along the bottom of the border's inner area.
  const ControlInfo* holder = form.Find(L"BrandBorderHolder");
  EXPECT_EQ(form.Find(L"pnControl")->Bounds.bottom, holder->Bounds.bottom - holder->Bounds.top);

  // The window's place is kept at exit.
  ASSERT_TRUE(SetWindowPos(main, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  const RECT placed = WindowRect(main);
  EXPECT_TRUE(s.Exit()) << "command 453 from another process ends the player cleanly";
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadInteger(L"FrontEnd.Pos.Left"), placed.left);
  EXPECT_EQ(saved.ReadInteger(L"FrontEnd.Pos.Right"), placed.right);

  const auto lines = LogLines(s.Folder().File(L"KQ.log"));
  const std::vector<std::wstring> order = {
      L"-TCore.PostCreate", L"+TfrMain.CreateParams", L"-TfrMain.CreateParams", L"+TfrMain.FormCreate",
      L"AeroEnabled: *", L"Determine taskbar position", L"Core.Timer Init", L"UpdateSettings", L"Inits",
      L"Monitors Count: *", L"Create VsHint", L"Register Terminate message", L"Create PlayGrid",
      L"Set Application object", L"Add Controls", L"Set Buttons", L"Create BrandBorder", L"Create OSDMgr",
      L"Check EnableLogs and existing of KQ.log...", L"LoadMH", L"Apply ChangeWndMsgFilter patch",
      L"-TfrMain.FormCreate", L"+TCore.ShowGUI", L"Main.Initialize", L"PostponedPowerInit",
      L"=== Application is responsible", L"OnKQCommand(453)", L"Core.FreeModules: Main.Finalize",
      L"TfrMain.Finalize", L"-Core.FreeModules", L"+TfrMain.FormDestroy", L"UnregisterPowerSettingNotification",
      L"Free components", L"-TfrMain.FormDestroy", L"= Session End ="};
  EXPECT_EQ(FirstOutOfOrder(lines, order), L"") << "creation step missing or out of order";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Create VsHint"), 1);
  for (const std::wstring& line : lines) EXPECT_EQ(line.find(L"rich hint window"), std::wstring::npos) << line;
}

// Windows may end the process right after WM_ENDSESSION returns: what
// changed must be on disk by then, whether the query came first or not.
TEST(MainFrame, SessionEndSavesListPerFileSettingsAndPreferencesInTheHandler) {
  EnableTestHooks();
  for (const bool query : {true, false}) {
    SCOPED_TRACE(query ? "WM_QUERYENDSESSION" : "WM_ENDSESSION alone");
    Session s([](CXMLPrefs& p) { p.WriteInteger(L"Sound.Volume", 60); });
    for (const wchar_t* name : {L"KQ.kqp", L"ms.xml"}) DeleteFileW(s.Folder().File(name).c_str());
    const HWND main = s.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
    s.Post(404);  // volume down by one step of 5
    ASSERT_TRUE(s.WaitForLog(L"OnKQCommand(404)"));

    // Shuffle on, the playlist closed, the window moved: the exit state and
    // place a normal exit keeps.
    DWORD_PTR done = 0;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_KQTESTCOMMAND, KQC_PLAYLIST_SHUFFLE, 0, SMTO_BLOCK, 5000, &done));
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_KQTESTCOMMAND, 206, 0, SMTO_BLOCK, 5000, &done));
    ASSERT_TRUE(SetWindowPos(main, nullptr, 60, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    const RECT placed = WindowRect(main);

    // The per-file settings file is there from the start; it must be written again.
    const uint64_t mediaSetsBefore = LastWrite(s.Folder().File(L"ms.xml"));
    Sleep(50);
    DWORD_PTR answer = 0;
    const UINT msg = query ? WM_QUERYENDSESSION : WM_ENDSESSION;
    ASSERT_TRUE(SendMessageTimeoutW(main, msg, query ? 0 : TRUE, 0, SMTO_BLOCK, 15000, &answer));
    {
      Frozen frozen(main);
      ASSERT_TRUE(frozen.Ok());
      if (query) {
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the session may end";
      }
      const std::string prefs = ReadBytes(s.Folder().File(L"KQ.xml"));
      EXPECT_TRUE(std::regex_search(prefs, std::regex("<Sound [^>]*\\bVolume=\"55\""))) << "the changed volume";
      EXPECT_TRUE(s.Folder().Exists(L"KQ.kqp")) << "the playlist";
      EXPECT_GT(LastWrite(s.Folder().File(L"ms.xml")), mediaSetsBefore) << "the per-file settings";
      CXMLPrefs saved;
      ASSERT_TRUE(saved.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
      EXPECT_TRUE(saved.ReadBool(L"PlayList.ShuffleOn")) << "the exit state";
      EXPECT_TRUE(saved.ReadBool(L"PlayList.OpenState.wasClosed")) << "the exit state";
      EXPECT_EQ(saved.ReadInteger(L"FrontEnd.Pos.Left"), placed.left) << "the window's place";
    }
    if (query) SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 5000, &answer);
    EXPECT_TRUE(s.WaitForExit()) << "the player quits";

    const auto lines = LogLines(s.Folder().File(L"KQ.log"));
    const std::wstring entry = query ? L"TfrMain.WMQES" : L"WndProc: WM_ENDSESSION";
    EXPECT_EQ(FirstOutOfOrder(lines, {entry, L"+TfrMain.SaveAtSessionEnd", L"+TCore.SavePlayList",
                                      L"TMediaSettings.Save", L"-TfrMain.SaveAtSessionEnd",
                                      L"=== Application gonna to shutdown"}),
              L"");
    int saves = 0;
    for (const auto& l : lines) saves += l == L"+TfrMain.SaveAtSessionEnd";
    EXPECT_EQ(saves, 1) << "saved once";
  }
}

// Message 36926 may come from any process: a pointer-sized garbage argument
// for the text events is never read, and the player goes on.
TEST(MainFrame, ForeignStreamEventsWithGarbageArgumentsAreIgnored) {
  Session s(&NoChoice);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  for (WPARAM code : {3, 5, 7}) {
    for (LPARAM garbage : {LPARAM(0x1234), LPARAM(-1), LPARAM(0x7FFFFFFF0000)}) {
      DWORD_PTR answer = 0;
      ASSERT_TRUE(SendMessageTimeoutW(main, 36926, code, garbage, SMTO_BLOCK, 5000, &answer)) << code;
    }
  }
  PostMessageW(main, 36926, 9, 0x42);  // beyond the last event code
  EXPECT_TRUE(s.WaitForLog(L"WndProc->BASS: event #7 ignored: its text is unknown"));
  EXPECT_TRUE(IsWindow(main));
  const auto lines = LogLines(s.Folder().File(L"KQ.log"));
  for (const wchar_t* line : {L"WndProc->BASS: event #3 ignored: its text is unknown",
                              L"WndProc->BASS: event #5 ignored: its text is unknown"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << Narrow(line);
  EXPECT_TRUE(s.Exit());
}

// "FrontEnd.MinimizeToTray" 3: no taskbar button, also after full screen.
TEST(MainFrame, TrayOnlyModeHasNoTaskbarButton) {
  EnableTestHooks();
  Session s([](CXMLPrefs& p) { p.WriteInteger(L"FrontEnd.MinimizeToTray", 3); });
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"Main.Initialize"));
  EXPECT_TRUE(WaitFor([&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0; }, 10000));
  const LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(main)) << "the window itself stays shown";

  // Full screen and back keep it off the taskbar.
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 204, 0));
  ASSERT_TRUE(s.WaitForLog(L"-TfrMain.ResizeFullScreen"));
  EXPECT_FALSE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "in full screen";
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 204, 0));
  ASSERT_TRUE(s.WaitForLog(L"-TfrMain.ResizeUser"));
  const LONG_PTR back = GetWindowLongPtrW(main, GWL_EXSTYLE);
  EXPECT_TRUE(back & WS_EX_TOOLWINDOW) << "after full screen";
  EXPECT_FALSE(back & WS_EX_APPWINDOW) << "after full screen";
  EXPECT_TRUE(s.Exit());
}

// Buffering events posted by another program, thousands of them with a
// changing percentage: each is handled on its own, none nests the next, and
// the window answers throughout and after.
TEST(MainFrame, AFloodOfForeignBufferingEventsLeavesTheWindowAnswering) {
  Session s(&NoChoice);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  int posted = 0;
  for (int i = 0; i < 9000; ++i) posted += PostMessageW(main, 36926, 2, i % 2 ? 40 : 41) ? 1 : 0;
  EXPECT_EQ(posted, 9000);
  DWORD_PTR answer = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer)) << "no answer, try " << i;
    Sleep(200);
  }
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(s.Exit());
}

// A volume broadcast is read only as far as its own size says: a bare
// header of the volume kind (another program can send one) is no drive.
TEST(MainFrame, AVolumeBroadcastShorterThanAVolumesIsNotRead) {
  Session s(&NoChoice);
  const HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  DWORD_PTR answer = 0;
  DEV_BROADCAST_HDR bare{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
  ASSERT_TRUE(SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&bare),
                                  SMTO_NORMAL, 5000, &answer));
  DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, 1u << ('Q' - 'A'), 0};
  ASSERT_TRUE(SendMessageTimeoutW(main, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume),
                                  SMTO_NORMAL, 5000, &answer));
  ASSERT_TRUE(s.WaitForLog(L"WMDE: \"Q\" drive is gone"));
  EXPECT_EQ(Count(s.Log(), L"WMDE: "), 1u) << "the bare header was read as a volume";
  EXPECT_TRUE(s.Exit());
}

// The log file's presence, not the setting, switches logging on; the
// setting follows.
TEST(MainFrame, PresentLogFileSwitchesLoggingOnWhateverTheSetting) {
  Session s([](CXMLPrefs& p) { p.WriteBool(L"Core.EnableLogs", false); });
  ASSERT_TRUE(s.Folder().Exists(L"KQ.log"));
  ASSERT_NE(s.Start(), nullptr);
  EXPECT_TRUE(s.WaitForLog(L"-TfrMain.FormCreate"));
  EXPECT_TRUE(s.Exit());
  const std::string prefs = ReadBytes(s.Folder().File(L"KQ.xml"));
  EXPECT_TRUE(std::regex_search(prefs, std::regex("<Core [^>]*\\bEnableLogs=\"1\"")));
}

}  // namespace
}  // namespace kq::test
