// The Interface, Sound and decoder pages in the running player, tried as a
// user would: a second language chosen in the list, a playlist colour picked
// in the colour dialog and found in the grid's pixels, the devices the system
// lists and a raised volume ceiling taking the Up key past 100, one decoder
// switched off while a clip plays. Screenshots of every tab go to build/shots.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "e2e/PlayerSession.h"
#include "platform/NumberText.h"
#include "support/DialogDriver.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The playing position the main window describes, in ms; -1 when none.
int PlayPos(HWND main) {
  for (const ControlInfo& c : DescribeForm(main).Controls)
    if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"pos");
  return -1;
}

// A value of the renderer's configuration as text: from "KQ-Renderer.ini"
// beside KQ.xml when the player wrote one (portable), else the registry.
std::wstring RendererValue(const std::wstring& folder, const wchar_t* section, const wchar_t* name) {
  const std::wstring ini = folder + L"KQ-Renderer.ini";
  if (GetFileAttributesW(ini.c_str()) != INVALID_FILE_ATTRIBUTES) {
    wchar_t buf[256]{};
    GetPrivateProfileStringW(section, name, L"<none>", buf, 256, ini.c_str());
    return buf;
  }
  HKEY key = nullptr;
  const std::wstring path = std::wstring(L"SOFTWARE\\KQ-Renderer\\") + section;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return L"<no key>";
  BYTE data[512]{};
  DWORD size = sizeof data - 2, type = 0;
  std::wstring out = L"<none>";
  if (RegQueryValueExW(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS)
    out = type == REG_DWORD ? std::to_wstring(*reinterpret_cast<DWORD*>(data)) : reinterpret_cast<wchar_t*>(data);
  RegCloseKey(key);
  return out;
}

bool Near(COLORREF a, COLORREF b, int tol) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tol && std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

// Rests the mouse on the control until its hint shows; null when none came.
HWND HintOver(HWND control) {
  const RECT r = WindowRect(control);
  MoveMouse({r.left - 40, r.top - 40});
  MoveMouse({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  HWND hint = nullptr;
  WaitUntil([&] {
    hint = FindWindowW(L"KQHintWindow", nullptr);
    return hint && IsWindowVisible(hint);
  }, 10000);
  return hint && IsWindowVisible(hint) ? hint : nullptr;
}

// The window that has the keys in the player's window thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gi)) return nullptr;
  return gi.hwndFocus;
}

// The hint's text over a control; a fresh one, unlike `before`.
std::wstring HintText(HWND control, const std::wstring& before) {
  const RECT r = WindowRect(control);
  MoveMouse({r.left - 40, r.top - 40});
  MoveMouse({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  HWND hint = nullptr;
  WaitUntil([&] {
    hint = FindWindowW(L"KQHintWindow", nullptr);
    return hint && IsWindowVisible(hint) && WindowText(hint) != before;
  }, 10000);
  return hint && IsWindowVisible(hint) ? WindowText(hint) : L"(no hint)";
}

class SettingsPages : public SettingsWindowTest {
 protected:
  HWND Open(Session& s, HWND main) {
    HWND config = SettingsWindowTest::Open(main);
    if (!config) {
      const std::wstring log = s.Log();
      ADD_FAILURE() << "log: " << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    return config;
  }
};

// Testish: English with its own name, and the settings window's caption,
// the repeat mark of the main caption and the play button's hint changed.
std::string TestishLanguage() {
  std::string lang = ReadBytes(BuildFolder() + L"Langs\\English.txt");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"LangName=English\r\n", "LangName=Testish\r\n"},
                                 {"\r\nConfig=Settings\r\n", "\r\nConfig=Einstellungen\r\n"},
                                 {"\r\nCaption.RepeatIsOn=Repeat is on\r\n", "\r\nCaption.RepeatIsOn=Wiederholung an\r\n"},
                                 {"\r\nHint.Command.102=Play / Pause\r\n", "\r\nHint.Command.102=Spielen / Halt\r\n"}}) {
    const size_t at = lang.find(from);
    if (at == std::string::npos) return {};
    lang.replace(at, from.size(), to);
  }
  return lang;
}

// The Interface page: the second language and a background colour of the
// playlist chosen with real clicks; OK reloads the language without a
// restart and the grid takes the colour.
TEST_F(SettingsPages, InterfacePageTakesALanguageAndAPlaylistColour) {
  constexpr COLORREF kPicked = RGB(40, 160, 90);
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteInteger(L"Nastr.Size.WidthPLOkno", 360);
    p.WriteBool(L"Playlist.Repeat", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
  });
  const std::string lang = TestishLanguage();
  ASSERT_FALSE(lang.empty());
  s.Folder().WriteFile(L"Langs\\Testish.txt", lang);
  s.Folder().WriteFile(L"present one.mkv", "");
  s.WritePlayList(s.Folder().File(L"present one.mkv") + L"\r\n\r\n");
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  s.Folder().WriteFile(L"Skins\\Rurez Audio.kqs", ReadBytes(BuildFolder() + L"Skins\\Rurez Audio.kqs"));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND caption = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (caption = Item(main, L"KQCaption")) != nullptr; }));
  EXPECT_TRUE(WaitUntil([&] { return WindowText(caption).find(L"[Repeat is on]") != std::wstring::npos; }))
      << Narrow(WindowText(caption));
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  const FormState st = DescribeForm(config);
  ASSERT_NE(st.Find(L"CPInterface"), nullptr);
  HWND langs = st.Find(L"lngLst")->Handle;
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "the pool fill";
  EXPECT_TRUE(Shot(config, L"settings-interface-languages.png"));
  // The shipped language is of this version: its name is drawn in the text
  // colour, not in the old files' grey.
  RECT name{23, 4, 90, 16};
  MapWindowPoints(langs, nullptr, reinterpret_cast<POINT*>(&name), 2);
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabScreen(name);
    return std::any_of(img.Pixels.begin(), img.Pixels.end(), [](DWORD p) {
      return GetRValue(p) < 60 && GetGValue(p) < 60 && GetBValue(p) < 60;
    });
  }, 15000)) << "English drawn as an old language";
  // Sorted by name: English, then Testish.
  ClickRow(langs, 1);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCURSEL, 0, 0) == 1; }, 15000));

  ClickTab(config, 1);
  HWND skins = Item(config, L"sknLst");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCOUNT, 0, 0) >= 1; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(Item(config, L"cbAudioSkin"), CB_GETCOUNT, 0, 0) >= 1; }, 15000))
      << "the audio skin goes to its own list";
  EXPECT_TRUE(Shot(config, L"settings-interface-skins.png"));
  NextTab(config);
  EXPECT_TRUE(Shot(config, L"settings-interface-window.png"));

  NextTab(config);
  HWND own = Item(config, L"rgColor0");
  ClickWindow(own);
  ASSERT_TRUE(WaitUntil([&] { return Checked(own); }, 15000));
  HWND back = Item(config, L"cbBackgroundColor");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(back) != FALSE; }, 15000)) << "own colours enable the boxes";
  ClickWindow(back);
  HWND dlg = WaitForDialog(pid_, L"", 10000);
  ASSERT_NE(dlg, nullptr) << "no colour dialog";
  // The full dialog's red, green and blue fields.
  for (const auto& [id, v] : {std::pair{706, GetRValue(kPicked)}, {707, GetGValue(kPicked)}, {708, GetBValue(kPicked)}}) {
    HWND field = GetDlgItem(dlg, id);
    ASSERT_NE(field, nullptr) << id;
    ASSERT_TRUE(ClickIntoField(field));
    SendMessageW(field, EM_SETSEL, 0, -1);
    TypeText(std::to_wstring(v));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == std::to_wstring(v); }, 15000));
  }
  ClickWindow(GetDlgItem(dlg, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg); }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return Line(config, L"cbBackgroundColor").find(L"color=" + std::to_wstring(kPicked)) !=
                                     std::wstring::npos; }, 15000))
      << Narrow(Line(config, L"cbBackgroundColor"));
  EXPECT_TRUE(Shot(config, L"settings-interface-playlist.png"));

  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(s.WaitForLog(L"TfrCOnfig.ApplyPageChanges: ReloadLang", 5000));
  HWND grid = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (grid = FindChildOfClass(main, L"TPlayGrid")) != nullptr && IsWindowVisible(grid); },
                        20000));
  ASSERT_TRUE(BringToFront(main));
  const RECT g = WindowRect(grid);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel({g.left + 40, g.bottom - 10}), kPicked, 4); }, 10000))
      << std::hex << ScreenPixel({g.left + 40, g.bottom - 10});
  Shot(main, L"settings-interface-grid-colour.png");
  // The main window speaks the new language at once: its caption and hints.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(caption).find(L"[Wiederholung an]") != std::wstring::npos; }))
      << Narrow(WindowText(caption));
  HWND hint = HintOver(Item(main, L"skin.App.SuperPlay"));
  ASSERT_NE(hint, nullptr) << "no hint over the play button";
  EXPECT_TRUE(WaitUntil([&] { return WindowText(hint).starts_with(L"Spielen / Halt"); })) << Narrow(WindowText(hint));
  Shot(main, L"settings-interface-new-language.png");
  MoveMouse(Center(grid));
  // The language is in use without a restart: the window opens in it.
  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(WindowText(config), L"Einstellungen");
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"FrontEnd.Language"), L"Testish");
  EXPECT_EQ(Pref(s, L"PlayList.UseSkinColor"), L"0");
  EXPECT_EQ(Pref(s, L"PlayList.BackgroundColor"), std::to_wstring(kPicked));
}

