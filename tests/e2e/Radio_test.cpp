// The internet radio window in the running player, against the local test
// server: Ctrl+F2 opens it; the stream directory (a 70,000-entry listing)
// downloads into the grid and its cache; a refused directory shows
// "Unavailable"; a double click on a station of the user's list plays it
// and its titles arrive; a station added in the editor is there after a
// restart, with its double quotes; the list saved as each kind of station
// file loads back with the same rows; the probe and the black lists; the
// transport buttons, the volume bar and the keys; the search box and the
// sorting headers; a kept filter; an empty directory.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/NullSink.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::string kServerDir = KQ_TEST_SERVER_DIR;
constexpr wchar_t kRadioClass[] = L"KQRadioStations";

std::wstring Windows(const std::string& unixPath) { return WinePath(unixPath); }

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

std::string LogLinesWith(Session& s, const std::wstring& word) {
  std::string out;
  for (const auto& line : LogLines(s.Folder().File(L"KQ.log")))
    if (line.find(word) != std::wstring::npos) out += Narrow(line.substr(0, 300)) + "\n";
  return out;
}

bool RecordingMarked(HWND w) {
  const std::wstring c = Caption(w);
  return c.size() > 2 && c[0] == L'*' && c[1] == L' ';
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
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }, 15000));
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
  const std::wstring records = s.Folder().File(L"Records");
  ASSERT_TRUE(CreateDirectoryW(records.c_str(), nullptr));
  {
    CXMLPrefs p;
    ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
    p.WriteString(L"Radio.Recording.SavePath", records);
    ASSERT_TRUE(p.SavePrefs(s.Folder().File(L"KQ.xml")));
  }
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
  // The station lacked genre and bit rate: the stream's own fill them.
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"cells=\"Say \"Hi\" FM|Tones|64|MP3|") != std::wstring::npos; },
                      20000))
      << Narrow(GridLine(radio)) << "\n" << LogLinesWith(s, L"event #7") << LogLinesWith(s, L"AddRadio");
  // The caption marks a recording stream.
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 65, 0));
  EXPECT_TRUE(WaitFor([&] { return RecordingMarked(radio); }, 10000)) << Narrow(Caption(radio));
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-playing.png");
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, 66, 0));
  EXPECT_TRUE(WaitFor([&] { return !RecordingMarked(radio); }, 10000)) << Narrow(Caption(radio));

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  // Saved on closing: the name as it was, the status of the play.
  const std::string saved = ReadBytes(s.Folder().File(L"CustomStations.kqpl"));
  EXPECT_NE(saved.find("|Say \"Hi\" FM|"), std::string::npos) << saved;
  EXPECT_NE(saved.find("|Tones|MP3|64|1|0|||||a note\r\n"), std::string::npos) << saved;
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
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(ok) != FALSE; }, 15000));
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
                      15000))
      << Narrow(GridLine(radio));
  // The search button's menu in the own list: the sections.
  ClickButton(Center(ChildWithText(radio, L"Search")), Button::Right);
  HWND menu = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }, 15000));
  if (menu) SaveWindowPng(menu, Windows(kServerDir) + L"\\radio-sections.png");
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 15000));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

// An empty listing is kept as the cache, and the box stays up saying so
// until the user closes it.
TEST(Radio, EmptyDirectoryLeavesTheBoxProcessingUntilClosed) {
  g_directoryUrl = TestServer::Get().Http("/file?path=" + Listing(0));
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  ClickWindow(ChildWithText(radio, L"Icecast"));
  ASSERT_TRUE(s.WaitForLog(L"Nothing to parse", 60000)) << LogLinesWith(s, L"AddRadio");
  HWND box = FindWindowW(L"KQDownloadProgress", nullptr);
  ASSERT_NE(box, nullptr);
  Sleep(1500);  // a close would have come at once
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_NE(ChildWithText(box, L"Processing..."), nullptr);
  SaveWindowPng(box, Windows(kServerDir) + L"\\radio-empty-directory.png");
  EXPECT_EQ(Rows(Grid(radio)), 0);
  EXPECT_TRUE(std::filesystem::exists(s.Folder().File(L"KQ-IceCast.xml")));
  HWND cancel = ChildWithText(box, L"Cancel");
  ASSERT_NE(cancel, nullptr);
  ClickWindow(cancel);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }, 15000));
  BringToFront(radio);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

