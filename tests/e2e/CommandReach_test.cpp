// Which parts every command reaches in the running program: KQ.exe plays a
// clip (opened again, going full screen with a forced aspect ratio and its
// own stored settings), every command id but exit, restart and power goes in, and each call
// a command makes into a part the program does not have yet logs "not
// connected: <call>". The test prints the distinct parts so reached, with
// the first id that reached each. Dialogs a command opens are cancelled.
// The ids go in through the test hook, as the program's own commands: most
// of them no other process may send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "commands/CommandTable.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int kMarker = -2;  // runs nothing; marks where the commands begin
constexpr int kFullStop = 103;  // stops and unloads the file

std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Every id the executor runs, but those that end or restart the player or
// power the computer down. Those that empty the playlist come last.
std::vector<int> ProbedIds() {
  const int last[] = {KQC_PLAYLIST_DELETE, KQC_PLAYLIST_DELETE_FROM_DISK, 260};
  std::vector<int> ids;
  for (const auto& info : CommandCatalogue())
    if (info.id != KQC_APPLICATION_EXIT && std::find(std::begin(last), std::end(last), info.id) == std::end(last))
      ids.push_back(info.id);
  ids.push_back(KQC_WINDOW_HIDE_PLAYER);
  ids.push_back(KQC_APPLICATION_UPDATE);
  for (int id = KQC_AUDIO_CD_DRIVE_D; id <= KQC_AUDIO_CD_DRIVE_D + 22; ++id) ids.push_back(id);
  for (int id = KQC_SERVICE_FIRST; id <= 4003; ++id) ids.push_back(id);
  ids.insert(ids.end(), std::begin(last), std::end(last));
  return ids;
}

// Cancels the dialogs and message windows of the process; other windows are
// noted by class.
void CloseDialogs(DWORD pid, HWND main, std::set<std::wstring>& others) {
  for (HWND h : ProcessWindows(pid)) {
    if (h == main) continue;
    const std::wstring cls = WindowClass(h);
    if (cls == L"#32770" || cls == L"KQAlert" || cls == L"KQUpdateAlert" || cls == L"KQConfig" ||
        cls == L"TfrmRename" || cls == L"KQOpenURL" || cls == L"KQAbout" ||
        cls == L"KQRadioStations" || cls == L"TfrAudioProps" || cls == L"TfrFilters" || cls == L"TfrSubtitles" ||
        cls == L"TfrVideoProps" || cls == L"TfrmAutoSeek" || cls == L"TfrmCustomAR" || cls == L"TfrmSaveThumbs" ||
        cls == L"TfrScheduler" || cls == L"TfrmHistory" || cls == L"TfrmHistorySettings" || cls == L"TfrmHistoryDet" ||
        cls == L"TfrmOpenExDialog" || cls == L"TfrmSubsExDialog" || cls == L"KQOpenDialog" || cls == L"KQOpenWin" ||
        cls == L"KQFavoriteFolders" || cls == L"KQStationEditor") {
      PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
      PostMessageW(h, WM_CLOSE, 0, 0);
    } else {
      others.insert(cls);
    }
  }
}

struct SendJob {
  HWND wnd;
  UINT msg;
  int id;
};

// Sends the command and waits for it to return, cancelling what it opens.
bool SendCommandClosingDialogs(HWND main, DWORD pid, UINT msg, int id, std::set<std::wstring>& others) {
  SendJob job{main, msg, id};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* j = static_cast<SendJob*>(p);
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(j->wnd, j->msg, static_cast<WPARAM>(j->id), 0, SMTO_NORMAL, 20000, &result) ? 1
                                                                                                              : 0;
      },
      &job, 0, nullptr);
  if (!thread) return false;
  while (WaitForSingleObject(thread, 50) == WAIT_TIMEOUT) CloseDialogs(pid, main, others);
  DWORD ok = 0;
  GetExitCodeThread(thread, &ok);
  CloseHandle(thread);
  CloseDialogs(pid, main, others);
  return ok != 0;
}

