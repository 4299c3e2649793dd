// The settings window in the running player: command 450 opens it, a page's
// change reaches "KQ.xml" through OK, a value that cannot be stored keeps
// every preference as it was and is pointed at, Defaults asks for the
// restart, and a paused file reopened by a setting stays paused. Screenshots
// of two pages go to build/shots.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "commands/CommandMessages_win.h"
#include "e2e/PlayerSession.h"
#include "platform/IniFile.h"
#include "support/PlayerWindows.h"
#include "support/DialogDriver.h"
#include "support/SettingsWindow.h"
#include "support/UserDataFolder.h"
#include "support/HintDriver.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

// How many colours the screen shows inside the rectangle.
size_t DistinctColours(const RECT& r) {
  const ScreenImage img = GrabScreen(r);
  return std::set<DWORD>(img.Pixels.begin(), img.Pixels.end()).size();
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The System page's battery tab open, sound off, and the gauge on, opaque.
void BatteryPrefs(CXMLPrefs& p) {
  p.WriteInteger(L"Config.ActivePage", 8);
  p.WriteInteger(L"Config.ActiveTabSystem", 1);
  p.WriteBool(L"FrontEnd.Mute", true);
  p.WriteBool(L"Core.Battery.Enabled", true);
  p.WriteInteger(L"Core.Battery.Trans", 100);
}

class SettingsWindow : public SettingsWindowTest {
 protected:
  // Opens the window by its command; when it does not show, the log's end tells why.
  HWND Open(Session& s, HWND main) {
    HWND config = SettingsWindowTest::Open(main);
    if (!config) {
      const std::wstring log = s.Log();
      ADD_FAILURE() << "log: " << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    return config;
  }
};

TEST_F(SettingsWindow, CommandOpensItAndOkWritesTheChangedCheckBox) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteBool(L"Core.UpdateCheckEnabled", true);
    p.WriteBool(L"FrontEnd.Expert", true);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr) << "command 450 showed no settings window";
  EXPECT_EQ(WindowText(config), L"Settings");
  EXPECT_FALSE(IsWindowEnabled(main)) << "the window is modal";

  const FormState st = DescribeForm(config);
  ASSERT_TRUE(st.Ok());
  ASSERT_NE(st.Find(L"CPSystem"), nullptr) << "the stored page is the one shown";
  EXPECT_TRUE(st.Find(L"CPSystem")->Has(L"font=Segoe_UI")) << Narrow(st.Find(L"CPSystem")->Line);
  for (const wchar_t* expert : {L"pbtnExport", L"pbtnImport", L"pbtnExpert"}) ASSERT_NE(st.Find(expert), nullptr);
  HWND box = st.Find(L"cbCheckUpdates")->Handle;
  ASSERT_TRUE(Checked(box));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(box); }, 15000));
  // Both tabs of the page, for a person to look at.
  EXPECT_TRUE(Shot(config, L"settings-system-tray.png"));
  HWND tabs = st.Find(L"pcTabs")->Handle;
  // The first tab's header takes the focus; the arrow key turns to the next.
  const RECT r = WindowRect(tabs);
  Click(POINT{r.left + 20, r.top + 10});
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Item(config, L"cbMultiUser")); }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-system-misc.png"));
  HWND cpu = st.Find(L"cbCPUUsage")->Handle;
  ClickWindow(cpu);
  ASSERT_TRUE(WaitUntil([&] { return Checked(cpu); }, 15000));

  ClickWindow(st.Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(IsWindowEnabled(main));
  // The main window starts its CPU figure at once.
  EXPECT_TRUE(s.WaitForLog(L"RefreshCPUUsage", 5000));
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Core.CPUUsage"), L"1");
  EXPECT_EQ(Pref(s, L"Core.UpdateCheckEnabled"), L"0");
  EXPECT_EQ(Pref(s, L"Config.ActiveTabSystem"), L"1");
}

// The engine keeps its renderer set-up between openings; OK makes the next
// opening read it again, so changed renderer settings take effect.
TEST_F(SettingsWindow, OkMakesTheNextOpeningReadTheRendererSetUpAgain) {
  constexpr int kPlay = 100, kStop = 103;
  const std::wstring readSetUp = L"+CKQPLayerVideo.InitSetupParams", cached = L"Use Cache for InitSetupParams";
  Session s([](CXMLPrefs&) {});
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"clip.mp4\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  auto count = [&](const std::wstring& line) {
    const std::wstring log = s.Log();
    size_t n = 0;
    for (size_t at = log.find(line); at != std::wstring::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  // Each play is let finish before the next command, so none runs inside another.
  size_t plays = 0;
  auto play = [&] {
    if (plays > 0) s.Post(kStop);
    s.Post(kPlay);
    ++plays;
    return WaitUntil([&] { return count(L"-TPlayer.PlayFile") >= plays; }, 20000);
  };
  ASSERT_TRUE(play());
  EXPECT_EQ(count(readSetUp), 1u) << "the first opening reads the set-up";
  ASSERT_TRUE(play());
  EXPECT_EQ(count(readSetUp), 1u);
  EXPECT_EQ(count(cached), 1u) << "a second opening uses the cache";

  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(play());
  EXPECT_EQ(count(readSetUp), 2u) << "the opening after OK reads it again";
  EXPECT_EQ(count(cached), 1u);
  ASSERT_TRUE(s.Exit());
}

// The battery gauge on a playing clip goes the moment the System page's
// box is cleared and OK pressed (the battery timer alone would not: the
// charge has not changed).
TEST_F(SettingsWindow, ClearingTheBatteryBoxHidesTheGaugeAtOnce) {
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", L"50");
  Session s(BatteryPrefs);
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-5min.mkv\r\n\r\n");
  HWND main = s.Start();
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", nullptr);
  ASSERT_NE(main, nullptr);
  s.Post(100);
  auto gauge = [&] { return RendererBatteryGauge(main); };
  ASSERT_TRUE(WaitUntil([&] { return gauge() != nullptr; }, 40000)) << "no gauge while playing on battery";
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND box = Item(config, L"cbShowBattery");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 15000));
  ASSERT_TRUE(Checked(box));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(box); }, 15000));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(WaitUntil([&] { return gauge() == nullptr; }, 15000)) << "the gauge stayed after OK";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Core.Battery.Enabled"), L"0");
}