// --- the list commands ------------------------------------------------------------------

std::wstring g_stationDir;
void ListPrefs(CXMLPrefs& p) {
  DirectoryPrefs(p);
  p.WriteString(L"RadioStations.RSDefDir", g_stationDir);
  p.WriteBool(L"RadioStations.AddTagToKQU", true);
  p.WriteString(L"Codecs.SC_Conn_TimeOut", L"3000");
}

// A fresh folder for station files, outside the player's folder.
std::wstring FreshStationDir(const char* name) {
  const std::wstring dir = Windows(kServerDir) + L"\\" + std::wstring(name, name + strlen(name));
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(dir), ec);
  std::filesystem::create_directories(std::filesystem::path(dir), ec);
  return dir;
}

// A right click on the button, then the menu's item `downs` steps down.
bool ButtonMenu(DWORD pid, HWND button, int downs) {
  ClickButton(Center(button), Button::Right);
  HWND menu = nullptr;
  if (!WaitFor([&] {
        for (HWND w : ProcessWindows(pid, L"#32768"))
          if (IsWindowVisible(w)) menu = w;
        return menu != nullptr;
      }, 10000))
    return false;
  Sleep(300);
  for (int i = 0; i < downs; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  return true;
}

// Every row's cells, walked with the keys from the first row on.
std::vector<std::wstring> AllRows(HWND radio) {
  HWND grid = Grid(radio);
  std::vector<std::wstring> rows;
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey(VK_HOME);
  for (int i = 0; i < Rows(grid); ++i) {
    std::wstring line;
    // Each row once it is the current one: the keys may wait behind a command.
    WaitFor([&] {
      line = GridLine(radio);
      return line.find(L" index=" + std::to_wstring(i) + L" ") != std::wstring::npos &&
             line.find(L" cells=\"") != std::wstring::npos;
    }, 15000);
    const size_t at = line.find(L" cells=\"");
    rows.push_back(at == std::wstring::npos ? line : line.substr(at));
    PressKey(VK_DOWN);
  }
  return rows;
}

// Field `i` of a row's cells: name, genre, bit rate, format, address,
// status, section, country, language, note.
std::wstring Cell(const std::wstring& row, int i) {
  size_t at = row.find(L'"') + 1;
  for (int k = 0; k < i; ++k) at = row.find(L'|', at) + 1;
  return row.substr(at, row.find_first_of(L"|\"", at) - at);
}

constexpr char kThreeStations[] =
    "http://127.0.0.1:9/a|Alpha: Who?|Jazz|MP3|128|1|2|NL|Dutch|||first # second\r\n"
    "http://127.0.0.1:9/b|Beta \"B\"|Rock|AAC+|64|0|0|||||\r\n"
    "http://127.0.0.1:9/c|Gamma|News|OGG|0|0|7|DE|German|||\r\n";

TEST(Radio, TheListSavedAsEachKindLoadsBackWithTheSameRows) {
  g_directoryUrl = L"";
  g_stationDir = FreshStationDir("e2e-radio-kqu");
  EnableTestHooks();
  Session s(&ListPrefs);
  s.Folder().WriteFile(L"CustomStations.kqpl", kThreeStations);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 3);
  const std::vector<std::wstring> before = AllRows(radio);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_NE(before[0].find(L"Alpha: Who?|Jazz|128|MP3|"), std::wstring::npos) << Narrow(before[0]);
  HWND add = ChildWithText(radio, L"+");
  HWND del = ChildWithText(radio, L"\u2212");
  ASSERT_TRUE(add && del);

  // Saved as a list, every station deleted, the list loaded back.
  const std::wstring saved = g_stationDir + L"\\Saved.kqpl";
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), add, 2));  // "Save list..."
  std::wstring title;
  ASSERT_TRUE(AnswerFileDialog(s.ProcessId(), saved, {}, &title));
  EXPECT_EQ(title, L"Save list...");
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(std::filesystem::path(saved)); }, 10000));
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), del, 7));  // "Delete all"
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 0; }, 10000));
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), add, 3));  // "Load list..."
  ASSERT_TRUE(AnswerFileDialog(s.ProcessId(), saved, {}, &title));
  EXPECT_EQ(title, L"Load list...");
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 3; }, 10000));
  EXPECT_EQ(AllRows(radio), before);

  // One station file a station, named after it, then loaded back at once.
  PressKey('A', true);
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), add, 5));  // "Create station files"
  const std::vector<std::wstring> files = {L"Alpha_ Who_.kqu", L"Beta _B_.kqu", L"Gamma.kqu"};
  for (const auto& f : files) {
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(std::filesystem::path(g_stationDir + L"\\" + f)); },
                        10000))
        << Narrow(f);
  }
  const std::string gamma = ReadBytes(g_stationDir + L"\\Gamma.kqu");
  EXPECT_EQ(gamma, "http://127.0.0.1:9/c\r\n\r\n\r\n----- \r\nname:Gamma\r\ngenre:News\r\nmt:OGG\r\nrazdel:7\r\n"
                   "co:DE\r\nlang:German\r\n");
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), del, 7));
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 0; }, 10000));
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), add, 3));
  ASSERT_TRUE(AnswerFileDialogMany(s.ProcessId(), g_stationDir, files));
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 3; }, 10000));
  std::vector<std::wstring> back = AllRows(radio), want = before;
  std::sort(back.begin(), back.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(back, want);
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-loaded-back.png");

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

TEST(Radio, TheProbeMarksDeadStationsAndTheBlackListTakesANameAway) {
  const std::wstring live = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  g_directoryUrl = L"";
  g_stationDir = FreshStationDir("e2e-radio-bl");
  EnableTestHooks();
  Session s(&ListPrefs);
  const std::wstring first = live + L"|Live|||0|0|0|||||\r\n";
  s.Folder().WriteFile(L"CustomStations.kqpl", std::string(first.begin(), first.end()) + kThreeStations);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 4);
  HWND del = ChildWithText(radio, L"\u2212");
  ASSERT_NE(del, nullptr);

  // Numeric-pad 1 starts the first row, the live one.
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Alpha: Who?\"") != std::wstring::npos; }, 15000));
  PressKey(VK_NUMPAD1);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Live\" playing=\"") != std::wstring::npos &&
                                   GridLine(radio).find(L"status=1") != std::wstring::npos; },
                      20000))
      << Narrow(GridLine(radio));

  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey('A', true);
  const bool menuShown = ButtonMenu(s.ProcessId(), del, 1);  // "Check"
  if (!menuShown) SaveWindowPng(GetDesktopWindow(), Windows(kServerDir) + L"\\radio-probe-fail.png");
  ASSERT_TRUE(menuShown) << Narrow(WindowText(GetForegroundWindow())) << " " << Narrow(GridLine(radio));
  const std::vector<std::wstring> rows = AllRows(radio);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Cell(rows[0], 5), L"1") << "the live station keeps its status: " << Narrow(rows[0]);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(Cell(rows[i], 5), L"2") << Narrow(rows[i]);

  // The second row's name to the black list, the station deleted with it.
  PressKey(VK_HOME);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Alpha: Who?\"") != std::wstring::npos; }, 5000));
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), del, 4));  // "Move the name to the black list"
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 3; }, 10000));
  EXPECT_EQ(ReadBytes(s.Folder().File(L"RS_BlackListName.bl")), "Alpha: Who?\r\n");
  EXPECT_EQ(ReadBytes(s.Folder().File(L"CustomStations.kqpl")).find("Alpha"), std::string::npos);

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

