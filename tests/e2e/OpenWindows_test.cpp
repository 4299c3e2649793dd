// The player's own open windows as a user meets them: "Nastr.GlobalOpenWinNew"
// set in KQ.xml, F2 and Insert pressed, rows clicked with the mouse (Ctrl for
// more than one) and buttons pressed. What happened is read from the player's
// caption, the playlist and the files it writes.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PlayerSession.h"
#include "core/XMLPrefs.h"
#include "support/HintDriver.h"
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
  void AddLink() const { AddLinkTo(clips.substr(0, clips.size() - 1), start + L"clips.lnk"); }
  static void AddLinkTo(const std::wstring& target, const std::wstring& name) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)), S_OK);
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    EXPECT_EQ(file->Save(name.c_str(), TRUE), S_OK);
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

// The focus of the player's window thread.
HWND FocusOf(HWND w) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof(gi);
  return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gi) ? gi.hwndFocus : nullptr;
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
  // The folder the simple window opens in.
  void SetLastOpenDir(const std::wstring& folder) {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"OpenWin.LastOpenDir", folder);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  // The folder the own dialog opens in.
  void SetMediaDir(const std::wstring& folder) {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteString(L"FrontEnd.MediaDir", folder);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  // The own dialog, opened by F2 over the main window.
  void OpenOwnDialog(HWND& dlg) {
    ASSERT_TRUE(BringToFront(main_));
    PressKey(VK_F2);
    dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
    ASSERT_NE(dlg, nullptr) << "F2 showed no open dialog";
  }
  // The player started on the own dialog's media folder, and the dialog open.
  void OpenOwnDialogAt(const std::wstring& mediaDir, HWND& dlg) {
    ASSERT_NO_FATAL_FAILURE(SetMediaDir(mediaDir));
    ASSERT_NO_FATAL_FAILURE(StartOwn());
    ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  }
  // The simple window, opened by its key over the main window.
  void OpenSimpleWindow(HWND& win, WORD key = VK_F2) {
    ASSERT_TRUE(BringToFront(main_));
    PressKey(key);
    win = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenWin");
    ASSERT_NE(win, nullptr) << "the key showed no simple open window";
  }
  // Clicks a row found by its text.
  bool ClickRow(HWND list, const std::wstring& text) {
    int row = -1;
    if (!WaitUntil([&] { return (row = ListViewFind(list, text)) >= 0; }, 10000)) return false;
    // Apart by more than the double-click time: two quick clicks on a list
    // may count as one double-click, which opens the row.
    Sleep(GetDoubleClickTime() + 200);
    ClickButton(ListViewRow(list, row), Button::Left);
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
  ASSERT_NO_FATAL_FAILURE(SetMediaDir(tree.start));
  // A damaged line the dialog must keep.
  session_->Folder().WriteFile(L"LP.txt", "C:\\\r\n\x01??bad line\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  // Off the monitor's middle: the dialog comes centred over the window.
  SetWindowPos(main_, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL");
  ASSERT_NE(list, nullptr);
  const RECT m = WindowRect(main_), d = WindowRect(dlg);
  EXPECT_LE(std::abs((d.left + d.right) - (m.left + m.right)), 2) << d.left << "," << d.right << " over " << m.left << "," << m.right;
  EXPECT_LE(std::abs((d.top + d.bottom) - (m.top + m.bottom)), 2) << d.top << "," << d.bottom << " over " << m.top << "," << m.bottom;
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
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(favs) && SendMessageW(favs, LB_GETCOUNT, 0, 0) == 1; }, 15000));
  SaveShot(dlg, L"open-dialog-favourites.png");
  PressKey('F', true);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000));

  // Two clips with Ctrl+click, then Add selected: in the list, the first plays.
  ASSERT_TRUE(BringToFront(dlg));
  const auto chosen = [&](const wchar_t* name) {
    return SendMessageW(list, LVM_GETITEMSTATE, ListViewFind(list, name), LVIS_SELECTED) != 0;
  };
  ASSERT_TRUE(ClickHeldUntil(
      ListViewRow(list, ListViewFind(list, L"two.mkv")), Held{true, false, false},
      [&] { return chosen(L"one.mkv") && chosen(L"two.mkv"); },
      [&] {
        ClickRow(list, L"one.mkv");
        WaitUntil([&] { return chosen(L"one.mkv"); });
        Sleep(GetDoubleClickTime() + 200);
      }))
      << "two clips not chosen";
  SaveShot(dlg, L"open-dialog-two-chosen.png");
  ClickWindow(Control(dlg, L"btnAddSelected"));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000)) << "the dialog stayed open";
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_) == PlayerTitle(L"one.mkv"); }, 30000))
      << Narrow(WindowText(main_));
  // Its picture in the video panel: the clip's flat blue.
  EXPECT_TRUE(WaitUntil([&] {
    const RECT v = WindowRect(Control(main_, L"pnVideo"));
    const ScreenImage img = GrabScreen(v);
    int n = 0;
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF c = img.At(x, y);
        n += std::abs(GetRValue(c) - 0x33) <= 24 && std::abs(GetGValue(c) - 0x66) <= 24 &&
             std::abs(GetBValue(c) - 0xCC) <= 24;
      }
    return n > img.Width * img.Height / 4;
  }, 20000)) << "the first clip's picture is not in the video panel";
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

// The own dialog's row heights, and the favourites panel over everything
// below the top strip.
TEST_F(OpenWindowsTest, OwnDialogHasItsRowHeightsAndAFullFavouritesPanel) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"1"); });
  ClipTree tree(session_->Folder());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialogAt(tree.start, dlg));
  const auto height = [&](const wchar_t* name) {
    const RECT r = WindowRect(Control(dlg, name));
    return static_cast<int>(r.bottom - r.top);
  };
  const struct {
    const wchar_t* name;
    int height;
  } heights[] = {{L"btnBack", 22},      {L"btnFavorites", 22}, {L"cbPath", 21},
                 {L"gbAddPlaylist", 122}, {L"btnAddAll", 24},  {L"btnAddSelected", 24}};
  for (const auto& h : heights) EXPECT_EQ(height(h.name), h.height) << Narrow(h.name);

  ASSERT_TRUE(BringToFront(dlg));
  PressKey('F', true);
  HWND panel = Control(dlg, L"pnlFavorites");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(panel) != FALSE; }, 15000));
  RECT client{}, r = WindowRect(panel);
  GetClientRect(dlg, &client);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, 27);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom, client.bottom) << "the panel leaves the foot of the dialog open";
  SaveShot(dlg, L"open-dialog-favourites-panel.png");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
}