// Enter on another language applies it at once: the settings window stays
// open and speaks it. The Languages tab hands the keys to its list, the link
// below asks for the translations page of the site in the file's language,
// the audio-skin pair carries its hints, the menu chooser reads in maroon.
TEST_F(SettingsPages, ALanguageAcceptedByEnterSpeaksAtOnceInTheOpenWindow) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", true);
    p.WriteString(L"Core.SiteURL", L"http://127.0.0.1:9/site");
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
  });
  const std::string lang = TestishLanguage();
  ASSERT_FALSE(lang.empty());
  s.Folder().WriteFile(L"Langs\\Testish.txt", lang);
  // The audio pack keeps compact audio on, so both boxes of the pair are usable.
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  s.Folder().WriteFile(L"Skins\\Rurez Audio.kqs", ReadBytes(BuildFolder() + L"Skins\\Rurez Audio.kqs"));
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(Item(config, L"cbMinAudioList")) != FALSE; }, 15000));
  ASSERT_TRUE(s.WaitForLog(L"-TCPInterface.FillSkins", 10000));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(Item(config, L"cbAudioSkin")) != FALSE; }, 10000))
      << "compact audio stays on with the audio pack";
  std::wstring hint = HintText(Item(config, L"cbMinAudioList"), L"");
  EXPECT_EQ(hint, L"Shrink the window to the playlist while audio plays");
  hint = HintText(Item(config, L"cbAudioSkin"), hint);
  EXPECT_EQ(hint, L"Use a separate skin for audio files");
  hint = HintText(Item(config, L"cbAudioSkinLabel"), hint);
  EXPECT_EQ(hint, L"Audio skin");

  ClickTab(config, 0);
  HWND langs = Item(config, L"lngLst");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "the pool fill";
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == langs; }, 15000)) << "the list has the keys";
  HWND link = Item(config, L"lblLangsLink");
  EXPECT_EQ(WindowText(link), L"More languages...");
  ClickWindow(link);
  EXPECT_TRUE(s.WaitForLog(L"TCPInterface.lblLangsOnClick: http://127.0.0.1:9/site/translations/?lang=EN", 5000));
  EXPECT_TRUE(Shot(config, L"settings-interface-languages-link.png"));

  // Sorted by name: English, then Testish.
  ClickRow(langs, 1);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(config) == L"Einstellungen"; }, 10000)) << Narrow(WindowText(config));
  EXPECT_TRUE(IsWindowVisible(config)) << "the window stays open";
  const auto reloads = [&] { return Count(s.Log(), L"TfrCOnfig.ApplyPageChanges: ReloadLang"); };
  EXPECT_EQ(reloads(), 1u);
  // The language in use accepted again changes nothing.
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCOUNT, 0, 0) == 2; }, 10000));
  ClickRow(langs, 1);
  PressKey(VK_RETURN);
  Sleep(700);
  EXPECT_EQ(reloads(), 1u);
  EXPECT_TRUE(Shot(config, L"settings-interface-language-accepted.png"));

  // The menu chooser's text is maroon.
  ClickTab(config, 4);
  HWND chooser = Item(config, L"cbElement");
  ClickWindow(Item(config, L"lbIn"));
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenImage img = GrabWindow(chooser);
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x) {
        const COLORREF p = img.At(x, y);
        if (GetRValue(p) > GetGValue(p) + 50 && GetRValue(p) > GetBValue(p) + 50 && GetRValue(p) < 200) return true;
      }
    return false;
  }, 15000)) << "no maroon text in the chooser";
  EXPECT_TRUE(Shot(config, L"settings-interface-quickmenus-maroon.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"FrontEnd.Language"), L"Testish");
}

// The audio pack in the player's Skins folder and tone.wav playing: the main window, or null.
HWND StartPlayingToneWithTheAudioPack(Session& s) {
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  s.Folder().WriteFile(L"Skins\\Rurez Audio.kqs", ReadBytes(BuildFolder() + L"Skins\\Rurez Audio.kqs"));
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"tone.wav\r\n\r\n");
  HWND main = s.Start();
  if (!main) return nullptr;
  s.Post(100);
  return s.WaitForLog(L"-TPlayer.PlayFile", 30000) ? main : nullptr;
}

