// The OSD and Video pages and the quick-menu editor in the running player,
// changed by real clicks and keys: what OK writes to KQ.xml, what Cancel
// leaves alone, the page rules a user sees (speed stops, the quality reset,
// the renderer's options, the template preview). Screenshots of every tab
// go to build/shots.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/HintDriver.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The window that has the keys in the player's window thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gi)) return nullptr;
  return gi.hwndFocus;
}

// The hint shown when the mouse rests on the control; "(no hint)" when none came.
std::wstring HintOn(HWND control, const std::wstring& before) {
  const RECT r = WindowRect(control);
  HWND hint = HintAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, before);
  return hint ? WindowText(hint) : L"(no hint)";
}

// The popup menu the process shows; null when none came.
HWND WaitForMenu(DWORD pid) {
  HWND menu = nullptr;
  WaitUntil([&] {
    for (HWND m : ProcessWindows(pid, L"#32768"))
      if (IsWindowVisible(m)) return (menu = m) != nullptr;
    return false;
  }, 10000);
  return menu;
}

bool MenuGone(DWORD pid) {
  return WaitUntil([&] {
    for (HWND m : ProcessWindows(pid, L"#32768"))
      if (IsWindowVisible(m)) return false;
    return true;
  }, 5000);
}

class MorePages : public SettingsWindowTest {
 protected:
  HWND Open(Session& s, HWND main) {
    HWND config = SettingsWindowTest::Open(main);
    if (!config) {
      const std::wstring log = s.Log();
      ADD_FAILURE() << "log: " << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    return config;
  }
  // The field's text replaced by typing, as a user does.
  static void Retype(HWND field, const std::wstring& text) {
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(ClickIntoField(field));
    PressKey('A', true);
    SendMessageW(field, EM_SETSEL, 0, -1);
    PressKey(VK_DELETE);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field).empty(); }, 15000));
    if (!text.empty()) TypeText(text);
  }
  // A tab by the arrow keys on the headers, focused by a click on the first
  // one (right after a closed drop-down list under Wine the click focuses
  // the headers without changing the tab).
  static void ShowTab(HWND config, int index) {
    HWND tabs = Item(config, L"pcTabs");
    ASSERT_NE(tabs, nullptr);
    const RECT r = WindowRect(tabs);
    Click(POINT{r.left + 20, r.top + 10});
    Sleep(300);
    auto current = [&] { return static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)); };
    for (int guard = 0; guard < 8 && current() != index; ++guard) {
      const int from = current();
      PressKey(from < index ? VK_RIGHT : VK_LEFT);
      WaitUntil([&] { return current() != from; }, 2000);
    }
    ASSERT_EQ(current(), index);
  }
  static int ComboIndex(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
  // A drop-down list's item chosen by the keyboard: focus, then arrows.
  static void ChooseItem(HWND combo, int index) {
    ASSERT_NE(combo, nullptr);
    SetForegroundWindow(GetAncestor(combo, GA_ROOT));
    ClickWindow(combo);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
    const int from = ComboIndex(combo);
    for (int i = from; i < index; ++i) PressKey(VK_DOWN);
    for (int i = from; i > index; --i) PressKey(VK_UP);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return ComboIndex(combo) == index; }, 15000)) << ComboIndex(combo);
    // The closed list lets go of the mouse a moment later.
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 5000));
    Sleep(300);
  }
};

