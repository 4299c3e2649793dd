// More of the internet radio in the running player: the radio window's
// caption shows how far a slow station has filled its buffer, and its hints
// take the dialog colours; in the folder mode the address commands make a
// new station file in the folder shown and the rename command edits one.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/HintDriver.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;
const std::string kServerDir = KQ_TEST_SERVER_DIR;

// Bare MP3 frames (64 kbit/s) the server loops as an endless station.
std::string RadioFile() {
  const std::string dir = kServerDir + "/e2e-radio-more";
  if (!fs::exists(WinePath(dir + "/done"))) {
    ShellUntil("mkdir -p " + dir + " && ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=f=550:d=10 "
               "-c:a libmp3lame -b:a 64k -ar 44100 -write_xing 0 -id3v2_version 0 -f mp3 " + dir +
               "/radio.mp3 && touch " + dir + "/done", dir + "/done", 90);
  }
  return dir + "/radio.mp3";
}

std::wstring LogTail(Session& s) {
  const std::wstring log = s.Log();
  return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

// The figure of a caption ending in " (N%)", or -1.
int BufferingFigure(const std::wstring& caption) {
  const size_t open = caption.rfind(L" (");
  if (open == std::wstring::npos || caption.size() < open + 4 || caption.back() != L')' ||
      caption[caption.size() - 2] != L'%')
    return -1;
  const std::wstring digits = caption.substr(open + 2, caption.size() - open - 4);
  if (digits.empty() || digits.find_first_not_of(L"0123456789") != std::wstring::npos) return -1;
  return std::stoi(digits);
}

// A station that sends nothing at once and then 1,200 bytes a second of a
// 64 kbit/s stream: the second of sound awaited before it plays takes
// several seconds, and the caption counts it up.
TEST(RadioMore, TheCaptionShowsTheBufferingFigureWhileAStationFills) {
  const std::wstring url =
      TestServer::Get().Http("/icy?file=" + RadioFile() + "&burst=0&rate=1200&metaint=1024");
  EnableTestHooks();
  Session s([](CXMLPrefs& p) { p.WriteBool(L"FrontEnd.Mute", true); });
  const std::wstring line = url + L"|Slow FM|Tones|MP3|64|0|0|||||\r\n";
  s.Folder().WriteFile(L"CustomStations.kqpl", std::string(line.begin(), line.end()));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  BringToFront(main);
  PressKey(VK_F2, true);
  HWND radio = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (radio = FindWindowW(L"KQRadioStations", nullptr)) && IsWindowVisible(radio); },
                      15000));
  HWND grid = FindChildOfClass(radio, L"SysListView32");
  ASSERT_NE(grid, nullptr);
  const RECT g = WindowRect(grid);
  const RECT h = WindowRect(FindChildOfClass(grid, L"SysHeader32"));
  const std::wstring before = Caption(radio);
  DoubleClick(POINT{g.left + 60, h.bottom + 8});

  int figure = -1;
  ASSERT_TRUE(WaitFor([&] { return (figure = BufferingFigure(Caption(radio))) >= 1; }, 40000))
      << Narrow(Caption(radio)) << "\n" << Narrow(LogTail(s));
  EXPECT_LE(figure, 99);
  EXPECT_EQ(Caption(radio).rfind(L" (" + std::to_wstring(figure) + L"%)"), Caption(radio).size() - 4 -
                                                                                std::to_wstring(figure).size())
      << Narrow(Caption(radio));
  SaveWindowPng(radio, WinePath(kServerDir) + L"\\radio-buffering.png");
  // Filled: the figure goes and the row's caption comes back.
  EXPECT_TRUE(WaitFor([&] { return BufferingFigure(Caption(radio)) < 0; }, 60000)) << Narrow(Caption(radio));
  EXPECT_TRUE(s.WaitForLog(L"WndProc->BASS: event #3 (MP3)")) << Narrow(LogTail(s));
  EXPECT_EQ(Caption(radio).substr(0, 5), before.substr(0, 5)) << Narrow(Caption(radio));

  PostMessageW(main, WM_KQCOMMAND, 103, 0);  // the endless stream stopped first
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(s.Exit());
}

