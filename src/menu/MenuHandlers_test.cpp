// The option clicks by their effect on the settings, the cache and the window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DefaultDocs.inc"
#include "core/XMLPrefs.h"
#include "mainwindow/MouseZones.h"
#include "mainwindow/SettingsCache.h"
#include "menu/OptionHandlers.h"
#include "menu/SpecialMenus.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

// Cuts each wide character down to one byte, which is enough for the plain ASCII names used here
// and lets a failed comparison print readable text.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Stands in for the window: a recorded call leaves a short text in `calls`, with its argument
// where it has one, so a single string comparison checks which calls came, with what, and in which
// order.
class RecordingHost : public IMenuActionHost {
 public:
  std::vector<std::wstring> calls;
  bool video = false, throwOnReload = false;
  void CloseMenuState(const std::wstring& log) override { calls.push_back(L"close " + log); }
  bool HasVideo() override { return video; }
  bool FileLoaded() override { return true; }
  void ReloadSkin(const std::wstring& name) override { calls.push_back(L"skin " + name); }
  void SetAudioSkinLoaded(bool loaded) override { calls.push_back(loaded ? L"audio skin" : L"video skin"); }
  void FitPlaylistToSkin(bool audio) override { calls.push_back(audio ? L"fit audio" : L"fit video"); }
  void InvalidateRendererSetup() override { calls.push_back(L"setup"); }
  // The call is recorded before it throws, so a failed reload still shows up in the log.
  void ReloadAtSamePosition() override {
    calls.push_back(L"reload");
    if (throwOnReload) throw std::runtime_error("no file");
  }
  void UpdateSettings() override { calls.push_back(L"update"); }
  void ReadMouseAreaSettings() override { calls.push_back(L"areas"); }
  void EraseZoneText() override { calls.push_back(L"erase zone"); }
  // Leaves no record, so the expected logs say nothing about this call.
  void BringLeftPanelToFront() override {}
  void ShowHiddenSettings() override { calls.push_back(L"hidden settings"); }
  void RadioOnOff() override { calls.push_back(L"radio"); }
  void ToggleAdvDir() override { calls.push_back(L"folder mode"); }
  void OSDInfo(const std::wstring& text) override { calls.push_back(L"osd " + text); }
  void SetCaption() override { calls.push_back(L"caption"); }
  void EnablePowerOffTimer(bool on) override { calls.push_back(on ? L"timer on" : L"timer off"); }
  void SetSchedulerModel(int v) override { calls.push_back(L"model " + std::to_wstring(v)); }
  void NewGridFont() override { calls.push_back(L"grid font"); }
  // Every entry ends with a semicolon, the last one too: "setup" and "reload" give
  // "setup;reload;". No calls give an empty string.
  std::string Calls() const {
    std::string s;
    for (const auto& c : calls) s += Narrow(c) + ";";
    return s;
  }
};

// GoogleTest builds a new fixture for each test, so settings, cache and log never carry over from
// one test to the next. The context is declared last because members are initialised in
// declaration order and it is built from the three above it.
class MenuHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings start from the built-in defaults, and the expected values after a flip depend on
    // them. The cache is not filled here, so tests set by hand the cache fields they start from.
    prefs.LoadPrefsFromStream({reinterpret_cast<const char*>(kInitPrefs), sizeof(kInitPrefs)}, L"APP");
  }
  CXMLPrefs prefs;
  TSettingsCache cache;
  RecordingHost host;
  TMenuActionContext c{prefs, cache, host};
};

