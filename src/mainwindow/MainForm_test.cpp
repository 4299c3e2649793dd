// The main window's command inputs: media keys that arrive as application
// commands run their global-key entry through the dispatcher.
#include "mainwindow/MainForm.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <algorithm>

#include "commands/AppLogic.h"
#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "commands/CommandMessages_win.h"
#include "commands/FakePrefs_test.h"
#include "commands/GlobalKeysWindow_win.h"
#include "commands/Models.h"
#include "core/AppProxy_win.h"
#include "core/Core.h"
#include "core/TestSupport_test.h"

namespace kq {
namespace {

struct Recorder : ICommandDispatcher {
  std::vector<int> ids;
  void Execute(int id) override { ids.push_back(id); }
};

TEST(MainForm, MediaKeysRunTheirEntryOnlyWhenSwitchedOn) {
  test::FakePrefs prefs;
  prefs.values[L"Modules.GlobalKeys.Enabled"] = L"0";
  prefs.values[L"Modules.GlobalKeys.MMKeys"] = L"1";
  prefs.globalKeysResult = TElementRead::Ok;
  prefs.globalKeys = {{L"Keys", L"102", L"Ctrl+Alt+Space", L"Play/Pause"},
                      {L"Keys", L"404", L"", L"Vol-"}};
  Recorder dispatcher;
  SetCommandDispatcher(&dispatcher);
  Core = new TCore();
  Core->GlobalKeys = CreateGlobalKeys(prefs);
  Core->GlobalKeys->InitHotKeys();
  frMain = new TfrMain();
  const HWND wnd = frMain->Handle();

  auto appCommand = [&](int cmd) {
    return SendMessageW(wnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(0, cmd));
  };
  EXPECT_EQ(appCommand(APPCOMMAND_MEDIA_PLAY_PAUSE), TRUE);
  EXPECT_EQ(appCommand(APPCOMMAND_VOLUME_UP), TRUE);  // no entry named "Volume Up": taken, nothing runs
  EXPECT_EQ(dispatcher.ids, std::vector<int>{102});

  prefs.values[L"Modules.GlobalKeys.MMKeys"] = L"0";
  Core->GlobalKeys->InitHotKeys();
  appCommand(APPCOMMAND_MEDIA_PLAY_PAUSE);  // passed on to the system
  EXPECT_EQ(dispatcher.ids.size(), 1u);

  delete frMain;
  frMain = nullptr;
  delete Core;
  Core = nullptr;
  SetCommandDispatcher(nullptr);
}

// A host whose posts go through the real command path.
struct PostingHost : IAppLogicHost {
  void PostCommand(int kqc) override { kq::PostCommand(kqc); }
  bool IsFileLoaded() const override { return false; }
  int PlayerState() const override { return 0; }
  bool IsDvdMenuActive() const override { return false; }
  bool IsButtonDown(int) const override { return false; }
  bool IsShuffleOn() const override { return false; }
  void Pause(bool) override {}
  void Play() override {}
  void RunAction(TAppAction) override {}
};

// A bound key runs before ProcessKey returns; a model's command waits for the
// message loop; both end in the dispatcher.
TEST(MainForm, KeysAndModelsReachTheDispatcher) {
  test::FakePrefs prefs;
  prefs.values[L"Command.c102"] = L"Space";
  Recorder dispatcher;
  SetCommandDispatcher(&dispatcher);
  Core = new TCore();
  frMain = new TfrMain();
  {
    TCommandCenter center(prefs, &SendCommand);
    center.ProcessKey(L"space");
    EXPECT_EQ(dispatcher.ids, std::vector<int>{102});

    TModelManager mdlMgr;
    PostingHost host;
    TAppLogic logic(mdlMgr, prefs, host);
    logic.ModelsLink();
    mdlMgr.Execute(L"Audio.Mute");
    mdlMgr.Execute(L"Seek.SetBookmark");
    EXPECT_EQ(dispatcher.ids.size(), 1u);  // posted, not yet run
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(dispatcher.ids, (std::vector<int>{102, 405, 159}));
  }
  delete frMain;
  frMain = nullptr;
  delete Core;
  Core = nullptr;
  SetCommandDispatcher(nullptr);
}

// The core timer ticks every 100 ms through the main window; the hand-over
// text reaches the core's command-line handler, other WM_COPYDATA does not.
TEST(MainForm, CoreTimerAndHandOver) {
  test::LogCapture log;
  auto count = [&](const std::wstring& text) {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::wstring& l) { return l.find(text) != std::wstring::npos; });
  };
  Core = new TCore();
  Core->TimerNotifier = std::make_unique<TBlindNotifier>();
  struct Counter {
    int ticks = 0;
    void Tick() { ++ticks; }
  } counter;
  Core->TimerNotifier->Attach(TBlindHandler::Of<&Counter::Tick>(&counter));
  const DWORD start = GetTickCount();  // the timer starts with the window
  frMain = new TfrMain();
  // 450 ms of ticks, or longer when a loaded machine held the timer back.
  MSG msg;
  while (GetTickCount() - start < 450 || (counter.ticks < 2 && GetTickCount() - start < 10000)) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  const DWORD took = GetTickCount() - start;
  EXPECT_GE(counter.ticks, 2);
  // One tick each 100 ms at most, however long the loop ran on a loaded machine.
  EXPECT_LE(counter.ticks, static_cast<int>(took / 100) + 1) << took << " ms";

