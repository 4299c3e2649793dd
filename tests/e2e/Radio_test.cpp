// The internet radio window in the running player, against the local test
// server: Ctrl+F2 opens it; the stream directory (a 70,000-entry listing)
// downloads into the grid and its cache; a refused directory shows
// "Unavailable"; a double click on a station of the user's list plays it
// and its titles arrive; a station added in the editor is there after a
// restart, with its double quotes.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/NullSink.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::string kServerDir = KQ_TEST_SERVER_DIR;
constexpr wchar_t kRadioClass[] = L"KQRadioStations";

std::wstring Windows(const std::string& unixPath) { return WinePath(unixPath); }

// Runs a shell command line outside Wine and waits for the file it makes.
bool ShellUntil(const std::string& line, const std::string& madeFile, int seconds) {
  std::wstring cmd = L"/bin/sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const std::wstring made = Windows(madeFile);
  return WaitFor([&] { return std::filesystem::exists(made); }, seconds * 1000);
}

// Bare MP3 frames the server loops as an endless radio stream.
std::string RadioFile() {
  const std::string dir = kServerDir + "/e2e-radio";
  if (!std::filesystem::exists(Windows(dir + "/done"))) {
    ShellUntil("mkdir -p " + dir + " && ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=f=550:d=10 "
               "-c:a libmp3lame -b:a 64k -ar 44100 -write_xing 0 -id3v2_version 0 -f mp3 " + dir +
               "/radio.mp3 && touch " + dir + "/done", dir + "/done", 90);
  }
  return dir + "/radio.mp3";
}

// A directory listing of `n` stations in the directory's own layout.
std::string Listing(int n) {
  const std::string file = kServerDir + "/e2e-radio-yp-" + std::to_string(n) + ".xml";
  if (std::filesystem::exists(Windows(file))) return file;
  std::ofstream out(std::filesystem::path(Windows(file)), std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<directory>\n";
  for (int i = 0; i < n; ++i) {
    out << "<entry><server_name>Station " << i << " &amp; Friends</server_name><listen_url>http://127.0.0.1:9/s" << i
        << "</listen_url><server_type>audio/mpeg</server_type><bitrate>128</bitrate><genre>rock</genre>"
        << "<current_song>Song " << i << "</current_song></entry>\n";
  }
  out << "</directory>\n";
  return file;
}

std::wstring g_directoryUrl;
void DirectoryPrefs(CXMLPrefs& p) {
  p.WriteString(L"RadioStations.IceCast.URL", g_directoryUrl);
  p.WriteString(L"Sound.Volume", L"100");
  p.WriteBool(L"FrontEnd.Mute", false);
}

HWND RadioWindow() {
  HWND w = FindWindowW(kRadioClass, nullptr);
  return w && IsWindowVisible(w) ? w : nullptr;
}

// Ctrl+F2 on the main window, as the user presses it.
HWND OpenRadio(HWND main) {
  BringToFront(main);
  PressKey(VK_F2, true);
  HWND radio = nullptr;
  WaitFor([&] { return (radio = RadioWindow()) != nullptr; }, 15000);
  return radio;
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
  struct Find {
    std::wstring text;
    HWND found = nullptr;
  } f{text};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* want = reinterpret_cast<Find*>(lp);
        if (WindowText(h) != want->text) return TRUE;
        want->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

HWND Grid(HWND radio) { return FindChildOfClass(radio, L"SysListView32"); }
int Rows(HWND grid) { return static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0)); }

// The middle of the grid's first data row.
POINT FirstRow(HWND grid) {
  const RECT g = WindowRect(grid);
  const RECT h = WindowRect(FindChildOfClass(grid, L"SysHeader32"));
  return POINT{g.left + 60, h.bottom + 8};
}

std::wstring GridLine(HWND radio) {
  const FormState f = DescribeForm(radio);
  const ControlInfo* g = f.Find(L"sgResults");
  return g ? g->Line : L"";
}

