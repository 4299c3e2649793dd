// The player's own open windows as a user meets them: "Nastr.GlobalOpenWinNew"
// set in KQ.xml, F2 and Insert pressed, rows clicked with the mouse (Ctrl for
// more than one) and buttons pressed. What happened is read from the player's
// caption, the playlist and the files it writes.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// A folder of clips for the windows to browse, inside the test's folder.
struct ClipTree {
  std::wstring root, start, clips;
  explicit ClipTree(const TestFolder& f) : root(f.File(L"tree\\")), start(root + L"Start\\"), clips(root + L"Clips\\") {
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW(start.c_str(), nullptr);
    CreateDirectoryW(clips.c_str(), nullptr);
    EXPECT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), (clips + L"one.mkv").c_str(), FALSE));
    EXPECT_TRUE(CopyFileW((kMedia + L"long-b.mkv").c_str(), (clips + L"two.mkv").c_str(), FALSE));
    EXPECT_TRUE(CopyFileW((kMedia + L"clip.mp4").c_str(), (clips + L"three.mp4").c_str(), FALSE));
  }
  // A shortcut in Start that leads to Clips.
  void AddLink() const {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)), S_OK);
    link->SetPath(clips.substr(0, clips.size() - 1).c_str());
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    EXPECT_EQ(file->Save((start + L"clips.lnk").c_str(), TRUE), S_OK);
    file->Release();
    link->Release();
  }
};

HWND WaitForWindowOfClass(DWORD pid, const wchar_t* cls, DWORD timeoutMs = 20000) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND w : ProcessWindows(pid, cls))
      if (IsWindowVisible(w)) found = w;
    return found != nullptr;
  }, timeoutMs);
  return found;
}

// The centre of a list view row on the screen, asked of the list itself in
// the player's memory.
POINT ListViewRow(HWND list, int row) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  POINT p{};
  HANDLE proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!proc) return p;
  void* remote = VirtualAllocEx(proc, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  RECT r{LVIR_LABEL, 0, 0, 0};
  WriteProcessMemory(proc, remote, &r, sizeof(r), nullptr);
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  ReadProcessMemory(proc, remote, &r, sizeof(r), nullptr);
  VirtualFreeEx(proc, remote, 0, MEM_RELEASE);
  CloseHandle(proc);
  p = {r.left + 20, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

std::wstring ListViewCell(HWND list, int row) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!proc) return {};
  struct Block {
    LVITEMW item;
    wchar_t text[260];
  };
  auto* remote = static_cast<Block*>(VirtualAllocEx(proc, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE));
  Block b{};
  b.item.iSubItem = 0;
  b.item.cchTextMax = 260;
  b.item.pszText = remote->text;
  WriteProcessMemory(proc, remote, &b, sizeof(b), nullptr);
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  ReadProcessMemory(proc, remote, &b, sizeof(b), nullptr);
  VirtualFreeEx(proc, remote, 0, MEM_RELEASE);
  CloseHandle(proc);
  return b.text;
}

int ListViewFind(HWND list, const std::wstring& text) {
  const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i)
    if (ListViewCell(list, i) == text) return i;
  return -1;
}

std::vector<std::wstring> ListBoxItems(HWND box) {
  std::vector<std::wstring> out;
  const int n = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    wchar_t buf[512] = {};
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.push_back(buf);
  }
  return out;
}

HWND Control(HWND form, const std::wstring& name) {
  const FormState s = DescribeForm(form);
  const ControlInfo* c = s.Find(name);
  return c ? c->Handle : nullptr;
}

// The entries of a saved playlist as "Clips\\name" (the list keeps them
// relative to its own folder).
std::vector<std::wstring> SavedClips(const std::wstring& kqp) {
  std::vector<std::wstring> out;
  for (const std::wstring& p : SavedPaths(kqp)) {
    const size_t at = p.rfind(L"Clips\\");
    out.push_back(at == std::wstring::npos ? p : p.substr(at));
  }
  return out;
}

class OpenWindowsTest : public PlayerTest {
 protected:
  // Starts the player on the playlist it has (none, or the one written).
  void StartOwn() {
    main_ = session_->Start();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
  }
  // Clicks a row found by its text; Ctrl adds it to the selection.
  bool ClickRow(HWND list, const std::wstring& text, bool ctrl = false) {
    int row = -1;
    if (!WaitUntil([&] { return (row = ListViewFind(list, text)) >= 0; }, 10000)) return false;
    // Apart by more than the double-click time: two quick clicks on a list
    // may count as one double-click, which opens the row.
    Sleep(GetDoubleClickTime() + 200);
    ClickButton(ListViewRow(list, row), Button::Left, Held{ctrl, false, false});
    return true;
  }
};