// The Video page: seek fields typed (a letter does not get in, an empty
// field stores 10), the speed bar resting only on its stops, the screenshot
// format resetting the quality, the renderer's options following its type,
// the screenshot folder made in Pictures; Cancel afterwards writes nothing.
TEST_F(MorePages, VideoPageWritesTypedFieldsAndCancelLeavesThem) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 6);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteInteger(L"App.ScreenShotFormat", 2);
    p.WriteInteger(L"App.ScreenShotQuality", 50);
    p.WriteString(L"Video.Renderer.Type", L"abc");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(DescribeForm(config).Find(L"CPVideo").has_value());
  Retype(Item(config, L"edKeyJump"), L"4x5");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Item(config, L"edKeyJump")) == L"45"; }, 15000))
      << Narrow(WindowText(Item(config, L"edKeyJump")));
  Retype(Item(config, L"edKeySeek"), L"");
  HWND speed = Item(config, L"tbSpeed");
  ASSERT_NE(speed, nullptr);
  ClickWindow(speed);
  PressKey(VK_HOME);
  PressKey(VK_NEXT);
  PressKey(VK_NEXT);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(speed, TBM_GETPOS, 0, 0) == 30; }, 15000))
      << "31..35 rest on 30, at " << SendMessageW(speed, TBM_GETPOS, 0, 0);
  EXPECT_EQ(WindowText(Item(config, L"lbSpeed")), L"x3.0");
  EXPECT_TRUE(Shot(config, L"settings-video-basics.png"));

  ClickTab(config, 1);
  EXPECT_TRUE(Shot(config, L"settings-video-preview.png"));
  HWND preview = Item(config, L"cbPreview");
  EXPECT_FALSE(IsWindowEnabled(Item(config, L"edtPreview_W"))) << "mode 0 disables the preview's fields";
  ChooseItem(preview, 1);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(Item(config, L"edtPreview_W")) != FALSE; }, 15000));

  ShowTab(config, 2);
  HWND quality = Item(config, L"tbQual");
  EXPECT_EQ(SendMessageW(quality, TBM_GETPOS, 0, 0), 50);
  ChooseItem(Item(config, L"cbScrFormat"), 1);  // PNG to JPG
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(quality, TBM_GETPOS, 0, 0) == 80; }, 15000));
  EXPECT_EQ(WindowText(Item(config, L"lblQual")), L"80%");
  EXPECT_TRUE(Shot(config, L"settings-video-screenshots.png"));

  ShowTab(config, 3);
  HWND renderer = Item(config, L"cbRendType");
  EXPECT_EQ(ComboIndex(renderer), 0) << "a stored type that is no number shows EVR";
  EXPECT_TRUE(IsWindowEnabled(Item(config, L"cbOptsQoS")));
  EXPECT_FALSE(IsWindowEnabled(Item(config, L"cbResizer")));
  ChooseItem(renderer, 1);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(Item(config, L"cbResizer")) != FALSE; }, 15000));
  EXPECT_FALSE(IsWindowEnabled(Item(config, L"cbOptsQoS")));
  EXPECT_GE(SendMessageW(Item(config, L"cbMonitorForFullScr"), CB_GETCOUNT, 0, 0), 2) << "automatic and a monitor";
  EXPECT_TRUE(Shot(config, L"settings-video-renderer.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());

  // Changed again, then cancelled.
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickTab(config, 0);
  Retype(Item(config, L"edKeyJump"), L"99");
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Seek.KeyJump"), L"45");
  EXPECT_EQ(Pref(s, L"Seek.KeySeek"), L"10");
  EXPECT_EQ(Pref(s, L"Video.SpeedPlayRate"), L"30");
  EXPECT_EQ(Pref(s, L"Mouse.Preview.Enabled"), L"1");
  EXPECT_EQ(Pref(s, L"App.ScreenShotFormat"), L"1");
  EXPECT_EQ(Pref(s, L"App.ScreenShotQuality"), L"80");
  EXPECT_EQ(Pref(s, L"Video.Renderer.Type"), L"1");
  EXPECT_EQ(Pref(s, L"Config.ActiveTabVideo"), L"3");
  const std::wstring folder = Pref(s, L"App.ScreenShotDir");
  EXPECT_TRUE(folder.ends_with(L"\\Corvalyn")) << Narrow(folder);
  const DWORD a = GetFileAttributesW(folder.c_str());
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) << "the folder is made";
}

// The width over the height of the clip's blue-grey (#3366CC) picture on
// the video panel; 0 when none shows.
double PictureShape(HWND main) {
  const ControlInfo* panel = nullptr;
  const FormState form = DescribeForm(main);
  if (!(panel = form.Find(L"pnVideo"))) return 0;
  const ScreenImage img = GrabWindow(panel->Handle);
  auto blue = [](COLORREF c) {
    return std::abs(GetRValue(c) - 0x33) <= 30 && std::abs(GetGValue(c) - 0x66) <= 30 &&
           std::abs(GetBValue(c) - 0xCC) <= 30;
  };
  int w = 0, h = 0;
  for (int x = 0; x < img.Width; ++x) w += blue(img.At(x, img.Height / 2));
  for (int y = 0; y < img.Height; ++y) h += blue(img.At(img.Width / 2, y));
  return w > 0 && h > 0 ? double(w) / h : 0.0;
}