// The folder tree and the file list open at their stored sizes and follow
// the window as it grows; folding the control panel lends them its room
// without changing what is kept, and a restart shows the sizes kept. Stored
// sizes larger than the room fill it, never running under the control panel.
TEST_F(OpenWindowsTest, OwnDialogKeepsItsTreeAndListSizes) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"OpenDialog.ShellTree.Height", L"250");
    p.WriteString(L"OpenDialog.ShellList.Width", L"400");
    p.WriteString(L"OpenDialog.ShellList.Height", L"300");
  });
  ClipTree tree(session_->Folder());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialogAt(tree.start, dlg));
  const auto height = [&](const wchar_t* name) {
    const RECT r = WindowRect(Control(dlg, name));
    return static_cast<int>(r.bottom - r.top);
  };
  const auto width = [&](const wchar_t* name) {
    const RECT r = WindowRect(Control(dlg, name));
    return static_cast<int>(r.right - r.left);
  };
  EXPECT_EQ(height(L"ShellTree"), 250);
  EXPECT_EQ(height(L"SL"), 300);
  EXPECT_EQ(width(L"SL"), 400);
  SaveShot(dlg, L"open-dialog-stored-sizes.png");

  // 60 taller: both grow with the window.
  const RECT d = WindowRect(dlg);
  SetWindowPos(dlg, nullptr, 0, 0, d.right - d.left, d.bottom - d.top + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return height(L"ShellTree") == 310; }, 10000)) << height(L"ShellTree");
  EXPECT_EQ(height(L"SL"), 360);
  // Folded, the panel's room goes to them; unfolded, it comes back.
  const int unfolded = height(L"ShellTree");
  ClickWindow(Control(dlg, L"btnMin"));
  EXPECT_TRUE(WaitUntil([&] { return height(L"ShellTree") > unfolded; }, 10000)) << "folding lent no room";
  SaveShot(dlg, L"open-dialog-folded.png");
  ClickWindow(Control(dlg, L"btnMax"));
  EXPECT_TRUE(WaitUntil([&] { return height(L"ShellTree") == unfolded; }, 10000)) << height(L"ShellTree");
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  {
    CXMLPrefs kept;
    ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    EXPECT_EQ(kept.ReadInteger(L"OpenDialog.ShellTree.Height"), 310);
    EXPECT_EQ(kept.ReadInteger(L"OpenDialog.ShellList.Height"), 360);
    EXPECT_EQ(kept.ReadInteger(L"OpenDialog.ShellList.Width"), 400);
  }

  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  EXPECT_EQ(height(L"ShellTree"), 310) << "a restart lost the tree's height";
  EXPECT_EQ(height(L"SL"), 360);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;

  // Larger than the room: they fill it down to the control panel.
  {
    CXMLPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    prefs.WriteInteger(L"OpenDialog.ShellTree.Height", 2000);
    prefs.WriteInteger(L"OpenDialog.ShellList.Height", 2000);
    prefs.WriteInteger(L"OpenDialog.ShellList.Width", 2000);
    ASSERT_TRUE(prefs.SavePrefs(session_->Folder().File(L"KQ.xml")));
  }
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  const RECT t = WindowRect(Control(dlg, L"ShellTree")), l = WindowRect(Control(dlg, L"SL"));
  const RECT f = WindowRect(Control(dlg, L"cbFilters"));
  RECT client{};
  GetClientRect(dlg, &client);
  MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_EQ(t.bottom, l.bottom);
  EXPECT_LT(l.bottom, f.top) << "the list runs under the filter row";
  EXPECT_GT(l.bottom, f.top - 20) << "the list leaves room above the filter row";
  EXPECT_LE(l.right, client.right - 4);
  EXPECT_GE(l.right, client.right - 8);
  SaveShot(dlg, L"open-dialog-filled.png");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
}

// A path typed into the path box opens as soon as it names a folder, with
// no Enter; the texts typed on the way, folders or not yet, stay as typed
// and bring up nothing.
TEST_F(OpenWindowsTest, OwnDialogOpensAPathAsItIsTyped) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"1"); });
  ClipTree tree(session_->Folder());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialogAt(tree.start, dlg));
  HWND list = Control(dlg, L"SL");
  HWND path = Control(dlg, L"cbPath");
  ASSERT_NE(path, nullptr);
  HWND field = FindChildOfClass(path, L"Edit");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(path) == tree.start; }, 10000)) << Narrow(WindowText(path));
  // The windows besides hints, in any order.
  auto windows = [&] {
    std::vector<HWND> w;
    for (HWND h : ProcessWindows(session_->ProcessId()))
      if (WindowClass(h) != L"KQHintWindow") w.push_back(h);
    std::sort(w.begin(), w.end());
    return w;
  };
  const std::vector<HWND> before = windows();

  ASSERT_TRUE(BringToFront(dlg));
  ASSERT_TRUE(ClickIntoField(field));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  // The parent folder opens when its backslash is typed; "Cl" names nothing.
  const std::wstring partial = tree.root + L"Cl";
  TypeText(partial);
  auto caretAtEnd = [&](size_t length) {
    DWORD from = 0, to = 0;
    SendMessageW(path, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == length && to == length;
  };
  // Every folder on the way opens as its backslash comes, each listed in
  // full: on a loaded machine the player may be busy with them for a long
  // time, and a quick read that gives up would see an empty field.
  auto field_text = [&] {
    wchar_t buf[1024] = L"";
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(path, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_BLOCK, 30000, &got))
      return std::wstring(L"<no answer in 30 s>");
    return std::wstring(buf, got);
  };
  std::wstring typed;
  EXPECT_TRUE(WaitUntil([&] { return (typed = field_text()) == partial; }, 90000))
      << "the field holds " << Narrow(typed) << ", not what was typed";
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[Clips]") >= 0 && ListViewFind(list, L"[Start]") >= 0; }, 30000))
      << "the typed parent folder did not open";
  EXPECT_TRUE(caretAtEnd(partial.size())) << "the caret moved while typing";

  TypeText(L"ips");
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"one.mkv") >= 0; }, 30000)) << "the typed folder did not open";
  EXPECT_EQ(field_text(), tree.root + L"Clips");
  EXPECT_TRUE(caretAtEnd(partial.size() + 3));
  EXPECT_EQ(FocusOf(dlg), field) << "the field lost the focus";
  EXPECT_EQ(windows(), before) << "typing brought up a window";
  EXPECT_EQ(session_->Log().find(L"Core.Alert("), std::wstring::npos) << "typing raised an alert";
  SaveShot(dlg, L"open-dialog-typed-path.png");

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadString(L"FrontEnd.MediaDir"), tree.clips);
}

