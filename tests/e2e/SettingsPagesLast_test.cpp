// The Sound page's two list dialogs and its filter-properties button, the
// Interface page's tag menu, time-line arrows and window-box exclusion, and
// the decoder page's check-all menu, in the running player with real clicks
// and keys. The dialogs and menus are shot into build/shots.
#include <gtest/gtest.h>

#include <windows.h>
#include <audioclient.h>
#include <commctrl.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/XMLTree.h"
#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/HintDriver.h"
#include "support/PlayerWindows.h"
#include "support/SettingsWindow.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND w) { return w && IsWindowEnabled(w) != FALSE; }

// The hint shown when the mouse rests on the control; "(no hint)" when none came.
std::wstring HintOn(HWND control, const std::wstring& before) {
  const RECT r = WindowRect(control);
  HWND hint = HintAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, before);
  return hint ? WindowText(hint) : L"(no hint)";
}

std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> out;
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t buf[512]{};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

// The texts of one child kind of a list element in the saved settings.
std::vector<std::wstring> SavedList(const std::wstring& xml, const wchar_t* path, const wchar_t* child,
                                    const wchar_t* attr) {
  CXMLPrefs prefs;
  std::vector<std::wstring> out;
  if (!prefs.LoadPrefsFromFile(xml, L"APP")) return {L"<unreadable>"};
  TXMLNodeList nodes;
  prefs.NDoc.FindNodes(path, child, nodes);
  for (TXMLNode* n : nodes) out.push_back(n->Attr(attr));
  return out;
}

// The settings window's own line: it tells whether its keep-on-top timer rests.
std::wstring FormLine(HWND config) {
  const FormState st = DescribeForm(config);
  return st.Controls.empty() ? std::wstring() : st.Controls.front().Line;
}

class LastPages : public SettingsWindowTest {
 protected:
  HWND OpenConfig(Session& s, HWND main) {
    HWND config = Open(main);
    if (!config) {
      const std::wstring log = s.Log();
      ADD_FAILURE() << "log: " << Narrow(log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    return config;
  }
  HWND WaitForWindow(const wchar_t* cls) {
    HWND w = nullptr;
    WaitUntil([&] { return (w = FindProcessWindow(pid_, cls)) && IsWindowVisible(w); }, 10000);
    return w;
  }
  // The popup menu the player shows; null when none came.
  HWND WaitForMenu() {
    HWND menu = nullptr;
    WaitUntil([&] {
      for (HWND m : ProcessWindows(pid_, L"#32768"))
        if (IsWindowVisible(m)) return (menu = m) != nullptr;
      return false;
    }, 5000);
    return menu;
  }
  // The player's alert: its text, and closed by its button.
  std::wstring TakeAlert() {
    HWND alert = nullptr;
    if (!WaitUntil([&] { return (alert = FindProcessWindow(pid_, L"KQAlert")) && IsWindowVisible(alert); }, 10000))
      return L"(no alert)";
    const std::wstring text = WindowText(FindWindowExW(alert, nullptr, L"Static", nullptr));
    ClickWindow(FindWindowExW(alert, nullptr, L"Button", nullptr));
    if (!WaitUntil([&] { return !IsWindow(alert) || !IsWindowVisible(alert); }, 5000)) return L"(alert stays)";
    return text;
  }
  static void TypeInto(HWND field, const std::wstring& text) {
    ASSERT_TRUE(ClickIntoField(field));
    SendMessageW(field, EM_SETSEL, 0, -1);
    PressKey(VK_DELETE);
    TypeText(text);
    ASSERT_TRUE(WaitUntil([&] { return WindowText(field) == text; }, 15000)) << Narrow(WindowText(field));
  }
};

// The volume step's arrows, the audio folders and the preferred audio
// languages: a refused text gets
// its alert, added, replaced and moved entries are saved by Esc and by the
// save button, and the languages ask for a restart at OK. With nothing
// playing, no listed device has property pages to show; the WASAPI item
// appended after more than two devices has its own.
TEST_F(LastPages, SoundListDialogsSaveTheirListsAndThePropertiesButtonFollowsTheDevice) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 5);
    p.WriteInteger(L"Config.ActiveTabSound", 0);
    p.WriteBool(L"Sound.ExternalFolders.Use", false);
    // The first start fills the languages from the system's; the test's own only.
    if (TXMLNode* langs = p.NDoc.FindNodeQuiet(L"/APP/SOUND/DEFAULTAUDIOLANG")) langs->Nodes.clear();
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND use = Item(config, L"cbASDirs");
  HWND folders = Item(config, L"btnASDirs");
  ASSERT_NE(folders, nullptr);
  EXPECT_FALSE(Enabled(folders)) << "the folder button follows its switch";
  ClickWindow(use);
  ASSERT_TRUE(WaitUntil([&] { return Checked(use) && Enabled(folders); }, 15000));
  // A click on the frame's bare inside works its switch, both ways.
  const RECT frame = WindowRect(Item(config, L"gbASDirs"));
  const POINT bare{(frame.left + WindowRect(use).right) / 2 + 40, frame.bottom - 6};
  ASSERT_EQ(WindowFromPoint(bare), Item(config, L"gbASDirs"));
  Click(bare);
  ASSERT_TRUE(WaitUntil([&] { return !Checked(use) && !Enabled(folders); }, 15000)) << "the frame's click did nothing";
  Click(bare);
  ASSERT_TRUE(WaitUntil([&] { return Checked(use) && Enabled(folders); }, 15000));
  // The volume step moves by its arrows only.
  HWND step = Item(config, L"edVolumeStep");
  EXPECT_NE(GetWindowLongW(step, GWL_STYLE) & ES_READONLY, 0);
  const RECT sa = WindowRect(Item(config, L"udVolumeStep"));
  Click(POINT{(sa.left + sa.right) / 2, sa.top + 4});
  EXPECT_TRUE(WaitUntil([&] { return WindowText(step) == L"6"; }, 15000)) << Narrow(WindowText(step));
  EXPECT_TRUE(Shot(config, L"settings-sound-list-buttons.png"));