TEST_F(MenuHandlers, SearchChoicesAlwaysWriteBothSearches) {
  const struct {
    int id, similar, fresh;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 0}};
  for (const auto& k : cases) {
    // 7 is a value that no row writes, so a handler that stored only one of the two settings would
    // leave a 7 behind and fail.
    prefs.Write(L"OnOpen.SearchForSimilarFiles", 7, false);
    prefs.Write(L"OnOpen.SearchForNewFiles", 7, false);
    OnSearchItem(c, k.id);
    EXPECT_EQ(prefs.ReadInteger(L"OnOpen.SearchForSimilarFiles"), k.similar) << k.id;
    EXPECT_EQ(prefs.ReadInteger(L"OnOpen.SearchForNewFiles"), k.fresh) << k.id;
    EXPECT_EQ(cache.stOnOpenSearchForSimilarFiles, k.similar);
    EXPECT_EQ(cache.stOnOpenSearchForNewFiles, k.fresh);
  }
  // Rows 4 to 6 stand for search types 0 to 2, so row 6 stores 2.
  OnSearchItem(c, 6);
  EXPECT_EQ(prefs.ReadInteger(L"OnOpen.TypSearch"), 2);
  OnSearchItem(c, 9);
  EXPECT_TRUE(prefs.ReadBool(L"PLDir.SyncPL"));
  EXPECT_EQ(host.calls.back(), L"close __Disable12");
}

TEST_F(MenuHandlers, CompactAudioListSwitchesBetweenTheAudioAndTheVideoSkin) {
  cache.stSkinA = L"Tiny.kqs";
  cache.stSkinV = L"<KQRurez>";
  prefs.Write(L"FrontEnd.Skin", L"<KQRurez>", false);
  // Starts with the option off, so that the first click switches it on and the second one off.
  prefs.Write(L"Nastr.Skin.MinAudioList", false, false);
  OnSearchItem(c, 7);  // on, no video: the audio skin
  EXPECT_TRUE(cache.stMinAudioList);
  EXPECT_EQ(Narrow(prefs.ReadString(L"FrontEnd.Skin")), "Tiny.kqs");
  // The order matters as well: the kind of skin is flagged first, then the skin is put on, then
  // the playlist is fitted to it, and the menu closes last.
  EXPECT_EQ(host.Calls(), "audio skin;skin Tiny.kqs;fit audio;close __Disable12;");
  host.calls.clear();
  OnSearchItem(c, 7);  // off: back to the video skin
  EXPECT_EQ(Narrow(prefs.ReadString(L"FrontEnd.Skin")), "<KQRurez>");
  EXPECT_EQ(host.Calls(), "video skin;skin <KQRurez>;fit video;close __Disable12;");
}

TEST_F(MenuHandlers, FrameChoicesWriteAndTheCacheFollows) {
  OnFrameItem(c, 5);
  EXPECT_EQ(prefs.ReadInteger(L"Seek.KeySeekItemIndex"), 5);
  EXPECT_EQ(cache.stKeySeekItemIndex, 5);
  // Row 0 stores false for the key frame setting, and the cache field has to follow in the same
  // click.
  OnFrameItem(c, 0);
  EXPECT_FALSE(prefs.ReadBool(L"Seek.KeyFrame"));
  EXPECT_FALSE(cache.stKeyFrame);
  OnFrameItem(c, 9);
  EXPECT_EQ(prefs.ReadInteger(L"Seek.KeySeekTyp"), 1);
  OnFrameItem(c, 11);
  EXPECT_TRUE(cache.stSeriesSeek);
  EXPECT_TRUE(prefs.ReadBool(L"Nastr.SeriesSeek"));
  // The step chosen by the first click survives the later rows, which write other settings.
  EXPECT_EQ(cache.stKeySeekItemIndex, 5);
}