// The renderer takes the gauge away with each file: the next clip shows it
// again, and so does ticking the box again, though the charge stays at 50 %.
TEST_F(SettingsWindow, TheBatteryGaugeComesBackOnTheNextClipAndWhenTickedAgain) {
  constexpr int kNext = 254;
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", L"50");
  Session s([](CXMLPrefs& p) {
    BatteryPrefs(p);
    p.WriteInteger(L"Core.Battery.Colors.Border", 0x00A000);
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n" + KQ_TEST_MEDIA_DIR + L"long-b.mkv\r\n\r\n");
  HWND main = s.Start();
  SetEnvironmentVariableW(L"KQ_TEST_BATTERY", nullptr);
  ASSERT_NE(main, nullptr);
  auto gauge = [&] { return RendererBatteryGauge(main); };
  // Its frame drawn on the screen in the frame colour, opaque.
  auto shown = [&] {
    HWND g = gauge();
    if (!g) return false;
    const RECT r = WindowRect(g);
    return ScreenPixel({r.left + 1, (r.top + r.bottom) / 2}) == RGB(0x00, 0xA0, 0x00);
  };
  auto opened = [&] { return Count(s.Log(), L"-TPlayer.PlayFile"); };
  auto setBox = [&](bool on) {
    HWND config = Open(s, main);
    ASSERT_NE(config, nullptr);
    HWND box = Item(config, L"cbShowBattery");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 15000));
    if (Checked(box) != on) ClickWindow(box);
    ASSERT_TRUE(WaitUntil([&] { return Checked(box) == on; }, 15000));
    ClickWindow(Item(config, L"btOK"));
    ASSERT_TRUE(WaitClosed());
    ASSERT_TRUE(BringToFront(main));
  };
  s.Post(100);
  ASSERT_TRUE(WaitUntil([&] { return opened() == 1u; }, 30000));
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(WaitUntil(shown, 40000)) << "no gauge on the first clip";

  s.Post(kNext);
  ASSERT_TRUE(WaitUntil([&] { return opened() == 2u; }, 30000)) << "no second clip";
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil(shown, 30000)) << "no gauge on the second clip";
  Shot(main, L"battery-gauge-second-clip.png");

  ASSERT_NO_FATAL_FAILURE(setBox(false));
  EXPECT_TRUE(WaitUntil([&] { return gauge() == nullptr; }, 15000)) << "the gauge stayed after clearing the box";
  ASSERT_NO_FATAL_FAILURE(setBox(true));
  EXPECT_TRUE(WaitUntil(shown, 30000)) << "no gauge after ticking the box again";
  EXPECT_EQ(opened(), 2u) << "a clip was opened again";
  ASSERT_TRUE(s.Exit());
}

// Events switched on in the window act on the very next file: the media
// settings hash it for resume, and the playlist rewinds it at its end (both
// keep copies of their switches that a restart alone used to refresh).
TEST_F(SettingsWindow, EventsSwitchedOnActOnTheNextFileWithoutARestart) {
  const std::wstring unhashed = L"GetFile64KHash: Checks failed, leave.", hashed = L"+TMediaSettings.GetFile64KHash(";
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 2);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"clip.mp4\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  for (const wchar_t* name : {L"cbSeekLast", L"cbOnDoneRewind"}) {
    HWND box = Item(config, name);
    ASSERT_NE(box, nullptr) << Narrow(name);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 15000)) << Narrow(name);
    ASSERT_FALSE(Checked(box)) << Narrow(name);
    ClickWindow(box);
    ASSERT_TRUE(WaitUntil([&] { return Checked(box); }, 15000)) << Narrow(name);
  }
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  const size_t from = s.Log().size();
  s.Post(100);
  EXPECT_TRUE(WaitUntil([&] { return s.Log().find(hashed, from) != std::wstring::npos; }, 20000))
      << "the file played after OK was not hashed";
  EXPECT_EQ(s.Log().find(unhashed, from), std::wstring::npos);
  // The 2 s clip ends; the playlist decides with the rule just set.
  const std::wstring done = L"+TPlayList.OnPlayerDone(";
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(done, from) != std::wstring::npos; }, 30000));
  const std::wstring log = s.Log();
  const size_t at = log.find(done, from);
  EXPECT_NE(log.substr(at, log.find(L')', at) - at).find(L"OnDone.Rewind: True"), std::wstring::npos)
      << Narrow(log.substr(at, 120));
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OnOpen.SeekLastPos"), L"1");
  EXPECT_EQ(Pref(s, L"OnDone.Rewind"), L"1");
}

// Takes an attribute out of the settings file, in either of its encodings.
bool DropAttribute(const std::wstring& file, const std::string& attr) {
  std::string bytes = ReadBytes(file);
  std::string wide;
  for (char c : attr) wide += std::string{c, '\0'};
  for (const std::string& a : {attr, wide}) {
    const size_t at = bytes.find(a);
    if (at == std::string::npos) continue;
    bytes.erase(at, a.size());
    std::ofstream(std::filesystem::path(file), std::ios::binary | std::ios::trunc) << bytes;
    return true;
  }
  return false;
}

