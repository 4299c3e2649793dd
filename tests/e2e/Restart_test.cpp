// Command 2002: the player asks for a restart in its
// own message window. OK ends it and it starts again from its folder; Escape
// or closing the window leave it running, the restart still pending for the
// player's own next exit; an exit asked by another program never restarts.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "core/LanguageManager.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

constexpr wchar_t kAlertClass[] = L"KQAlert";

// The player's main window of any process but `not1` and `not2`.
HWND OtherPlayer(DWORD not1, DWORD not2) {
  for (HWND h : TopLevelWindows(L"CorvalynFront")) {
    const DWORD pid = WindowProcess(h);
    if (pid != not1 && pid != not2 && GetWindowLongW(h, GWL_STYLE) != 0) return h;
  }
  return nullptr;
}

// A player the test did not start: the one the restart started.
class Restarted {
 public:
  explicit Restarted(HWND main) : main_(main), pid_(WindowProcess(main)) {
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid_);
  }
  ~Restarted() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    CloseHandle(process_);
  }
  Restarted(const Restarted&) = delete;
  Restarted& operator=(const Restarted&) = delete;

  HWND Main() const { return main_; }
  DWORD Id() const { return pid_; }
  bool Opened() const { return process_ != nullptr; }
  std::wstring Image() const {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = MAX_PATH * 2;
    return QueryFullProcessImageNameW(process_, 0, path, &n) ? std::wstring(path, n) : std::wstring();
  }
  bool WaitForExit(DWORD ms) const { return WaitForSingleObject(process_, ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HWND main_;
  DWORD pid_ = 0;
  HANDLE process_ = nullptr;
};

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A running process of `exe` other than `not1`. A restart starts its
// process before the old one ends, so once that has ended it is there to
// see, window or not.
bool OtherPlayerProcess(const std::wstring& exe, DWORD not1) {
  const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL ok = Process32FirstW(snap, &entry); ok && !found; ok = Process32NextW(snap, &entry)) {
    if (entry.th32ProcessID == not1) continue;
    const HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!p) continue;
    wchar_t path[MAX_PATH * 2] = {};
    DWORD n = MAX_PATH * 2, code = 0;
    found = QueryFullProcessImageNameW(p, 0, path, &n) && SamePath(std::wstring(path, n), exe) &&
            GetExitCodeProcess(p, &code) && code == STILL_ACTIVE;
    CloseHandle(p);
  }
  CloseHandle(snap);
  return found;
}

class Restart : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFile(L"KQ.log", "");  // logging is on when the file exists
    EnableTestHooks();  // 2002 is the program's own; no other process may send it
    english_.ReLoadLngFile(L"English");
  }

  std::wstring Log() const { return ReadUtf16File(folder_.File(L"KQ.log")); }
  bool LogHas(const std::wstring& text) const { return Log().find(text) != std::wstring::npos; }
  // A log line of the process: "<pid> [mm:ss.mmm] ...text...".
  bool LogOf(DWORD pid, const std::wstring& text) const {
    const std::wstring log = Log(), prefix = std::to_wstring(pid) + L" [";
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find(L'\n', at);
      if (end == std::wstring::npos) end = log.size();
      const std::wstring line = log.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0 && line.find(text) != std::wstring::npos) return true;
      at = end + 1;
    }
    return false;
  }

  // Posts 2002 through the test hook and waits for the alert to be shown and activated.
  HWND AskForRestart(HWND main, DWORD pid) const {
    EXPECT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_RESTART_NOTICE, 0));
    HWND alert = nullptr;
    const std::wstring caption = L"Corvalyn " + english_.LS(L"Core.Alert.Title");
    WaitUntil(
        [&] {
          alert = FindProcessWindow(pid, kAlertClass);
          return alert && IsWindowVisible(alert) && WindowText(alert) == caption;
        },
        20000);
    EXPECT_TRUE(alert && IsWindowVisible(alert)) << "no message window";
    EXPECT_EQ(WindowText(alert), caption);
    return alert;
  }

  void ExpectRestartQuestion(HWND alert, HWND main) const {
    const std::wstring s1 = english_.LS(L"Core.Alert.Restart.String1"), s2 = english_.LS(L"Core.Alert.Restart.String2");
    ASSERT_FALSE(s1.empty() || s1[0] == L'<');
    EXPECT_EQ(WindowText(FindWindowExW(alert, nullptr, L"Static", nullptr)), s1 + L"\r\n" + s2);
    EXPECT_TRUE(GetWindowLongW(alert, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowEnabled(main)) << "the message window is modal";
    EXPECT_TRUE(LogHas(L"Core.Alert(" + s1 + L"\r\n" + s2 + L")"));
  }

  // Waits for the player a restart started from this folder.
  std::unique_ptr<Restarted> WaitForRestart(DWORD oldPid) const {
    HWND main = nullptr;
    WaitUntil([&] { return (main = OtherPlayer(oldPid, GetCurrentProcessId())) != nullptr; }, 30000);
    if (!main) return nullptr;
    auto next = std::make_unique<Restarted>(main);
    EXPECT_TRUE(next->Opened());
    EXPECT_TRUE(SamePath(next->Image(), folder_.Exe())) << std::filesystem::path(next->Image()).string();
    EXPECT_TRUE(WaitUntil([&] { return LogOf(next->Id(), L"=== Application is responsible"); }, 30000))
        << "the new start did not log";
    return next;
  }

  PortablePlayerFolder folder_;
  CLanguageManager english_{folder_.Path()};
};