// Compact audio turned off while the audio skin is on screen: OK brings
// the video skin back at once and gives the picture its room (the playlist
// at its minimum width); the audio box left on the video skin moves on.
TEST_F(SettingsPages, CompactAudioTurnedOffBringsTheVideoSkinBackWithRoomForThePicture) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", true);
    p.WriteString(L"Nastr.Skin.SkinA", L"Rurez Audio.kqs");
    p.WriteString(L"Nastr.Skin.SkinV", L"<KQRurez>");
    p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs");
    p.WriteString(L"Nastr.Size.MinWidthPL", L"180");
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  HWND main = StartPlayingToneWithTheAudioPack(s);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs", 15000));
  ASSERT_TRUE(BringToFront(main));
  Sleep(500);
  Shot(main, L"settings-interface-compact-audio-before.png");
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND box = Item(config, L"cbMinAudioList");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) && Checked(box); }, 15000));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(box); }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-interface-compact-audio-off.png"));
  const size_t logAt = s.Log().size();
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: <KQRurez>", logAt) != std::wstring::npos; }, 15000))
      << "the video skin did not come back";
  EXPECT_NE(s.Log().find(L"Fix pnPlaylist width to stMinWidthPL", logAt), std::wstring::npos);
  ASSERT_TRUE(BringToFront(main));
  const ControlInfo* panel = nullptr;
  FormState st;
  EXPECT_TRUE(WaitUntil([&] {
    st = DescribeForm(main);
    panel = st.Find(L"pnPlayList");
    return panel && panel->Bounds.right - panel->Bounds.left == 180;
  }, 10000)) << (panel ? panel->Bounds.right - panel->Bounds.left : -1);
  Shot(main, L"settings-interface-compact-audio-video-skin.png");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Nastr.Skin.MinAudioList"), L"0");
  EXPECT_EQ(Pref(s, L"FrontEnd.Skin"), L"<KQRurez>");
}

// The first opening hands the keys to the list of the tab shown; the skins
// are read only once their tab shows, and a window opened again on the
// Skins tab gives that list the keys.
TEST_F(SettingsPages, TheListOfTheTabShownHasTheKeysAndSkinsAreReadOnTheirTab) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 0);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND langs = Item(config, L"lngLst");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(langs, LB_GETCOUNT, 0, 0) >= 1; }, 10000)) << "the pool fill";
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == langs; }, 15000)) << "the language list has the keys at the first opening";
  EXPECT_TRUE(Shot(config, L"settings-interface-languages.png"));
  Sleep(500);
  HWND skins = Item(config, L"sknLst");
  EXPECT_EQ(Count(s.Log(), L"+TCPInterface.FillSkins"), 0u) << "the skins were read before their tab showed";
  EXPECT_EQ(SendMessageW(skins, LB_GETCOUNT, 0, 0), 0);

  ClickTab(config, 1);
  EXPECT_TRUE(s.WaitForLog(L"+TCPInterface.FillSkins", 5000));
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCOUNT, 0, 0) >= 1; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == skins; }, 15000)) << "the skin list has the keys";
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());

  config = Open(s, main);
  ASSERT_NE(config, nullptr);
  skins = Item(config, L"sknLst");
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(config) == skins && IsWindowVisible(skins); }, 15000))
      << "the window opened again on the Skins tab";
  EXPECT_TRUE(Shot(config, L"settings-interface-skins-focused.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Config.ActiveTabInterface"), L"1");
}

