// The Keyboard and File types pages in the running player: keys captured
// from real key strokes, a key taken from another command only after the
// question is answered Yes, the result in "KQ.xml" after OK; the file-type
// list with its groups. Screenshots of both pages go to build/shots.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/RegQuery.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

class Pages : public SettingsWindowTest {
 protected:
  // The centre of a row of a report list, from its header and rows per page.
  static POINT RowPoint(HWND list, int row) {
    RECT client{};
    GetClientRect(list, &client);
    RECT header{};
    GetWindowRect(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), &header);
    const int headerH = header.bottom - header.top;
    const int perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    const int rowH = perPage > 0 ? (client.bottom - headerH) / perPage : 17;
    POINT p{60, headerH + rowH * row + rowH / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // Answers the question the page asks, once it shows.
  bool Answer(int button) {
    HWND box = WaitForDialog(pid_);
    if (!box) return false;
    EXPECT_EQ(WindowText(box), L"Key already in use");
    return AnswerDialog(box, button);
  }
};

TEST_F(Pages, KeysAreCapturedAndTakenFromAnotherCommandOnlyOnYes) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 4);
    p.WriteInteger(L"Config.ActiveTabKeyboard", 0);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  FormState st = DescribeForm(config);
  ASSERT_NE(st.Find(L"CPKeyboard"), nullptr);
  HWND grid = st.Find(L"sgCommands")->Handle;
  EXPECT_EQ(st.Find(L"sgCommands")->Number(L"count"), 182) << "ten category rows and every command";

  // Row 6 is command 55 (unbound); F3 belongs to command 52 (row 3).
  Click(RowPoint(grid, 6));
  ASSERT_TRUE(WaitUntil([&] { return DescribeForm(config).Find(L"sgCommands")->Number(L"index") == 6; }, 15000))
      << Narrow(Line(config, L"sgCommands")) << " at " << RowPoint(grid, 6).y - WindowRect(grid).top;
  PressKey(VK_F3);
  ASSERT_TRUE(Answer(IDNO));
  EXPECT_NE(Line(config, L"sgCommands").find(L"[] []"), std::wstring::npos) << "No keeps the row unbound";
  PressKey(VK_F3);
  ASSERT_TRUE(Answer(IDYES));
  ASSERT_TRUE(WaitUntil([&] { return Line(config, L"sgCommands").find(L"[F3]") != std::wstring::npos; }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-keyboard-main.png"));
  // A free key with three modifiers on the next row; a lone modifier records nothing.
  Click(RowPoint(grid, 7));
  ASSERT_TRUE(WaitUntil([&] { return DescribeForm(config).Find(L"sgCommands")->Number(L"index") == 7; }, 15000));
  PressKey(VK_F7, true, true, true);
  PressKey(VK_SHIFT);
  ASSERT_TRUE(WaitUntil(
      [&] { return Line(config, L"sgCommands").find(L"[Ctrl+Alt+Shift+F7]") != std::wstring::npos; }, 15000));

  // The alternative hot keys' tab: a seek step below its least becomes the least.
  HWND tabs = st.Find(L"pcTabs")->Handle;
  SendMessageW(tabs, TCM_SETCURFOCUS, 1, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(DescribeForm(config).Find(L"HotKeyJump1")->Handle); }, 15000));
  ClickWindow(DescribeForm(config).Find(L"cbExpertHotKey")->Handle);
  HWND jump = DescribeForm(config).Find(L"HotKeyJump1")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(jump); }, 15000));
  ClickWindow(jump);
  PressKey(VK_END);
  for (int i = 0; i < 8; ++i) PressKey(VK_BACK);
  TypeText(L"50");
  ClickWindow(DescribeForm(config).Find(L"HotKeyJump2")->Handle);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(jump) == L"100"; }, 15000)) << Narrow(WindowText(jump));
  EXPECT_EQ(WindowText(DescribeForm(config).Find(L"HotKeyB1")->Handle), L"5") << "brightness shows stored / 2";
  EXPECT_TRUE(Shot(config, L"settings-keyboard-expert.png"));
  // The global keys' tab.
  SendMessageW(tabs, TCM_SETCURFOCUS, 2, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(DescribeForm(config).Find(L"sgGlobalCommands")->Handle); }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-keyboard-global.png"));

  ClickWindow(DescribeForm(config).Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Command.c055"), L"F3");
  EXPECT_EQ(Pref(s, L"Command.c052"), L"");
  EXPECT_EQ(Pref(s, L"Command.c056"), L"Ctrl+Alt+Shift+F7");
  EXPECT_EQ(Pref(s, L"Command.c050"), L"F2") << "untouched bindings stay";
  EXPECT_EQ(Pref(s, L"Config.ActiveTabKeyboard"), L"2");
  EXPECT_EQ(Pref(s, L"ExtHotKey.HotKeyJump.delta1"), L"100");
  EXPECT_EQ(Pref(s, L"ExtHotKey.HotKeyB.delta1"), L"10");
  EXPECT_EQ(Pref(s, L"ExtHotKey.ExpertHotKey"), L"1");
}