// A setting that reopens the media, applied while the file is paused: the
// file opens again and stays paused.
TEST_F(SettingsWindow, APausedFileReopenedByTheSettingsComesBackPaused) {
  constexpr int kPlay = 100, kPause = 101;
  Session s([](CXMLPrefs& p) { p.WriteInteger(L"Config.ActivePage", 8); });
  // Missing from the file, the battery frame colour counts as changed on
  // OK, and it reopens the media.
  ASSERT_TRUE(DropAttribute(s.Folder().File(L"KQ.xml"), " Border=\"64\""));
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  auto state = [&] {
    for (const ControlInfo& c : DescribeForm(main).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"playstate");
    return -1;
  };
  auto opened = [&] { return Count(s.Log(), L"-TPlayer.PlayFile"); };
  s.Post(kPlay);
  ASSERT_TRUE(WaitUntil([&] { return state() == 1 && opened() == 1u; }, 30000));
  // The pause is taken once the opening has ended; asked again until it is.
  ASSERT_TRUE(WaitUntil([&] {
    if (state() == 3) return true;
    PostMessageW(main, WM_KQTESTCOMMAND, kPause, 0);
    Sleep(1000);
    return state() == 3;
  }, 20000));
  ASSERT_EQ(opened(), 1u);

  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(WaitUntil([&] { return opened() == 2u; }, 30000)) << "the media was not reopened";
  EXPECT_TRUE(WaitUntil([&] { return state() == 3; }, 10000)) << state();
  Sleep(1500);
  EXPECT_EQ(state(), 3) << "the reopened file plays";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Core.Battery.Colors.Border"), L"64");
}

TEST_F(SettingsWindow, ABadValueKeepsEveryPreferenceAndIsPointedAt) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 2);
    p.WriteBool(L"OnStart.OpenPlay", false);
    p.WriteBool(L"OnOpen.Resize", true);
    p.WriteString(L"OnOpen.MaxWidthResize", L"0");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const FormState st = DescribeForm(config);
  ASSERT_NE(st.Find(L"CPEvents"), nullptr);
  HWND openPlay = st.Find(L"cbOpenPlay")->Handle, width = st.Find(L"edMaxWidthResize")->Handle;
  ClickWindow(openPlay);
  ASSERT_TRUE(WaitUntil([&] { return Checked(openPlay); }, 15000));
  ASSERT_TRUE(ClickIntoField(width));
  SendMessageW(width, EM_SETSEL, 0, -1);
  TypeText(L"12abc");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(width) == L"12abc"; }, 15000)) << Narrow(WindowText(width));
  ClickWindow(st.Find(L"btOK")->Handle);
  // The window stays, the field has the focus with its text selected.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(config) == width; }, 15000)) << "the bad field is not pointed at";
  EXPECT_TRUE(IsWindowVisible(config));
  DWORD from = 0, to = 0;
  SendMessageW(width, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(to - from, 5u);
  EXPECT_TRUE(Shot(config, L"settings-events-marked.png"));
  // Cancel: nothing of the page was written, also not the good check box.
  ClickWindow(st.Find(L"btCancel")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OnStart.OpenPlay"), L"0");
  EXPECT_EQ(Pref(s, L"OnOpen.MaxWidthResize"), L"0");

  // Mended, the same OK writes both.
  main = s.Start();
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const FormState again = DescribeForm(config);
  openPlay = again.Find(L"cbOpenPlay")->Handle;
  width = again.Find(L"edMaxWidthResize")->Handle;
  ClickWindow(openPlay);
  ASSERT_TRUE(ClickIntoField(width));
  SendMessageW(width, EM_SETSEL, 0, -1);
  TypeText(L"640");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(width) == L"640" && Checked(openPlay); }, 15000));
  ClickWindow(again.Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OnStart.OpenPlay"), L"1");
  EXPECT_EQ(Pref(s, L"OnOpen.MaxWidthResize"), L"640");
}

// The player's question whether to restart now.
HWND RestartQuestion(DWORD pid, DWORD timeoutMs = 10000) { return WaitForDialog(pid, L"Corvalyn", timeoutMs); }

// The player's main window (or first-run dialog) of a process other than `not1`.
HWND OtherPlayer(DWORD not1) {
  for (HWND h : TopLevelWindows(L"CorvalynFront"))
    if (WindowProcess(h) != not1) return h;
  return nullptr;
}

// Defaults asks first: No keeps the settings file and the session's changes
// in it; only Yes deletes it, and the program starts again on the defaults.
TEST_F(SettingsWindow, DefaultsDeleteTheSettingsOnlyWhenTheRestartIsAgreedTo) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"App.HttpDownloadTimeout", 4321);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btnDefaults"));
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr) << "no restart question";
  EXPECT_TRUE(s.Folder().Exists(L"KQ.xml")) << "deleted before the user answered";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(IsWindowVisible(main));
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"App.HttpDownloadTimeout"), L"4321") << "No lost the settings";

  main = s.Start();
  ASSERT_NE(main, nullptr);
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btnDefaults"));
  ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(AnswerDialog(ask, IDYES));
  ASSERT_TRUE(s.WaitForExit());
  // The program starts again; with no settings it asks its first-run questions.
  HWND again = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (again = OtherPlayer(pid_)) != nullptr; }, 20000)) << "no restart";
  EXPECT_NE(Pref(s, L"App.HttpDownloadTimeout"), L"4321") << "Yes kept the settings";
  if (again) {
    HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, WindowProcess(again));
    if (p) {
      TerminateProcess(p, 99);
      WaitForSingleObject(p, 10000);
      CloseHandle(p);
    }
  }
}