// With the audio skin on screen: the audio box left on the video skin's
// name moves to its neighbour; a skin accepted in the list is not shown,
// and OK keeps it as the video skin of the pair.
TEST_F(SettingsPages, WhileTheAudioSkinShowsAChosenSkinBecomesTheVideoSkin) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", true);
    p.WriteString(L"Nastr.Skin.SkinA", L"Rurez Audio.kqs");
    // An audio pack's name as the video skin, so the audio box can be left on it.
    p.WriteString(L"Nastr.Skin.SkinV", L"Second Audio.kqs");
    p.WriteString(L"FrontEnd.Skin", L"Rurez Audio.kqs");
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  const std::string audioPack = ReadBytes(BuildFolder() + L"Skins\\Rurez Audio.kqs");
  s.Folder().WriteFile(L"Skins\\Rurez Audio.kqs", audioPack);
  s.Folder().WriteFile(L"Skins\\Second Audio.kqs", audioPack);
  CreateDirectoryW(s.Folder().File(L"Skins\\Plain").c_str(), nullptr);
  s.Folder().WriteFile(L"Skins\\Plain\\interface.xml", "<skin/>");
  s.Folder().WriteFile(L"Skins\\Plain\\skininfo.txt", "SkinTitle=Plain\r\nSkinAuthor=Tester\r\n");
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"tone.wav\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(100);
  ASSERT_TRUE(s.WaitForLog(L"-TPlayer.PlayFile", 30000));
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs", 15000));
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND audio = Item(config, L"cbAudioSkin");
  HWND skins = Item(config, L"sknLst");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCOUNT, 0, 0) == 2; }, 10000));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "built-in and Plain";
  const auto find = [&](const wchar_t* name) {
    return static_cast<int>(
        SendMessageW(audio, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
  };
  const int rurez = find(L"Rurez Audio.kqs"), second = find(L"Second Audio.kqs");
  ASSERT_EQ(SendMessageW(audio, CB_GETCURSEL, 0, 0), rurez);
  ClickWindow(audio);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(second > rurez ? VK_DOWN : VK_UP);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCURSEL, 0, 0) == second; }, 15000));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 15000));
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCURSEL, 0, 0) == rurez; }, 15000))
      << "left on the video skin: " << SendMessageW(audio, CB_GETCURSEL, 0, 0);

  ClickRow(skins, 1);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  const size_t logAt = s.Log().size();
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"TCPInterface.ReloadSkin", logAt) != std::wstring::npos; }, 15000));
  Sleep(700);
  EXPECT_EQ(s.Log().find(L"SkinName:", logAt), std::wstring::npos) << "the audio skin stays on screen";
  EXPECT_TRUE(Shot(config, L"settings-interface-video-skin-of-the-pair.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  Sleep(700);
  EXPECT_EQ(s.Log().find(L"SkinName:", logAt), std::wstring::npos) << "OK keeps the audio skin on screen";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Nastr.Skin.SkinV"), L"Plain");
  EXPECT_EQ(Pref(s, L"Nastr.Skin.SkinA"), L"Rurez Audio.kqs");
  EXPECT_EQ(Pref(s, L"FrontEnd.Skin"), L"Rurez Audio.kqs");
}

// The skins come in the order the system lists their folder: the skin in
// use, "_under", is marked where that listing puts it, after "Alpha".
TEST_F(SettingsPages, SkinsComeInTheOrderTheSystemListsThem) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteString(L"FrontEnd.Skin", L"_under");
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  for (const wchar_t* name : {L"_under", L"Alpha"}) {
    const std::wstring dir = std::wstring(L"Skins\\") + name;
    CreateDirectoryW(s.Folder().File(dir).c_str(), nullptr);
    s.Folder().WriteFile(dir + L"\\interface.xml", "<skin/>");
    s.Folder().WriteFile(dir + L"\\skininfo.txt", "SkinTitle=" + Narrow(name) + "\r\n");
  }
  // Where the system's listing puts the skin in use (the built-in one comes first).
  int expected = 1;
  WIN32_FIND_DATAW fd{};
  HANDLE find = FindFirstFileW(s.Folder().File(L"Skins\\*.*").c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"_under") break;
    if (name == L"Alpha") ++expected;
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  std::wstring line;
  EXPECT_TRUE(WaitUntil([&] {
    line = Line(config, L"sknLst");
    return line.find(L"count=3 ") != std::wstring::npos;
  }, 10000)) << Narrow(line);
  EXPECT_NE(line.find(L"current=" + std::to_wstring(expected) + L" "), std::wstring::npos)
      << "expected the skin in use at " << expected << ": " << Narrow(line);
  EXPECT_EQ(expected, 2) << "the system lists \"_under\" before \"Alpha\"";
  EXPECT_TRUE(Shot(config, L"settings-interface-skins-order.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// Fresh settings: compact audio is on with the shipped audio pack as the
// skin of the pair, and the Skins tab shows both: the box ticked, the pack
// chosen beside it. With no audio pack to choose, compact audio cannot be on.
TEST_F(SettingsPages, FreshSettingsShowCompactAudioWithTheShippedAudioPack) {
  const struct {
    bool pack;
    bool ticked;
    const wchar_t* chosen;
  } cases[] = {{true, true, L"Rurez Audio.kqs"}, {false, false, L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack ? "with the audio pack" : "without an audio pack");
    Session s([](CXMLPrefs&) {});
    if (c.pack) {
      CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
      s.Folder().WriteFile(L"Skins\\Rurez Audio.kqs", ReadBytes(BuildFolder() + L"Skins\\Rurez Audio.kqs"));
    }
    HWND main = s.Start();
    ASSERT_NE(main, nullptr);
    HWND config = Open(s, main);
    ASSERT_NE(config, nullptr);
    const FormState st = DescribeForm(config);
    ASSERT_NE(st.Find(L"CPInterface"), nullptr) << "the Interface page opens first";
    ClickTab(config, 1);
    HWND skins = Item(config, L"sknLst"), box = Item(config, L"cbMinAudioList"), audio = Item(config, L"cbAudioSkin");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) && SendMessageW(skins, LB_GETCOUNT, 0, 0) >= 1; }, 10000))
        << "the skins were not read";
    ASSERT_TRUE(s.WaitForLog(L"-TCPInterface.FillSkins", 10000));
    std::wstring shown;
    EXPECT_TRUE(WaitUntil([&] {
      shown = WindowText(audio);
      return Checked(box) == c.ticked && shown == c.chosen;
    }, 10000)) << "ticked=" << Checked(box) << " audio skin=\"" << Narrow(shown) << "\"";
    EXPECT_EQ(IsWindowEnabled(audio) != FALSE, c.ticked) << "the audio box is usable exactly while the box is ticked";
    EXPECT_TRUE(Shot(config, c.pack ? L"settings-interface-fresh-audio-pair.png" : L"settings-interface-fresh-no-audio-pack.png"));
    ClickWindow(Item(config, L"btCancel"));
    ASSERT_TRUE(WaitClosed());
    ASSERT_TRUE(s.Exit());
  }
}