TEST_F(MenuHandlers, MouseChoicesFlipWheelFunctionsAndFastOpenReloads) {
  OnMouseItem(c, 4);
  EXPECT_FALSE(prefs.ReadBool(L"Mouse.WheelOpts.Wheel4"));
  EXPECT_EQ(host.Calls(), "setup;close __Disable15;") << "a wheel option sets the renderer up anew";
  host.calls.clear();
  OnMouseItem(c, 16);
  EXPECT_EQ(host.Calls(), "close __Disable15;") << "16 only closes";
  host.calls.clear();
  OnMouseItem(c, 22);
  EXPECT_TRUE(prefs.ReadBool(L"Codecs.UseFastOpen"));
  // The renderer setup is dropped and the settings are updated before the file is reloaded, so the
  // reload runs under the new choice.
  EXPECT_EQ(host.Calls(), "setup;update;reload;close __Disable15;");
}

TEST_F(MenuHandlers, WindowOptionsFlipAndRereadTheirFields) {
  OnOriginalItem(c, 1);
  EXPECT_TRUE(cache.stARVF);
  EXPECT_TRUE(prefs.ReadBool(L"FrontEnd.AspectRatioVF"));
  // Rows 5 to 10 stand for window placements 0 to 5, so row 8 stores 3.
  OnOriginalItem(c, 8);
  EXPECT_EQ(prefs.ReadInteger(L"OnOpen.Center"), 3);
  EXPECT_EQ(cache.stOnOpenCenter, 3);
  OnOriginalItem(c, 3);
  EXPECT_TRUE(cache.stGlobal);
  // Only row 3 makes the window read its mouse areas again and erase the zone text; rows 1 and 8
  // just close the menu.
  EXPECT_EQ(host.Calls(), "close __Disable18;close __Disable18;areas;erase zone;close __Disable18;");
}

TEST_F(MenuHandlers, SchedulerShortcutsSwitchPowerOffOnAndOff) {
  // The last argument is the row's present tick: false switches the shortcut on, true switches it
  // off. Row 1 stores action 1 together with condition 1.
  OnSchedulerItem(c, 1, false);
  EXPECT_TRUE(prefs.ReadBool(L"Scheduler.PowerOff.Enabled"));
  EXPECT_EQ(prefs.ReadInteger(L"Scheduler.PowerOff.Action"), 1);
  EXPECT_EQ(prefs.ReadInteger(L"Scheduler.PowerOff.Cond"), 1);
  EXPECT_TRUE(prefs.ReadBool(L"Scheduler.SaveState"));
  EXPECT_EQ(host.Calls(), "timer on;caption;model 1;close __Disable;");
  host.calls.clear();
  // Switching shortcut 0 off writes action 0 though shortcut 1 was on.
  OnSchedulerItem(c, 0, true);
  EXPECT_FALSE(cache.stSchedulerPowerOffEnabled);
  EXPECT_EQ(prefs.ReadInteger(L"Scheduler.PowerOff.Action"), 0);
  EXPECT_EQ(host.Calls(), "timer off;caption;model 0;close __Disable;");
  // Row 2 is not a power-off action; it turns on the setting that starts playback on launch.
  OnSchedulerItem(c, 2, false);
  EXPECT_TRUE(prefs.ReadBool(L"OnStart.OpenPlay"));
}

TEST_F(MenuHandlers, HardwareColourControlReloadsAndClosesEvenWhenTheReloadFails) {
  OnVideoItem(c);
  EXPECT_FALSE(prefs.ReadBool(L"Video.BCS.DXVA"));
  EXPECT_EQ(host.Calls(), "setup;reload;close __Disable V;");
  host.calls.clear();
  host.throwOnReload = true;
  // The exception must reach the caller, yet the log equals that of the successful click, so the
  // menu state is closed on the way out too.
  EXPECT_THROW(OnVideoItem(c), std::runtime_error);
  EXPECT_EQ(host.Calls(), "setup;reload;close __Disable V;");
}