// "Clear all" and "Defaults" change the page's grid: Cancel leaves the
// running bindings as they were, OK applies the grid.
TEST_F(Pages, ClearAllAndDefaultsWaitForOk) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 4);
    p.WriteInteger(L"Config.ActiveTabKeyboard", 0);
    p.WriteString(L"Command.c052", L"Ctrl+F12");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  // Row 3 is command 52, whose default key is F3.
  auto rowThree = [&](HWND config) {
    HWND grid = DescribeForm(config).Find(L"sgCommands")->Handle;
    Click(RowPoint(grid, 3));
    WaitUntil([&] { return DescribeForm(config).Find(L"sgCommands")->Number(L"index") == 3; }, 5000);
    return Line(config, L"sgCommands");
  };
  auto cancel = [&](HWND config) {
    ClickWindow(DescribeForm(config).Find(L"btCancel")->Handle);
    return WaitClosed();
  };
  const auto has = [](const std::wstring& line, const wchar_t* key) { return line.find(key) != std::wstring::npos; };

  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(has(rowThree(config), L"[Ctrl+F12]")) << Narrow(Line(config, L"sgCommands"));
  ClickWindow(DescribeForm(config).Find(L"sbDefaultKeys")->Handle);
  EXPECT_TRUE(WaitUntil([&] { return has(Line(config, L"sgCommands"), L"[F3]"); }, 15000)) << "the grid shows the defaults";
  ASSERT_TRUE(cancel(config));
  config = Open(main);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(has(rowThree(config), L"[Ctrl+F12]")) << "Cancel after Defaults: " << Narrow(Line(config, L"sgCommands"));

  // "Clear all", the last item of the clear button's menu.
  ClickWindow(DescribeForm(config).Find(L"sbClear")->Handle);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto menus = ProcessWindows(pid_, L"#32768");
    return !menus.empty() && (menu = menus.front()) != nullptr;
  }, 15000));
  const RECT m = WindowRect(menu);
  Click(POINT{m.left + 30, m.bottom - 10});
  EXPECT_TRUE(WaitUntil([&] { return Line(config, L"sgCommands").ends_with(L"[] [] []"); }, 15000))
      << "the grid is cleared: " << Narrow(Line(config, L"sgCommands"));
  ASSERT_TRUE(cancel(config));
  config = Open(main);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(has(rowThree(config), L"[Ctrl+F12]")) << "Cancel after Clear all: " << Narrow(Line(config, L"sgCommands"));

  // The grid's own menu: a right click on the row, its one item clears that row's key.
  Click(RowPoint(DescribeForm(config).Find(L"sgCommands")->Handle, 3), true);
  menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto menus = ProcessWindows(pid_, L"#32768");
    return !menus.empty() && IsWindowVisible(menu = menus.front());
  }, 15000));
  const RECT gm = WindowRect(menu);
  Click(POINT{gm.left + 30, gm.top + 10});
  EXPECT_TRUE(WaitUntil([&] { return !has(Line(config, L"sgCommands"), L"[Ctrl+F12]"); }, 15000))
      << "the row's key is cleared: " << Narrow(Line(config, L"sgCommands"));
  EXPECT_EQ(DescribeForm(config).Find(L"sgCommands")->Number(L"index"), 3);

  // OK applies what the grid shows.
  ClickWindow(DescribeForm(config).Find(L"sbDefaultKeys")->Handle);
  ASSERT_TRUE(WaitUntil([&] { return has(Line(config, L"sgCommands"), L"[F3]"); }, 15000));
  ClickWindow(DescribeForm(config).Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Command.c052"), L"F3");
}