// While the radio window is active its hints wear the system's tooltip
// colours in a black frame; once it has closed the player's hints wear the
// skin's again.
TEST(RadioMore, HintsTakeTheDialogColoursWhileTheRadioWindowIsActive) {
  EnableTestHooks();
  Session s([](CXMLPrefs& p) {
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  BringToFront(main);
  PressKey(VK_F2, true);
  HWND radio = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (radio = FindWindowW(L"KQRadioStations", nullptr)) && IsWindowVisible(radio); },
                      15000));
  ASSERT_TRUE(BringToFront(radio));
  const auto play = DescribeForm(radio).Find(L"btnPlaySel");
  ASSERT_TRUE(play.has_value());
  const COLORREF infoBk = GetSysColor(COLOR_INFOBK);
  HWND hint = HintAt(Center(play->Handle), L"");
  ASSERT_NE(hint, nullptr) << "no hint over the play button";
  EXPECT_TRUE(WaitUntil([&] { return LookOf(hint) == HintLook{infoBk, RGB(0, 0, 0)}; }, 15000))
      << std::hex << LookOf(hint).Ground << " " << LookOf(hint).Frame;
  SaveWindowPng(GetDesktopWindow(), WinePath(kServerDir) + L"\\radio-hint.png");
  const std::wstring radioHint = WindowText(hint);

  // Closed by Esc: the main window's hints wear the skin's colours again.
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(radio) || !IsWindowVisible(radio); }, 10000));
  const auto mainPlay = DescribeForm(main).Find(L"skin.App.SuperPlay");
  ASSERT_TRUE(mainPlay.has_value());
  ASSERT_TRUE(BringToFront(main));
  hint = HintAt(Center(mainPlay->Handle), radioHint);
  if (!hint) SaveWindowPng(GetDesktopWindow(), WinePath(kServerDir) + L"\\radio-hint-main.png");
  ASSERT_NE(hint, nullptr) << "no hint over the main window's play button";
  EXPECT_TRUE(WaitUntil([&] { return LookOf(hint).Ground != infoBk; }, 15000)) << std::hex << LookOf(hint).Ground;
  EXPECT_TRUE(s.Exit());
}

// --- the folder mode's new station file ---------------------------------------------------

std::wstring g_folder;

void FolderPrefs(CXMLPrefs& p) {
  p.WriteString(L"PLDir.LastOpenDir", g_folder);
  p.WriteString(L"PLDir.Filtr", L"0");
  p.WriteBool(L"RadioStations.AddTagToKQU", true);
  p.WriteBool(L"FrontEnd.Mute", true);
}

void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(mem);
  SetClipboardData(CF_UNICODETEXT, mem);
  CloseClipboard();
}

class RadioFolderMode : public PlayerTest {
 protected:
  HWND OpenEditor() {
    BringToFront(main_);
    PressKey('U', true);  // command 277
    HWND editor = nullptr;
    WaitFor([&] { return (editor = FindWindowW(L"KQStationEditor", nullptr)) && IsWindowVisible(editor); }, 15000);
    return editor;
  }
  int Files() const { return Find(L"File1").Number(L"count"); }
  int Selected() const { return Find(L"File1").Number(L"index"); }
};