  ClickWindow(folders);
  HWND dialog = WaitForWindow(L"KQASDirs");
  ASSERT_NE(dialog, nullptr);
  HWND list = Item(dialog, L"lbDirs");
  HWND edit = Item(dialog, L"edtDir");
  TypeInto(edit, L"Audio");
  ClickWindow(Item(dialog, L"btnAdd"));
  EXPECT_EQ(TakeAlert(), L"The folder is wrong.");
  for (const wchar_t* dir : {L"C:\\Audio", L".\\Dub"}) {
    TypeInto(edit, dir);
    ClickWindow(Item(dialog, L"btnAdd"));
    ASSERT_TRUE(WaitUntil([&] { return !Rows(list).empty() && Rows(list).back() == dir; }, 15000));
  }
  ClickRow(list, 0);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == L"C:\\Audio"; }, 15000)) << "a click copies the entry";
  TypeInto(edit, L"D:\\Sounds");
  ClickWindow(Item(dialog, L"btnReplace"));
  ASSERT_TRUE(WaitUntil([&] { return Rows(list) == std::vector<std::wstring>{L"D:\\Sounds", L".\\Dub"}; }, 15000));
  EXPECT_TRUE(Shot(dialog, L"settings-sound-audio-folders.png"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 15000)) << "Esc saves and closes";

  ClickWindow(Item(config, L"btnDefAUdioLang"));
  dialog = WaitForWindow(L"KQDefAudioLang");
  ASSERT_NE(dialog, nullptr);
  list = Item(dialog, L"lbDirs");
  edit = Item(dialog, L"edtDir");
  TypeInto(edit, L"r");
  ClickWindow(Item(dialog, L"btnAdd"));
  EXPECT_EQ(TakeAlert(), L"This text cannot be used.");
  for (const wchar_t* lang : {L"eng", L"rus", L"ger"}) {
    TypeInto(edit, lang);
    ClickWindow(Item(dialog, L"btnAdd"));
    ASSERT_TRUE(WaitUntil([&] { return !Rows(list).empty() && Rows(list).back() == lang; }, 15000));
  }
  ClickRow(list, 1);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }, 15000));
  ClickWindow(Item(dialog, L"btnMoveUp"));
  ASSERT_TRUE(WaitUntil([&] { return Rows(list) == std::vector<std::wstring>{L"rus", L"eng", L"ger"}; }, 15000));
  ClickRow(list, 0);
  ClickWindow(Item(dialog, L"btnRemove"));
  // The last entry is selected after a removal.
  ASSERT_TRUE(WaitUntil([&] { return Rows(list) == std::vector<std::wstring>{L"eng", L"ger"}; }, 15000));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  TypeInto(edit, L"rus");
  ClickWindow(Item(dialog, L"btnAdd"));
  ASSERT_TRUE(WaitUntil([&] { return Rows(list).size() == 3u; }, 15000));
  // Enter with the list holding the keys appends the copied entry as well.
  ClickRow(list, 0);
  ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == L"eng"; }, 15000));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return Rows(list).size() == 4u; }, 15000)) << "Enter on the list did nothing";
  EXPECT_EQ(Rows(list).back(), L"eng");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(edit).empty(); }, 15000));
  EXPECT_TRUE(Shot(dialog, L"settings-sound-audio-languages.png"));
  ClickWindow(Item(dialog, L"btnSave"));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 15000));

  ClickTab(config, 1);
  HWND devices = Item(config, L"cbSoundDevice");
  HWND props = Item(config, L"btnFilterPrefs");
  ASSERT_NE(props, nullptr);
  const LRESULT n = SendMessageW(devices, CB_GETCOUNT, 0, 0);
  ASSERT_GE(n, 1);
  wchar_t last[256]{};
  SendMessageW(devices, CB_GETLBTEXT, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(last));
  const bool wasapi = std::wstring(last) == L"WASAPI Audio Renderer";
  EXPECT_EQ(wasapi, n > 3) << "appended after more than two devices";
  // Chosen by keys: the first device in the open list, then the last with End.
  ClickWindow(devices);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(devices, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(VK_HOME);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(devices, CB_GETCURSEL, 0, 0) == 0; }, 15000));
  EXPECT_TRUE(WaitUntil([&] { return !Enabled(props); }, 15000)) << "a device without pages";
  if (wasapi) {
    PressKey(VK_END);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(devices, CB_GETCURSEL, 0, 0) == n - 1; }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return Enabled(props); }, 15000)) << "the library's WASAPI renderer";
  }
  EXPECT_TRUE(Shot(config, L"settings-sound-output-properties.png"));

  ClickWindow(Item(config, L"btOK"));
  // The languages changed: a restart is asked for, and declined.
  HWND ask = WaitForDialog(pid_, L"Corvalyn", 10000);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(AnswerDialog(ask, IDNO));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  const std::wstring xml = s.Folder().File(L"KQ.xml");
  EXPECT_EQ(SavedList(xml, L"/APP/SOUND/EXTERNALFOLDERS", L"EXTSNDDIR", L"dir"),
            (std::vector<std::wstring>{L"D:\\Sounds", L".\\Dub"}));
  EXPECT_EQ(Pref(s, L"Sound.ExternalFolders.Use"), L"1");
  EXPECT_EQ(Pref(s, L"Sound.VolumeStep"), L"6");
  EXPECT_EQ(SavedList(xml, L"/APP/SOUND/DEFAULTAUDIOLANG", L"DEFSTREAM", L"langstr"),
            (std::vector<std::wstring>{L"eng", L"ger", L"rus", L"eng"}));
}

