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

// "/ONRADIO": the radio folder opens in the folder mode and its last station
// file plays, its stream coming from the local server.
TEST(FolderModeRadio, OnRadioPlaysTheLastStationOfTheRadioFolder) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_radio_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  fs::create_directories(fs::path(base) / L"radio");
  g_root = base + L"\\radio\\";
  const std::wstring stream = TestServer::Get().Http("/stream");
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
  EXPECT_TRUE(WaitFor([&] { return !TestServer::Get().Log("/stream").empty(); }, 30000))
      << Narrow(ReadUtf16File(s.Folder().File(L"KQ.log")));
  const FormState f = DescribeForm(main);
  const ControlInfo* files = f.Find(L"File1");
  ASSERT_NE(files, nullptr) << "the folder mode is not on";
  EXPECT_EQ(files->Number(L"count"), 2);
  EXPECT_EQ(files->Number(L"index"), 1);
  SaveShot(main, L"folder-mode-radio");
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  EXPECT_TRUE(kq.WaitForExit(20000));
  fs::remove_all(base);
}

}  // namespace
}  // namespace kq::test