// The per-user data folder of this prefix, kept as it was around a test.
class UserFolder : public UserDataFolder {
 public:
  std::filesystem::path File(const wchar_t* name) const { return std::filesystem::path(Path()) / name; }
};

// Unchecks the portable box on the System page's second tab and presses OK.
void LeavePortable(HWND config, const FormState& st) {
  HWND box = st.Find(L"cbMultiUser")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) && Checked(box); }, 5000));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(box); }, 15000));
  ClickWindow(st.Find(L"btOK")->Handle);
  (void)config;
}

TEST_F(SettingsWindow, LeavingPortableMovesVerifiedCopiesAndAFailedMoveKeepsEverything) {
  UserFolder user;
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteString(L"Nastr.Skin", L"moved along");
  });
  s.Folder().WriteFile(L"LP.txt", "latest paths");

  // A folder in the way of the settings file: the move fails.
  std::filesystem::create_directories(user.File(L"KQ.xml"));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  FormState st = DescribeForm(config);
  LeavePortable(config, st);
  ASSERT_TRUE(WaitClosed());
  // The question comes before the window is freed: none now means none at all.
  EXPECT_EQ(RestartQuestion(pid_, 0), nullptr) << "nothing switched, nothing to restart for";
  EXPECT_TRUE(s.Folder().Exists(L"KQ.xml"));
  EXPECT_TRUE(s.Folder().Exists(L"LP.txt"));
  EXPECT_TRUE(s.Folder().Exists(L"KQ.portable"));
  EXPECT_FALSE(s.Folder().Exists(L"KQ_xml_to_del.txt"));
  EXPECT_FALSE(s.Folder().Exists(L"KQ_log_del.txt"));
  EXPECT_FALSE(std::filesystem::exists(user.File(L"LP.txt")));
  EXPECT_NE(s.Log().find(L"TCPSystem: the data files stay in"), std::wstring::npos);
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"App.Portable"), L"1");

  // The way clear, the same switch moves the files.
  std::filesystem::remove_all(user.File(L"KQ.xml"));
  main = s.Start();
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  st = DescribeForm(config);
  LeavePortable(config, st);
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr) << "a switch asks for the restart";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  EXPECT_FALSE(s.Folder().Exists(L"KQ.portable"));
  EXPECT_FALSE(s.Folder().Exists(L"LP.txt"));
  EXPECT_TRUE(s.Folder().Exists(L"KQ_xml_to_del.txt"));
  EXPECT_EQ(ReadBytes(user.File(L"LP.txt").wstring()), "latest paths");
  CXMLPrefs moved;
  ASSERT_TRUE(moved.LoadPrefsFromFile(user.File(L"KQ.xml").wstring(), L"APP"));
  EXPECT_EQ(moved.ReadString(L"Nastr.Skin"), L"moved along");
  EXPECT_FALSE(moved.ReadBool(L"App.Portable"));

  // The restart declined, the session goes on: what it applies and what its
  // exit saves reach the moved file, not the one the next start deletes.
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  st = DescribeForm(config);
  HWND cpu = st.Find(L"cbCPUUsage")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(cpu); }, 15000));
  ClickWindow(cpu);
  ASSERT_TRUE(WaitUntil([&] { return Checked(cpu); }, 15000));
  ClickWindow(st.Find(L"btOK")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_FALSE(s.Folder().Exists(L"KQ.xml")) << "the exit wrote the old settings file again";
  CXMLPrefs after;
  ASSERT_TRUE(after.LoadPrefsFromFile(user.File(L"KQ.xml").wstring(), L"APP"));
  EXPECT_TRUE(after.ReadBool(L"Core.CPUUsage"));
}

// Standard view falls back from an expert page to the last standard one; the
// switch to expert view applies the pages first, so an edit survives it, and
// so does the restart an applied page asked for.
TEST_F(SettingsWindow, ViewSwitchKeepsAppliedEditsAndTheExpertPages) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 13);
    p.WriteBool(L"FrontEnd.Expert", false);
    p.WriteBool(L"Core.UpdateCheckEnabled", true);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND tree = Item(config, L"tvCategory");
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 12);
  EXPECT_TRUE(DescribeForm(config).Find(L"CPFileTypes").has_value()) << "page 13 falls back to page 11";
  // Media keys do nothing while a page other than the Keyboard page is shown;
  // there, with media keys off, they take their usual way.
  const LPARAM playPause = MAKELPARAM(0, APPCOMMAND_MEDIA_PLAY_PAUSE | FAPPCOMMAND_KEY);
  EXPECT_EQ(SendMessageW(config, WM_APPCOMMAND, reinterpret_cast<WPARAM>(config), playPause), TRUE);
  Click(POINT{WindowRect(tree).left + 60, WindowRect(tree).top + 4 * 36 + 18});
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"TfrConfig.AttachPage: 4") != std::wstring::npos; }, 15000));
  EXPECT_EQ(SendMessageW(config, WM_APPCOMMAND, reinterpret_cast<WPARAM>(config), playPause), FALSE);
  // The System page, clicked in the tree.
  Click(POINT{WindowRect(tree).left + 60, WindowRect(tree).top + 8 * 36 + 18});
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = Item(config, L"cbCheckUpdates")) && IsWindowVisible(box); }, 15000));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(box); }, 15000));
  HWND multi = Item(config, L"cbMultiInstance");
  ClickWindow(multi);
  ASSERT_TRUE(WaitUntil([&] { return Checked(multi); }, 15000));
  ClickWindow(Item(config, L"btnProMode"));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tree, TVM_GETCOUNT, 0, 0) == 14; }, 15000));
  const FormState st = DescribeForm(config);
  ASSERT_NE(st.Find(L"cbCheckUpdates"), nullptr) << "the selected page is made again";
  EXPECT_FALSE(Checked(st.Find(L"cbCheckUpdates")->Handle)) << "the edit was applied before the switch";
  EXPECT_EQ(st.Find(L"btnProMode")->Text, L"Standard view");
  ClickWindow(st.Find(L"btOK")->Handle);
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr) << "the page's restart request was lost with the switch";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Core.UpdateCheckEnabled"), L"0");
  EXPECT_EQ(Pref(s, L"FrontEnd.MultiInstance"), L"1");
  EXPECT_EQ(Pref(s, L"FrontEnd.Expert"), L"1");
  EXPECT_EQ(Pref(s, L"Config.ActivePage"), L"8");
}