// The open list of a drop-down box: a window of its own, found by its class
// (the box's own answer would hand a pointer across processes); null while none shows.
HWND OpenList(HWND combo) {
  if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return nullptr;
  HWND list = FindWindowW(L"ComboLBox", nullptr);
  return list && IsWindowVisible(list) ? list : nullptr;
}

// Rows an open list shows; -1 without one.
int OpenRows(HWND list) {
  RECT r{};
  if (!list || !GetClientRect(list, &r)) return -1;
  const LRESULT row = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  return row > 0 ? static_cast<int>((r.bottom - r.top) / row) : -1;
}

// More audio skins than fit: the audio box opens on 20 rows, the chooser of
// the quick menus on 22 of its 27.
TEST_F(SettingsPages, TheAudioSkinBoxAndTheMenuChooserOpenOnTheirRows) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", true);
    p.WriteString(L"Nastr.Skin.SkinA", L"Audio 01");
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  for (int i = 1; i <= 26; ++i) {
    const std::wstring dir = L"Skins\\Audio " + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i);
    CreateDirectoryW(s.Folder().File(dir).c_str(), nullptr);
    s.Folder().WriteFile(dir + L"\\interface.xml", "<skin/>");
    s.Folder().WriteFile(dir + L"\\skininfo.txt", "SkinTitle=Audio\r\nSkinAudio=1\r\n");
  }
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND audio = Item(config, L"cbAudioSkin");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCOUNT, 0, 0) == 26 && IsWindowEnabled(audio); }, 10000))
      << "count=" << SendMessageW(audio, CB_GETCOUNT, 0, 0);
  const struct {
    const wchar_t* box;
    int tab, rows;
    const wchar_t* shot;
  } cases[] = {{L"cbAudioSkin", 1, 20, L"settings-interface-audio-skins-open.png"},
               {L"cbElement", 4, 22, L"settings-interface-quickmenu-chooser-open.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.box));
    ClickTab(config, c.tab);
    HWND box = Item(config, c.box);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 15000));
    ASSERT_TRUE(BringToFront(config));
    ClickWindow(box);
    int rows = -1;
    HWND list = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (rows = OpenRows(list = OpenList(box))) == c.rows; }, 15000))
        << "rows shown: " << rows;
    if (list) {
      EXPECT_TRUE(Shot(list, c.shot));
      // The chooser's rows keep its maroon text when dropped.
      if (c.tab == 4) {
        auto maroonRow = [&] {
          const ScreenImage img = GrabWindow(list);
          for (int y = 0; y < std::min(img.Height, 40); ++y)
            for (int x = 0; x < std::min(img.Width, 80); ++x)
              if (img.At(x, y) == RGB(128, 0, 0)) return true;
          return false;
        };
        EXPECT_TRUE(WaitUntil(maroonRow, 15000)) << "the dropped rows are not maroon";
      }
    }
    // Closed by a second click: Esc would reach the window's Cancel as well.
    ClickWindow(box);
    EXPECT_TRUE(WaitUntil([&] { return !SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0); }, 5000));
  }
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// A skin previewed and then the stored one chosen again, without accepting
// it: OK brings the stored skin back on screen, the setting unchanged.
TEST_F(SettingsPages, OkShowsTheChosenSkinNotTheLastPreview) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteString(L"FrontEnd.Skin", L"<KQRurez>");
    p.WriteBool(L"Nastr.Skin.MinAudioList", false);
  });
  CreateDirectoryW(s.Folder().File(L"Skins").c_str(), nullptr);
  CreateDirectoryW(s.Folder().File(L"Skins\\Plain").c_str(), nullptr);
  s.Folder().WriteFile(L"Skins\\Plain\\interface.xml", "<skin/>");
  s.Folder().WriteFile(L"Skins\\Plain\\skininfo.txt", "SkinTitle=Plain\r\nSkinAuthor=Tester\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND skins = Item(config, L"sknLst");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCOUNT, 0, 0) == 2; }, 10000)) << "built-in and Plain";
  ASSERT_EQ(SendMessageW(skins, LB_GETCURSEL, 0, 0), 0) << "the skin in use is chosen";
  ClickRow(skins, 1);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  size_t logAt = s.Log().size();
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Plain", logAt) != std::wstring::npos; }, 15000))
      << "the accepted skin was not previewed";
  BringToFront(config);
  ClickRow(skins, 0);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(skins, LB_GETCURSEL, 0, 0) == 0; }, 15000));
  logAt = s.Log().size();
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: <KQRurez>", logAt) != std::wstring::npos; }, 15000))
      << "the preview stayed on screen";
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"FrontEnd.Skin"), L"<KQRurez>");
}