TEST_F(Restart, OkOnTheRestartQuestionEndsThePlayerAndStartsItAgain) {
  TestProcess kq(folder_.Exe(), L"", folder_.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  HWND alert = AskForRestart(main, kq.Id());
  ASSERT_NE(alert, nullptr);
  ExpectRestartQuestion(alert, main);
  EXPECT_FALSE(kq.WaitForExit(300));

  HWND ok = FindWindowExW(alert, nullptr, L"Button", nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(WindowText(ok), L"OK");
  ASSERT_TRUE(PostMessageW(ok, BM_CLICK, 0, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "OK did not end the player";
  EXPECT_EQ(kq.ExitCode(), 0u);
  EXPECT_TRUE(OtherPlayerProcess(folder_.Exe(), kq.Id())) << "no new process once the old one ended";

  auto next = WaitForRestart(kq.Id());
  ASSERT_NE(next, nullptr) << "no new player started";
  EXPECT_NE(next->Id(), kq.Id());

  // An ordinary exit of the new one does not restart again.
  ASSERT_TRUE(PostMessageW(next->Main(), WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(next->WaitForExit(20000));
  EXPECT_EQ(next->ExitCode(), 0u);
  EXPECT_FALSE(OtherPlayerProcess(folder_.Exe(), next->Id())) << "it restarted again";
  // The log is the new one's alone, to its end.
  const std::wstring log = Log();
  EXPECT_EQ(log.find(std::to_wstring(next->Id()) + L" ["), 0u);
  EXPECT_EQ(log.find(L"= Session Start ="), log.rfind(L"= Session Start ="));
  EXPECT_TRUE(LogOf(next->Id(), L"-Core.Destroy"));
}

TEST_F(Restart, EscapeOrClosingTheQuestionKeepsThePlayerRunning) {
  TestProcess kq(folder_.Exe(), L"", folder_.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);

  HWND alert = AskForRestart(main, kq.Id());
  ASSERT_NE(alert, nullptr);
  ExpectRestartQuestion(alert, main);
  ASSERT_TRUE(PostMessageW(FindWindowExW(alert, nullptr, L"Button", nullptr), WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(alert); }, 10000)) << "Escape did not close it";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));

  alert = AskForRestart(main, kq.Id());
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(PostMessageW(alert, WM_CLOSE, 0, 0));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(alert); }, 10000)) << "closing did not close it";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));

  EXPECT_FALSE(kq.WaitForExit(1500));
  EXPECT_EQ(OtherPlayer(kq.Id(), GetCurrentProcessId()), nullptr);
  // Still answering commands.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);

  // The restart stays pending for the player's own exit; an exit another
  // program asks for, even while the message window is open, ends the
  // player for good.
  alert = AskForRestart(main, kq.Id());
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "the message window kept the player from ending";
  EXPECT_EQ(kq.ExitCode(), 0u);
  EXPECT_FALSE(OtherPlayerProcess(folder_.Exe(), kq.Id())) << "an exit from outside started it again";
}

}  // namespace
}  // namespace kq::test