TEST_F(MenuHandlers, ExpertModeSlotSetsTheModeAndShowsIt) {
  TExtHotKeyModes modes;
  // Slot 3 holds mode 2. The mode number is what gets stored, while the on-screen text joins the
  // slot number with the mode's name: "3.Volume".
  modes.UserRejims[3] = 2;
  modes.RejimNames = {L"", L"Seek", L"Volume"};
  OnNumKeyItem(c, modes, 3);
  EXPECT_EQ(modes.RejimNumKey, 2);
  EXPECT_EQ(prefs.ReadInteger(L"ExtHotKey.RejimNumKey"), 2);
  EXPECT_EQ(host.Calls(), "osd 3.Volume;close __Disable19;");
}

TEST_F(MenuHandlers, SkinChoiceStoresPutsOnAndRemembersTheVideoSkin) {
  cache.stSkinV = L"<KQRurez>";
  cache.stCompactHeight = true;
  OnSkinItem(c, {L"<KQRurez>", L"Blue.kqs"}, 1);
  EXPECT_EQ(Narrow(prefs.ReadString(L"FrontEnd.Skin")), "Blue.kqs");
  EXPECT_EQ(Narrow(prefs.ReadString(L"Nastr.Skin.SkinV")), "Blue.kqs");
  EXPECT_EQ(Narrow(cache.stSkinV), "Blue.kqs");
  EXPECT_EQ(host.Calls(), "skin Blue.kqs;grid font;close __Disable14;");
  host.calls.clear();
  // Index 4 lies outside a list of one skin, as when the list shrank while the menu was open, so
  // no skin may be read or stored.
  OnSkinItem(c, {L"<KQRurez>"}, 4);
  EXPECT_EQ(host.Calls(), "close __Disable14;") << "a stale index only closes";
}

TEST_F(MenuHandlers, TimeLineRegulatorAndSpeedRowsChangeTheirSettings) {
  // The result tells whether the id was one of the time line's switches; -303 is not, and gives
  // false.
  EXPECT_TRUE(ToggleTimeLineOption(prefs, cache, -300));
  EXPECT_TRUE(cache.stKeyFrameTL);
  EXPECT_TRUE(prefs.ReadBool(L"Seek.KeyFrameTimeLine"));
  EXPECT_TRUE(ToggleTimeLineOption(prefs, cache, -305));
  EXPECT_TRUE(prefs.ReadBool(L"Mouse.Area.MinTL"));
  EXPECT_FALSE(ToggleTimeLineOption(prefs, cache, -303));

  TMenuReg reg;
  reg.ZoneIndex = 3;
  // The zone index picks the key, so row 6 with zone 3 writes Mode3. False means the menu need not
  // open again.
  EXPECT_FALSE(OnRegItem(prefs, reg, 6));
  EXPECT_EQ(prefs.ReadInteger(L"Mouse.Reg.Mode3"), 6);
  EXPECT_FALSE(OnRegItem(prefs, reg, 12));
  EXPECT_FALSE(prefs.ReadBool(L"Mouse.Reg.En2"));
  EXPECT_TRUE(OnRegItem(prefs, reg, 20)) << "a header reopens the menu";
  EXPECT_FALSE(reg.GroupMode);
  // Row 44 stores jump scale 4.
  EXPECT_FALSE(OnRegItem(prefs, reg, 44));
  EXPECT_EQ(prefs.ReadInteger(L"Mouse.Reg.JumpScale"), 4);

  int speed = 310;
  OnPosDurItem(prefs, speed, 6);
  EXPECT_EQ(speed, 1990);
  EXPECT_EQ(prefs.ReadInteger(L"Nastr.MaxSpeedMiddle"), 1990);
  // Row 9 leaves the speed as row 6 set it.
  OnPosDurItem(prefs, speed, 9);
  EXPECT_EQ(speed, 1990);
}