  std::wstring line = LR"("C:\KQ\KQ.exe" "C:\no such file.mkv")";
  COPYDATASTRUCT cds{kHandOverCopyDataTag, static_cast<DWORD>(line.size() * 2), line.data()};
  SendMessageW(frMain->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  EXPECT_EQ(count(L"CmdLine = " + line), 1);
  COPYDATASTRUCT other{42, static_cast<DWORD>(line.size() * 2), line.data()};
  SendMessageW(frMain->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(count(L"CmdLine = " + line), 1);
  EXPECT_EQ(count(L"TfrMain.OnWMCopyData"), 2);

  Core->TimerNotifier->Detach(TBlindHandler::Of<&Counter::Tick>(&counter));
  delete frMain;
  frMain = nullptr;
  delete Core;
  Core = nullptr;
}

// Stream events carry a token: the text comes from the filter's module in
// this process; without the module, or for a token it does not know, the
// event is dropped.
TEST(MainForm, StreamEventTextsComeFromTheFilterModuleByToken) {
  test::LogCapture log;
  auto has = [&](const std::wstring& text) {
    return std::count_if(log.lines.begin(), log.lines.end(), [&](const std::wstring& l) {
      const size_t start = l.find_first_not_of(L' ');
      return start != std::wstring::npos && l.compare(start, std::wstring::npos, text) == 0;
    });
  };
  Core = new TCore();
  frMain = new TfrMain();
  const HWND wnd = frMain->Handle();
  SendMessageW(wnd, kRadioEventMessage, 3, 1);
  EXPECT_EQ(frMain->RadioStreamKind(), L"");
  EXPECT_EQ(has(L"WndProc->BASS: event #3 ignored: its text is unknown"), 1) << "no module loaded";

  // The stand-in lies in "stub" beside the test, away from the real module.
  wchar_t exe[MAX_PATH];
  std::wstring stub(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  stub = stub.substr(0, stub.find_last_of(L'\\') + 1) + L"stub\\KQAudioSource.dll";
  const HMODULE filter = LoadLibraryW(stub.c_str());
  ASSERT_NE(filter, nullptr);
  SendMessageW(wnd, kRadioEventMessage, 3, 1);
  EXPECT_EQ(frMain->RadioStreamKind(), L"mp3");
  EXPECT_EQ(has(L"WndProc->BASS: event #3 (mp3)"), 1);
  SendMessageW(wnd, kRadioEventMessage, 3, 77);
  EXPECT_EQ(frMain->RadioStreamKind(), L"mp3");
  EXPECT_EQ(has(L"WndProc->BASS: event #3 ignored: its text is unknown"), 2) << "unknown token";
  SendMessageW(wnd, kRadioEventMessage, 3, 2);  // longer than the window's buffer
  EXPECT_EQ(frMain->RadioStreamKind(), std::wstring(255, L'k'));
  SendMessageW(wnd, kRadioEventMessage, 8, 1);  // beyond the last code: nothing
  EXPECT_EQ(has(L"WndProc->BASS: event #8 ignored: its text is unknown"), 0);
  FreeLibrary(filter);

  delete frMain;
  frMain = nullptr;
  delete Core;
  Core = nullptr;
}

// Volumes arriving and going are logged by their drive letter (the highest
// bit of the mask); other devices are not.
TEST(MainForm, VolumeArrivalAndRemovalAreLogged) {
  test::LogCapture log;
  Core = new TCore();
  frMain = new TfrMain();
  const HWND wnd = frMain->Handle();
  DEV_BROADCAST_VOLUME volume{};
  volume.dbcv_size = sizeof(volume);
  volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
  volume.dbcv_unitmask = (1u << 3) | (1u << 4);  // D: and E:
  DEV_BROADCAST_HDR port{};
  port.dbch_size = sizeof(port);
  port.dbch_devicetype = DBT_DEVTYP_PORT;
  SendMessageW(wnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
  SendMessageW(wnd, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
  SendMessageW(wnd, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
  SendMessageW(wnd, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&volume));
  std::vector<std::wstring> wmde;
  for (const auto& l : log.lines)
    if (const size_t at = l.find(L"WMDE: "); at != std::wstring::npos) wmde.push_back(l.substr(at));
  EXPECT_EQ(wmde, (std::vector<std::wstring>{L"WMDE: \"E\" drive is ARRIVED", L"WMDE: \"E\" drive is gone"}));
  delete frMain;
  frMain = nullptr;
  delete Core;
  Core = nullptr;
}

}  // namespace
}  // namespace kq