TEST_F(RadioFolderMode, TheAddressCommandWritesANewStationFileAndRenameEditsOne) {
  const std::wstring base = fs::temp_directory_path().wstring() + L"kq_radio_more_" + std::to_wstring(GetCurrentProcessId());
  fs::remove_all(base);
  fs::create_directories(fs::path(base) / L"stations");
  g_folder = base + L"\\stations\\";
  std::ofstream(fs::path(g_folder + L"b-one.kqu")) << "http://127.0.0.1:9/one\r\n";
  std::ofstream(fs::path(g_folder + L"c-two.kqu")) << "http://127.0.0.1:9/two\r\n";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(&FolderPrefs, L""));
  BringToFront(main_);
  PressKey(VK_F11);
  ASSERT_TRUE(WaitUntil([&] { return Files() == 2; }, 15000)) << Narrow(session_->Log());

  // The address comes from the clipboard; the caption names the file kind.
  SetClipboard(L"http://127.0.0.1:9/new");
  HWND editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(Caption(editor).find(L"   *.kqu"), std::wstring::npos) << Narrow(Caption(editor));
  const FormState f = DescribeForm(editor);
  ASSERT_NE(f.Find(L"edtURL"), nullptr);
  EXPECT_EQ(WindowText(f.Find(L"edtURL")->Handle), L"http://127.0.0.1:9/new");
  EXPECT_TRUE(IsWindowEnabled(f.Find(L"btnOK")->Handle));
  // It keeps its least size; made larger, the fields widen and the buttons
  // stay centred at the bottom.
  const HWND ok = f.Find(L"btnOK")->Handle, cancel = f.Find(L"btnCancel")->Handle, url = f.Find(L"edtURL")->Handle;
  const LONG urlWidth = WindowRect(url).right - WindowRect(url).left;
  SetWindowPos(editor, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(300);
  EXPECT_GE(WindowRect(editor).right - WindowRect(editor).left, 500);
  EXPECT_GE(WindowRect(editor).bottom - WindowRect(editor).top, 405);
  SetWindowPos(editor, nullptr, 0, 0, 760, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(url).right - WindowRect(url).left >= urlWidth + 200; }, 15000))
      << WindowRect(url).right - WindowRect(url).left;
  RECT client{};
  GetClientRect(editor, &client);
  POINT mid{client.right / 2, client.bottom};
  ClientToScreen(editor, &mid);
  EXPECT_LE(std::abs((WindowRect(ok).left + WindowRect(cancel).right) / 2 - mid.x), 3);
  EXPECT_LE(mid.y - WindowRect(ok).bottom, 20);
  PressKey(VK_TAB);
  TypeText(L"A \"Night\" Owl");
  PressKey(VK_TAB);
  TypeText(L"Jazz");
  Sleep(300);
  SaveShot(editor, L"radio-new-station-file");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"KQStationEditor", nullptr) == nullptr; }, 10000));
  // Named after the station, quotes made file-name safe; the tags follow the address.
  const std::wstring made = g_folder + L"A _Night_ Owl.kqu";
  ASSERT_TRUE(fs::exists(made));
  EXPECT_EQ(ReadBytes(made), "http://127.0.0.1:9/new\r\n\r\n\r\n----- \r\nname:A \"Night\" Owl\r\ngenre:Jazz\r\n");
  EXPECT_TRUE(WaitUntil([&] { return Files() == 3 && Selected() == 0; }, 10000)) << Files() << " " << Selected();

  // The same name again: overwriting is asked first, and No keeps the editor open.
  editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  PressKey(VK_TAB);
  TypeText(L"A \"Night\" Owl");
  PressKey(VK_RETURN);
  HWND ask = WaitForDialog(session_->ProcessId());
  ASSERT_NE(ask, nullptr) << "no question before overwriting";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  Sleep(500);
  EXPECT_TRUE(IsWindowVisible(editor));
  EXPECT_EQ(ReadBytes(made).substr(0, 24), "http://127.0.0.1:9/new\r\n");

  // The check button finds another station file of the address and selects it.
  SetWindowTextW(DescribeForm(editor).Find(L"edtURL")->Handle, L"HTTP://127.0.0.1:9/two");
  ClickWindow(DescribeForm(editor).Find(L"btnCheck")->Handle);
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"KQStationEditor", nullptr) == nullptr; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return Selected() == 2; }, 10000)) << Selected();
  EXPECT_EQ(Files(), 3);

  // The rename command on the selected station file opens it in the editor,
  // named after the file; a new name renames the file, the tags go with it.
  ASSERT_TRUE(BringToFront(main_));
  TestCommand(273);
  editor = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (editor = FindWindowW(L"KQStationEditor", nullptr)) && IsWindowVisible(editor); },
                      15000));
  EXPECT_NE(Caption(editor).find(L"\"c-two.kqu\""), std::wstring::npos) << Narrow(Caption(editor));
  const FormState e = DescribeForm(editor);
  EXPECT_EQ(WindowText(e.Find(L"edtURL")->Handle), L"http://127.0.0.1:9/two");
  EXPECT_EQ(WindowText(e.Find(L"edtName")->Handle), L"c-two");
  ClickWindow(e.Find(L"edtName")->Handle);
  PressKey(VK_HOME);
  PressKey(VK_END, false, false, true);
  TypeText(L"Two FM");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([] { return FindWindowW(L"KQStationEditor", nullptr) == nullptr; }, 10000));
  EXPECT_FALSE(fs::exists(g_folder + L"c-two.kqu"));
  EXPECT_EQ(ReadBytes(g_folder + L"Two FM.kqu"), "http://127.0.0.1:9/two\r\n\r\n\r\n----- \r\nname:Two FM\r\n");
  EXPECT_TRUE(WaitUntil([&] { return Files() == 3 && Selected() == 2; }, 10000)) << Files() << " " << Selected();
  fs::remove_all(base);
}

}  // namespace
}  // namespace kq::test
