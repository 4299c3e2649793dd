// The folder walk after the folder of the file it played was deleted from
// the disk: the player must stay idle and answering, not spin.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/PlayerSession.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;
const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

std::wstring g_root;

void WalkPrefs(CXMLPrefs& p) {
  p.WriteString(L"PLDir.LastOpenDir", g_root + L"K\\");
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteBool(L"PLDir.NextFolder", true);
  p.WriteBool(L"FrontEnd.Mute", true);
}

// CPU time (ms) the process used.
long long CpuMs(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return -1;
  FILETIME c{}, e{}, k{}, u{};
  long long ms = -1;
  if (GetProcessTimes(h, &c, &e, &k, &u)) {
    auto v = [](FILETIME f) { return (static_cast<long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    ms = (v(k) + v(u)) / 10000;
  }
  CloseHandle(h);
  return ms;
}

class FolderWalkGone : public PlayerTest {
 protected:
  void Key(WORD vk, bool ctrl = false) {
    Sleep(300);
    BringToFront(main_);
    PressKey(vk, ctrl);
  }
  // CPU used over `ms` of wall time.
  long long CpuOver(DWORD ms) const {
    const long long a = CpuMs(session_->ProcessId());
    Sleep(ms);
    return CpuMs(session_->ProcessId()) - a;
  }
  std::string Tail() const {
    const std::wstring log = session_->Log();
    return Narrow(log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
};

// music\K\k1, k2 (long tones) and music\M\m1: k1 plays, the player lets
// the file go, folder K goes from the disk; the steps forward and back find
// nothing to play and leave the player idle.
TEST_F(FolderWalkGone, StepsAfterThePlayedFoldersDeletionLeaveThePlayerIdle) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_walkgone_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  const fs::path root = fs::path(base) / L"music";
  for (const wchar_t* d : {L"K", L"M"}) fs::create_directories(root / d);
  for (const wchar_t* f : {L"K\\k1.wav", L"K\\k2.wav", L"M\\m1.wav"}) fs::copy_file(kMedia + L"tone770.wav", root / f);
  g_root = root.wstring() + L"\\";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&WalkPrefs, g_root + L"K\\k1.wav\r\n\r\n"));

  Key(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Find(L"File1").Number(L"count") == 2; }, 15000)) << Tail();
  ClickWindow(Find(L"File1").Handle);
  Key(VK_UP);  // Home does nothing in the file list
  Key(VK_UP);
  Key(VK_RETURN, true);  // the play-selected key
  ASSERT_TRUE(session_->WaitForCaption(PlayerTitle(L"k1.wav"))) << Narrow(Caption(main_));

  // Unloaded, the file is free to go with its folder.
  TestCommand(103);
  std::error_code ec;
  ASSERT_TRUE(WaitUntil([&] {
    fs::remove_all(root / L"K", ec);
    return !fs::exists(root / L"K");
  }, 15000)) << ec.message();

  const long long idle = CpuOver(3000);
  Key(VK_NEXT);
  Key(VK_PRIOR);
  Key(VK_NEXT);
  Sleep(1000);
  const long long after = CpuOver(4000);
  EXPECT_LT(after, 2000) << "spinning after the steps; idle before: " << idle << " ms\n" << Tail();
  // Still answering: F11 gives the playlist back.
  Key(VK_F11);
  EXPECT_TRUE(WaitUntil([&] {
    const ControlInfo c = Find(L"File1");
    return !c.Handle || !IsWindowVisible(c.Handle);
  }, 10000)) << Tail();
  EXPECT_TRUE(session_->Exit());
  main_ = nullptr;
  fs::remove_all(base);
}

}  // namespace
}  // namespace kq::test