TEST_F(OpenWindowsTest, OwnDialogBrowsesFollowsShortcutsAndOpensTwoClips) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"PlayList.AddReplacing", L"0");
  });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(tree.AddLink());
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"FrontEnd.MediaDir", tree.start);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  // A damaged line the dialog must keep.
  session_->Folder().WriteFile(L"LP.txt", "C:\\\r\n\x01??bad line\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F2);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
  ASSERT_NE(dlg, nullptr) << "F2 showed no open dialog";
  HWND list = Control(dlg, L"SL");
  ASSERT_NE(list, nullptr);
  SaveShot(dlg, L"open-dialog-start.png");

  // The shortcut leads into the clips' folder.
  ASSERT_TRUE(ClickRow(list, L"clips.lnk"));
  DoubleClick(ListViewRow(list, ListViewFind(list, L"clips.lnk")));
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"one.mkv") >= 0; }, 10000)) << "the shortcut was not followed";
  HWND path = Control(dlg, L"cbPath");
  EXPECT_EQ(WindowText(path), tree.clips);

  // Back returns to the folder before, Forward goes on again.
  ClickWindow(Control(dlg, L"btnBack"));
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"clips.lnk") >= 0; }, 10000)) << "Back did not go back";
  EXPECT_EQ(WindowText(path), tree.start);
  ClickWindow(Control(dlg, L"btnForward"));
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"two.mkv") >= 0; }, 10000));

  // The folder kept as a favourite; the panel lists it.
  ClickWindow(Control(dlg, L"btnFavAdd"));
  ASSERT_TRUE(BringToFront(dlg));
  PressKey('F', true);
  HWND favs = Control(dlg, L"favlist");
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(favs) && SendMessageW(favs, LB_GETCOUNT, 0, 0) == 1; }, 5000));
  SaveShot(dlg, L"open-dialog-favourites.png");
  PressKey('F', true);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 5000));

  // Two clips with Ctrl+click, then Add selected: in the list, the first plays.
  ASSERT_TRUE(ClickRow(list, L"one.mkv"));
  ASSERT_TRUE(ClickRow(list, L"two.mkv", true));
  SaveShot(dlg, L"open-dialog-two-chosen.png");
  ClickWindow(Control(dlg, L"btnAddSelected"));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000)) << "the dialog stayed open";
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_) == PlayerTitle(L"one.mkv"); }, 30000))
      << Narrow(WindowText(main_));
  SaveShot(main_, L"open-dialog-playing.png");

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedClips(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{L"Clips\\one.mkv", L"Clips\\two.mkv"}));
  const std::string lp = ReadBytes(session_->Folder().File(L"LP.txt"));
  EXPECT_NE(lp.find(Narrow(tree.clips)), std::string::npos) << lp;
  EXPECT_NE(lp.find("\x01??bad line\r\n"), std::string::npos) << lp;
  EXPECT_EQ(ReadBytes(session_->Folder().File(L"KQ.favorites")), "Clips|" + Narrow(tree.clips) + "\r\n");
}

TEST_F(OpenWindowsTest, OwnDialogReplacesOnlyOnceAndOnlyWhenOpening) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"PlayList.AddReplacing", L"1");
    p.WriteString(L"OpenDialog.CloseAfterAdd", L"0");
  });
  ClipTree tree(session_->Folder());
  session_->WritePlayList(tree.clips + L"three.mp4\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  const std::wstring idle = WindowText(main_);

  // Insert: an addition appends and nothing starts.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_INSERT);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
  ASSERT_NE(dlg, nullptr) << "Insert showed no dialog";
  HWND list = Control(dlg, L"SL");
  ASSERT_TRUE(ClickRow(list, L"one.mkv"));
  ClickWindow(Control(dlg, L"btnAddSelected"));
  Sleep(500);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
  Sleep(1000);
  EXPECT_EQ(WindowText(main_), idle) << "the add command started playback";

  // F2: the first addition replaces the list, the second appends.
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F2);
  dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
  ASSERT_NE(dlg, nullptr);
  list = Control(dlg, L"SL");
  ASSERT_TRUE(ClickRow(list, L"two.mkv"));
  ClickWindow(Control(dlg, L"btnAddSelected"));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_) == PlayerTitle(L"two.mkv"); }, 30000))
      << Narrow(WindowText(main_));
  ASSERT_TRUE(BringToFront(dlg));
  ASSERT_TRUE(ClickRow(list, L"three.mp4"));
  ClickWindow(Control(dlg, L"btnAddSelected"));
  Sleep(500);
  SaveShot(dlg, L"open-dialog-replace.png");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedClips(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{L"Clips\\two.mkv", L"Clips\\three.mp4"}));
}