// The playlist preview's ground below its rows: the own background colour,
// then with the skin's colours chosen the skin's ground, which the main
// window's playlist panel takes at once.
TEST_F(SettingsPages, ThePreviewsGroundFollowsTheColourChoiceAndTheSkinsReachesThePlaylistPanel) {
  constexpr COLORREF kOwn = RGB(40, 160, 90);
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 3);
    p.WriteInteger(L"PlayList.UseSkinColor", 0);
    p.WriteInteger(L"PlayList.BackgroundColor", static_cast<int32_t>(kOwn));
    p.WriteBool(L"PlayList.OpenState.wasClosed", false);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  const auto panelColour = [&] {
    for (const ControlInfo& c : DescribeForm(main).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"plcolor");
    return -1;
  };
  ASSERT_TRUE(WaitUntil([&] { return panelColour() == static_cast<int>(kOwn); }, 10000)) << panelColour();
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND preview = Item(config, L"lbPList");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(preview) != FALSE; }, 15000));
  RECT last{}, client{};
  ASSERT_NE(SendMessageW(preview, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&last)), LB_ERR);
  GetClientRect(preview, &client);
  ASSERT_GT(client.bottom - last.bottom, 3) << "no room below the rows";
  POINT ground{client.right - 6, (last.bottom + client.bottom) / 2}, row{client.right - 6, (last.top + last.bottom) / 2};
  ClientToScreen(preview, &ground);
  ClientToScreen(preview, &row);
  EXPECT_TRUE(WaitUntil([&] { return Near(ScreenPixel(ground), kOwn, 4); }, 15000)) << std::hex << ScreenPixel(ground);
  EXPECT_TRUE(Shot(config, L"settings-interface-preview-own-ground.png"));

  HWND skin = Item(config, L"rgColor1");
  ClickWindow(skin);
  ASSERT_TRUE(WaitUntil([&] { return Checked(skin); }, 15000));
  // An unselected row is filled with the skin's ground.
  COLORREF skinGround = 0;
  EXPECT_TRUE(WaitUntil([&] {
    skinGround = ScreenPixel(row);
    return !Near(skinGround, kOwn, 4) && ScreenPixel(ground) == skinGround;
  }, 15000)) << std::hex << skinGround << " below: " << ScreenPixel(ground);
  EXPECT_TRUE(WaitUntil([&] { return Near(static_cast<COLORREF>(panelColour()), skinGround, 4); }, 15000))
      << std::hex << panelColour();
  EXPECT_TRUE(Shot(config, L"settings-interface-preview-skin-ground.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// The window and playlist options: a stored time-line height out of range
// shows clamped, fitting the window to the picture shuts out the work-area
// box, the open mode and the hint template's default button; OK writes them.
TEST_F(SettingsPages, WindowAndPlaylistOptionsAreClampedExclusiveAndWritten) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 2);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteString(L"Mouse.Area.MinTLHeight", L"150");
    p.WriteString(L"Playlist.CustomHint.Template", L"{TITLE}");
    p.WriteInteger(L"Nastr.GlobalOpenWinNew", 0);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(WindowText(Item(config, L"edMinTLHeight")), L"99");
  HWND fit = Item(config, L"cbAspectRatioVF");
  HWND inside = Item(config, L"cbDoNotAcrossWorkArea");
  ASSERT_TRUE(IsWindowVisible(fit)) << "expert boxes show in the expert view";
  EXPECT_TRUE(IsWindowEnabled(Item(config, L"cbAspectRatioVF_PList"))) << "both boxes read unchecked: all enabled";
  ClickWindow(fit);
  ASSERT_TRUE(WaitUntil([&] { return Checked(fit) && !IsWindowEnabled(inside); }, 15000));
  EXPECT_TRUE(IsWindowEnabled(Item(config, L"cbAspectRatioVF_PList")));
  HWND open = Item(config, L"cbTypeOpenFile");
  ClickWindow(open);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(open, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(open, CB_GETCURSEL, 0, 0) == 2; }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-interface-window-options.png"));
  ClickTab(config, 3);
  HWND templ = Item(config, L"edtCustomTemplate");
  EXPECT_EQ(WindowText(templ), L"{TITLE}");
  ClickWindow(Item(config, L"btnCustomDefault"));
  ASSERT_TRUE(WaitUntil([&] { return WindowText(templ) == L"{PATHFILENAME}<br><B>{SIZE}</B>"; }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-interface-playlist-look.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Mouse.Area.MinTLHeight"), L"99");
  EXPECT_EQ(Pref(s, L"FrontEnd.AspectRatioVF"), L"1");
  EXPECT_EQ(Pref(s, L"Nastr.GlobalOpenWinNew"), L"2");
  EXPECT_EQ(Pref(s, L"Playlist.CustomHint.Template"), L"{PATHFILENAME}<br><B>{SIZE}</B>");
  EXPECT_EQ(Pref(s, L"Config.ActiveTabInterface"), L"3");
}

// The hint template's own hint previews it for the sample file: the sample's
// times (not the idle player's zeroes) and its counters.
TEST_F(SettingsPages, TheHintTemplatesPreviewShowsTheSampleFilesTimes) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 3);
    p.WriteString(L"Playlist.CustomHint.Template",
                  L"{POSITION} {REMAINS} {DURATION} {VOLUME} {ZOOM} {COUNT}/{CURRENT} {PLAYBACKSPEED} {title}");
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND templ = Item(config, L"edtCustomTemplate");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(templ) != FALSE; }, 15000));
  EXPECT_EQ(HintText(templ, L""), L"0:02:03 0:20:41 0:22:45 57% 140% 2/10 x1.3 Title");
  EXPECT_TRUE(Shot(config, L"settings-interface-hint-template-preview.png"));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// The audio skin of the pair chosen on the Skins tab while a sound file