// A folder shown chooses its first row, " .. "; a shortcut to a folder is
// listed whatever the filter, a shortcut to a file only when its own name
// matches the filter. The list's filter is whichever of the name box and
// the type box was changed last.
TEST_F(OpenWindowsTest, OwnDialogChoosesTheFirstRowAndFiltersShortcutsToFiles) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"1"); });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(tree.AddLink());
  ASSERT_NO_FATAL_FAILURE(ClipTree::AddLinkTo(tree.clips + L"one.mkv", tree.start + L"song.lnk"));
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), (tree.start + L"extra.mkv").c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(SetMediaDir(tree.start));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL");
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"clips.lnk") >= 0; }, 10000))
      << "the shortcut to a folder is not listed";
  EXPECT_EQ(ListViewCell(list, 0), L" .. ");
  EXPECT_TRUE(WaitUntil([&] {
    return SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0 && SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1;
  }, 10000)) << "the first row is not the one chosen";
  EXPECT_EQ(ListViewFind(list, L"song.lnk"), -1) << "a shortcut to a file passed the media filter";

  // The name box's filter "*song*" takes the shortcut by its name.
  ASSERT_TRUE(BringToFront(dlg));
  ASSERT_TRUE(ClickIntoField(Control(dlg, L"FileNameFiltr")));
  TypeText(L"song");
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"song.lnk") >= 0; }, 10000)) << "the named shortcut is not listed";
  EXPECT_GE(ListViewFind(list, L"clips.lnk"), 0);
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"extra.mkv") < 0; }, 10000)) << "the name box did not filter";
  SaveShot(dlg, L"open-dialog-shortcuts.png");

  // A type chosen after the name filter is the list's filter: all files.
  HWND types = Control(dlg, L"cbFilters");
  ASSERT_EQ(SendMessageW(types, CB_GETCURSEL, 0, 0), 1);
  // Opened and closed again by the mouse, then Up on the box itself: Enter
  // would add the chosen rows, as in any box but the list and the tree.
  ClickWindow(types);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  ClickWindow(types);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 15000));
  PressKey(VK_UP);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(types, CB_GETCURSEL, 0, 0) == 0; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"extra.mkv") >= 0; }, 10000))
      << "the type chosen last did not filter the list";
  EXPECT_GE(ListViewFind(list, L"song.lnk"), 0);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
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
  // It opens on the playlist's file, chosen (not on the folder's first file).
  EXPECT_TRUE(WaitUntil([&] {
    const int row = ListViewFind(list, L"three.mp4");
    return row >= 0 && SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0 &&
           SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1;
  }, 10000)) << "the playlist's file was not chosen at the start";
  ASSERT_TRUE(ClickRow(list, L"one.mkv"));
  ClickWindow(Control(dlg, L"btnAddSelected"));
  Sleep(500);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
  // Appended: the playlist's file and the added one.
  EXPECT_TRUE(WaitUntil([&] { return FormField(main_, L"plcount") == L"2"; }, 10000))
      << "entries after Insert's add: " << Narrow(FormField(main_, L"plcount"));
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

  // Backspace in the folder above chooses the playing file's folder again.
  ASSERT_TRUE(BringToFront(dlg));
  DoubleClick(ListViewRow(list, ListViewFind(list, L" .. ")));
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[Start]") >= 0; }, 10000)) << "not in the folder above";
  ASSERT_TRUE(ClickRow(list, L"[Start]"));
  PressKey(VK_BACK);
  auto chosen = [&](const wchar_t* row) {
    return SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(ListViewFind(list, row)), LVIS_SELECTED) != 0;
  };
  EXPECT_TRUE(WaitUntil([&] { return chosen(L"[Clips]") && !chosen(L"[Start]"); }, 15000))
      << "Backspace did not choose the playing file's folder";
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
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.clips));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));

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
  // The file list has the focus; a letter chooses the first file it begins,
  // typed again too (not the next such file).
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(win) == files; }, 15000)) << "the file list has no focus";
  PressKey('T');
  PressKey('T');
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Control(win, L"LT")) == L"three.mp4"; }, 15000));
  SendMessageTimeoutW(win, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
  EXPECT_EQ(WindowText(Control(win, L"LT")), L"three.mp4");
  EXPECT_EQ(SendMessageW(files, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_GT(SendMessageW(files, LB_GETSEL, 1, 0), 0) << "not the first file beginning with t";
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
  ASSERT_TRUE(ClickHeldUntil(
      {fr.left + 30, fr.top + 2 + itemH + itemH / 2}, Held{true, false, false},
      [&] { return SendMessageW(files, LB_GETSELCOUNT, 0, 0) == 2; },
      [&] {
        ClickButton({fr.left + 30, fr.top + 2 + itemH / 2}, Button::Left);
        WaitUntil([&] { return SendMessageW(files, LB_GETSEL, 0, 0) > 0; });
        Sleep(GetDoubleClickTime() + 200);  // not one double-click, which plays
      }))
      << "two rows not chosen";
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
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.start));
  session_->Folder().WriteFile(L"Favorite.ini", "[Favorites]\r\nPath1=" + Narrow(tree.clips) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  HWND files = Control(win, L"File1");
  EXPECT_TRUE(ListBoxItems(files).empty());

  PressKey(VK_F7);
  HWND favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders");
  ASSERT_NE(favs, nullptr) << "F7 showed no favourite folders";
  SaveShot(favs, L"favourite-folders.png");
  PressKey('2');
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000)) << "the digit did not go";
  EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(files).size() == 3; }, 15000)) << "the list did not move";
  // The player's own key of the favourites (Alt+F) opens them here too.
  ASSERT_TRUE(BringToFront(win));
  PressKey('F', false, true);
  favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders", 10000);
  ASSERT_NE(favs, nullptr) << "Alt+F showed no favourite folders";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000));
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 15000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  // Written back whole: twenty slots, the second still the clips.
  const std::string ini = ReadBytes(session_->Folder().File(L"Favorite.ini"));
  EXPECT_NE(ini.find("Path1=" + Narrow(tree.clips)), std::string::npos) << ini;
  EXPECT_NE(ini.find("Path19=C:\\"), std::string::npos) << ini;
}

// The simple window's look from its settings window: a preset colours the
// lists at once, a right click on a swatch gives the system colour back, a
// right click on the top panel folds the folder panel; all of it is kept.
// The window moves by its bottom panel; its file list's menu adds the whole
// folder.
TEST_F(OpenWindowsTest, SimpleWindowTakesItsLookFromTheSettingsWindow) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"2");
    p.WriteString(L"OpenWin.OpenWinL", L"200");
    p.WriteString(L"OpenWin.OpenWinT", L"150");
  });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.clips));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  HWND files = Control(win, L"File1"), folders = Control(win, L"Katalog1");
  ASSERT_NE(files, nullptr);
  ASSERT_NE(folders, nullptr);
  // Just below the three rows: the list's own ground.
  auto ground = [&](HWND list) {
    const RECT r = WindowRect(list);
    const int rowH = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    return ScreenPixel({r.right - 30, r.top + 4 * rowH + 6});
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_TRUE(WaitUntil([&] { return ground(files) == window; }, 15000)) << std::hex << ground(files);

  ClickWindow(Control(win, L"pnlSetings"));
  HWND set = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenWinSettings");
  ASSERT_NE(set, nullptr) << "the settings button showed nothing";
  SaveShot(set, L"simple-open-settings.png");
  // Out of the way into the screen's corner, as a user would drag it.
  const RECT sr = WindowRect(set);
  SetWindowPos(set, nullptr, GetSystemMetrics(SM_CXSCREEN) - (sr.right - sr.left),
               GetSystemMetrics(SM_CYSCREEN) - (sr.bottom - sr.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ClickWindow(Control(set, L"btnColor1"));
  EXPECT_TRUE(WaitUntil([&] { return ground(files) == 0xFFFBE6 && ground(folders) == 0xE1FFFF; }, 15000))
      << std::hex << ground(files) << " " << ground(folders);
  SaveShot(win, L"simple-open-window-preset.png");
  // The file list's ground back to the system's colour.
  ClickWindow(Control(set, L"shOpenWinColor2"), true);
  EXPECT_TRUE(WaitUntil([&] { return ground(files) == window; }, 15000)) << std::hex << ground(files);
  EXPECT_EQ(ground(folders), 0xE1FFFFu);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(set); }, 15000)) << "Esc left the settings open";

  // Dragged by its bottom panel, the window follows the mouse.
  const RECT before = WindowRect(win);
  const RECT bot = WindowRect(Control(win, L"pBot"));
  const POINT grip{(bot.left + bot.right) / 2, bot.top + 3};  // above its buttons
  DragButton(grip, {grip.x - 70, grip.y - 40}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(win).left == before.left - 70 && WindowRect(win).top == before.top - 40; }, 15000))
      << WindowRect(win).left << "," << WindowRect(win).top << " from " << before.left << "," << before.top;
  // Brought within a few pixels of the work area's left edge, it snaps to it.
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const RECT moved = WindowRect(win);
  const RECT bot2 = WindowRect(Control(win, L"pBot"));
  const POINT grip2{(bot2.left + bot2.right) / 2, bot2.top + 3};
  DragButton(grip2, {grip2.x - (moved.left - work.left - 5), grip2.y}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(win).left == work.left; }, 15000))
      << WindowRect(win).left << " with the work area's left at " << work.left;

  // Folded by a right click on the top panel, unfolded by another.
  const int width = WindowRect(folders).right - WindowRect(folders).left;
  EXPECT_GT(width, 100);
  ClickWindow(Control(win, L"PLT"), true);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(folders).right - WindowRect(folders).left <= 1; }, 15000));
  EXPECT_LT(WindowRect(files).left, WindowRect(folders).left + 20) << "the file list did not take the room";
  ClickWindow(Control(win, L"PLT"), true);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(folders).right - WindowRect(folders).left == width; }, 15000));

  // The file list's menu: "Folder" adds every file; opened to play, the
  // first plays and the window closes.
  const RECT fr = WindowRect(files);
  ClickButton({fr.left + 30, fr.top + 10}, Button::Right);
  Sleep(500);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(main_) == PlayerTitle(L"one.mkv"); }, 30000))
      << Narrow(WindowText(main_));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 15000)) << "the menu's add left the window open";
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedClips(session_->Folder().File(L"KQ.kqp")),
            (std::vector<std::wstring>{L"Clips\\one.mkv", L"Clips\\three.mp4", L"Clips\\two.mkv"}));
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.OpenWinColor1"), 0xE1FFFF);
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.OpenWinColor3"), 0x807F00);
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.OpenWinColor2"), -1);
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.OpenWinFontSize"), 12);
  EXPECT_TRUE(saved.ReadBool(L"OpenWin.ShowTop"));
}