TEST(Radio, DirectoryDownloadFillsTheGridAndItsCache) {
  g_directoryUrl = TestServer::Get().Http("/file?path=" + Listing(70000));
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr) << "Ctrl+F2 opened no radio window";
  HWND grid = Grid(radio);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Rows(grid), 0);  // no list of the user's yet

  HWND directory = ChildWithText(radio, L"Icecast");
  ASSERT_NE(directory, nullptr);
  ClickWindow(directory);
  // No cache yet: the update runs at once (steps of 1, 3 and 2 s).
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 60000; }, 120000))
      << Rows(grid) << " rows\n" << Narrow(s.Log().substr(s.Log().size() > 3000 ? s.Log().size() - 3000 : 0));
  EXPECT_TRUE(s.WaitForLog(L"TOO MUCH stations, restrict to: 60000"));
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(s.Folder().File(L"KQ-IceCast.xml")); }, 10000));
  EXPECT_NE(Caption(radio).find(L"60000"), std::wstring::npos) << Narrow(Caption(radio));
  ClickButton(FirstRow(grid), Button::Left);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Station 0 & Friends\"") != std::wstring::npos; },
                      10000))
      << Narrow(GridLine(radio));
  Sleep(500);  // the click's repaint
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-directory.png");

  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

TEST(Radio, RefusedDirectoryShowsUnavailableAndWritesNoCache) {
  RefusingPort refusing;
  g_directoryUrl = refusing.Http("/yp.xml");
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  ClickWindow(ChildWithText(radio, L"Icecast"));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        box = FindWindowW(L"KQDownloadProgress", nullptr);
        return box && IsWindowVisible(box) && ChildWithText(box, L"Unavailable") != nullptr;
      },
      60000));
  SaveWindowPng(box, Windows(kServerDir) + L"\\radio-unavailable.png");
  EXPECT_EQ(Rows(Grid(radio)), 0);
  EXPECT_FALSE(std::filesystem::exists(s.Folder().File(L"KQ-IceCast.xml")));
  // The window still answers, and OK closes the box.
  ClickWindow(ChildWithText(box, L"OK"));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }, 5000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

TEST(Radio, DoubleClickPlaysAStationAndItsTitlesArrive) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  g_directoryUrl = L"";
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  const std::wstring line = url + L"|Say \"Hi\" FM||MP3|0|0|0|||||a note\r\n";
  s.Folder().WriteFile(L"CustomStations.kqpl", std::string(line.begin(), line.end()));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 1);
  DoubleClick(FirstRow(grid));
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << "the station did not connect";
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"playing=\"Song ") != std::wstring::npos; }, 20000))
      << Narrow(GridLine(radio));
  EXPECT_TRUE(WaitFor([&] { return Caption(main).find(L"Song ") != std::wstring::npos; }, 20000))
      << Narrow(Caption(main));
  const std::vector<int16_t> sound = RecordNullSink(2);
  ASSERT_GT(sound.size(), 44100u);
  EXPECT_GT(LevelDbfs(sound), -30.0) << "the station is not heard";
  EXPECT_NE(GridLine(radio).find(L"status=1"), std::wstring::npos) << Narrow(GridLine(radio));
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-playing.png");

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  // Saved on closing: the name as it was, the status of the play.
  const std::string saved = ReadBytes(s.Folder().File(L"CustomStations.kqpl"));
  EXPECT_NE(saved.find("|Say \"Hi\" FM|"), std::string::npos) << saved;
  EXPECT_NE(saved.find("|MP3|0|1|0|||||a note\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(s.Exit());
}

TEST(Radio, StationAddedInTheEditorIsThereAfterARestart) {
  g_directoryUrl = L"";
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  BringToFront(radio);
  PressKey(VK_INSERT);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (editor = FindWindowW(L"KQStationEditor", nullptr)) && IsWindowVisible(editor); },
                      10000));
  HWND ok = ChildWithText(editor, L"OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(IsWindowEnabled(ok));  // no address yet
  TypeText(L"http://127.0.0.1:9/live");
  PressKey(VK_TAB);
  TypeText(L"My \"Best\" Radio");
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(ok) != FALSE; }, 5000));
  SaveWindowPng(editor, Windows(kServerDir) + L"\\radio-editor.png");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Rows(Grid(radio)) == 1; }, 10000));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());

  main = s.Start();
  ASSERT_NE(main, nullptr);
  radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 1);
  ClickButton(FirstRow(grid), Button::Left);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"My \"Best\" Radio\"") != std::wstring::npos; },
                      5000))
      << Narrow(GridLine(radio));
  // The search button's menu in the own list: the sections.
  ClickButton(Center(ChildWithText(radio, L"Search")), Button::Right);
  HWND menu = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }, 5000));
  if (menu) SaveWindowPng(menu, Windows(kServerDir) + L"\\radio-sections.png");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 5000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