TEST_F(OpenWindowsTest, SimpleWindowFiltersByMaskPlaysTheFirstAndStaysOnScreen) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"2");
    p.WriteString(L"OpenWin.OpenWinL", L"-5000");
    p.WriteString(L"OpenWin.OpenWinT", L"9000");
    p.WriteString(L"OpenWin.Filtr", L"0");
  });
  ClipTree tree(session_->Folder());
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"OpenWin.LastOpenDir", tree.clips);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F2);
  HWND win = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenWin");
  ASSERT_NE(win, nullptr) << "F2 showed no simple open window";

  // Stored far off the screen, it opens on the monitor.
  const RECT r = WindowRect(win);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LT(r.left, work.right);
  EXPECT_LT(r.top, work.bottom);

  HWND files = Control(win, L"File1");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(ListBoxItems(files).size(), 3u);
  HWND mask = Control(win, L"edMask");
  ASSERT_TRUE(ClickIntoField(mask));
  TypeText(L"*.mkv");
  // Every typed letter refills the list: wait for the last one.
  ASSERT_TRUE(WaitUntil([&] { return WindowText(mask) == L"*.mkv" && ListBoxItems(files).size() == 2; }, 10000));
  SendMessageTimeoutW(win, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
  EXPECT_EQ(ListBoxItems(files), (std::vector<std::wstring>{L"one.mkv", L"two.mkv"}));

  // Both chosen with Ctrl+click; Play plays the first.
  const int itemH = static_cast<int>(SendMessageW(files, LB_GETITEMHEIGHT, 0, 0));
  const RECT fr = WindowRect(files);
  ClickButton({fr.left + 30, fr.top + 2 + itemH / 2}, Button::Left);
  Sleep(GetDoubleClickTime() + 200);  // not one double-click, which plays
  ClickButton({fr.left + 30, fr.top + 2 + itemH + itemH / 2}, Button::Left, Held{true, false, false});
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(files, LB_GETSELCOUNT, 0, 0) == 2; }, 5000)) << "two rows not chosen";
  SaveShot(win, L"simple-open-window.png");
  ClickWindow(Control(win, L"pnlPlay"));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_) == PlayerTitle(L"one.mkv"); }, 30000))
      << Narrow(WindowText(main_));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 10000)) << "Play left the window open";

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedClips(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{L"Clips\\one.mkv", L"Clips\\two.mkv"}));
}

TEST_F(OpenWindowsTest, SimpleWindowGoesToAFavouriteFolderByItsDigit) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"2"); });
  ClipTree tree(session_->Folder());
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"OpenWin.LastOpenDir", tree.start);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  session_->Folder().WriteFile(L"Favorite.ini", "[Favorites]\r\nPath1=" + Narrow(tree.clips) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_F2);
  HWND win = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenWin");
  ASSERT_NE(win, nullptr);
  HWND files = Control(win, L"File1");
  EXPECT_TRUE(ListBoxItems(files).empty());

  PressKey(VK_F7);
  HWND favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders");
  ASSERT_NE(favs, nullptr) << "F7 showed no favourite folders";
  SaveShot(favs, L"favourite-folders.png");
  PressKey('2');
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(favs); }, 5000)) << "the digit did not go";
  EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(files).size() == 3; }, 5000)) << "the list did not move";
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 5000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  // Written back whole: twenty slots, the second still the clips.
  const std::string ini = ReadBytes(session_->Folder().File(L"Favorite.ini"));
  EXPECT_NE(ini.find("Path1=" + Narrow(tree.clips)), std::string::npos) << ini;
  EXPECT_NE(ini.find("Path19=C:\\"), std::string::npos) << ini;
}

}  // namespace
}  // namespace kq::test