// A right press on Change names a new favourites file, which is current for
// the rest of the run: the slots shown are written to it, not to the old one.
TEST_F(OpenWindowsTest, NewFavouritesFileBecomesCurrent) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"2"); });
  ClipTree tree(session_->Folder());
  session_->Folder().WriteFile(L"Favorite.ini", "[Favorites]\r\nPath1=" + Narrow(tree.clips) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  PressKey(VK_F7);
  HWND favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders");
  ASSERT_NE(favs, nullptr);
  ClickWindow(Control(favs, L"pnlReload"), true);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQNewFavorite");
  ASSERT_NE(dlg, nullptr) << "a right press on Change showed no new-favourites dialog";
  ASSERT_TRUE(ClickIntoField(Control(dlg, L"edtName")));
  TypeText(L"Movies");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(Control(dlg, L"edtName")) == L"Movies"; }, 15000));
  SaveShot(dlg, L"new-favourites-file.png");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000)) << "Enter left the dialog open";
  const std::wstring fav = session_->Folder().File(L"Movies.FAV");
  const std::string made = ReadBytes(fav);
  EXPECT_NE(made.find("[Favorites]"), std::string::npos) << made;
  EXPECT_NE(made.find("Path0=C:\\"), std::string::npos) << made;
  EXPECT_NE(made.find("Path19=C:\\"), std::string::npos) << made;

  // The same name again is refused; the file stays as it was.
  ClickWindow(Control(favs, L"pnlReload"), true);
  dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQNewFavorite");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ClickIntoField(Control(dlg, L"edtName")));
  TypeText(L"Movies");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(Control(dlg, L"edtName")) == L"Movies"; }, 15000));
  ClickWindow(Control(dlg, L"btnOk"));
  EXPECT_TRUE(session_->WaitForLog(L"Core.Alert(The file already exists.)"));
  HWND alert = WaitForWindowOfClass(session_->ProcessId(), L"KQAlert");
  ASSERT_NE(alert, nullptr) << "no message for a name that exists";
  PostMessageW(alert, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(alert); }, 15000));
  EXPECT_TRUE(IsWindow(dlg)) << "an existing name closed the dialog";
  ASSERT_TRUE(BringToFront(dlg));
  ClickWindow(Control(dlg, L"btnCansel"));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000));

  // Slot 2 changed to the folder shown, written to the new file on close.
  ASSERT_TRUE(BringToFront(favs));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000));
  EXPECT_NE(ReadBytes(session_->Folder().File(L"Favorite.ini")).find("Path1=" + Narrow(tree.clips)), std::string::npos);
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
}

// The favourites window of the simple window is made once: shown again it
// keeps its slots' texts while the favourites file is gone, and closing
// writes them back (F7 and a right click on the folder list show it). The
// host's folder ends in a backslash, the file's folder does not: its slot is
// still the selected one. A right press on Change
// opens the new-file dialog over the middle of the main window.
TEST_F(OpenWindowsTest, SimpleWindowKeepsItsFavouritesWindowAndFindsTheShownFolder) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"2"); });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.clips));
  const std::string clips = Narrow(tree.clips.substr(0, tree.clips.size() - 1));
  const std::string start = Narrow(tree.start.substr(0, tree.start.size() - 1));
  const std::wstring ini = session_->Folder().File(L"Favorite.ini");
  session_->Folder().WriteFile(L"Favorite.ini", "[Favorites]\r\nPath0=" + start + "\r\nPath2=" + clips + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  // Away from the screen's middle, so that the dialog's place tells.
  SetWindowPos(main_, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(main_).left == 10; }, 15000)) << WindowRect(main_).left;
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_F7);
  HWND favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders");
  ASSERT_NE(favs, nullptr) << "F7 showed no favourite folders";
  HWND slots = Control(favs, L"lbDirectory");
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(slots, LB_GETCURSEL, 0, 0) == 2; }, 15000))
      << "selected slot " << SendMessageW(slots, LB_GETCURSEL, 0, 0) << " for " << Narrow(WindowText(favs));

  // On the press, before the button comes up.
  const POINT change = Center(Control(favs, L"pnlReload"));
  ButtonDown(change, Button::Right);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQNewFavorite", 10000);
  ButtonUp(change, Button::Right);
  ASSERT_NE(dlg, nullptr) << "a right press on Change showed no dialog";
  const RECT m = WindowRect(main_), d = WindowRect(dlg);
  EXPECT_NEAR((d.left + d.right) / 2, (m.left + m.right) / 2, 2) << "dialog " << d.left << "," << d.top;
  EXPECT_NEAR((d.top + d.bottom) / 2, (m.top + m.bottom) / 2, 2) << "main " << m.left << "," << m.top;
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000)) << "Esc left the dialog open";

  ASSERT_TRUE(BringToFront(favs));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000));
  EXPECT_TRUE(IsWindow(favs)) << "the favourites window was freed";
  ASSERT_TRUE(DeleteFileW(ini.c_str()));

  // A right click on the folder list shows it too.
  ASSERT_TRUE(BringToFront(win));
  ClickWindow(Control(win, L"Katalog1"), true);
  ASSERT_EQ(WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders"), favs) << "not the same window again";
  ASSERT_TRUE(BringToFront(favs));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000));
  // Written again from the texts shown, not from the slot numbers.
  std::string again;
  EXPECT_TRUE(WaitUntil([&] { return !(again = ReadBytes(ini)).empty(); }, 15000));
  EXPECT_NE(again.find("Path0=" + start + "\r\n"), std::string::npos) << again;
  EXPECT_NE(again.find("Path2=" + clips + "\r\n"), std::string::npos) << again;
  EXPECT_NE(again.find("Path1=C:\\\r\n"), std::string::npos) << again;
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
}