// The default sound output's name and mix format as Core Audio tells them;
// empty texts without an output.
struct OutputFacts {
  std::wstring device, rate, channels, bits;
};
OutputFacts DefaultOutput() {
  // PKEY_Device_FriendlyName, which MinGW declares without defining it.
  constexpr PROPERTYKEY kFriendlyName = {
      {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};
  OutputFacts facts;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Uninit {
    bool on;
    ~Uninit() { if (on) CoUninitialize(); }
  } uninit{SUCCEEDED(com)};
  Microsoft::WRL::ComPtr<IMMDeviceEnumerator> devices;
  Microsoft::WRL::ComPtr<IMMDevice> endpoint;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))) ||
      FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)))
    return facts;
  Microsoft::WRL::ComPtr<IPropertyStore> store;
  PROPVARIANT name;
  PropVariantInit(&name);
  if (SUCCEEDED(endpoint->OpenPropertyStore(STGM_READ, &store)) &&
      SUCCEEDED(store->GetValue(kFriendlyName, &name)) && name.vt == VT_LPWSTR)
    facts.device = name.pwszVal;
  PropVariantClear(&name);
  Microsoft::WRL::ComPtr<IAudioClient> client;
  WAVEFORMATEX* mix = nullptr;
  if (SUCCEEDED(endpoint->Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                                   reinterpret_cast<void**>(client.GetAddressOf()))) &&
      SUCCEEDED(client->GetMixFormat(&mix))) {
    facts.rate = std::to_wstring(mix->nSamplesPerSec) + L" Hz";
    facts.channels = std::to_wstring(mix->nChannels);
    facts.bits = std::to_wstring(mix->wBitsPerSample);
  }
  CoTaskMemFree(mix);
  return facts;
}