// Clicks in the regulator menu opened from the right zone, in turn, through
// the live zones as the window keeps them: each row acts on the state the
// rows before left, so a switch goes off and on again.
TEST_F(MenuHandlers, RegulatorClicksActOnTheLiveZonesOfTheZoneThatOpened) {
  TMouseRegSettings live;
  // Each zone gets its own number as mode, so a click that landed in the wrong zone would be
  // noticed.
  for (size_t n = 1; n <= 4; ++n) live.Zones[n].Mode = static_cast<int32_t>(n);
  live.Zones[3].Color = 0x123456;
  const struct {
    int id;
    bool reopen;
    int mode1, mode3;
    bool en1, en3;
    int groupMode, speedScale;
    const wchar_t* key;  // the setting the row writes, with its value
    int value;
  } rows[] = {
      {13, false, 1, 3, true, false, 1, 0, L"Mouse.Reg.En3", 0},
      {13, false, 1, 3, true, true, 1, 0, L"Mouse.Reg.En3", 1},
      {11, false, 1, 3, false, true, 1, 0, L"Mouse.Reg.En1", 0},
      {6, false, 1, 6, false, true, 1, 0, L"Mouse.Reg.Mode3", 6},
      {20, true, 1, 6, false, true, 0, 0, L"Mouse.Reg.GroupMode", 1},
      {20, true, 1, 6, false, true, 1, 0, L"Mouse.Reg.GroupMode", 1},
      {32, false, 1, 6, false, true, 1, 2, L"Mouse.Reg.SpeedScale", 2},
  };
  for (const auto& r : rows) {
    // Each click works on a copy for zone 3 that is then taken back into the live zones. The rows
    // therefore depend on their order: the second 13 turns zone 3 on again only because the first
    // one turned it off.
    TMenuReg menu = RegMenuState(live, 3);
    EXPECT_EQ(OnRegItem(prefs, menu, r.id), r.reopen) << r.id;
    TakeRegMenuState(menu, live);
    EXPECT_EQ(live.Zones[1].Mode, r.mode1) << r.id;
    EXPECT_EQ(live.Zones[3].Mode, r.mode3) << r.id;
    EXPECT_EQ(live.Zones[1].En, r.en1) << r.id;
    EXPECT_EQ(live.Zones[3].En, r.en3) << r.id;
    EXPECT_EQ(live.GroupMode, r.groupMode) << r.id << " (headers fold for the session only)";
    EXPECT_EQ(live.SpeedScale, r.speedScale) << r.id;
    EXPECT_EQ(prefs.ReadInteger(r.key), r.value) << r.id;
  }
  EXPECT_EQ(live.Zones[3].Color, 0x123456u) << "the menu leaves the look alone";
  EXPECT_EQ(RegMenuState(live, 0).ZoneIndex, 1) << "no zone entered yet: the left one";
}

// Neighbouring broken entries matter most: deleting one moves the next into its place, and a plain
// forward loop would step over it.
TEST(RemoveBrokenEntries, DeletesEveryBrokenEntryAndKeepsTheOthersInOrder) {
  struct Case {
    const char* what;
    std::string broken;  // one letter an entry: x broken, . sound
  };
  const Case cases[] = {
      {"second and third", ".xx.."}, {"neighbours at the end", "..xxx"}, {"first and last", "x...x"},
      {"every one", "xxxx"},         {"none", "...."},                   {"empty list", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TPlayList list;
    std::vector<std::wstring> kept;
    for (size_t i = 0; i < k.broken.size(); ++i) {
      // Names carry the original index, so the final comparison finds a wrong deletion as well as
      // a changed order.
      const std::wstring name = L"C:\\clips\\" + std::to_wstring(i) + L".mkv";
      ASSERT_GE(list.AddEntry(name, false), 0);
      list.Entries.At(static_cast<int32_t>(i))->IsBroken = k.broken[i] == 'x';
      if (k.broken[i] != 'x') kept.push_back(name);
    }
    RemoveBrokenEntries(list);
    std::vector<std::wstring> left;
    for (int i = 0; i < list.Count(); ++i) left.push_back(list.Entries.At(i)->PathFileName);
    EXPECT_EQ(left, kept);
  }
}

}  // namespace
}  // namespace kq