// A right click on the category tree takes the triples of "Nastr.txt" in
// the program folder and closes the window for the restart.
TEST_F(SettingsWindow, RightClickOnTheTreeImportsNastrTxt) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 1);
    p.WriteString(L"Nastr.Skin", L"before");
  });
  s.Folder().WriteFile(L"Nastr.txt", " writestring \r\nNastr.Skin\r\n  after  \r\nWRITEBOOL\r\nNo.Such.Key\r\n1\r\nWRITEINTEGER\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const RECT tree = WindowRect(Item(config, L"tvCategory"));
  Click(POINT{tree.left + 60, tree.bottom - 20}, true);
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr) << "the import asks for the restart";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Nastr.Skin"), L"after");
}

// The hidden-settings editor from the System page in expert view: a typed
// write is clamped to the integer limit, and the window closes for the restart.
TEST_F(SettingsWindow, HiddenSettingsWriteTypedValuesAndAskForTheRestart) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteBool(L"FrontEnd.Expert", true);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const FormState st = DescribeForm(config);
  HWND expert = st.Find(L"pbtnExpert")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(expert); }, 15000));
  ClickWindow(expert);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (editor = FindProcessWindow(pid_, L"KQHiddenSet")) && IsWindowVisible(editor); },
                        10000));
  EXPECT_NE(WindowText(editor).find(L"Hidden settings  [DEFAULTSET] "), std::wstring::npos);
  const FormState hs = DescribeForm(editor);
  HWND filter = hs.Find(L"EFiltr")->Handle, value = hs.Find(L"EditValue")->Handle;
  ClickWindow(filter);
  TypeText(L"httpdownloadtimeout");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(editor).ends_with(L"] 1"); }, 15000)) << Narrow(WindowText(editor));
  EXPECT_TRUE(Shot(editor, L"hidden-settings.png"));
  // The one row left is the current one.
  ASSERT_TRUE(WaitUntil([&] { return WindowText(value) == L"1000"; }, 15000)) << Narrow(WindowText(value));
  ASSERT_TRUE(ClickIntoField(value));
  SendMessageW(value, EM_SETSEL, 0, -1);
  TypeText(L"2147483647");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(value) == L"2147483646"; }, 15000)) << Narrow(WindowText(value));
  PressKey(VK_ESCAPE);
  // Written: the settings window closes and the restart is asked for.
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"App.HttpDownloadTimeout"), L"2147483646");
}

// Opens the hidden-settings editor from the System page in expert view.
HWND OpenHiddenSettings(DWORD pid, HWND config) {
  HWND expert = DescribeForm(config).Find(L"pbtnExpert")->Handle;
  if (!WaitUntil([&] { return IsWindowVisible(expert); }, 5000)) return nullptr;
  ClickWindow(expert);
  HWND editor = nullptr;
  WaitUntil([&] { return (editor = FindProcessWindow(pid, L"KQHiddenSet")) && IsWindowVisible(editor); }, 10000);
  return editor;
}