bool Loaded(HWND main) { return WindowText(main) != PlayerTitle(); }

TEST(CommandReach, EveryCommandWithAPlayingClip) {
  EnableTestHooks();
  PortablePlayerFolder folder;
  folder.AddOpenSsl();
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  {
    TestProcess first(folder.Exe(), L"", folder.Path());
    HWND main = WaitForMainWindow(first);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(first.WaitForExit(20000));
  }
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"Sound.Volume", L"30");
    prefs.WriteString(L"Core.SiteURL", L"http://127.0.0.1:9");  // help and web pages stay local
    prefs.WriteString(L"Core.UpdateURL", L"http://127.0.0.1:9/update");
    // An opening goes full screen and applies a forced aspect ratio.
    prefs.WriteBool(L"OnOpen.FullScreen", true);
    prefs.WriteBool(L"Video.AspectRatioForced", true);
    prefs.WriteString(L"Video.AspectRatio", L"2");
    ASSERT_TRUE(prefs.SavePrefs(folder.File(L"KQ.xml")));
  }
  // The clip is the folder's own copy: some commands remove files.
  std::filesystem::copy_file(std::filesystem::path(kMedia + L"long-a.mkv"),
                             std::filesystem::path(folder.File(L"clip.mkv")));
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(folder.File(L"clip.mkv") + L"\r\n>N Clip\r\n>L\r\n\r\n"));
  {
    // A first play leaves the clip's own settings (a subtitle delay, its
    // place) in the per-file store.
    TestProcess first(folder.Exe(), L"", folder.Path());
    HWND main = WaitForMainWindow(first);
    ASSERT_NE(main, nullptr);
    std::set<std::wstring> ignored;
    SendCommandClosingDialogs(main, first.Id(), WM_KQTESTCOMMAND, KQC_PLAYBACK_PLAY, ignored);
    ASSERT_TRUE(WaitUntil([&] { return Loaded(main); }, 10000)) << "the clip did not open";
    for (int id : {357, 357, KQC_PLAYBACK_STOP, kFullStop})
      SendCommandClosingDialogs(main, first.Id(), WM_KQTESTCOMMAND, id, ignored);
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(first.WaitForExit(20000));
  }

  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  const DWORD pid = kq.Id();
  std::set<std::wstring> others;
  auto play = [&] {
    SendCommandClosingDialogs(main, pid, WM_KQTESTCOMMAND, KQC_PLAYBACK_PLAY, others);
    return WaitUntil([&] { return Loaded(main); }, 10000);
  };
  ASSERT_TRUE(play()) << "the clip did not open";

  SendCommandClosingDialogs(main, pid, WM_KQTESTCOMMAND, kMarker, others);
  // The clip opens again under the probe, with its stored settings.
  SendCommandClosingDialogs(main, pid, WM_KQTESTCOMMAND, kFullStop, others);
  ASSERT_TRUE(WaitUntil([&] { return !Loaded(main); }, 10000)) << "the clip stayed loaded";
  ASSERT_TRUE(play()) << "the clip did not open again";
  std::vector<int> hung;
  bool replay = true;
  for (int id : ProbedIds()) {
    if (!kq.Running()) break;
    if (!SendCommandClosingDialogs(main, pid, WM_KQTESTCOMMAND, id, others)) hung.push_back(id);
    // Commands find more to call into while a clip is loaded; once the
    // playlist is gone, the rest run without.
    if (replay && !Loaded(main)) replay = play();
  }
  ASSERT_TRUE(kq.Running()) << "the player ended during the commands";
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  if (!kq.WaitForExit(30000)) {
    std::wstring windows;
    for (HWND h : ProcessWindows(pid))
      if (IsWindowVisible(h)) windows += WindowClass(h) + L" \"" + WindowText(h) + L"\"; ";
    const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
    FAIL() << "the player did not end; its windows: " << Narrow(windows) << "\nthe log's end:\n"
           << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
  }

  // "OnKQCommand(<id>)" starts each command's lines.
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  const std::wstring marker = L"OnKQCommand(" + std::to_wstring(kMarker) + L")";
  size_t at = log.find(marker);
  ASSERT_NE(at, std::wstring::npos);
  std::map<std::wstring, std::set<int>> reached;
  int current = kMarker;
  const std::wstring cmdTag = L"OnKQCommand(", ncTag = L"not connected: ";
  while (at < log.size()) {
    size_t end = log.find(L'\n', at);
    if (end == std::wstring::npos) end = log.size();
    const std::wstring line = log.substr(at, end - at);
    at = end + 1;
    if (const size_t c = line.find(cmdTag); c != std::wstring::npos) {
      current = std::stoi(line.substr(c + cmdTag.size()));
    } else if (const size_t n = line.find(ncTag); n != std::wstring::npos) {
      std::wstring target = line.substr(n + ncTag.size());
      target = target.substr(0, target.find_first_of(L"(:\r"));
      reached[target].insert(current);
    }
  }
  std::printf("not connected targets reached: %zu\n", reached.size());
  for (const auto& [target, ids] : reached) {
    std::string list;
    for (int id : ids) list += (list.empty() ? "" : " ") + std::to_string(id);
    std::printf("  %s  <- %s\n", Narrow(target).c_str(), list.c_str());
  }
  for (const auto& cls : others) std::printf("other window left open: %s\n", Narrow(cls).c_str());
  for (int id : hung) std::printf("command %d did not return within 20 s\n", id);
  EXPECT_TRUE(hung.empty());
}