TEST(Radio, FilterSettingsAndTheEditorsPages) {
  g_directoryUrl = L"";
  g_stationDir = FreshStationDir("e2e-radio-dialogs");
  EnableTestHooks();
  Session s(&ListPrefs);
  s.Folder().WriteFile(L"CustomStations.kqpl", kThreeStations);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 3);
  const FormState form = DescribeForm(radio);
  const ControlInfo* settings = form.Find(L"btnSettings");
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(form.Find(L"tbVol"), nullptr);

  // The filter dialog from the settings button's menu: a blocked name
  // typed, MP3 let through no more.
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), settings->Handle, 1));
  HWND filter = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (filter = FindWindowW(L"KQRadioFilter", nullptr)) && IsWindowVisible(filter); },
                      10000));
  const FormState f = DescribeForm(filter);
  ASSERT_NE(f.Find(L"cbBr1"), nullptr);
  ASSERT_TRUE(ClickIntoField(f.Find(L"reName")->Handle));
  TypeText(L"Bad Name");
  ClickWindow(f.Find(L"cbBr1")->Handle);
  EXPECT_TRUE(WaitFor([&] { return !DescribeForm(filter).Find(L"cbBr1")->Has(L"checked"); }, 15000));
  Sleep(300);
  SaveWindowPng(filter, Windows(kServerDir) + L"\\radio-filter.png");
  ClickWindow(f.Find(L"btnOK")->Handle);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(filter) || !IsWindowVisible(filter); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(s.Folder().File(L"RS_BlackListName.bl")) == "Bad Name\r\n"; }, 15000))
      << ReadBytes(s.Folder().File(L"RS_BlackListName.bl"));

  // The settings dialog: Default turns section colours on.
  ClickWindow(settings->Handle);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindowW(L"KQRadioSettings", nullptr)) && IsWindowVisible(dialog); },
                      10000));
  const FormState d = DescribeForm(dialog);
  ASSERT_NE(d.Find(L"btnDefault"), nullptr);
  EXPECT_FALSE(d.Find(L"cbEnableRSColor")->Has(L"checked"));
  ClickWindow(d.Find(L"btnDefault")->Handle);
  EXPECT_TRUE(WaitFor([&] { return DescribeForm(dialog).Find(L"cbEnableRSColor")->Has(L"checked"); }, 15000));
  Sleep(300);
  SaveWindowPng(dialog, Windows(kServerDir) + L"\\radio-settings.png");
  ClickWindow(d.Find(L"btnClose")->Handle);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000));

  // The editor's check button finds an address the list has: its row is
  // selected and nothing is added.
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey(VK_INSERT);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (editor = FindWindowW(L"KQStationEditor", nullptr)) && IsWindowVisible(editor); },
                      10000));
  TypeText(L"http://127.0.0.1:9/c");
  Sleep(500);  // painted
  SaveWindowPng(editor, Windows(kServerDir) + L"\\radio-editor-main.png");
  ClickWindow(DescribeForm(editor).Find(L"btnCheck")->Handle);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 10000));
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Gamma\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));
  EXPECT_EQ(Rows(grid), 3);

  // The note has a page of its own.
  BringToFront(radio);
  PressKey(VK_INSERT);
  ASSERT_TRUE(WaitFor([&] { return (editor = FindWindowW(L"KQStationEditor", nullptr)) && IsWindowVisible(editor); },
                      10000));
  const auto tabs = DescribeForm(editor).Find(L"pcTabs");
  ASSERT_TRUE(tabs.has_value());
  const RECT t = WindowRect(tabs->Handle);
  ClickButton(POINT{t.left + 20, t.top + 10}, Button::Left);
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitFor([&] { return DescribeForm(editor).Find(L"edtURL")->Has(L"hidden"); }, 15000));
  ASSERT_TRUE(ClickIntoField(DescribeForm(editor).Find(L"edtNote")->Handle));
  TypeText(L"a first line");
  Sleep(300);
  SaveWindowPng(editor, Windows(kServerDir) + L"\\radio-editor-note.png");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 10000));
  EXPECT_EQ(Rows(grid), 3);

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
  CXMLPrefs p;
  ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(p.ReadString(L"RadioStations.FlagMT"), L"10111");
  EXPECT_TRUE(p.ReadBool(L"RadioStations.EnableRSColor"));
}

