// A global hot key registered with the system and pressed through SendInput
// reaches the command dispatcher.
#include "commands/GlobalKeysWindow_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "commands/CommandDispatcher.h"
#include "commands/FakePrefs_test.h"

namespace kq {
namespace {

struct Recorder : ICommandDispatcher {
  std::vector<int> ids;
  void Execute(int id) override { ids.push_back(id); }
};

// Injects one press or release into the system's input stream, so the hot key is recognised by the
// system itself and not simulated by a direct call.
void Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(in));
}

// Dispatches this thread's messages until enough commands were recorded or the time is up. The
// hidden window belongs to this thread, so WM_HOTKEY gets to its window procedure only through a
// loop like this one. Each wait lasts 50 ms at most, which brings the deadline check round even
// when no message comes.
bool PumpUntil(const std::vector<int>& ids, std::size_t count, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (ids.size() < count && GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return ids.size() >= count;
}

TEST(GlobalKeysWindow, PressedHotKeyRunsItsCommandAndGoesWithTheObject) {
  test::FakePrefs prefs;
  prefs.values[L"Modules.GlobalKeys.Enabled"] = L"1";
  prefs.values[L"Modules.GlobalKeys.MMKeys"] = L"0";
  prefs.globalKeysResult = TElementRead::Ok;
  prefs.globalKeys = {{L"Keys", L"102", L"Ctrl+Alt+Space", L"Play/Pause"},
                      {L"Keys", L"403", L"Ctrl+Alt+Up", L""}};
  Recorder dispatcher;
  SetCommandDispatcher(&dispatcher);
  {
    auto keys = CreateGlobalKeys(prefs);
    keys->InitHotKeys();
    // Media keys are off, so "Play/Pause" adds nothing and the two keyboard texts give two keys.
    ASSERT_EQ(keys->SysHotKeys().size(), 2u);
    keys->InitHotKeys();  // again: the same keys register again

    // Ctrl and Alt stay down across both presses, giving Ctrl+Alt+Space and then Ctrl+Alt+Up. They
    // are released at the end because injected key state outlasts the test.
    Key(VK_CONTROL, false);
    Key(VK_MENU, false);
    Key(VK_SPACE, false);
    Key(VK_SPACE, true);
    Key(VK_UP, false);
    Key(VK_UP, true);
    Key(VK_MENU, true);
    Key(VK_CONTROL, true);
    ASSERT_TRUE(PumpUntil(dispatcher.ids, 2, 5000)) << "hot keys did not arrive";
    EXPECT_EQ(dispatcher.ids, (std::vector<int>{102, 403}));
  }
  // Unregistered with the object: a second owner can take the key.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  EXPECT_TRUE(RegisterHotKey(probe, 1, MOD_CONTROL | MOD_ALT, VK_SPACE));
  UnregisterHotKey(probe, 1);
  DestroyWindow(probe);
  SetCommandDispatcher(nullptr);
}

}  // namespace
}  // namespace kq