// The favourite folders list is a plain list while the slot numbers are
// off, drawn by the system with the slots' texts; a right click on it shows
// the numbers (a list of ours) and another one takes them away again. The
// list made again keeps its selection and still goes to a slot, and the
// switch is kept.
TEST_F(OpenWindowsTest, FavouriteFoldersListIsPlainWithoutNumbers) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"2"); });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.start));
  session_->Folder().WriteFile(L"Favorite.ini", "[Favorites]\r\nPath0=" + Narrow(tree.start) + "\r\nPath1=" +
                                                    Narrow(tree.clips) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  PressKey(VK_F7);
  HWND favs = WaitForWindowOfClass(session_->ProcessId(), L"KQFavoriteFolders");
  ASSERT_NE(favs, nullptr) << "F7 showed no favourite folders";
  const auto list = [&] { return Control(favs, L"lbDirectory"); };
  const auto numbered = [&] { return (GetWindowLongW(list(), GWL_STYLE) & LBS_OWNERDRAWFIXED) != 0; };
  EXPECT_FALSE(numbered()) << "no numbers, yet a list of ours";
  std::vector<std::wstring> rows = ListBoxItems(list());
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], tree.start);
  EXPECT_EQ(rows[1], tree.clips);
  EXPECT_EQ(rows[2], L"C:\\");
  EXPECT_EQ(SendMessageW(list(), LB_GETCURSEL, 0, 0), 0);
  SaveShot(favs, L"favourite-folders-plain.png");

  for (const bool on : {true, false, true}) {
    const HWND before = list();
    ClickWindow(before, true);
    ASSERT_TRUE(WaitUntil([&] { return list() && list() != before && numbered() == on; }, 10000))
        << "the right click did not " << (on ? "show" : "hide") << " the numbers";
    EXPECT_EQ(ListBoxItems(list()), rows);
    EXPECT_EQ(SendMessageW(list(), LB_GETCURSEL, 0, 0), 0) << "the selection was lost";
    if (on) SaveShot(favs, L"favourite-folders-numbered.png");
  }
  // The list made again goes to the slot double-clicked.
  const RECT r = WindowRect(list());
  const int rowH = static_cast<int>(SendMessageW(list(), LB_GETITEMHEIGHT, 0, 0));
  Sleep(GetDoubleClickTime() + 200);
  DoubleClick(POINT{r.left + 40, r.top + 2 + rowH + rowH / 2});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 15000)) << "the double-click did not go";
  EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(Control(win, L"File1")).size() == 3; }, 15000))
      << "the folder list did not move";
  ASSERT_TRUE(BringToFront(win));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs kept;
  ASSERT_TRUE(kept.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_TRUE(kept.ReadBool(L"OpenWin.Favorites.ShowNumber"));
}

// The text height of the simple window's font at `points`, as the player makes it.
int TextHeightAt(int points) {
  HDC dc = GetDC(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  lstrcpynW(lf.lfFaceName, L"Segoe UI", LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

// The simple window's row of panels: the drive panel keeps its stored width
// in the largest font and the top panel is as high as its text; switching
// the drive panel off and on in the settings, or dragging it wider, moves
// the folder panel's edge and leaves the file list where it is.
TEST_F(OpenWindowsTest, SimpleWindowsDrivePanelChangesLeaveTheFileListInPlace) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"2");
    p.WriteString(L"OpenWin.OpenWinL", L"100");
    p.WriteString(L"OpenWin.OpenWinT", L"80");
    p.WriteString(L"OpenWin.OpenWinFontSize", L"24");
    p.WriteString(L"OpenWin.PnDriveLeftW", L"40");
    p.WriteString(L"OpenWin.OpenWinPnLeftW", L"240");
    p.WriteString(L"OpenWin.DriveLeft", L"1");
    p.WriteString(L"OpenWin.ShowTop", L"1");
  });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(tree.clips));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win));
  HWND files = Control(win, L"File1"), folders = Control(win, L"Katalog1"), drives = Control(win, L"Drive2");
  HWND driveBox = Control(win, L"Drive1"), top = Control(win, L"PLT");
  ASSERT_TRUE(files && folders && drives && driveBox && top);
  auto width = [](HWND w) { return static_cast<int>(WindowRect(w).right - WindowRect(w).left); };
  EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(files).size() == 3; }, 10000));
  EXPECT_EQ(width(drives), 40) << "the drive panel took a width of its own";
  EXPECT_EQ(width(folders), 240);
  const int filesLeft = WindowRect(files).left;
  EXPECT_EQ(filesLeft - WindowRect(folders).left, 244);
  EXPECT_EQ(WindowRect(top).bottom - WindowRect(top).top, TextHeightAt(24));
  SaveShot(win, L"simple-open-drive-panel.png");

  ClickWindow(Control(win, L"pnlSetings"));
  HWND set = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenWinSettings");
  ASSERT_NE(set, nullptr);
  const RECT sr = WindowRect(set);
  SetWindowPos(set, nullptr, GetSystemMetrics(SM_CXSCREEN) - (sr.right - sr.left),
               GetSystemMetrics(SM_CYSCREEN) - (sr.bottom - sr.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return WindowRect(set).left != sr.left || sr.left == GetSystemMetrics(SM_CXSCREEN) - (sr.right - sr.left); }, 15000));
  HWND switchBox = Control(set, L"cbDriveLeft");
  ClickWindow(switchBox);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(driveBox) && !IsWindowVisible(drives); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return width(folders) == 284; }, 15000)) << width(folders);
  EXPECT_EQ(WindowRect(files).left, filesLeft) << "switching the drive panel off moved the files";
  EXPECT_EQ(WindowRect(folders).top, WindowRect(driveBox).bottom) << "the folders are not below the drive box";
  SaveShot(win, L"simple-open-drive-box.png");
  ClickWindow(switchBox);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(drives) && !IsWindowVisible(driveBox); }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return width(folders) == 240; }, 15000)) << width(folders);
  EXPECT_EQ(WindowRect(files).left, filesLeft) << "switching the drive panel on moved the files";
  ASSERT_TRUE(BringToFront(set));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(set); }, 15000));

  // The drive panel dragged 30 pixels wider by its splitter.
  ASSERT_TRUE(BringToFront(win));
  const POINT grip = Center(Control(win, L"Splitter2"));
  DragButton(grip, {grip.x + 30, grip.y}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return width(drives) == 70 && width(folders) == 210; }, 15000))
      << width(drives) << " " << width(folders);
  EXPECT_EQ(WindowRect(files).left, filesLeft) << "the drag moved the files";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.PnDriveLeftW"), 70);
  EXPECT_EQ(saved.ReadInteger(L"OpenWin.OpenWinPnLeftW"), 210);
}

// Sets a file's last write to `days` days ago.
void MakeOld(const std::wstring& file, int days) {
  HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(days) * 864000000000ULL;
  const FILETIME old{t.LowPart, t.HighPart};
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
  CloseHandle(h);
}

// Pixels of exactly this colour in a list view row.
int RowPixelsOf(HWND list, int row, COLORREF colour) {
  const POINT c = ListViewRow(list, row);
  const RECT lr = WindowRect(list);
  const ScreenImage img = GrabScreen({lr.left + 2, c.y - 6, lr.right - 20, c.y + 6});
  int n = 0;
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) n += img.At(x, y) == colour;
  return n;
}