// A settings file loaded with F3: its values beside the store's, edits kept
// in the grid until F2 saves them, and closing with unsaved edits asks.
TEST_F(SettingsWindow, HiddenSettingsEditASettingsFileBesideTheStore) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteString(L"Nastr.Skin", L"same");
  });
  s.Folder().WriteFile(L"UserSet.ini",
                       "[Nastr.Skin]\r\nType=WRITESTRING\r\nValue=same\r\nUserFilter=3\r\n"
                       "[App.HttpDownloadTimeout]\r\nType=WRITEINTEGER\r\nValue=5\r\nUserFilter=3\r\n"
                       "[Gone.Key]\r\nType=WRITEBOOL\r\nValue=1\r\nUserFilter=1\r\n"
                       "[Rare.Key]\r\nType=WRITEBOOL\r\nValue=1\r\nUserFilter=4\r\n");
  const std::wstring file = s.Folder().File(L"UserSet.ini");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND editor = OpenHiddenSettings(pid_, config);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(BringToFront(editor));
  PressKey(VK_F3);
  ASSERT_TRUE(AnswerFileDialog(pid_, file, L"Open settings file")) << "no open dialog took the file";
  // Signs 1 and 3 are shown: three of the four sections.
  ASSERT_TRUE(WaitUntil([&] { return WindowText(editor).ends_with(L"[" + file + L"] 3"); }, 10000))
      << Narrow(WindowText(editor));
  const FormState hs = DescribeForm(editor);
  EXPECT_TRUE(IsWindowVisible(hs.Find(L"cbR")->Handle)) << "the difference filter belongs to file mode";
  HWND value = hs.Find(L"EditValue")->Handle;
  // The first row in key order is current: the file's value, not the store's 1000.
  ASSERT_TRUE(WaitUntil([&] { return WindowText(value) == L"5"; }, 15000)) << Narrow(WindowText(value));
  EXPECT_TRUE(Shot(editor, L"hidden-settings-file.png"));

  ASSERT_TRUE(ClickIntoField(value));
  SendMessageW(value, EM_SETSEL, 0, -1);
  TypeText(L"7");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(value) == L"7"; }, 15000));
  PressKey(VK_ESCAPE);
  HWND ask = WaitForDialog(pid_, L"Warning");
  ASSERT_NE(ask, nullptr) << "unsaved edits close without a question";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  EXPECT_TRUE(IsWindowVisible(editor)) << "No keeps the editor open";

  // A save that fails is told, and the edits still count as unsaved: a
  // folder stands where the file was.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  ASSERT_TRUE(BringToFront(editor));
  PressKey(VK_F2);
  HWND failed = WaitForDialog(pid_, L"Warning");
  ASSERT_NE(failed, nullptr) << "a failed save is not told";
  EXPECT_EQ(GetDlgItem(failed, IDYES), nullptr) << "a report, not a question";
  ASSERT_TRUE(AnswerDialog(failed, IDOK));
  ASSERT_TRUE(BringToFront(editor));
  PressKey(VK_ESCAPE);
  ask = WaitForDialog(pid_, L"Warning");
  ASSERT_NE(ask, nullptr) << "the failed save dropped the unsaved mark";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  std::filesystem::remove(file);

  ASSERT_TRUE(BringToFront(editor));
  PressKey(VK_F2);
  ASSERT_TRUE(WaitUntil(
      [&] {
        IniFile saved;
        return saved.LoadFromFile(file) && saved.ReadString(L"App.HttpDownloadTimeout", L"Value") == L"7" &&
               saved.ReadString(L"Rare.Key", L"UserFilter") == L"4";
      },
      15000))
      << "F2 did not save the grid, hidden rows included";
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 15000));
  // Nothing reached the store: the settings window stays, no restart is due.
  EXPECT_TRUE(IsWindowVisible(config));
  ClickWindow(DescribeForm(config).Find(L"btCancel")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"App.HttpDownloadTimeout"), L"1000");
}

// The save dialog's question whether to replace the chosen file: Yes.
bool ConfirmReplace(DWORD pid) {
  HWND ask = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : ProcessWindows(pid, L"#32770"))
          if (GetDlgItem(w, IDYES)) ask = w;
        return ask != nullptr;
      },
      15000);
  return ask && AnswerDialog(ask, IDYES);
}

// The partial export tells whether the file was written, and a file it
// cannot read is left as it was; the import's dialog has its own title.
TEST_F(SettingsWindow, PartialExportReportsTheRealResultAndImportHasItsTitle) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteBool(L"FrontEnd.Expert", true);
  });
  const std::string kept = "[Kept.Key]\r\nType=WRITEBOOL\r\nValue=1\r\nUserFilter=3\r\n";
  s.Folder().WriteFile(L"UserSet.ini", kept);
  const std::wstring file = s.Folder().File(L"UserSet.ini");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const FormState st = DescribeForm(config);
  HWND exportButton = st.Find(L"pbtnExport")->Handle, progress = st.Find(L"lbProgress")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(exportButton); }, 15000));

  // Held open by another program without sharing: it cannot be read.
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ClickWindow(exportButton);
  std::thread confirm([&] { ConfirmReplace(pid_); });
  const bool chosen = AnswerFileDialog(pid_, file, L"Export settings");
  confirm.join();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(progress) == L"The settings could not be exported."; }, 10000))
      << Narrow(WindowText(progress));
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(file), kept) << "a file that could not be read was overwritten";

  // Readable again, the export keeps its section and adds the store's keys.
  ClickWindow(exportButton);
  std::thread confirm2([&] { ConfirmReplace(pid_); });
  const bool chosen2 = AnswerFileDialog(pid_, file, L"Export settings");
  confirm2.join();
  ASSERT_TRUE(chosen2);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(progress) == L"The settings have been exported."; }, 20000))
      << Narrow(WindowText(progress));
  IniFile exported;
  ASSERT_TRUE(exported.LoadFromFile(file));
  EXPECT_EQ(exported.ReadString(L"Kept.Key", L"Value"), L"1");
  EXPECT_EQ(exported.ReadString(L"App.HttpDownloadTimeout", L"Value"), L"1000");

  ClickWindow(st.Find(L"pbtnImport")->Handle);
  HWND open = WaitForDialog(pid_, L"Import settings");
  ASSERT_NE(open, nullptr) << "the import's dialog has another title";
  ASSERT_TRUE(AnswerDialog(open, IDCANCEL));
  ClickWindow(st.Find(L"btCancel")->Handle);
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// An import that hides the subtitles takes effect at once: declining the
// restart keeps the program running with them hidden, so its exit stores
// them hidden rather than putting back the state it started with.
TEST_F(SettingsWindow, APartialImportTakesTheSubtitleStateAtOnce) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"Subtitles.Show", true);
  });
  s.Folder().WriteFile(L"Subs.ini", "[Subtitles.Show]\r\nType=WRITEBOOL\r\nValue=0\r\nUserFilter=3\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND import = Item(config, L"pbtnImport");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(import); }, 15000));
  ClickWindow(import);
  ASSERT_TRUE(AnswerFileDialog(pid_, s.Folder().File(L"Subs.ini"), L"Import settings"));
  // The window is hidden and asks for the restart; it goes with the answer.
  HWND ask = WaitForDialog(pid_, L"Corvalyn", 15000);
  ASSERT_NE(ask, nullptr) << "no restart question";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Subtitles.Show"), L"0");
}