// --- transport, volume and keys ------------------------------------------------------------

std::string ControlLine(HWND radio, const wchar_t* name) {
  const FormState f = DescribeForm(radio);
  const ControlInfo* c = f.Find(name);
  return c ? Narrow(c->Line) : std::string("(no ") + Narrow(name) + ")";
}
bool IsDown(HWND radio, const wchar_t* name) {
  const FormState f = DescribeForm(radio);
  const ControlInfo* c = f.Find(name);
  return c && c->Has(L"down");
}
int VolumePos(HWND radio) {
  const FormState f = DescribeForm(radio);
  const ControlInfo* c = f.Find(L"tbVol");
  return c ? c->Number(L"pos") : INT_MIN;
}
HWND ButtonOf(HWND radio, const wchar_t* name) {
  const FormState f = DescribeForm(radio);
  const ControlInfo* c = f.Find(name);
  return c ? c->Handle : nullptr;
}
// The process's message boxes showing this text.
std::vector<HWND> Alerts(DWORD pid, const std::wstring& text) {
  std::vector<HWND> out;
  for (HWND w : ProcessWindows(pid, L"#32770"))
    if (IsWindowVisible(w) && ChildWithText(w, text)) out.push_back(w);
  return out;
}
size_t Count(const std::wstring& text, const std::wstring& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

// The latching pause and mute buttons, the volume bar and its wheel, Space (the player's pause key) in the grid,
// and numeric-pad 3 on a dead station: one probe, one message.
TEST(Radio, TransportButtonsVolumeBarAndKeysFollowThePlayer) {
  const std::wstring live = TestServer::Get().Http("/icy?file=" + RadioFile() + "&every=3");
  const std::wstring dead = L"http://127.0.0.1:9/dead";
  g_directoryUrl = L"";
  g_stationDir = FreshStationDir("e2e-radio-transport");
  EnableTestHooks();
  Session s(&ListPrefs);
  const std::wstring list = L"http://127.0.0.1:9/other|Other FM|Talk|MP3|64|0|0|||||\r\n" + live +
                            L"|Live FM|Tones|MP3|64|0|0|||||\r\n" +
                            dead + L"|Dead FM|News|MP3|64|0|0|||||\r\n";
  s.Folder().WriteFile(L"CustomStations.kqpl", std::string(list.begin(), list.end()));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 3);
  EXPECT_FALSE(IsDown(radio, L"btnPause")) << ControlLine(radio, L"btnPause");
  EXPECT_FALSE(IsDown(radio, L"btnMute")) << ControlLine(radio, L"btnMute");
  const int top = VolumePos(radio);
  EXPECT_EQ(top, 100) << ControlLine(radio, L"tbVol");

  // Mute latches down and switches the player's sound off.
  ClickWindow(ButtonOf(radio, L"btnMute"));
  EXPECT_TRUE(WaitFor([&] { return IsDown(radio, L"btnMute"); }, 15000)) << ControlLine(radio, L"btnMute");

  // The wheel over the bar moves it by the volume step (5).
  HWND bar = ButtonOf(radio, L"tbVol");
  ASSERT_NE(bar, nullptr);
  const RECT b = WindowRect(bar);
  ClickButton(POINT{b.right - 8, (b.top + b.bottom) / 2}, Button::Left);  // the thumb, at the top already
  Wheel(Center(bar), -1);
  EXPECT_TRUE(WaitFor([&] { return VolumePos(radio) == top - 5; }, 15000)) << ControlLine(radio, L"tbVol");
  Wheel(Center(bar), -2);
  EXPECT_TRUE(WaitFor([&] { return VolumePos(radio) == top - 15; }, 15000)) << ControlLine(radio, L"tbVol");
  Wheel(Center(bar), 1);
  EXPECT_TRUE(WaitFor([&] { return VolumePos(radio) == top - 10; }, 15000)) << ControlLine(radio, L"tbVol");

  // The live station; Space (pause) in the grid, the pause button follows.
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Live FM\"") != std::wstring::npos; }, 15000));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return GridLine(radio).find(L"status=1") != std::wstring::npos; }, 20000))
      << Narrow(GridLine(radio));
  ASSERT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)"))
      << "the live station did not connect";
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return IsDown(radio, L"btnPause"); }, 15000)) << ControlLine(radio, L"btnPause");
  EXPECT_TRUE(s.WaitForLog(L"TfrMain.Pause", 5000));
  Sleep(300);
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-paused-muted.png");
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return !IsDown(radio, L"btnPause"); }, 15000)) << ControlLine(radio, L"btnPause");
  // The button itself: down pauses, a second press plays on.
  const size_t pausesBefore = Count(s.Log(), L"TfrMain.Pause");
  ClickWindow(ButtonOf(radio, L"btnPause"));
  EXPECT_TRUE(WaitFor([&] { return IsDown(radio, L"btnPause"); }, 5000)) << ControlLine(radio, L"btnPause");
  EXPECT_EQ(Count(s.Log(), L"TfrMain.Pause"), pausesBefore + 1);
  ClickWindow(ButtonOf(radio, L"btnPause"));
  EXPECT_TRUE(WaitFor([&] { return !IsDown(radio, L"btnPause"); }, 15000)) << ControlLine(radio, L"btnPause");
  // Stop while paused releases the button.
  ClickWindow(ButtonOf(radio, L"btnPause"));
  ASSERT_TRUE(WaitFor([&] { return IsDown(radio, L"btnPause"); }, 15000));
  ClickWindow(ButtonOf(radio, L"btnStop"));
  EXPECT_TRUE(WaitFor([&] { return !IsDown(radio, L"btnPause"); }, 15000)) << ControlLine(radio, L"btnPause");

  // Numeric-pad 3: the dead station is probed once and said once.
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  PressKey(VK_NUMPAD3);
  const std::wstring openError = L"The file could not be opened.";
  std::vector<HWND> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = Alerts(s.ProcessId(), openError)).empty(); }, 20000));
  EXPECT_EQ(boxes.size(), 1u);
  ClickWindow(ChildWithText(boxes[0], L"OK"));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(boxes[0]) || !IsWindowVisible(boxes[0]); }, 15000));
  Sleep(3000);  // a second start would have shown its box by now
  EXPECT_TRUE(Alerts(s.ProcessId(), openError).empty());
  // Each probe of a refused address logs one error line.
  EXPECT_EQ(Count(s.Log(), L"IsURLAlive(" + dead + L") error"), 1u) << LogLinesWith(s, L"IsURLAlive");
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Dead FM\"") != std::wstring::npos &&
                                   GridLine(radio).find(L"status=2") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
  CXMLPrefs p;
  ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(p.ReadBool(L"FrontEnd.Mute"));
  EXPECT_EQ(p.ReadString(L"Sound.Volume"), std::to_wstring(top - 10));  // the bar set the player's volume
}