// The view switch applies the pages: the main window takes the alternative
// hot keys switched on there at once, even though the window is then cancelled.
TEST_F(Pages, AViewSwitchHandsTheAlternativeHotKeysToTheMainWindow) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 4);
    p.WriteInteger(L"Config.ActiveTabKeyboard", 1);
    p.WriteBool(L"ExtHotKey.ExpertHotKey", false);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  HWND expert = Item(config, L"cbExpertHotKey");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(expert); }, 15000));
  ClickWindow(expert);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(expert, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 15000));
  ASSERT_EQ(s.Log().find(L"extended hot keys: mode"), std::wstring::npos);
  HWND view = Item(config, L"btnProMode");
  const std::wstring standard = WindowText(view);
  ClickWindow(view);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(view) != standard; }, 10000)) << "the view did not switch";
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(s.WaitForLog(L"extended hot keys: mode", 10000)) << "the main window kept its old keys";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"ExtHotKey.ExpertHotKey"), L"1");
}

// A media key that a global hot key holds never reaches the page as a key
// stroke: the hot key hands it over, and the global grid records it in its
// media-key column instead of running the command.
TEST_F(Pages, AMediaKeyHeldByAGlobalHotKeyIsRecorded) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 4);
    p.WriteInteger(L"Config.ActiveTabKeyboard", 2);
    p.WriteBool(L"Modules.GlobalKeys.Enabled", true);
    p.WriteBool(L"Modules.GlobalKeys.MMKeys", true);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_EQ(s.Log().find(L"Cannot init global MEDIA hotkey - Play/Pause"), std::wstring::npos)
      << "the media key is not held by a hot key";
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const auto g = DescribeForm(config).Find(L"sgGlobalCommands");
    return g && IsWindowVisible(grid = g->Handle);
  }, 15000));
  // Row 1 is command 100, with no media key yet.
  Click(RowPoint(grid, 1));
  ASSERT_TRUE(WaitUntil([&] { return DescribeForm(config).Find(L"sgGlobalCommands")->Number(L"index") == 1; }, 15000));
  ASSERT_NE(Line(config, L"sgGlobalCommands").find(L"[100]"), std::wstring::npos)
      << Narrow(Line(config, L"sgGlobalCommands"));
  PressKey(VK_MEDIA_PLAY_PAUSE);
  EXPECT_TRUE(WaitUntil([&] { return Line(config, L"sgGlobalCommands").ends_with(L"[Play/Pause]"); }, 15000))
      << Narrow(Line(config, L"sgGlobalCommands"));
  EXPECT_TRUE(Shot(config, L"settings-keyboard-global-media.png"));
  ClickWindow(DescribeForm(config).Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  // Stored for command 100 beside the one command 102 had.
  const std::string xml = ReadBytes(s.Folder().File(L"KQ.xml"));
  size_t n = 0;
  for (size_t at = xml.find("MMKey=\"Play/Pause\""); at != std::string::npos; at = xml.find("MMKey=\"Play/Pause\"", at + 1)) ++n;
  EXPECT_EQ(n, 2u);
}