// Rests the mouse on the control until a hint other than `notText` shows.
HWND HintOver(HWND control, const std::wstring& notText) {
  const RECT r = WindowRect(control);
  MoveMouse({r.left + 2, r.top + 2});
  MoveMouse(Center(control));
  HWND hint = nullptr;
  WaitUntil([&] { return (hint = ShownHint()) != nullptr && WindowText(hint) != notText; }, 10000);
  return hint;
}

// While the settings window is up its hints wear the system's tooltip colours
// in a black frame; once it has closed (by Cancel, then by Esc) a hint over
// the play button wears the skin's again, each time.
TEST_F(SettingsWindow, HintsTakeTheDialogColoursWhileItIsActiveAndTheSkinsAfter) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 1);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteString(L"FrontEnd.Hints.Time", L"30");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"=== Application is responsible"));
  ASSERT_TRUE(BringToFront(main));
  const FormState mainState = DescribeForm(main);
  ASSERT_NE(mainState.Find(L"skin.App.SuperPlay"), nullptr);
  const HWND play = mainState.Find(L"skin.App.SuperPlay")->Handle;
  const COLORREF infoBk = GetSysColor(COLOR_INFOBK), infoText = GetSysColor(COLOR_INFOTEXT);

  HWND hint = HintOver(play, L"");
  ASSERT_NE(hint, nullptr) << "no hint over the play button";
  const std::wstring playHint = WindowText(hint);
  HintLook skin;
  ASSERT_TRUE(WaitUntil([&] { return (skin = LookOf(hint)).Ground != infoBk; }, 15000)) << std::hex << skin.Ground;
  EXPECT_NE(skin.Frame, RGB(0, 0, 0));

  for (const bool byEsc : {false, true}) {
    SCOPED_TRACE(byEsc ? "closed by Esc" : "closed by Cancel");
    HWND config = Open(s, main);
    ASSERT_NE(config, nullptr);
    const HWND button = Item(config, L"btnExeName");
    ASSERT_NE(button, nullptr);
    hint = HintOver(button, playHint);
    ASSERT_NE(hint, nullptr) << "no hint in the settings window";
    const RECT r = WindowRect(hint);
    EXPECT_TRUE(WaitUntil([&] { return LookOf(hint) == HintLook{infoBk, RGB(0, 0, 0)}; }, 15000))
        << std::hex << LookOf(hint).Ground << " " << LookOf(hint).Frame;
    EXPECT_EQ(ScreenPixel({r.right - 1, r.bottom - 1}), RGB(0, 0, 0));
    int text = 0;
    const ScreenImage img = GrabScreen(r);
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) text += img.At(x, y) == infoText;
    EXPECT_GT(text, 5) << "no text in the tooltip colour";
    if (byEsc) {
      ASSERT_TRUE(BringToFront(config));
      PressKey(VK_ESCAPE);
    } else {
      EXPECT_TRUE(Shot(config, L"settings-hint-dialog-colours.png"));
      EXPECT_TRUE(Shot(hint, L"settings-hint-dialog-colours-hint.png"));
      ClickWindow(Item(config, L"btCancel"));
    }
    ASSERT_TRUE(WaitClosed());

    // At once after the close the main window's hints are the skin's.
    hint = HintOver(play, WindowText(hint));
    ASSERT_NE(hint, nullptr) << "no hint over the play button after the settings";
    EXPECT_EQ(WindowText(hint), playHint);
    EXPECT_TRUE(WaitUntil([&] { return LookOf(hint) == skin; }, 2000))
        << std::hex << LookOf(hint).Ground << " " << LookOf(hint).Frame;
    // And stays so: nothing left behind switches it later.
    Sleep(500);
    EXPECT_EQ(LookOf(hint), skin);
    if (byEsc) {
      EXPECT_TRUE(Shot(hint, L"settings-hint-skin-colours-after.png"));
    }
  }
  EXPECT_EQ(s.Log().find(L"not connected: RestoreHintColors"), std::wstring::npos);
  ASSERT_TRUE(s.Exit());
}

// A fresh profile: the first-run dialog takes a real Return and starts with
// what it shows (the marker offers the program folder).
TEST_F(SettingsWindow, FirstRunDialogAnswersTheKeyboard) {
  UserFolder user;
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");  // the log of this start
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND dlg = WaitForStartOpts(kq);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  PressKey(VK_RETURN);
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr) << "the dialog did not answer Return";
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000));
  EXPECT_TRUE(folder.Exists(L"KQ.portable"));
  EXPECT_TRUE(folder.Exists(L"KQ.xml"));
  EXPECT_FALSE(std::filesystem::exists(user.File(L"KQ.xml")));
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  EXPECT_NE(log.find(L"TfrmStartOpts.CreateParams"), std::wstring::npos);
  EXPECT_EQ(log.find(L"(skipped: no first-run options dialog)"), std::wstring::npos);
}