// The search box: typed text and Enter show the stations whose name, title
// or address hold it in that case, the box turns pale yellow and the grid
// takes the keys; header presses sort, the current station stays current.
TEST(Radio, SearchKeepsItsCaseAndHeaderPressesSortAroundTheCurrentStation) {
  g_directoryUrl = L"";
  EnableTestHooks();
  Session s(&DirectoryPrefs);
  s.Folder().WriteFile(L"CustomStations.kqpl",
                       "http://127.0.0.1:9/a|Rock One|Rock|MP3|128|0|0|||||\r\n"
                       "http://127.0.0.1:9/b|Jazz|Jazz|MP3|64|0|0|||||\r\n"
                       "http://127.0.0.1:9/c|rockabilly|Rock|MP3|320|0|0|||||\r\n"
                       "http://127.0.0.1:9/Rock|Talk|Talk|MP3|32|0|0|||||\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  ASSERT_EQ(Rows(grid), 4);
  HWND search = ButtonOf(radio, L"edtSearch");
  ASSERT_NE(search, nullptr);
  const RECT sr = WindowRect(search);
  const POINT inside{sr.right - 6, (sr.top + sr.bottom) / 2};
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside) == RGB(255, 255, 255); }, 15000)) << std::hex << ScreenPixel(inside);

  ASSERT_TRUE(ClickIntoField(search));
  TypeText(L"Rock");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 2; }, 15000)) << Rows(grid);  // not "rockabilly"
  EXPECT_TRUE(WaitFor([&] { return FocusOf(radio) == grid; }, 15000));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside) == RGB(255, 255, 128); }, 15000)) << std::hex << ScreenPixel(inside);
  Sleep(300);
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-search.png");
  PressKey(VK_HOME);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Rock One\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Talk\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));  // by its address

  ASSERT_TRUE(ClickIntoField(search));
  PressKey(VK_END);
  for (int i = 0; i < 4; ++i) PressKey(VK_BACK);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 4; }, 15000)) << Rows(grid);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside) == RGB(255, 255, 255); }, 15000));

  // The bit-rate header: up, then down; "Rock One" stays the current row.
  const RECT g = WindowRect(grid);
  const RECT h = WindowRect(FindChildOfClass(grid, L"SysHeader32"));
  int x = g.left;
  for (int c = 0; c < 4; ++c) x += static_cast<int>(SendMessageW(grid, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  const POINT bitrate{x + static_cast<int>(SendMessageW(grid, LVM_GETCOLUMNWIDTH, 4, 0)) / 2, (h.top + h.bottom) / 2};
  MoveMouse(bitrate);
  Sleep(200);
  ClickButton(bitrate, Button::Left);
  Sleep(500);
  SaveWindowPng(radio, Windows(kServerDir) + L"\\radio-sorted.png");
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Talk\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));  // 32 kbit/s first
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"Rock One\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));
  ClickButton(bitrate, Button::Left);
  EXPECT_TRUE(WaitFor([&] {
    const std::wstring line = GridLine(radio);
    return line.find(L"name=\"Rock One\"") != std::wstring::npos && line.find(L" index=1 ") != std::wstring::npos;
  }, 15000)) << Narrow(GridLine(radio));
  BringToFront(radio);
  ClickButton(FirstRow(grid), Button::Left);
  EXPECT_TRUE(WaitFor([&] { return GridLine(radio).find(L"name=\"rockabilly\"") != std::wstring::npos; }, 15000))
      << Narrow(GridLine(radio));  // 320 kbit/s first now

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
}