// plays: after OK the main window wears the pack, at its own size.
TEST_F(SettingsPages, AnAudioSkinChosenWhileSoundPlaysTakesTheMainWindow) {
  constexpr COLORREF kAudioPlayFace = RGB(0x1F, 0xB8, 0xA6);
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", false);
    p.WriteString(L"Nastr.Skin.SkinA", L"");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  HWND main = StartPlayingToneWithTheAudioPack(s);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(s.Log().find(L"SkinName: Rurez Audio.kqs"), std::wstring::npos);
  ASSERT_TRUE(BringToFront(main));
  Sleep(500);
  const ScreenImage before = GrabWindow(main);
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  HWND box = Item(config, L"cbMinAudioList");
  HWND audio = Item(config, L"cbAudioSkin");
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCOUNT, 0, 0) >= 1; }, 10000));
  const int rurez = static_cast<int>(
      SendMessageW(audio, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Rurez Audio.kqs")));
  ASSERT_GE(rurez, 0);
  EXPECT_EQ(SendMessageW(audio, CB_GETCURSEL, 0, 0), CB_ERR) << "no audio skin was chosen before";
  EXPECT_FALSE(IsWindowEnabled(audio)) << "the box follows the compact audio mode";
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return Checked(box) && IsWindowEnabled(audio); }, 5000));
  // Chosen from the list by keys.
  ClickWindow(audio);
  for (int i = 0; i <= rurez; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCURSEL, 0, 0) == rurez; }, 15000));
  EXPECT_TRUE(Shot(config, L"settings-interface-audio-skin.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.WaitForLog(L"SkinName: Rurez Audio.kqs", 15000));
  ASSERT_TRUE(BringToFront(main));
  HWND play = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (play = Item(main, L"skin.App.SuperPlay")) != nullptr && IsWindowVisible(play); }));
  POINT at{8, 16};
  ClientToScreen(play, &at);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(at) == kAudioPlayFace; }, 10000)) << std::hex << ScreenPixel(at);
  // The pack's size ("minsize" 600,350) and a picture of its own.
  const RECT after = WindowRect(main);
  EXPECT_GE(after.right - after.left, 600);
  EXPECT_GE(after.bottom - after.top, 350);
  const ScreenImage now = GrabWindow(main);
  size_t differ = 0;
  for (int y = 0; y < std::min(now.Height, before.Height); ++y)
    for (int x = 0; x < std::min(now.Width, before.Width); ++x) differ += now.At(x, y) != before.At(x, y);
  EXPECT_GT(differ, static_cast<size_t>(now.Width * now.Height / 10)) << "the window looks as before";
  Shot(main, L"settings-interface-audio-skin-main.png");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Nastr.Skin.MinAudioList"), L"1");
  EXPECT_EQ(Pref(s, L"Nastr.Skin.SkinA"), L"Rurez Audio.kqs");
}

// Compact audio turned on in full screen while a sound file plays: the audio
// skin takes the window, and the window stays full screen.
TEST_F(SettingsPages, CompactAudioTurnedOnInFullScreenKeepsFullScreen) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 1);
    p.WriteBool(L"Nastr.Skin.MinAudioList", false);
    p.WriteString(L"Nastr.Skin.SkinA", L"Rurez Audio.kqs");
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  HWND main = StartPlayingToneWithTheAudioPack(s);
  ASSERT_NE(main, nullptr);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const auto fillsMonitor = [&] {
    const RECT r = WindowRect(main);
    return r.left == 0 && r.top == 0 && r.right == sw && r.bottom == sh;
  };
  MoveMouse({sw / 2, sh / 2});
  ASSERT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_WINDOW_FULLSCREEN, 0));
  ASSERT_TRUE(WaitUntil(fillsMonitor, 10000)) << "the window does not fill the monitor";
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(BringToFront(config));
  HWND box = Item(config, L"cbMinAudioList");
  HWND audio = Item(config, L"cbAudioSkin");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) && !Checked(box); }, 15000));
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(audio, CB_GETCOUNT, 0, 0) >= 1; }, 10000));
  ClickWindow(box);
  ASSERT_TRUE(WaitUntil([&] { return Checked(box) && IsWindowEnabled(audio); }, 15000));
  ASSERT_EQ(WindowText(audio), L"Rurez Audio.kqs") << "the stored audio skin is chosen";
  EXPECT_TRUE(Shot(config, L"settings-interface-compact-audio-full-screen.png"));
  const size_t logAt = s.Log().size();
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(WaitUntil([&] { return s.Log().find(L"SkinName: Rurez Audio.kqs", logAt) != std::wstring::npos; }, 15000))
      << "the audio skin did not take the window";
  // The reload settles before the place is read.
  Sleep(700);
  const RECT r = WindowRect(main);
  EXPECT_TRUE(fillsMonitor()) << "left full screen: " << r.left << "," << r.top << " " << r.right << "x" << r.bottom;
  ASSERT_TRUE(BringToFront(main));
  Shot(main, L"settings-interface-compact-audio-full-screen-main.png");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Nastr.Skin.MinAudioList"), L"1");
}