// A forced aspect ratio chosen on the Video page while a 4:3 clip plays:
// OK gives the picture that shape at once.
TEST_F(MorePages, AForcedAspectRatioReachesThePlayingPictureAfterOK) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 6);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"Video.AspectRatioForced", false);
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(100);
  ASSERT_TRUE(s.WaitForLog(L"-TPlayer.PlayFile", 30000));
  ASSERT_TRUE(BringToFront(main));
  double shape = 0;
  // The window fits itself to the clip after the file opens: the shape is
  // read once it has settled.
  EXPECT_TRUE(WaitUntil([&] { return std::abs((shape = PictureShape(main)) - 4.0 / 3.0) < 0.1; }, 10000))
      << "the picture is " << shape;
  Shot(main, L"settings-video-aspect-start.png");
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND forced = Item(config, L"cbAspectRatioForced");
  ClickWindow(forced);
  ASSERT_TRUE(WaitUntil([&] { return Checked(forced) && IsWindowEnabled(Item(config, L"cbAspectRatio")); }, 15000));
  ChooseItem(Item(config, L"cbAspectRatio"), 0);  // 16:9
  EXPECT_TRUE(Shot(config, L"settings-video-aspect.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] { return std::abs(PictureShape(main) - 16.0 / 9.0) < 0.1; }, 10000))
      << "the picture stayed " << PictureShape(main);
  Shot(main, L"settings-video-aspect-main.png");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Video.AspectRatioForced"), L"1");
  EXPECT_EQ(Pref(s, L"Video.AspectRatio"), L"0");
}

// The OSD page: the off choice read from two keys, the type and background
// changed by clicks, the own-colour preview drawn, an empty duration, the
// default template with a tag from the menu and its expanded preview.
TEST_F(MorePages, OsdPageWritesTypeBackgroundDurationAndTemplate) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 9);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"OSD.Enabled", false);
    p.WriteBool(L"OSD.WithVideo", true);
    p.WriteBool(L"OSD.BG.IsColor", false);
    p.WriteInteger(L"OSD.BG.Color", 255);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(DescribeForm(config).Find(L"CPOSD").has_value());
  EXPECT_TRUE(Checked(Item(config, L"rbOSDOff"))) << "off wins over with-video";
  EXPECT_FALSE(Checked(Item(config, L"rbOSDWith")));
  ClickWindow(Item(config, L"rbOSDOver"));
  ASSERT_TRUE(WaitUntil([&] { return Checked(Item(config, L"rbOSDOver")); }, 15000));
  HWND skin = Item(config, L"cbUseSkinColor");
  ClickWindow(skin);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(skin); }, 15000));
  EXPECT_TRUE(IsWindowEnabled(Item(config, L"cbAA"))) << "over the video with own colours";
  ClickWindow(Item(config, L"rbBG1"));
  ASSERT_TRUE(WaitUntil([&] { return Checked(Item(config, L"rbBG1")); }, 15000));
  EXPECT_TRUE(IsWindowEnabled(Item(config, L"cbShadowColor")));
  Retype(Item(config, L"edInfoDur"), L"");
  // The own preview: the red ground of the stored colour around the text.
  HWND own = Item(config, L"pbSubs1Preview");
  ASSERT_NE(own, nullptr);
  const RECT pr = WindowRect(own);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel({pr.left + 3, pr.top + 3}) == RGB(255, 0, 0); }, 15000))
      << std::hex << ScreenPixel({pr.left + 3, pr.top + 3});
  EXPECT_TRUE(Shot(config, L"settings-osd-display.png"));

  ClickTab(config, 1);
  ClickWindow(Item(config, L"mmInfoDef"));
  HWND memo = Item(config, L"mmInfoStr");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(memo).starts_with(L"{TITLE}{FORMAT} \r\n"); }, 15000));
  HWND preview = Item(config, L"mmInfoPreview");
  EXPECT_TRUE(WaitUntil([&] { return !WindowText(preview).empty() && WindowText(preview).find(L"{TITLE}") ==
                                                                     std::wstring::npos; }, 15000))
      << Narrow(WindowText(preview));
  // The caret to the end, then a tag from the menu's first group.
  ASSERT_TRUE(ClickIntoField(memo));
  PressKey(VK_END, true);
  ClickWindow(Item(config, L"InfoFill"));
  // The keys go to the memo unless the menu is up.
  ASSERT_NE(WaitForMenu(s.ProcessId()), nullptr) << "no tag menu";
  ParkMouseOffMenus(s.ProcessId());  // a pointer over the menu would choose the item under it
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(memo).ends_with(L"}"); }, 15000)) << Narrow(WindowText(memo));
  // A right click in the template offers the same placeholders.
  const size_t tags = Count(WindowText(memo), L"{IFHASVIDEO}");
  ClickWindow(memo, true);
  ASSERT_NE(WaitForMenu(s.ProcessId()), nullptr) << "no menu on the right click";
  ParkMouseOffMenus(s.ProcessId());
  PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Count(WindowText(memo), L"{IFHASVIDEO}") == tags + 1; }, 15000))
      << Narrow(WindowText(memo));
  // Shift+6 puts no "^" in; Ctrl+A still selects the whole template.
  const size_t sevens = Count(WindowText(memo), L"7");
  ASSERT_TRUE(ClickIntoField(memo));
  PressKey('6', false, false, true);
  PressKey('7');
  EXPECT_TRUE(WaitUntil([&] { return Count(WindowText(memo), L"7") == sevens + 1; }, 15000))
      << Narrow(WindowText(memo));
  EXPECT_EQ(WindowText(memo).find(L'^'), std::wstring::npos) << Narrow(WindowText(memo));
  PressKey('A', true);
  DWORD from = 1, to = 0;
  EXPECT_TRUE(WaitUntil([&] {
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == 0 && to == WindowText(memo).size();
  }, 15000)) << from << ".." << to << " of " << WindowText(memo).size();
  const std::wstring templ = WindowText(memo);
  EXPECT_TRUE(Shot(config, L"settings-osd-template.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(s.WaitForLog(L"OSD - UpdateSettings", 5000));
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"OSD.Enabled"), L"1");
  EXPECT_EQ(Pref(s, L"OSD.WithVideo"), L"0");
  EXPECT_EQ(Pref(s, L"OSD.UseSkinColor"), L"0");
  EXPECT_EQ(Pref(s, L"OSD.BG.IsColor"), L"1");
  EXPECT_EQ(Pref(s, L"OSD.BG.Color"), L"255");
  EXPECT_EQ(Pref(s, L"OSD.Info.Duration"), L"3");
  EXPECT_EQ(Pref(s, L"OSD.InfoStr"), templ);
  EXPECT_EQ(Pref(s, L"Config.ActiveTabOSD"), L"1");
}