// The own dialog opens in the stored view style and with its control panel
// folded, draws files of the last days in the highlight colour, and keeps
// what the user changed (the tree's width dragged by the splitter too).
TEST_F(OpenWindowsTest, OwnDialogKeepsItsViewPanelAndHighlightsRecentFiles) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"OpenDialog.ShellList.ViewStyle", L"3");
    p.WriteString(L"OpenDialog.PanelMin", L"1");
  });
  ClipTree tree(session_->Folder());
  ASSERT_NO_FATAL_FAILURE(MakeOld(tree.clips + L"two.mkv", 30));
  ASSERT_NO_FATAL_FAILURE(MakeOld(tree.clips + L"three.mp4", 30));
  ASSERT_NO_FATAL_FAILURE(SetMediaDir(tree.clips));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL");
  ASSERT_NE(list, nullptr);
  auto style = [&] { return GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK; };
  EXPECT_EQ(style(), LVS_SMALLICON);
  EXPECT_FALSE(IsWindowVisible(Control(dlg, L"cbCloseAfterAdd"))) << "the control panel is not folded";
  SaveShot(dlg, L"open-dialog-small-icons-folded.png");
  ClickWindow(Control(dlg, L"btnMax"));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(Control(dlg, L"cbCloseAfterAdd")) != FALSE; }, 15000));

  // Icons from the view button's menu (its first entry), in the system's
  // extra-large size: the automatic spacing grows with the icons.
  ClickWindow(Control(dlg, L"btnViewStyle"));
  Sleep(500);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return style() == LVS_ICON; }, 15000)) << "the menu did not switch to icons";
  const int spacing = LOWORD(static_cast<DWORD>(SendMessageW(list, LVM_GETITEMSPACING, FALSE, 0)));
  EXPECT_GE(spacing, GetSystemMetrics(SM_CXICONSPACING) + 16) << spacing << " wide: not the 48-pixel icons";
  SaveShot(dlg, L"open-dialog-icons.png");

  // Details from the view button's menu (its last entry).
  ClickWindow(Control(dlg, L"btnViewStyle"));
  Sleep(500);
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return style() == LVS_REPORT; }, 15000)) << "the menu did not switch to details";

  // The old file chosen, so that the new one is drawn unselected.
  ASSERT_TRUE(ClickRow(list, L"three.mp4"));
  const int recent = ListViewFind(list, L"one.mkv"), old = ListViewFind(list, L"two.mkv");
  ASSERT_GE(recent, 0);
  SendMessageTimeoutW(dlg, WM_NULL, 0, 0, SMTO_BLOCK, 5000, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return RowPixelsOf(list, recent, 0xFF0000) > 10; }, 15000)) << "the new file is not blue";
  EXPECT_EQ(RowPixelsOf(list, old, 0xFF0000), 0) << "an old file is blue";
  SaveShot(dlg, L"open-dialog-details-highlight.png");

  // The splitter between tree and list widens the tree by the drag.
  HWND shellTree = Control(dlg, L"ShellTree");
  const int treeWidth = WindowRect(shellTree).right - WindowRect(shellTree).left;
  const POINT split = Center(Control(dlg, L"splSplitter"));
  DragButton(split, {split.x + 60, split.y}, Button::Left);
  EXPECT_TRUE(WaitUntil([&] { return WindowRect(shellTree).right - WindowRect(shellTree).left == treeWidth + 60; }, 15000))
      << WindowRect(shellTree).right - WindowRect(shellTree).left;

  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadInteger(L"OpenDialog.ShellList.ViewStyle"), 2);
  EXPECT_EQ(saved.ReadInteger(L"OpenDialog.ShellTree.Width"), 272 + 60);
  EXPECT_FALSE(saved.ReadBool(L"OpenDialog.PanelMin"));
}

// Up from a drive's root shows the computer's drives; opening one goes into it.
TEST_F(OpenWindowsTest, OwnDialogGoesUpFromADriveToTheDrives) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"FrontEnd.MediaDir", L"C:\\");
  });
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL");
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[users]") >= 0; }, 10000)) << "not in C:\\";
  ClickWindow(Control(dlg, L"btnUp"));
  int drive = -1;
  auto findC = [&] {
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (ListViewCell(list, i).find(L"C:") != std::wstring::npos) drive = i;
    return drive >= 0 && ListViewFind(list, L"[users]") < 0;
  };
  ASSERT_TRUE(WaitUntil(findC, 10000)) << "Up from C:\\ showed no drives";
  SaveShot(dlg, L"open-dialog-drives.png");
  // The drive left is the one chosen.
  EXPECT_NE(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(drive), LVIS_SELECTED), 0);
  Sleep(GetDoubleClickTime() + 200);
  DoubleClick(ListViewRow(list, drive));
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[users]") >= 0; }, 10000)) << "the drive did not open";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  CXMLPrefs saved;
  ASSERT_TRUE(saved.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
  EXPECT_EQ(saved.ReadString(L"FrontEnd.MediaDir"), L"C:\\");
}

POINT CentreOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A real wheel over the folder tree scrolls the tree, not the list that has
// the focus, and the tree takes the focus; the same back over the list.
TEST_F(OpenWindowsTest, OwnDialogWheelScrollsTheViewUnderTheMouse) {
  MakeSession([](CXMLPrefs& p) { p.WriteString(L"Nastr.GlobalOpenWinNew", L"1"); });
  const std::wstring folder = session_->Folder().File(L"many\\");
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < 60; ++i) {
    wchar_t name[8];
    swprintf(name, 8, L"d%02d", i);
    CreateDirectoryW((folder + name).c_str(), nullptr);
  }
  ASSERT_NO_FATAL_FAILURE(SetMediaDir(folder));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL"), tree = Control(dlg, L"ShellTree");
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[d59]") >= 0; }, 10000));
  ASSERT_TRUE(ClickRow(list, L"[d00]"));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(dlg) == list; }, 15000));
  const auto treeTop = [&] { return SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0); };
  const auto listTop = [&] { return SendMessageW(list, LVM_GETTOPINDEX, 0, 0); };
  const LRESULT tree0 = treeTop();
  ASSERT_EQ(listTop(), 0);

  // The mouse comes to rest first, as a hand's would, so the turn is read where it is.
  MoveMouse(CentreOf(tree));
  Sleep(300);
  Wheel(CentreOf(tree), -3);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(dlg) == tree; }, 15000)) << "the tree did not take the focus";
  EXPECT_TRUE(WaitUntil([&] { return treeTop() != tree0; }, 15000)) << "the tree did not scroll";
  EXPECT_EQ(listTop(), 0) << "the list scrolled under a wheel over the tree";

  MoveMouse(CentreOf(list));
  Sleep(300);
  Wheel(CentreOf(list), -3);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(dlg) == list; }, 15000)) << "the list did not take the focus";
  EXPECT_TRUE(WaitUntil([&] { return listTop() > 0; }, 15000)) << "the list did not scroll";
  const LRESULT tree1 = treeTop();
  SaveShot(dlg, L"open-dialog-wheel.png");
  Wheel(CentreOf(list), 1);
  Sleep(300);
  EXPECT_EQ(treeTop(), tree1) << "the tree scrolled under a wheel over the list";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000));
}