TEST_F(Pages, FileTypesListsEveryExtensionInThreeGroupsAndCancelWritesNothing) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 11);
    p.WriteString(L"FileTypes.IconsName", L"Not installed");
  });
  // An icon set: a library of icons (the system's shell library will do) and its description.
  CreateDirectoryW(s.Folder().File(L"Icons").c_str(), nullptr);
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\shell32.dll").c_str(), s.Folder().File(L"Icons\\Grey.icl").c_str(), FALSE));
  s.Folder().WriteFile(L"Icons\\Grey.xml",
                       "<?xml version=\"1.0\"?>\r\n<ICONLIB>\r\n<AUTHOR name=\"Ann Example\" homepage=\"example.org\"/>\r\n"
                       "<ICONS>\r\n<ICON id=\"3\" type=\"Video\"/>\r\n<ICON id=\"4\" ext=\"MKV,AVI\"/>\r\n</ICONS>\r\n</ICONLIB>\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  const FormState st = DescribeForm(config);
  ASSERT_NE(st.Find(L"CPFileTypes"), nullptr);
  EXPECT_EQ(st.Find(L"clbFileTypes")->Number(L"count"), 100) << "97 extensions and three group headers";
  EXPECT_EQ(st.Find(L"lbIcons")->Number(L"count"), 1);
  EXPECT_EQ(st.Find(L"lbIcons")->Number(L"index"), 0) << "a set that is not installed selects the first";
  EXPECT_EQ(WindowText(st.Find(L"memIconsAuthor")->Handle), L"Ann Example\r\nHomePage: example.org");
  EXPECT_TRUE(Shot(config, L"settings-filetypes.png"));
  // What the registry says of two video types before; Cancel leaves it so.
  const std::wstring classes = L"HKEY_CURRENT_USER\\Software\\Classes\\";
  const std::wstring before[] = {RegQuery(classes + L".OGM", L""), RegQuery(classes + L"KQV4.OGM\\Shell\\Open\\Command", L""),
                                 RegQuery(classes + L".M2TS", L"")};
  ClickWindow(st.Find(L"bFilesVideo")->Handle);
  ClickWindow(st.Find(L"btCancel")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(s.Log().find(L"+TCPFileTypes.AssociateFiles"), std::wstring::npos);
  const std::wstring after[] = {RegQuery(classes + L".OGM", L""), RegQuery(classes + L"KQV4.OGM\\Shell\\Open\\Command", L""),
                                RegQuery(classes + L".M2TS", L"")};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

// A group header toggles its rows only by a click in the check box strip at
// its left edge; a click beside it changes nothing, so OK writes nothing.
TEST_F(Pages, FileTypesGroupHeaderTogglesOnlyFromItsLeftEdge) {
  Session s([](CXMLPrefs& p) { p.WriteInteger(L"Config.ActivePage", 11); });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  ClickRow(Item(config, L"clbFileTypes"), 0, 22);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.WaitForLog(L"No assoc changed", 10000)) << "a click 22 px in toggled the playlist group";

  // In the strip: the group turns and turns back, and OK hands the rows over.
  config = Open(main);
  ASSERT_NE(config, nullptr);
  HWND list = Item(config, L"clbFileTypes");
  ClickRow(list, 0, 8);
  Sleep(800);  // two clicks, not a double click
  ClickRow(list, 0, 8);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(s.WaitForLog(L"+TCPFileTypes.AssociateFiles", 10000));
  ASSERT_TRUE(s.Exit());
}

// OK on the File types page writes the associations of the ticked types: the
// extension names the player's class, whose open command runs this KQ.exe
// on the quoted file; clearing them all and OK again gives the type back.
TEST_F(Pages, FileTypesOkWritesTheOpenCommandAndClearingRestoresIt) {
  Session s([](CXMLPrefs& p) { p.WriteInteger(L"Config.ActivePage", 11); });
  const std::wstring classes = L"HKEY_CURRENT_USER\\Software\\Classes\\";
  const std::wstring extBefore = RegQuery(classes + L".OPUS", L"");
  ASSERT_NE(extBefore, L"KQV4.OPUS") << "left associated by an earlier run";
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(main);
  ASSERT_NE(config, nullptr);
  ClickWindow(DescribeForm(config).Find(L"bFilesAudio")->Handle);
  ClickWindow(DescribeForm(config).Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(RegQuery(classes + L".OPUS", L""), L"KQV4.OPUS");
  const std::wstring command = RegQuery(classes + L"KQV4.OPUS\\Shell\\Open\\Command", L"");
  EXPECT_EQ(Lower(command), Lower(L"\"" + s.Folder().Exe() + L"\" \"%1\"")) << Narrow(command);
  EXPECT_EQ(RegQuery(classes + L"KQV4.OGM\\Shell\\Open\\Command", L""), L"<none>") << "a video type was not ticked";

  config = Open(main);
  ASSERT_NE(config, nullptr);
  ClickWindow(DescribeForm(config).Find(L"bFilesClear")->Handle);
  ClickWindow(DescribeForm(config).Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  // The former handler again; a type that had none (no key, or a key an
  // earlier test left without a value) keeps an empty key.
  const bool hadNone = extBefore == L"<none>" || extBefore == L"(value not set)";
  EXPECT_EQ(RegQuery(classes + L".OPUS", L""), hadNone ? L"" : extBefore);
  EXPECT_EQ(RegQuery(classes + L"KQV4.OPUS\\Shell\\Open\\Command", L""), L"<none>");
  ASSERT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