// A command that comes while the player is still starting waits for the
// playlist instead of being lost: the play command goes to every window of
// the process the moment one exists.
TEST(CommandReach, APlayCommandSentWhileThePlayerStartsPlays) {
  EnableTestHooks();
  PortablePlayerFolder folder;
  {
    TestProcess first(folder.Exe(), L"", folder.Path());
    HWND main = WaitForMainWindow(first);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(first.WaitForExit(20000));
  }
  folder.WriteFile(L"KQ.log", "");
  folder.WriteFile(L"KQ.kqp", Utf16FileBytes(kMedia + L"long-a.mkv\r\n>N Clip\r\n\r\n"));
  TestProcess kq(folder.Exe(), L"", folder.Path());
  std::vector<HWND> windows;
  const ULONGLONG end = GetTickCount64() + 20000;
  while (windows.empty() && kq.Running() && GetTickCount64() < end) {
    for (HWND h : TopLevelWindows(L"CorvalynFront"))
      if (WindowProcess(h) == kq.Id()) windows.push_back(h);
    if (windows.empty()) Sleep(1);
  }
  ASSERT_FALSE(windows.empty()) << "no window";
  std::set<std::wstring> others;
  for (HWND h : windows) SendCommandClosingDialogs(h, kq.Id(), WM_KQTESTCOMMAND, KQC_PLAYBACK_PLAY, others);
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  const bool loaded = WaitUntil([&] { return Loaded(main); }, 15000);
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  std::wstring said;
  for (size_t at = 0; at < log.size();) {
    size_t stop = log.find(L'\n', at);
    if (stop == std::wstring::npos) stop = log.size();
    const std::wstring line = log.substr(at, stop - at);
    if (line.find(L"(100)") != std::wstring::npos || line.find(L"not connected") != std::wstring::npos ||
        line.find(L"=== ") != std::wstring::npos || line.find(L"PlayFile") != std::wstring::npos)
      said += line + L"\n";
    at = stop + 1;
  }
  EXPECT_TRUE(loaded) << "the play command was lost:\n" << Narrow(said);
  std::printf("the command was %s\n", log.find(L"held until startup ends") != std::wstring::npos
                                             ? "held until startup ended"
                                             : "run at once");
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  EXPECT_TRUE(kq.WaitForExit(20000));
}

}  // namespace
}  // namespace kq::test