// The quick-menu editor: an entry deleted by the key, one added from the
// catalogue found by search, another menu's list reset by a left click
// (without 277); OK writes both lists, a new window shows them. Right click
// on the reset button then Cancel: the defaults stay written.
TEST_F(MorePages, QuickMenuListsAreEditedAndReset) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 4);
    p.WriteString(L"Popup.KQC_PLAYLIST_ADD_FILES.Items", L"256");
    p.WriteString(L"Popup.KQC_APPLICATION_PREFERENCES.Items", L"105");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND in = Item(config, L"lbIn"), out = Item(config, L"lbOut");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(SendMessageW(in, LB_GETCOUNT, 0, 0), 152);
  ASSERT_EQ(SendMessageW(out, LB_GETCOUNT, 0, 0), 4) << "3280;4000;-1;059";
  EXPECT_TRUE(Shot(config, L"settings-interface-quickmenus.png"));
  // The separator (row 2) removed by Delete.
  ClickRow(out, 2);
  PressKey(VK_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 3; }, 15000));
  // The search finds a catalogue entry; Right arrow in the catalogue adds it after the last.
  ClickRow(out, 2);
  HWND search = Item(config, L"edtSearch");
  ASSERT_TRUE(ClickIntoField(search));
  wchar_t first[256]{};
  SendMessageW(in, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(first));  // 3280's text
  TypeText(std::wstring(first).substr(0, 6));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(in, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  ClickRow(in, 1);
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 4; }, 15000));

  // Another menu: the add-files list reset by a left click.
  ChooseItem(Item(config, L"cbElement"), 14);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 1; }, 15000));
  ClickWindow(Item(config, L"btnCls"));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 4; }, 15000)) << "3160;-1;051;063";
  EXPECT_TRUE(Shot(config, L"settings-interface-quickmenus-reset.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());

  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  out = Item(config, L"lbOut");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 4; }, 15000)) << "menu 14 again";
  // The first menu as OK stored it: no separator, 3280 at its end.
  ChooseItem(Item(config, L"cbElement"), 0);
  auto row = [&](int i) {
    wchar_t buf[256]{};
    SendMessageW(out, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return std::wstring(buf);
  };
  const std::wstring separator(57, L'-');
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(out, LB_GETCOUNT, 0, 0) == 4; }, 15000));
  EXPECT_EQ(row(3), first);
  EXPECT_NE(row(2), separator);
  // Right click: every default written at once.
  ClickWindow(Item(config, L"btnCls"), true);
  ASSERT_TRUE(WaitUntil([&] { return row(2) == separator; }, 15000)) << Narrow(row(2));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Popup.ElementItemIndex"), L"0") << "written when chosen";
  EXPECT_EQ(Pref(s, L"Popup.KQC_PLAYBACK_STOP_PLAY.Items"), L"3280;4000;-1;059");
  EXPECT_EQ(Pref(s, L"Popup.KQC_PLAYLIST_ADD_FILES.Items"), L"3160;-1;051;277;063") << "the right click's defaults";
  EXPECT_EQ(Pref(s, L"Popup.KQC_APPLICATION_PREFERENCES.Items"), L"105;060;3155");
}