// The shell's network place sits among the drives and in the tree; opening
// it lists what the shell has (under Wine, nothing) without stopping the
// dialog, and Enter on " .. " comes back to the drives.
TEST_F(OpenWindowsTest, OwnDialogOpensTheNetworkPlaceAndComesBack) {
  CoInitialize(nullptr);
  std::wstring network;
  {
    LPITEMIDLIST pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &pidl), S_OK);
    SHFILEINFOW fi{};
    ASSERT_NE(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &fi, sizeof(fi), SHGFI_PIDL | SHGFI_DISPLAYNAME), DWORD_PTR{0});
    CoTaskMemFree(pidl);
    network = fi.szDisplayName;
  }
  ASSERT_FALSE(network.empty());
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"FrontEnd.MediaDir", L"C:\\");
  });
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenOwnDialog(dlg));
  HWND list = Control(dlg, L"SL");
  ASSERT_TRUE(WaitUntil([&] { return ListViewFind(list, L"[users]") >= 0; }, 10000));
  ClickWindow(Control(dlg, L"btnUp"));
  int row = -1;
  ASSERT_TRUE(WaitUntil([&] { return (row = ListViewFind(list, network)) >= 0; }, 10000))
      << "no network place among the drives";
  Sleep(GetDoubleClickTime() + 200);
  DoubleClick(ListViewRow(list, row));
  ASSERT_TRUE(session_->WaitForLog(L"TfrmOpenDialog: network place lists", 20000)) << "the network place never listed";
  EXPECT_EQ(ListViewCell(list, 0), L" .. ");
  EXPECT_EQ(ListViewFind(list, network), -1);
  const auto tree = DescribeForm(dlg).Find(L"ShellTree");
  ASSERT_TRUE(tree.has_value());
  EXPECT_NE(tree->Line.find(L"selected=\"" + network + L"\""), std::wstring::npos) << Narrow(tree->Line);
  SaveShot(dlg, L"open-dialog-network.png");

  // Still answering: " .. " by Enter goes back, the place chosen.
  ASSERT_TRUE(ClickRow(list, L" .. "));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return (row = ListViewFind(list, network)) >= 0; }, 10000)) << "Enter on .. did not go up";
  EXPECT_TRUE(WaitUntil([&] {
    return SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
  }, 15000));
  // The network place is no folder to remember.
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 15000));
  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(ReadBytes(session_->Folder().File(L"LP.txt")).find("::"), std::string::npos);
}

// A folder of `count` empty audio files: enough that adding it takes a
// while the test can watch.
std::wstring ManyClips(const TestFolder& f, int count) {
  const std::wstring folder = f.File(L"Many\\");
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < count; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"clip%04d.mp3", i);
    HANDLE h = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  return folder;
}

// Whether `hwnd` showed at some time before it was hidden again (or the
// time ran out); `shown` runs once when it is first seen.
bool ShownThenHidden(HWND hwnd, DWORD timeoutMs, const std::function<void()>& shown) {
  bool seen = false;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    const bool visible = IsWindowVisible(hwnd) != FALSE;
    if (visible && !seen) {
      seen = true;
      shown();
    } else if (!visible && seen) {
      return true;
    }
    Sleep(2);
  }
  return false;
}

// The favourites button stays down while its panel shows and comes up when
// the panel goes, however it goes; adding a favourite folder to the playlist
// shows the strip at the panel's foot while it runs and plays nothing. Add
// Folder leaves the main caption as it was, not on the add's progress.
TEST_F(OpenWindowsTest, OwnDialogFavouritesButtonStaysDownAndAFavouriteJoinsThePlaylist) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"OpenDialog.CloseAfterAdd", L"0");
  });
  ClipTree tree(session_->Folder());
  const std::wstring many = ManyClips(session_->Folder(), 1500);
  session_->Folder().WriteFile(L"KQ.favorites", "Many|" + Narrow(many.substr(0, many.size() - 1)) + "\r\nClips|" +
                                                    Narrow(tree.clips.substr(0, tree.clips.size() - 1)) + "\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  const std::wstring idle = WindowText(main_);
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_INSERT);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
  ASSERT_NE(dlg, nullptr);
  // Never smaller than its least size.
  SetWindowPos(dlg, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GE(WindowRect(dlg).right - WindowRect(dlg).left, 800);
  EXPECT_GE(WindowRect(dlg).bottom - WindowRect(dlg).top, 500);

  HWND button = Control(dlg, L"btnFavorites"), favs = Control(dlg, L"favlist"), strip = Control(dlg, L"pnlAddFav");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(strip, nullptr);
  auto down = [&] {
    const FormState s = DescribeForm(dlg);
    const ControlInfo* c = s.Find(L"btnFavorites");
    if (!c) ADD_FAILURE() << "no favourites button in the form's tree";
    return c && c->Has(L"down");
  };
  // The face's top left corner: light while up, shadow while pressed.
  auto corner = [&] { return ScreenPixel({WindowRect(button).left + 1, WindowRect(button).top + 1}); };
  EXPECT_FALSE(down());
  const COLORREF up = corner();
  ClickWindow(button);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(favs) != FALSE; }, 15000)) << "the button showed no panel";
  EXPECT_TRUE(down()) << "the button came up while its panel shows";
  EXPECT_TRUE(WaitUntil([&] { return corner() != up; }, 15000)) << "the button is not drawn pressed";
  SaveShot(dlg, L"open-dialog-favourites-down.png");
  // The panel's buttons explain themselves; the mouse ends on the next click's button.
  {
    struct Case {
      const wchar_t *Button, *Hint;
    } cases[] = {{L"btnFavGo", L"Go"},
                 {L"btnFavDelete", L"Remove from favourites"},
                 {L"btnFavAddPlaylist", L"Add the playlist to favourites"}};
    ASSERT_TRUE(BringToFront(dlg));
    // The hint of the button just clicked may still show as the mouse moves on.
    std::wstring last = ShownHint() ? WindowText(ShownHint()) : L"";
    for (const Case& c : cases) {
      ASSERT_NE(HintAt(Center(Control(dlg, c.Button)), last), nullptr) << "no hint over " << Narrow(c.Button);
      EXPECT_TRUE(WaitUntil([&] { return ShownHint() && (last = WindowText(ShownHint())) == c.Hint; }, 15000))
          << Narrow(c.Button) << " showed " << Narrow(last);
    }
    SaveShot(dlg, L"open-dialog-favourite-hint.png");
  }

  // Many folder (the first) into the playlist: the strip shows while it runs.
  ASSERT_EQ(SendMessageW(favs, LB_GETCURSEL, 0, 0), 0);
  ClickWindow(Control(dlg, L"btnFavAddPlaylist"));
  EXPECT_TRUE(ShownThenHidden(strip, 60000, [&] { SaveShot(dlg, L"open-dialog-adding-favourite.png"); }))
      << "no strip while the folder was added";
  SendMessageTimeoutW(dlg, WM_NULL, 0, 0, SMTO_BLOCK, 30000, nullptr);
  EXPECT_FALSE(IsWindowVisible(strip));
  EXPECT_TRUE(IsWindowVisible(favs)) << "the add closed the panel";
  EXPECT_TRUE(down());
  Sleep(1000);
  EXPECT_EQ(WindowText(main_), idle) << "adding a favourite started playback";

  // Ctrl+F hides the panel and the button comes up; again, and the digit 2
  // goes to the second favourite, which also hides the panel.
  ASSERT_TRUE(BringToFront(dlg));
  PressKey('F', true);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(favs); }, 5000));
  EXPECT_FALSE(down());
  EXPECT_TRUE(WaitUntil([&] { return corner() == up; }, 15000)) << std::hex << corner() << " " << up;
  PressKey('F', true);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(favs) != FALSE; }, 15000));
  EXPECT_TRUE(down());
  PressKey('2');
  HWND list = Control(dlg, L"SL");
  EXPECT_TRUE(WaitUntil([&] { return ListViewFind(list, L"one.mkv") >= 0; }, 10000)) << "the digit did not go";
  EXPECT_FALSE(IsWindowVisible(favs));
  EXPECT_FALSE(down()) << "the button stayed down after going to a favourite";

  // Add Folder: its progress does not stay in the main caption. Ctrl+F
  // after it is handled once the add is done (input keeps its order).
  ClickWindow(Control(dlg, L"btnAddFolder"));
  PressKey('F', true);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(favs) != FALSE; }, 30000));
  EXPECT_EQ(WindowText(main_), idle) << Narrow(WindowText(main_));
  ASSERT_TRUE(BringToFront(dlg));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  const std::vector<std::wstring> saved = SavedClips(session_->Folder().File(L"KQ.kqp"));
  EXPECT_EQ(saved.size(), 1503u);
  EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const std::wstring& e) { return e.rfind(L"Clips\\", 0) == 0; }), 3);
}