// The Sound page lists the system's audio renderers and hints its language
// button; a ceiling of 200 lets the Up key take the volume of the playing
// clip past 100 at once.
TEST_F(SettingsPages, SoundPageListsDevicesAndARaisedCeilingTakesTheVolumeUp) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 5);
    p.WriteInteger(L"Sound.max_Volume", 100);
    p.WriteInteger(L"Sound.Volume", 100);
    p.WriteBool(L"Sound.Enable_Boost", false);
    p.WriteBool(L"AudioSw.Enabled", true);
    p.WriteBool(L"FrontEnd.Mute", true);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  s.Post(100);
  ASSERT_TRUE(WaitUntil([&] { return Count(s.Log(), L"-TPlayer.PlayFile") == 1u; }, 30000));
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(DescribeForm(config).Find(L"CPSound").has_value());
  // A button bound to no preference still carries its hint.
  EXPECT_EQ(HintText(Item(config, L"btnDefAUdioLang"), L""), L"Audio tracks in these languages are chosen first");
  HWND boost = Item(config, L"cbEnable_Boost");
  ClickWindow(boost);
  ASSERT_TRUE(WaitUntil([&] { return Checked(boost); }, 15000));
  HWND maxVol = Item(config, L"edtMaxVol");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(maxVol) != FALSE; }, 15000));
  ASSERT_TRUE(ClickIntoField(maxVol));
  SendMessageW(maxVol, EM_SETSEL, 0, -1);
  TypeText(L"2x00");  // the letter does not get in
  ASSERT_TRUE(WaitUntil([&] { return WindowText(maxVol) == L"200"; }, 15000)) << Narrow(WindowText(maxVol));
  EXPECT_TRUE(Shot(config, L"settings-sound-common.png"));
  ClickTab(config, 1);
  HWND devices = Item(config, L"cbSoundDevice");
  const LRESULT n = SendMessageW(devices, CB_GETCOUNT, 0, 0);
  EXPECT_GE(n, 1) << "the system lists at least one audio renderer";
  EXPECT_GE(SendMessageW(devices, CB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Shot(config, L"settings-sound-output.png"));
  NextTab(config);
  EXPECT_TRUE(Shot(config, L"settings-sound-radio.png"));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(BringToFront(main));
  for (int i = 0; i < 3; ++i) PressKey(VK_UP);
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Sound.max_Volume"), L"200");
  EXPECT_EQ(Pref(s, L"Sound.Enable_Boost"), L"1");
  int32_t volume = 0;
  ASSERT_TRUE(TryStrToInt(Pref(s, L"Sound.Volume"), volume)) << Narrow(Pref(s, L"Sound.Volume"));
  EXPECT_GT(volume, 100);
}

// One decoder switched off while a clip plays: the switch reaches the
// renderer's configuration in the registry and the clip opens again near
// where it was.
TEST_F(SettingsPages, ADecoderSwitchedOffReopensThePlayingClip) {
  constexpr int kPlay = 100;
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 12);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"FrontEnd.Mute", true);
  });
  s.WritePlayList(std::wstring(KQ_TEST_MEDIA_DIR) + L"long-a.mkv\r\n\r\n");
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  auto opened = [&] { return Count(s.Log(), L"-TPlayer.PlayFile"); };
  s.Post(kPlay);
  ASSERT_TRUE(WaitUntil([&] { return opened() == 1u; }, 30000));
  ASSERT_TRUE(WaitUntil([&] { return PlayPos(main) > 4000; }, 30000)) << PlayPos(main);
  EXPECT_EQ(RendererValue(s.Folder().File(L""), L"System", L"FFM_WMV"), L"1") << "written for the first opening";
  HWND config = Open(s, main);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(DescribeForm(config).Find(L"frDirectShow").has_value());
  const int before = PlayPos(main);
  EXPECT_TRUE(Shot(config, L"settings-decoders.png"));
  HWND decoders = Item(config, L"chbIntDecoders");
  // Row 9: WMV 1/2/3 in software; its box at the row's left edge.
  ClickRow(decoders, 9, 8);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(WaitUntil([&] { return opened() == 2u; }, 30000)) << "the media was not reopened";
  EXPECT_EQ(RendererValue(s.Folder().File(L""), L"System", L"FFM_WMV"), L"0");
  EXPECT_TRUE(WaitUntil([&] { return PlayPos(main) >= before - 1000 && PlayPos(main) < before + 8000; }, 20000))
      << "pos=" << PlayPos(main) << " before " << before;
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"Codecs.Video.WMV"), L"0");
  EXPECT_EQ(Pref(s, L"Codecs.Video.H264"), L"1");
}

}  // namespace
}  // namespace kq::test