// The Video page's arrows step the zoom step, the time font and the
// detection step; the preview switched off leaves the time stamp, frame
// seeking and the step to their own boxes; a tab change hands the keys to the tab headers; the tag
// button opens its menu on a right press; madVR, not installed, is taken
// back and its page asked for at the address of the settings; the hints of
// the speed, the detection step and the monitor list.
TEST_F(MorePages, VideoArrowsTagMenuHintsAndTheMissingMadVR) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 6);
    p.WriteInteger(L"Config.ActiveTabVideo", 0);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteInteger(L"Mouse.WheelChange.DeltaZoom", 5);
    p.WriteInteger(L"Mouse.Preview.Enabled", 1);
    p.WriteBool(L"Mouse.Preview.Algoritm", true);
    p.WriteBool(L"Mouse.Preview.Time.Enabled", true);
    p.WriteInteger(L"Mouse.Preview.Time.FontSize", 10);
    p.WriteBool(L"Mouse.Preview.DetectFalsePositiveMovs.Enabled", true);
    p.WriteInteger(L"Mouse.Preview.DetectFalsePositiveMovs.Step", 2);
    p.WriteString(L"Video.Renderer.Type", L"1");
    p.WriteString(L"Video.Renderer.MadVRPage", L"http://127.0.0.1:9/madvr");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  auto up = [](HWND arrows, int times) {
    const RECT a = WindowRect(arrows);
    for (int i = 0; i < times; ++i) Click(POINT{(a.left + a.right) / 2, a.top + 4});
  };
  HWND zoom = Item(config, L"cbDeltaZoom");
  ASSERT_NE(Item(config, L"UpDownDeltaZoom"), nullptr);
  up(Item(config, L"UpDownDeltaZoom"), 2);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(zoom) == L"7"; }, 15000)) << Narrow(WindowText(zoom));
  std::wstring hint = HintOn(Item(config, L"lbSpeed"), L"");
  EXPECT_EQ(hint, L"Speed");

  ClickTab(config, 1);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == Item(config, L"pcTabs"); }, 15000)) << "the headers have the keys";
  HWND font = Item(config, L"edtFntSz"), step = Item(config, L"edtStep");
  ASSERT_TRUE(IsWindowEnabled(Item(config, L"udFntSz")) && IsWindowEnabled(Item(config, L"udStep")));
  up(Item(config, L"udFntSz"), 1);
  up(Item(config, L"udStep"), 3);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(font) == L"11" && WindowText(step) == L"5"; }, 15000))
      << Narrow(WindowText(font)) << " " << Narrow(WindowText(step));
  hint = HintOn(step, hint);
  EXPECT_EQ(hint, L"Step");
  EXPECT_TRUE(Shot(config, L"settings-video-preview-arrows.png"));
  // The preview turned off greys its own controls; the time stamp, frame
  // seeking and the detection step keep following their boxes alone.
  ChooseItem(Item(config, L"cbPreview"), 0);
  for (const wchar_t* off : {L"edtPreview_W", L"cbAlgoritm", L"cbTimerEnable", L"cbDetectFPM"})
    EXPECT_FALSE(IsWindowEnabled(Item(config, off))) << Narrow(off);
  for (const wchar_t* on : {L"spTimeClr", L"edtFntSz", L"udFntSz", L"rbBG0", L"cbPVSeek", L"edtSeekS", L"edtStep",
                            L"udStep"})
    EXPECT_TRUE(IsWindowEnabled(Item(config, on))) << Narrow(on);
  EXPECT_TRUE(Shot(config, L"settings-video-preview-off.png"));

  ClickTab(config, 2);
  ClickWindow(Item(config, L"btnTags"), true);
  HWND menu = WaitForMenu(pid_);
  ASSERT_NE(menu, nullptr) << "no tag menu on the right press";
  EXPECT_TRUE(SaveShot(menu, L"settings-video-tag-menu.png"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(MenuGone(pid_));

  ClickTab(config, 3);
  HWND renderer = Item(config, L"cbRendType");
  ClickWindow(renderer);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(renderer, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(s.WaitForLog(L"TCPVideo: opening http://127.0.0.1:9/madvr", 5000));
  EXPECT_TRUE(WaitUntil([&] { return ComboIndex(renderer) == 1; }, 15000)) << "back to the renderer in use";
  hint = HintOn(Item(config, L"cbMonitorForFullScr"), hint);
  EXPECT_EQ(hint, L"Full-screen monitor");
  EXPECT_TRUE(Shot(config, L"settings-video-renderer.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Mouse.WheelChange.DeltaZoom"), L"7");
  EXPECT_EQ(Pref(s, L"Mouse.Preview.Time.FontSize"), L"11");
  EXPECT_EQ(Pref(s, L"Mouse.Preview.DetectFalsePositiveMovs.Step"), L"5");
  EXPECT_EQ(Pref(s, L"Video.Renderer.Type"), L"1");
}

// The OSD page: the information preview is written in the messages' font
// (a tall one here), the tag button opens its menu on a right press, and a
// tab change hands the keys to the tab headers.
TEST_F(MorePages, OsdInfoPreviewTakesTheMessageFontAndTheTagButtonARightPress) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 9);
    p.WriteInteger(L"Config.ActiveTabOSD", 0);
    p.WriteString(L"OSD.Info.Font.Family", L"Arial");
    p.WriteInteger(L"OSD.Info.Font.Size", 24);
    p.WriteBool(L"OSD.UseSkinColor", false);
    p.WriteBool(L"OSD.BG.IsColor", false);
    p.WriteInteger(L"OSD.Info.Font.Color", 0xFFFFFF);
    p.WriteString(L"OSD.InfoStr", L"Sample {TITLE}");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ClickTab(config, 1);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == Item(config, L"pcTabs"); }, 15000)) << "the headers have the keys";
  HWND preview = Item(config, L"mmInfoPreview");
  const bool filled = WaitUntil([&] { return !WindowText(preview).empty(); }, 5000);
  EXPECT_TRUE(Shot(config, L"settings-osd-info-preview-font.png"));
  ASSERT_TRUE(filled) << Narrow(WindowText(Item(config, L"mmInfoStr")));
  // White text on black: the first line of text is as tall as a 24-point font draws.
  int firstBand = 0;
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabWindow(preview);
    int top = -1, bottom = -1;
    for (int y = 2; y < img.Height - 2 && (top < 0 || bottom < 0); ++y) {
      bool lit = false;
      for (int x = 4; x < img.Width - 20 && !lit; ++x) lit = GetRValue(img.At(x, y)) > 160;
      if (lit && top < 0) top = y;
      if (!lit && top >= 0) bottom = y;
    }
    firstBand = top < 0 || bottom < 0 ? 0 : bottom - top;
    return firstBand >= 16;
  }, 15000)) << "first line " << firstBand << " px high";
  ClickWindow(Item(config, L"InfoFill"), true);
  HWND menu = WaitForMenu(pid_);
  ASSERT_NE(menu, nullptr) << "no tag menu on the right press";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(MenuGone(pid_));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

}  // namespace
}  // namespace kq::test