// The texts of a window's children, in their order.
std::vector<std::wstring> ChildTexts(HWND parent) {
  std::vector<std::wstring> texts;
  EnumChildWindows(parent, [](HWND w, LPARAM p) {
    reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(WindowText(w));
    return TRUE;
  }, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// The WASAPI item's properties button opens the library's page of its
// output: the default device's name and the format the system mixes in, as
// Core Audio tells them, each beside its label; Esc closes it and the
// settings window takes the keys again.
TEST_F(LastPages, TheWasapiItemsPropertiesShowTheOutputDeviceAndItsMixFormat) {
  const OutputFacts want = DefaultOutput();
  ASSERT_FALSE(want.device.empty()) << "no default sound output";
  ASSERT_FALSE(want.rate.empty()) << "no mix format";
  Session s([](CXMLPrefs& p) { p.WriteInteger(L"Config.ActivePage", 5); });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  ClickTab(config, 1);
  HWND devices = Item(config, L"cbSoundDevice");
  HWND props = Item(config, L"btnFilterPrefs");
  ASSERT_NE(props, nullptr);
  const LRESULT n = SendMessageW(devices, CB_GETCOUNT, 0, 0);
  wchar_t last[256]{};
  SendMessageW(devices, CB_GETLBTEXT, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(last));
  ASSERT_EQ(std::wstring(last), L"WASAPI Audio Renderer") << n << " devices listed";
  ClickWindow(devices);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(devices, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 15000));
  PressKey(VK_END);
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageW(devices, CB_GETCURSEL, 0, 0) == n - 1; }, 15000));
  ASSERT_TRUE(WaitUntil([&] { return Enabled(props); }, 15000));
  ClickWindow(props);
  HWND frame = nullptr, page = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ProcessWindows(pid_))
      if (IsWindowVisible(w) && (page = FindChildOfClass(w, L"KQRendererOutputPage")) && IsWindowVisible(page))
        return (frame = w) != nullptr;
    return false;
  }, 15000)) << "no property page came";
  EXPECT_EQ(GetWindow(frame, GW_OWNER), config) << "the page belongs to the settings window";
  EXPECT_FALSE(IsWindowEnabled(config)) << "the page is modal";
  EXPECT_EQ(ChildTexts(page), (std::vector<std::wstring>{L"Output device:", want.device, L"Sample rate:", want.rate,
                                                         L"Channels:", want.channels, L"Bits per sample:", want.bits}));
  EXPECT_TRUE(Shot(frame, L"settings-sound-wasapi-page.png"));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(frame); }, 15000)) << "Esc left the page open";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(config) != FALSE; }, 15000));
  ClickWindow(Item(config, L"btCancel"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
}

// The Interface tab read with the work-area box on: the two fitting boxes
// are shut out from the start. The time line's arrows step its height
// within 1 to 99. A right click on a tag format opens the tag menu; while it
// is up over a main window kept on top, the settings window's top timer
// rests, and the artist's tag goes in at the caret; the font dialog takes
// the top while it is up. A selection colour stored under a name that is no
// colour leaves its box as designed. With logo and cover switched off, OK
// takes the idle logo off the video panel.
TEST_F(LastPages, InterfaceTagMenuRestsTheTopTimerAndArrowsStepTheTimeLine) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 2);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"FrontEnd.DoNotAcrossWorkArea", true);
    p.WriteBool(L"FrontEnd.AspectRatioVF", false);
    p.WriteString(L"Mouse.Area.MinTLHeight", L"98");
    p.WriteString(L"FrontEnd.PlaylistTagsFmt", L"%T - ");
    p.WriteInteger(L"Video.OnTop.Index", 1);
    p.WriteBool(L"FrontEnd.ShowHints", true);
    p.WriteString(L"FrontEnd.Hints.Pause", L"100");
    p.WriteInteger(L"PlayList.UseSkinColor", 0);
    p.WriteString(L"PlayList.SelectionColor", L"clNoSuchColour");
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 10000))
      << "the main window is kept on top";
  const FormState mainState = DescribeForm(main);
  ASSERT_NE(mainState.Find(L"pnVideo"), nullptr);
  HWND video = mainState.Find(L"pnVideo")->Handle;
  auto colours = [&] {
    const ScreenImage img = GrabWindow(video);
    return std::set<DWORD>(img.Pixels.begin(), img.Pixels.end()).size();
  };
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] { return colours() > 2; }, 10000)) << "the idle logo shows";
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND fit = Item(config, L"cbAspectRatioVF");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(fit) != FALSE; }, 15000));
  EXPECT_FALSE(Enabled(fit));
  EXPECT_FALSE(Enabled(Item(config, L"cbAspectRatioVF_PList")));
  EXPECT_TRUE(Enabled(Item(config, L"cbDoNotAcrossWorkArea")));
  std::wstring hint = HintOn(Item(config, L"cbDoNotAcrossWorkArea"), L"");
  EXPECT_EQ(hint, L"Keep the window inside the work area");
  hint = HintOn(Item(config, L"cbCaptionWnd"), hint);
  EXPECT_EQ(hint, L"Always show the caption in a window");
  // While a hint shows the settings window gives up the top and the player
  // kept on top covers it: each click waits, with the pointer off every
  // control, until the spot is the settings window's again. A hint can still
  // come up between the pointer's arrival and the press (its pause is short)
  // and hand the spot to the player, so a press whose effect does not come
  // is made again.
  auto clickOnTop = [&](POINT p, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      MoveMouse({GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2});
      EXPECT_TRUE(WaitUntil([&] { return GetAncestor(WindowFromPoint(p), GA_ROOT) == config; }, 10000))
          << "the settings window stays under another at " << p.x << "," << p.y << ": "
          << Narrow(WindowClass(GetAncestor(WindowFromPoint(p), GA_ROOT))) << " " << Narrow(FormLine(config))
          << " config " << WindowRect(config).left << "," << WindowRect(config).top << "-" << WindowRect(config).right
          << "," << WindowRect(config).bottom << " top=" << ((GetWindowLongW(config, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
          << " main " << WindowRect(main).left << "," << WindowRect(main).top << "-" << WindowRect(main).right << ","
          << WindowRect(main).bottom;
      Click(p);
      if (WaitUntil(done, 5000)) return true;
    }
    return false;
  };
  auto clickItem = [&](const wchar_t* name, const std::function<bool()>& done) {
    return clickOnTop(Center(Item(config, name)), done);
  };
  // The work-area box unchecked gives both fitting boxes back.
  HWND workArea = Item(config, L"cbDoNotAcrossWorkArea");
  ASSERT_TRUE(clickItem(L"cbDoNotAcrossWorkArea", [&] { return !Checked(workArea); }));
  EXPECT_TRUE(WaitUntil([&] { return Enabled(fit) && Enabled(Item(config, L"cbAspectRatioVF_PList")); }, 15000));
  ASSERT_TRUE(clickItem(L"cbDoNotAcrossWorkArea", [&] { return Checked(workArea); }));
  ASSERT_TRUE(WaitUntil([&] { return !Enabled(fit); }, 15000));

  HWND height = Item(config, L"edMinTLHeight");
  HWND arrows = Item(config, L"UpDownMinTLHeight");
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(WindowText(height), L"98");
  const RECT a = WindowRect(arrows);
  const POINT up{(a.left + a.right) / 2, a.top + 4}, down{(a.left + a.right) / 2, a.bottom - 4};
  auto heightIs = [&](const wchar_t* text) { return [&, text] { return WindowText(height) == text; }; };
  EXPECT_TRUE(clickOnTop(up, heightIs(L"99"))) << Narrow(WindowText(height));
  // At the top the arrow steps no further.
  clickOnTop(up, [] { return true; });
  Sleep(500);
  EXPECT_EQ(WindowText(height), L"99");
  EXPECT_TRUE(clickOnTop(down, heightIs(L"98"))) << Narrow(WindowText(height));
  EXPECT_TRUE(clickOnTop(down, heightIs(L"97"))) << Narrow(WindowText(height));

  HWND tags = Item(config, L"edtPlaylistTags");
  ASSERT_TRUE(ClickIntoField(tags));
  PressKey(VK_END);
  EXPECT_NE(FormLine(config).find(L"toptimer=running"), std::wstring::npos) << Narrow(FormLine(config));
  ClickWindow(tags, true);
  HWND menu = WaitForMenu();
  ASSERT_NE(menu, nullptr) << "no tag menu";
  EXPECT_NE(FormLine(config).find(L"toptimer=paused"), std::wstring::npos) << Narrow(FormLine(config));
  EXPECT_TRUE(Shot(config, L"settings-interface-tag-menu-under.png"));
  EXPECT_TRUE(SaveShot(menu, L"settings-interface-tag-menu.png"));
  // Nine tags, the artist second.
  const RECT m = WindowRect(menu);
  const int row = (m.bottom - m.top - 6) / 9;
  Click(POINT{m.left + 30, m.top + 3 + row + row / 2});
  EXPECT_TRUE(WaitUntil([&] { return WindowText(tags) == L"%T - %A"; }, 15000)) << Narrow(WindowText(tags));
  EXPECT_TRUE(WaitUntil([&] { return FormLine(config).find(L"toptimer=running") != std::wstring::npos; }, 5000))
      << "the timer runs again";
  Sleep(500);
  for (HWND popup : ProcessWindows(pid_, L"#32768")) {
    EXPECT_FALSE(IsWindowVisible(popup)) << "the edit's own menu stays shut";
  }
  // The custom-hint placeholders open on a right press of their button too.
  ClickTab(config, 3);
  HWND customTags = Item(config, L"btnCustomTags");
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(customTags) != FALSE; }, 15000));
  ClickWindow(customTags, true);
  menu = WaitForMenu();
  ASSERT_NE(menu, nullptr) << "no placeholder menu on the right press";
  EXPECT_TRUE(SaveShot(menu, L"settings-interface-custom-hint-menu.png"));
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, 15000));
  // A stored colour name that names no colour leaves the box as designed.
  const std::wstring highlight = L"color=" + std::to_wstring(GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(Line(config, L"cbSelectionColor").find(highlight), std::wstring::npos)
      << Narrow(Line(config, L"cbSelectionColor"));
  // The font dialog takes the top from the settings window while it is up,
  // so the main window kept on top cannot cover it.
  HWND font = nullptr;
  ASSERT_TRUE(clickItem(L"bbFont", [&] {
    for (HWND w : ProcessWindows(pid_, L"#32770"))
      if (IsWindowVisible(w)) return (font = w) != nullptr;
    return false;
  })) << "no font dialog";
  EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongW(font, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 15000))
      << "the font dialog is not on top";
  EXPECT_NE(FormLine(config).find(L"toptimer=paused"), std::wstring::npos) << Narrow(FormLine(config));
  ASSERT_TRUE(BringToFront(font));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(font) || !IsWindowVisible(font); }, 15000)) << "the font dialog stays";
  EXPECT_TRUE(WaitUntil([&] { return FormLine(config).find(L"toptimer=running") != std::wstring::npos; }, 5000))
      << "the timer runs again after the font dialog";
  ClickTab(config, 2);
  // Neither logo nor cover: the idle picture goes at OK.
  for (const wchar_t* name : {L"cbShowSkinLogo", L"cbShowCover"}) {
    HWND box = Item(config, name);
    ASSERT_TRUE(clickOnTop(Center(box), [&] { return !Checked(box); })) << Narrow(name);
  }
  clickItem(L"btOK", [&] { return !IsWindow(config) || !IsWindowVisible(config); });
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(s.WaitForLog(L"TCPInterface.ReloadSkin", 5000)) << "the logo switch rebuilds the window";
  ASSERT_TRUE(BringToFront(main));
  EXPECT_TRUE(WaitUntil([&] { return colours() <= 2; }, 10000)) << colours() << " colours on the idle video panel";
  SaveShot(main, L"settings-interface-no-logo.png");
  ASSERT_TRUE(s.Exit());
  EXPECT_EQ(Pref(s, L"FrontEnd.PlaylistTagsFmt"), L"%T - %A");
  EXPECT_EQ(Pref(s, L"Mouse.Area.MinTLHeight"), L"97");
}