void KeptFilterPrefs(CXMLPrefs& p) {
  DirectoryPrefs(p);
  p.WriteBool(L"RadioStations.SaveFilter", true);
  p.WriteString(L"RadioStations.SearchTxt", L"Rock");
  p.WriteString(L"RadioStations.FlagRazdel", L"10111111");
}

// With the filter kept, the window opens on the last search and the shown
// sections, and the search text of a closing comes back at the next opening;
// the search button's menu hides a section and shows all again (the
// disabled heading counts as a step for the keys under Wine).
TEST(Radio, AKeptFilterOpensOnTheLastSearchAndSections) {
  g_directoryUrl = L"";
  EnableTestHooks();
  Session s(&KeptFilterPrefs);
  s.Folder().WriteFile(L"CustomStations.kqpl",
                       "http://127.0.0.1:9/a|Rock One|Rock|MP3|128|0|0|||||\r\n"
                       "http://127.0.0.1:9/b|Jazz|Jazz|MP3|64|0|0|||||\r\n"
                       "http://127.0.0.1:9/c|Rock Two|Rock|MP3|320|0|1|||||\r\n"
                       "http://127.0.0.1:9/d|Talk|Talk|MP3|32|0|2|||||\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  HWND grid = Grid(radio);
  HWND search = ButtonOf(radio, L"edtSearch");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(WindowText(search), L"Rock");
  EXPECT_EQ(Rows(grid), 1);  // "Rock Two" is in the hidden section 1
  const RECT sr = WindowRect(search);
  const POINT inside{sr.right - 6, (sr.top + sr.bottom) / 2};
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(inside) == RGB(255, 255, 128); }, 15000)) << std::hex << ScreenPixel(inside);

  ASSERT_TRUE(ClickIntoField(search));
  PressKey(VK_END);
  for (int i = 0; i < 4; ++i) PressKey(VK_BACK);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 3; }, 15000)) << Rows(grid);
  ASSERT_TRUE(ClickIntoField(search));
  PressKey(VK_END);
  TypeText(L"Ja");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 1; }, 15000)) << Rows(grid);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));

  radio = OpenRadio(main);
  ASSERT_NE(radio, nullptr);
  grid = Grid(radio);
  search = ButtonOf(radio, L"edtSearch");
  EXPECT_EQ(WindowText(search), L"Ja");
  EXPECT_EQ(Rows(grid), 1);

  // The search button's menu: "Other" (section 0) hidden, then all shown.
  ASSERT_TRUE(ClickIntoField(search));
  PressKey(VK_END);
  for (int i = 0; i < 2; ++i) PressKey(VK_BACK);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Rows(grid) == 3; }, 15000)) << Rows(grid);
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), ButtonOf(radio, L"btnDoSearch"), 9));
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 1; }, 15000)) << Rows(grid);  // "Talk", section 2
  ASSERT_TRUE(ButtonMenu(s.ProcessId(), ButtonOf(radio, L"btnDoSearch"), 10));
  EXPECT_TRUE(WaitFor([&] { return Rows(grid) == 4; }, 15000)) << Rows(grid);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return RadioWindow() == nullptr; }, 10000));
  EXPECT_TRUE(s.Exit());
  CXMLPrefs p;
  ASSERT_TRUE(p.LoadPrefsFromFile(s.Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(p.ReadString(L"RadioStations.FlagRazdel"), L"11111111");
}

}  // namespace
}  // namespace kq::test