// A second language beside English; a real double click on it re-captions
// the whole dialog at once, keeps the choice of folder, and the start takes it.
TEST_F(SettingsWindow, FirstRunDialogSwitchesItsLanguageAtOnce) {
  UserFolder user;
  PortablePlayerFolder folder;
  std::string lang = ReadBytes(BuildFolder() + L"Langs\\English.txt");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"LangName=English\r\n", "LangName=Testish\r\n"},
                                 {"StartOpts=First start\r\n", "StartOpts=Erster Start\r\n"},
                                 {"StartOpts.Go=Start\r\n", "StartOpts.Go=Los\r\n"},
                                 {"StartOpts.Skin=Skin\r\n", "StartOpts.Skin=Aussehen\r\n"}}) {
    const size_t at = lang.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    lang.replace(at, from.size(), to);
  }
  folder.WriteFile(L"Langs\\Testish.txt", lang);
  // A folder skin without a preview, listed after the built-in one.
  for (const wchar_t* dir : {L"Skins", L"Skins\\Plain"}) CreateDirectoryW(folder.File(dir).c_str(), nullptr);
  folder.WriteFile(L"Skins\\Plain\\interface.xml", "<SKIN/>");
  folder.WriteFile(L"Skins\\Plain\\skininfo.txt", "SkinTitle=Plain skin\r\nSkinAuthor=Tests\r\nSkinVer=0.1\r\n");
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND dlg = WaitForStartOpts(kq);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(WindowText(dlg), L"First start");
  const FormState st = DescribeForm(dlg);
  ASSERT_TRUE(st.Ok());
  ASSERT_NE(st.Find(L"LngLst"), nullptr);
  ASSERT_NE(st.Find(L"btnGo"), nullptr);
  const HWND list = st.Find(L"LngLst")->Handle;
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  const int itemH = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemH, 0);
  const RECT lr = WindowRect(list);
  DoubleClick({lr.left + 40, lr.top + 2 + itemH + itemH / 2});
  ASSERT_TRUE(WaitUntil([&] { return WindowText(dlg) == L"Erster Start"; }, 10000)) << Narrow(WindowText(dlg));
  EXPECT_EQ(WindowText(st.Find(L"btnGo")->Handle), L"Los");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  // Skin cards: the built-in one with its preview picture (many colours in
  // the picture's place), then the folder skin, chosen by a click.
  ASSERT_NE(st.Find(L"SknLst"), nullptr);
  const HWND skins = st.Find(L"SknLst")->Handle;
  ASSERT_EQ(SendMessageW(skins, LB_GETCOUNT, 0, 0), 2);
  const int cardH = static_cast<int>(SendMessageW(skins, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(cardH, 60);
  const RECT sr = WindowRect(skins);
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  const RECT picture{sr.left + 10, sr.top + 2 + cardH / 2 - 30, sr.left + 100, sr.top + 2 + cardH / 2 + 30};
  EXPECT_GT(DistinctColours(picture), 20u) << "no preview picture on the built-in card";
  Click({sr.left + 250, sr.top + 2 + cardH + 20});
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  EXPECT_TRUE(Shot(dlg, L"first-run-options-testish.png"));
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  PressKey(VK_RETURN);
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000));
  // The marker offered the program folder: the switch kept that choice.
  EXPECT_TRUE(folder.Exists(L"KQ.portable"));
  ASSERT_TRUE(folder.Exists(L"KQ.xml"));
  EXPECT_EQ(StoredPref(folder.File(L"KQ.xml"), L"FrontEnd.Language"), L"Testish");
  EXPECT_EQ(StoredPref(folder.File(L"KQ.xml"), L"FrontEnd.Skin"), L"Plain");
}

// Esc gives the defaults whatever is selected: the marker offered the program
// folder, yet the settings go to the user folder and the marker goes.
TEST_F(SettingsWindow, FirstRunDialogEscChoosesTheDefaults) {
  UserFolder user;
  PortablePlayerFolder folder;
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND dlg = WaitForStartOpts(kq);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(Shot(dlg, L"first-run-options.png"));
  ASSERT_TRUE(WaitUntil([&] { return BringToFront(dlg); }, 15000));
  PressKey(VK_ESCAPE);
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr) << "the dialog did not answer Esc";
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000));
  EXPECT_FALSE(folder.Exists(L"KQ.portable"));
  EXPECT_FALSE(folder.Exists(L"KQ.xml"));
  EXPECT_TRUE(std::filesystem::exists(user.File(L"KQ.xml")));
}

// "Tray only" chosen on the System page takes the taskbar button away as the
// window closes, before the restart it asks for; No keeps it away.
TEST_F(SettingsWindow, TrayOnlyChosenTakesTheTaskbarButtonAwayAtOnce) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 8);
    p.WriteInteger(L"Config.ActiveTabSystem", 0);
    p.WriteInteger(L"FrontEnd.MinimizeToTray", 2);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  const auto toolWindow = [&] { return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0; };
  ASSERT_FALSE(toolWindow()) << "a taskbar button from the start";
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND tray = Item(config, L"cbTray");
  ASSERT_NE(tray, nullptr);
  // The list opened by a click, its last entry taken by the keys.
  ClickWindow(tray);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tray, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(VK_END);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(tray, CB_GETCURSEL, 0, 0) == 3; }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-system-tray-only.png"));
  ClickWindow(Item(config, L"btOK"));
  HWND ask = RestartQuestion(pid_);
  ASSERT_NE(ask, nullptr) << "the tray mode asks for the restart";
  EXPECT_TRUE(toolWindow()) << "the button is still there while the question shows";
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  const LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW);
  EXPECT_TRUE(IsWindowVisible(main)) << "the window itself stays shown";
  EXPECT_TRUE(s.WaitForLog(L"TCore: taskbar button hidden"));
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"FrontEnd.MinimizeToTray"), L"3");
}

}  // namespace
}  // namespace kq::test
