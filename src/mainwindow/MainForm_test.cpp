// The main window's command inputs: media keys that arrive as application
// commands run their global-key entry through the dispatcher.
#include "mainwindow/MainForm.h"

#include <gtest/gtest.h>

#include "commands/CommandDispatcher.h"
#include "commands/FakePrefs_test.h"
#include "commands/GlobalKeysWindow_win.h"
#include "core/Core.h"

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

}  // namespace
}  // namespace kq