size_t Count(const std::wstring& text, const std::wstring& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// With the folder view shown, OK on the Interface page gives its lists the
// playlist's font and colours again.
TEST_F(LastPages, InterfaceOkGivesTheFolderViewThePlaylistFont) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 0);
    p.WriteInteger(L"Config.ActiveTabInterface", 3);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(BringToFront(main));
  PressKey(VK_F11);
  ASSERT_TRUE(s.WaitForLog(L"AdvDirLoadPlayGridColor", 15000)) << "no folder view";
  Sleep(500);
  const size_t before = Count(s.Log(), L"AdvDirLoadPlayGridColor");
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(WaitUntil([&] { return Count(s.Log(), L"AdvDirLoadPlayGridColor") > before; }, 15000));
  SaveShot(main, L"settings-interface-folder-view.png");
  ASSERT_TRUE(s.Exit());
}

// The decoder page's list menus: "Uncheck all" empties a list, headers
// too, and shuts the hardware-decoding choices; "Check all" fills it again.
TEST_F(LastPages, DecoderListMenusCheckAndUncheckWholeLists) {
  Session s([](CXMLPrefs& p) {
    p.WriteInteger(L"Config.ActivePage", 12);
    p.WriteBool(L"FrontEnd.Expert", true);
    p.WriteBool(L"Codecs.Video.DIVX", false);
  });
  HWND main = s.Start();
  ASSERT_NE(main, nullptr);
  HWND config = OpenConfig(s, main);
  ASSERT_NE(config, nullptr);
  HWND decoders = Item(config, L"chbIntDecoders");
  HWND splitters = Item(config, L"chbIntSplitters");
  HWND dxva = Item(config, L"cbDXVACompatCheck");
  ASSERT_TRUE(Enabled(dxva));
  // Check all is the first item, Uncheck all the third, after a separator.
  auto choose = [&](HWND list, bool all, const wchar_t* shot) {
    ClickWindow(list, true);
    HWND menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    if (shot) {
      EXPECT_TRUE(SaveShot(menu, shot));
    }
    const RECT m = WindowRect(menu);
    Click(POINT{m.left + 30, all ? m.top + 10 : m.bottom - 10});
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, 15000));
  };
  choose(decoders, false, L"settings-decoders-menu.png");
  EXPECT_TRUE(WaitUntil([&] { return !Enabled(dxva); }, 15000)) << "no hardware decoder left";
  choose(splitters, false, nullptr);
  EXPECT_TRUE(Shot(config, L"settings-decoders-unchecked.png"));
  choose(decoders, true, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return Enabled(dxva); }, 15000));
  ClickWindow(Item(config, L"btOK"));
  ASSERT_TRUE(WaitClosed());
  ASSERT_TRUE(s.Exit());
  for (const wchar_t* key : {L"Codecs.Splitters.AVI", L"Codecs.Splitters.MATROSKA", L"Codecs.Splitters.RAW"}) {
    EXPECT_EQ(Pref(s, key), L"0") << Narrow(key);
  }
  for (const wchar_t* key : {L"Codecs.Video.H265", L"Codecs.Video.DIVX", L"Codecs.Video.QTUNCOMP", L"Codecs.Audio.AAC",
                             L"Codecs.Audio.TAK"}) {
    EXPECT_EQ(Pref(s, key), L"1") << Narrow(key);
  }
}

}  // namespace
}  // namespace kq::test