// The caption as the window server holds it: read without waiting for the
// player, which is busy while it adds.
std::wstring ServerCaption(HWND w) {
  wchar_t buf[1024] = L"";
  GetWindowTextW(w, buf, 1024);
  return buf;
}

// While Add Folder walks a big folder the dialog's caption follows it with
// the full path of a file being added; when the add is done the dialog
// shows its own caption again and the button has the keyboard back. Keys
// typed during an add still reach the form.
TEST_F(OpenWindowsTest, OwnDialogCaptionFollowsAFolderBeingAdded) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"1");
    p.WriteString(L"OpenDialog.CloseAfterAdd", L"0");
  });
  const std::wstring many = ManyClips(session_->Folder(), 1500);
  // One entry of the folder already, so the dialog opens there and the add
  // starts no playback of its own.
  ASSERT_TRUE(CopyFileW((kMedia + L"tone.wav").c_str(), (many + L"tone.wav").c_str(), FALSE));
  session_->WritePlayList(many + L"tone.wav\r\n\r\n");
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  ASSERT_TRUE(BringToFront(main_));
  PressKey(VK_INSERT);
  HWND dlg = WaitForWindowOfClass(session_->ProcessId(), L"KQOpenDialog");
  ASSERT_NE(dlg, nullptr);
  HWND list = Control(dlg, L"SL");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 1500; }, 20000))
      << "the folder did not show";
  // "Open", and the file loaded when there is one.
  auto own = [](const std::wstring& c) { return c.rfind(L"Open", 0) == 0; };
  ASSERT_TRUE(own(ServerCaption(dlg))) << Narrow(ServerCaption(dlg));

  ClickWindow(Control(dlg, L"btnAddFolder"));
  const std::wstring prefix = L"Adding to the playlist: " + many + L"clip";
  std::vector<std::wstring> seen;
  bool progress = false;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 90000) {
    const std::wstring c = ServerCaption(dlg);
    if (seen.empty() || seen.back() != c) seen.push_back(c);
    if (c.rfind(prefix, 0) == 0 && !progress) {
      progress = true;
      SaveShot(dlg, L"open-dialog-adding-folder.png");
    }
    if (progress && own(c)) break;
    Sleep(2);
  }
  std::wstring shown;
  for (const std::wstring& c : seen) shown += L"\n  " + c;
  EXPECT_TRUE(progress) << "no file's full path in the caption while adding; seen:" << Narrow(shown);
  EXPECT_TRUE(WaitUntil([&] { return own(ServerCaption(dlg)); }, 60000))
      << "the caption stayed " << Narrow(ServerCaption(dlg)) << "; seen:" << Narrow(shown);
  SendMessageTimeoutW(dlg, WM_NULL, 0, 0, SMTO_BLOCK, 30000, nullptr);
  EXPECT_TRUE(own(ServerCaption(dlg))) << Narrow(ServerCaption(dlg));
  // The button, disabled while it added, has the keyboard again: keys are
  // not left to reach the form as system keys.
  HWND addFolder = Control(dlg, L"btnAddFolder");
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(dlg) == addFolder; }, 15000))
      << "the focus is on " << Narrow(WindowText(FocusOf(dlg))) << " (" << FocusOf(dlg) << ")";

  // Esc typed while a second add runs (the same files again, left out as
  // duplicates) closes the dialog once the add is done.
  ClickWindow(addFolder);
  WaitUntil([&] { return !IsWindowEnabled(addFolder) || !IsWindow(dlg); }, 10000);
  PressKey(VK_ESCAPE);
  const bool during = IsWindow(dlg) && !IsWindowEnabled(addFolder);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 60000))
      << "Esc " << (during ? "typed during the add" : "typed after the add") << " was lost; the caption is "
      << Narrow(ServerCaption(dlg));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")).size(), 1501u);
}

// Add to list turns yellow while the files go in and takes its colour back
// when the window stays open.
TEST_F(OpenWindowsTest, SimpleWindowsAddButtonIsYellowWhileItAdds) {
  MakeSession([](CXMLPrefs& p) {
    p.WriteString(L"Nastr.GlobalOpenWinNew", L"2");
    p.WriteString(L"OpenWin.cbAll", L"1");
    p.WriteString(L"OpenWin.cbClose", L"0");
    p.WriteString(L"OpenWin.Filtr", L"0");
  });
  const std::wstring many = ManyClips(session_->Folder(), 1500);
  ASSERT_NO_FATAL_FAILURE(SetLastOpenDir(many));
  ASSERT_NO_FATAL_FAILURE(StartOwn());
  HWND win = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenSimpleWindow(win, VK_INSERT));
  HWND add = Control(win, L"pnlAddToList");
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(IsWindowVisible(add)) << "opened to add, the window has no Add button";
  ASSERT_TRUE(WaitUntil([&] { return ListBoxItems(Control(win, L"File1")).size() == 1500; }, 10000));
  // Left of the caption, inside the frame.
  const POINT spot{WindowRect(add).left + 8, (WindowRect(add).top + WindowRect(add).bottom) / 2};
  const COLORREF face = ScreenPixel(spot);
  ASSERT_NE(face, 0x00FFFFu);
  ClickWindow(add);
  bool yellow = false;
  const DWORD start = GetTickCount();
  while (!yellow && GetTickCount() - start < 30000) {
    yellow = ScreenPixel(spot) == 0x00FFFF;
    if (!yellow) Sleep(2);
  }
  EXPECT_TRUE(yellow) << "the button did not turn yellow";
  SaveShot(win, L"simple-open-adding.png");
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(spot) == face; }, 30000)) << "the button stayed yellow";
  EXPECT_TRUE(IsWindowVisible(win)) << "the add closed the window";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(win); }, 15000));

  ASSERT_TRUE(session_->Exit());
  main_ = nullptr;
  EXPECT_EQ(SavedPaths(session_->Folder().File(L"KQ.kqp")).size(), 1500u);
}

}  // namespace
}  // namespace kq::test
