// "/ONRADIO" with a radio folder of station files: the folder mode opens on
// it and the last station plays, its stream asked of the local test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/TestServer.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;

std::wstring g_root;

// A Unix path as Wine names it.
std::wstring Windows(const std::string& unixPath) {
  std::wstring w = L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
  for (wchar_t& c : w) c = c == L'/' ? L'\\' : c;
  return w;
}

// Ten seconds of MP3 frames beside the server's files, made once per run by
// a shell outside Wine; the server loops them as an endless station.
std::string StationMp3() {
  const std::string dir = std::string(KQ_TEST_SERVER_DIR) + "/e2e-folder";
  const std::string done = dir + "/done";
  if (fs::exists(Windows(done))) return dir + "/radio.mp3";
  std::string line = "mkdir -p " + dir + " && ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=f=550:d=10 "
                     "-c:a libmp3lame -b:a 64k -ar 44100 -write_xing 0 -id3v2_version 0 -f mp3 " + dir +
                     "/radio.mp3 && touch " + done;
  std::wstring cmd = L"/bin/sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  WaitFor([&] { return fs::exists(Windows(done)); }, 90000);
  return dir + "/radio.mp3";
}

// "/ONRADIO": the radio folder opens in the folder mode and its last station
// file plays, its stream coming from the local server.
TEST(FolderModeRadio, OnRadioPlaysTheLastStationOfTheRadioFolder) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_radio_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  fs::create_directories(fs::path(base) / L"radio");
  g_root = base + L"\\radio\\";
  const std::wstring stream = TestServer::Get().Http("/icy?file=" + StationMp3());
  std::ofstream(fs::path(g_root + L"first.m3u")) << "#EXTM3U\r\nhttp://127.0.0.1:9/never\r\n";
  std::ofstream(fs::path(g_root + L"last.m3u")) << "#EXTM3U\r\n" << Narrow(stream) << "\r\n";
  EnableTestHooks();
  Session s([](CXMLPrefs& p) {
    p.WriteString(L"Radio.Play.PlayPath", g_root);
    p.WriteString(L"Radio.Play.LastPlayRadio", g_root + L"last.m3u");
  });
  TestProcess kq(s.Folder().Exe(), L"/ONRADIO", s.Folder().Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(WaitFor([&] { return !TestServer::Get().Log("/icy").empty(); }, 30000))
      << Narrow(ReadUtf16File(s.Folder().File(L"KQ.log")));
  // The stream may start before the panel has listed the folder.
  WaitFor([&] {
    const std::optional<ControlInfo> c = DescribeForm(main).Find(L"File1");
    return c && c->Number(L"count") == 2;
  }, 10000);
  const FormState f = DescribeForm(main);
  const ControlInfo* files = f.Find(L"File1");
  ASSERT_NE(files, nullptr) << "the folder mode is not on";
  EXPECT_EQ(files->Number(L"count"), 2);
  EXPECT_EQ(files->Number(L"index"), 1);
  SaveShot(main, L"folder-mode-radio");
  PostMessageW(main, WM_KQCOMMAND, 103, 0);  // the endless stream stopped first

  // The other station selected, not played: closed in the radio folder, it
  // is the station the radio starts with next time. (The stop settles first:
  // the stream's end may still walk the folder.)
  Sleep(2000);
  BringToFront(main);
  ClickWindow(files->Handle);
  Sleep(300);
  PressKey(VK_UP);  // Home does nothing in the file list
  PressKey(VK_UP);
  EXPECT_TRUE(WaitUntil([&] { return DescribeForm(main).Find(L"File1")->Number(L"index") == 0; }, 15000));
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  EXPECT_TRUE(kq.WaitForExit(40000)) << [&] {
    const std::wstring log = ReadUtf16File(s.Folder().File(L"KQ.log"));
    return Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
  }();
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(kept.ReadString(L"Radio.Play.LastPlayRadio"), g_root + L"first.m3u");
  fs::remove_all(base);
}

}  // namespace
}  // namespace kq::test
