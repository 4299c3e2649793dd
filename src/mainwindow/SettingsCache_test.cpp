/*
 * Runs the settings pass on the built-in defaults document with a host that only records, so
 * values and side effects are checked without a window. A test writes keys into the preferences,
 * calls Pass, then compares the cache, the keys and the recorded calls. Cache, host and
 * preferences live as long as one test, so state such as the tray hook flag carries over from pass
 * to pass inside it. The settings table is included again and again under different KQ_SETTING
 * macros, which makes a new table row part of the checks without a line of its own here.
 */
#include "mainwindow/SettingsCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "DefaultDocs.inc"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"

namespace kq {
namespace {

// Turns each wide character into one char on its own, which is enough for the ASCII keys in
// failure messages; a letter such as ä does not come out as readable text.
std::string Narrow(std::wstring_view s) { return std::string(s.begin(), s.end()); }

// Records every call the pass makes of the window, in order.
class TRecordingHost : public ISettingsHost {
 public:
  std::vector<std::wstring> calls;
  std::wstring clipboard;
  // What SetTrayHook answers; false plays a hook that could not be set.
  bool hookResult = true;
  // Width 800, height 600, panel height 12, not full screen: the numbers the placement test
  // calculates with.
  TMinTLFrame frame{800, 600, 12, false};
  TMinTLPlace placed;

  // The comma notes the call first and then yields the value. The folder has no closing backslash,
  // so the expected L"C:\\KQ\\" shows that the pass adds it.
  std::wstring PrefsDir() override { return Note(L"PrefsDir"), L"C:\\KQ"; }
  // Gives the key back in angle brackets, so an expected value shows which language key was asked
  // for.
  std::wstring Text(const std::wstring& key) override { return Note(L"Text " + key), L"<" + key + L">"; }
  std::wstring ClipboardText() override { return Note(L"ClipboardText"), clipboard; }
  // A fixed time, 14:25:03.009, so the alarm fields can be compared with constants.
  TClockTime LocalTime() override { return Note(L"LocalTime"), TClockTime{14, 25, 3, 9}; }
  void ReadMouseAreas() override { Note(L"ReadMouseAreas"); }
  void ReadExtHotKeys() override { Note(L"ReadExtHotKeys"); }
  // The flag becomes part of the recorded text, so switching on and switching off are different
  // calls in a comparison.
  void EnableChapterPosTimer(bool on) override { Note(L"ChapterPosTimer " + Flag(on)); }
  void ShowSearchBox(bool visible) override { Note(L"SearchBox " + Flag(visible)); }
  void EnableDeleteFileTimer(bool on) override { Note(L"DeleteFileTimer " + Flag(on)); }
  void CreateRegulatorHost() override { Note(L"CreateRegulatorHost"); }
  void ReadRegulators() override { Note(L"ReadRegulators"); }
  TMinTLFrame MinTimeLineFrame() override { return Note(L"MinTimeLineFrame"), frame; }
  void HideMinTimeLine() override { Note(L"HideMinTimeLine"); }
  // Keeps the place as well as the call, since the recorded text carries no coordinates.
  void PlaceMinTimeLine(const TMinTLPlace& place) override { placed = place, Note(L"PlaceMinTimeLine"); }
  bool SetTrayHook() override { return Note(L"SetTrayHook"), hookResult; }
  void RemoveTrayHook() override { Note(L"RemoveTrayHook"); }
  void Log(const std::wstring& line) override { Note(L"Log " + line); }

  // Counts exact matches of the whole recorded text, so "SearchBox" alone would not find
  // "SearchBox on".
  int Count(const std::wstring& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

 private:
  void Note(const std::wstring& call) { calls.push_back(call); }
  static std::wstring Flag(bool b) { return b ? L"on" : L"off"; }
};

// The program's built-in defaults document, as a fresh preferences store.
class SettingsCacheTest : public ::testing::Test {
 protected:
  // The length comes from sizeof, so kInitPrefs has to stay an array; for a pointer it would give
  // the pointer's size. A document without a root fails the ASSERT, and the test body is then not
  // run.
  void SetUp() override {
    prefs.LoadPrefsFromStream({reinterpret_cast<const char*>(kInitPrefs), sizeof(kInitPrefs)}, L"APP");
    ASSERT_TRUE(prefs.NDoc.Root);
  }
  // Empties the call list first, so counts and orders cover this pass alone. The cache is not
  // reset, and the reference returned is to the one shared object: a later Pass changes what an
  // earlier caller holds.
  TSettingsCache& Pass() {
    host.calls.clear();
    cache.Update(prefs, host);
    return cache;
  }
  CXMLPrefs prefs;
  TRecordingHost host;
  TSettingsCache cache;
};

// Fields whose stored value is converted from the key's value.
const std::set<std::wstring> kConverted = {L"stDeltaPos", L"stOSDBGIsTrans", L"stRrSavePath", L"stFavoriteName"};

// The key check and the value check are separate: a key has to stand in the document, and the
// value read has to equal the table's default. Fields in kConverted skip only the value check and
// are compared by hand further down.
TEST_F(SettingsCacheTest, EveryKeyIsInTheDefaultsDocumentAndGivesItsTableDefault) {
  const TSettingsCache& c = Pass();
  int rows = 0;
// L## #field makes a wide text of the field's name for the lookup in kConverted, and the type
// macro casts the default to the field's own type before comparing.
#define KQ_SETTING(kind, field, key, def)                                                  \
  ++rows;                                                                                  \
  EXPECT_TRUE(prefs.ExistAttr(key)) << "not in the defaults document: " << Narrow(key);  \
  if (!kConverted.count(L## #field)) {                                                   \
    EXPECT_EQ(c.field, KQ_SETTING_TYPE_##kind(def)) << Narrow(key);                        \
  }
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING
  // Pins the size of the table: adding or removing a row in the .def file means changing this
  // number too.
  EXPECT_EQ(rows, 363);
  // The converted ones and the derived values, from the same defaults.
  EXPECT_EQ(c.stDeltaPos, 5000);
  // The flag is the opposite of its key: OSD.BG.IsColor set to 1 gives false in the case table
  // below.
  EXPECT_TRUE(c.stOSDBGIsTrans);
  EXPECT_EQ(c.stRrSavePath, L"C:\\KQ\\");
  EXPECT_EQ(c.stFavoriteName, L"C:\\KQ\\Favorite.ini");
  EXPECT_EQ(c.stGetPrefsDir, L"C:\\KQ\\");
  EXPECT_EQ(c.stHistoryPath, L"C:\\KQ\\");
  EXPECT_EQ(c.stMinDuration, 300000);
  EXPECT_EQ(c.stMaxWidthResize, 0);
  EXPECT_EQ(c.stRendPitchList, 1000);
  EXPECT_EQ(c.RendPitchList, 1000);
  EXPECT_EQ(c.DeltaH220, 220);
  EXPECT_EQ(c.stMinWidthPL, 160);
  EXPECT_EQ(c.MinWidthPL, 160);
  // The struct starts this width at 50, but the pass does not let it stay under the minimum of
  // 160.
  EXPECT_EQ(c.WidthPLOkno, 160);
  EXPECT_EQ(c.stPlayTimeHistory, 30);
  EXPECT_EQ(c.stTimeAlarma, L" 07:00");
  EXPECT_EQ(c.MaxSpeedMiddle, 310);
  EXPECT_EQ(c.stShortDur, 1800000);
  EXPECT_EQ(c.stTLDelta1, 5);
  EXPECT_EQ(c.stTLDelta2, 30);
  EXPECT_EQ(c.stTLDelta3, 60);
  // The struct starts these two at 300 and 20, so the expected 200 and 10 also prove that the pass
  // wrote them.
  EXPECT_EQ(c.MaxVolume, 200);
  EXPECT_EQ(c.MaxBoost, 10);
  EXPECT_TRUE(c.BoostAllowed);
  EXPECT_EQ(c.CyclicRestartSec, 0);
  EXPECT_EQ(c.SizeSleep, 100);
  EXPECT_EQ(c.SearchTimeOut, 5);
  // The template is expected in capitals; the case table below checks the same with a lower-case
  // one.
  EXPECT_EQ(c.stRrFNTemplate, L"[{DATE}-{TIME}] {TITLE}");
  EXPECT_EQ(c.stRadioPlayPath, L"");
  EXPECT_EQ(c.stSearchDemoText, L"<Forms.SearchDemoText>");
  EXPECT_EQ(c.stRec, L"<History.Record>");
  EXPECT_EQ(c.TrayLeftAction, 0);
  EXPECT_EQ(c.TrayLeftDblAction, 5);
  EXPECT_EQ(c.TrayMiddleAction, 4);
  EXPECT_EQ(c.HistoryRazdelFilter[0], 1);
  const std::wstring grid[4][2] = {{L"0", L"0"}, {L"10%", L"15%"}, {L"-10%", L"-15%"}, {L"-1", L"-1"}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(c.AreaGrid[i][j], grid[i][j]);
  EXPECT_TRUE(c.MinTLAllowed && c.stMinTLWindow);
  EXPECT_FALSE(c.TrayHookSet);  // the default wheel action 3 wants no hook
}

// Each field reads its own key: every key set to a value other than its
// default comes back in its field.
TEST_F(SettingsCacheTest, EveryFieldReadsItsOwnKey) {
  // An empty root drops the defaults document, so a value found after the pass can only come from
  // the writes below or from a fallback.
  prefs.LoadPrefsFromStream("<APP/>", L"APP");
// Pastes the row's kind onto a lambda name, so a Bool row calls DifferBool. The lambdas may follow
// the macro because it is expanded only at the include, and by then they have to be in scope.
#define KQ_SETTING(kind, field, key, def) Differ##kind(key, KQ_SETTING_TYPE_##kind(def));
  auto DifferBool = [&](const wchar_t* key, bool d) { prefs.WriteBool(key, !d); };
  // Writes 1, or 2 where the default is already 1, so the value differs from the default in either
  // case.
  auto DifferInt = [&](const wchar_t* key, int32_t d) { prefs.WriteInteger(key, d == 1 ? 2 : 1); };
  auto DifferByte = DifferInt;
  // Adding a letter makes even an empty default different.
  auto DifferStr = [&](const wchar_t* key, const std::wstring& d) { prefs.WriteString(key, d + L"x"); };
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING
  const TSettingsCache& c = Pass();
  // Fields whose value is scaled or limited, so the small number written does not have to come
  // back. This is not the set kConverted: stRrSavePath and stFavoriteName are compared here,
  // because a non-empty text is kept as it is.
  const std::set<std::wstring> converted = {L"stDeltaPos", L"stOSDBGIsTrans", L"stShiftDeltaPreview",
                                            L"stCtrlDeltaPreview", L"stAltDeltaPreview", L"stPlayListAudioFontSize",
                                            L"stNumActiveSkin"};
#define KQ_SETTING(kind, field, key, def) \
  if (!converted.count(L## #field)) {      \
    Check##kind(key, c.field, KQ_SETTING_TYPE_##kind(def)); \
  }
  auto CheckBool = [](const wchar_t* key, bool v, bool d) { EXPECT_EQ(v, !d) << Narrow(key); };
  auto CheckInt = [](const wchar_t* key, int32_t v, int32_t d) { EXPECT_EQ(v, d == 1 ? 2 : 1) << Narrow(key); };
  auto CheckByte = CheckInt;
  auto CheckStr = [](const wchar_t* key, const std::wstring& v, const std::wstring& d) {
    EXPECT_EQ(v, d + L"x") << Narrow(key);
  };
#include "mainwindow/SettingsCache.def"
#undef KQ_SETTING
}

// A number out of range wins over a malformed text. "12x" reads as 12, which is under 20, so it
// gives 20; "25x" reads as 25, which is in range, so the bad character makes it 0, even though 0
// lies outside 20 to 1990. "abc" reads as 0 and therefore gives its minimum, 50.
TEST(SettingsText, StrToIntClampInt64SafeAndPadTwoDigits) {
  struct Case {
    const wchar_t* text;
    int32_t lo, hi, expected;
  };
  for (const Case& k : std::vector<Case>{{L"", 0, 1800, 0},
                                         {L"12x", 20, 1990, 20},  // leading value below the minimum
                                         {L"25x", 20, 1990, 0},   // malformed, leading value in range
                                         {L"3000", 0, 1800, 1800},
                                         {L"$1F", 0, 100, 31},
                                         {L"0x1F", 0, 100, 31},
                                         {L"  -7", -10, 10, -7},
                                         {L"abc", 50, 500, 50},
                                         {L"99999999999", 0, 1800, 1800},
                                         {L"-99999999999", 5, 1800, 5}})
    EXPECT_EQ(StrToIntClamp(k.text, k.lo, k.hi), k.expected) << Narrow(k.text);
  // 4294967296 fits in 64 bits but not in 32, and gives 0 instead of being clamped.
  EXPECT_EQ(StrToInt64Safe(L"4294967296"), 0);
  EXPECT_EQ(StrToInt64Safe(L"-7"), -7);
  EXPECT_EQ(StrToInt64Safe(L"2147483647"), 2147483647);
  EXPECT_EQ(StrToInt64Safe(L"12x"), 0);
  EXPECT_EQ(StrToInt64Safe(L""), 0);
  EXPECT_EQ(PadTwoDigits(L"7"), L"07");
  EXPECT_EQ(PadTwoDigits(L""), L"00");
  EXPECT_EQ(PadTwoDigits(L"123"), L"123");
}

// One key set as text, the value the pass derives, and what the key holds
// afterwards where the pass rewrites it.
TEST_F(SettingsCacheTest, ClampsAndDerivedValues) {
  struct Case {
    const wchar_t* key;
    const wchar_t* text;
    // Returning int64_t lets numbers, flags and text comparisons share one column; a comparison
    // that holds counts as 1.
    std::function<int64_t(const TSettingsCache&)> value;
    int64_t expected;
    const wchar_t* keyAfter;  // nullptr: the key is left as it was
  };
  // A value out of range does not go to the nearest limit: 0 and 10001 both give 1000, while 10000
  // is still accepted.
  auto sizeSleep = [](const TSettingsCache& c) { return c.SizeSleep; };
  // The key counts minutes and the result milliseconds: 0 is raised to 1 minute, 60000, and 61 is
  // cut to 60 minutes, 3600000. The limit has to come before the multiplication, as 2000000000
  // times 60000 does not fit the field.
  auto minDur = [](const TSettingsCache& c) { return c.stMinDuration; };
  // Seconds to milliseconds with 10 as the top: 12 gives 10000 and the key is rewritten to 10. A
  // negative value gives 0, but its key stays as it was.
  auto deltaPos = [](const TSettingsCache& c) { return c.stDeltaPos; };
  auto minWidth = [](const TSettingsCache& c) { return c.stMinWidthPL; };
  // The number is cut to its low byte before the limits apply: 300 becomes 44 and is then held at
  // 30, while 263 becomes 7 and stays.
  auto font = [](const TSettingsCache& c) { return c.stPlayListAudioFontSize; };
  // Only 1 and 2 are accepted and the rest falls back to 1. 258 is 256 + 2, so its low byte is a
  // valid 2.
  auto skin = [](const TSettingsCache& c) { return c.stNumActiveSkin; };
  // 0 stays 0 and is not raised to the minimum of 10, so the restart can be off; 5 becomes 10 and
  // 5000 becomes 1800.
  auto restart = [](const TSettingsCache& c) { return c.CyclicRestartSec; };
  // Minutes and seconds with two digits each: "02:30" is 150 seconds, 150000 ms. "5:00" lacks a
  // digit, so the result is 30 minutes and the key is rewritten to "30:00".
  auto shortDur = [](const TSettingsCache& c) { return c.stShortDur; };
  auto shiftDelta = [](const TSettingsCache& c) { return c.stShiftDeltaPreview; };
  auto altDelta = [](const TSettingsCache& c) { return c.stAltDeltaPreview; };
  const std::vector<Case> cases = {
      {L"Nastr.SizeSleep", L"0", sizeSleep, 1000, nullptr},
      {L"Nastr.SizeSleep", L"10000", sizeSleep, 10000, nullptr},
      {L"Nastr.SizeSleep", L"10001", sizeSleep, 1000, nullptr},
      {L"OSD.Info.MinDuration", L"0", minDur, 60000, nullptr},
      {L"OSD.Info.MinDuration", L"61", minDur, 3600000, nullptr},
      {L"OSD.Info.MinDuration", L"2000000000", minDur, 3600000, nullptr},
      {L"Nastr.DeltaPos", L"12", deltaPos, 10000, L"10"},
      {L"Nastr.DeltaPos", L"-3", deltaPos, 0, nullptr},
      {L"Nastr.DeltaPos", L"9", deltaPos, 9000, nullptr},
      {L"History.PlayTimeHistory", L"5", [](const TSettingsCache& c) { return c.stPlayTimeHistory; }, 10, L"10"},
      {L"History.PlayTimeHistory", L"4000", [](const TSettingsCache& c) { return c.stPlayTimeHistory; }, 3600,
       L"3600"},
      {L"Nastr.Size.MinWidthPL", L"abc", minWidth, 50, nullptr},
      {L"Nastr.Size.MinWidthPL", L"1000", minWidth, 500, nullptr},
      {L"Nastr.Size.WidthPLOkno", L"40", [](const TSettingsCache& c) { return c.WidthPLOkno; }, 160, nullptr},
      {L"Nastr.Size.WidthPLFS", L"300", [](const TSettingsCache& c) { return c.WidthPLFS; }, 300, nullptr},
      {L"Nastr.Size.DeltaH220", L"0", [](const TSettingsCache& c) { return c.DeltaH220; }, 1, nullptr},
      {L"Nastr.CyclicRestart", L"5", restart, 10, nullptr},
      {L"Nastr.CyclicRestart", L"0", restart, 0, nullptr},
      {L"Nastr.CyclicRestart", L"5000", restart, 1800, nullptr},
      {L"Nastr.Pl.PlayListAudioFontSize", L"300", font, 30, nullptr},
      {L"Nastr.Pl.PlayListAudioFontSize", L"263", font, 7, nullptr},
      {L"Nastr.PL.PlayListTypLoad", L"5", [](const TSettingsCache& c) { return c.stPlayListTypLoad; }, 2, nullptr},
      {L"Nastr.Skin.NumActiveSkin", L"0", skin, 1, nullptr},
      {L"Nastr.Skin.NumActiveSkin", L"3", skin, 1, nullptr},
      {L"Nastr.Skin.NumActiveSkin", L"2", skin, 2, nullptr},
      {L"Nastr.Skin.NumActiveSkin", L"258", skin, 2, nullptr},  // the low byte
      {L"History.Razdel.MaxShortTime", L"5:00", shortDur, 1800000, L"30:00"},
      {L"History.Razdel.MaxShortTime", L"02:30", shortDur, 150000, nullptr},
      {L"Mouse.Preview.ShiftDeltaPreview", L"3", shiftDelta, 10, nullptr},
      {L"Mouse.Preview.AltDeltaPreview", L"400000", altDelta, 300000, nullptr},
      {L"Nastr.MaxSpeedMiddle", L"12x", [](const TSettingsCache& c) { return c.MaxSpeedMiddle; }, 20, nullptr},
      {L"Sound.max_Volume", L"50", [](const TSettingsCache& c) { return c.MaxVolume; }, 100, nullptr},
      {L"Sound.max_Boost", L"70", [](const TSettingsCache& c) { return c.MaxBoost; }, 50, nullptr},
      {L"Sound.max_Volume", L"100", [](const TSettingsCache& c) { return c.BoostAllowed; }, 0, nullptr},
      {L"Sound.Enable_Boost", L"0", [](const TSettingsCache& c) { return c.BoostAllowed; }, 0, nullptr},
      {L"OSD.BG.IsColor", L"1", [](const TSettingsCache& c) { return c.stOSDBGIsTrans; }, 0, nullptr},
      {L"Nastr.Skin.SkinDouble", L"Other.kqs", [](const TSettingsCache& c) { return c.stEnableSkinDouble; }, 1,
       nullptr},
      {L"Nastr.Skin.SkinV", L"", [](const TSettingsCache& c) { return c.stSkinV == L"<KQRurez>"; }, 1, nullptr},
      {L"Mouse.AreaTL.Shema", L"1", [](const TSettingsCache& c) { return c.stTLDelta3; }, 300, nullptr},
      {L"Scheduler.Alarma.Min", L"1", [](const TSettingsCache& c) { return c.stTimeAlarma == L" 07:05"; }, 1,
       nullptr},
      {L"Scheduler.Alarma.Hour", L"12", [](const TSettingsCache& c) { return c.stTimeAlarma == L" 12:00"; }, 1,
       nullptr},
      {L"History.HistoryPath", L"  D:\\H\\ ", [](const TSettingsCache& c) { return c.stHistoryPath == L"D:\\H\\"; },
       1, nullptr},
      {L"Radio.Play.PlayPath", L"D:\\R", [](const TSettingsCache& c) { return c.stRadioPlayPath == L"D:\\R\\"; }, 1,
       nullptr},
      {L"Radio.Recording.FNTemplate", L"{title}-ä",
       [](const TSettingsCache& c) { return c.stRrFNTemplate == L"{TITLE}-Ä"; }, 1, nullptr},
  };
  // Puts the old value back after each row, so a row starts from the defaults. WidthPLOkno depends
  // on this: its 160 is the default minimum width, which an earlier row has set to 1000.
  for (const Case& k : cases) {
    const std::wstring before = prefs.ReadString(k.key);
    prefs.WriteString(k.key, k.text);
    EXPECT_EQ(k.value(Pass()), k.expected) << Narrow(k.key) << " = " << Narrow(k.text);
    EXPECT_EQ(prefs.ReadString(k.key), k.keyAfter ? k.keyAfter : k.text) << Narrow(k.key);
    prefs.WriteString(k.key, before);
  }
}

// Three passes over one cache: everything switched on, the same again with the hook already set,
// then everything off. The whole lists are compared, so an extra call fails just like a missing or
// misplaced one.
TEST_F(SettingsCacheTest, SideEffectsRunInTheirOrder) {
  for (const wchar_t* key : {L"Mouse.Area.Global", L"ExtHotKey.ExpertHotKey", L"OSD.ShowChapterPos",
                             L"Playlist.SearchBoxVisible", L"Scheduler.Alarma.EveryHour", L"PlayList.CheckDFTimer",
                             L"Mouse.Reg.EnableReg", L"Mouse.Area.MinTL"})
    prefs.WriteBool(key, true);
  // Wheel action 0 needs the tray hook; the default 3 would leave SetTrayHook out of the list.
  prefs.WriteInteger(L"FrontEnd.Tray.Middle_Wheel", 0);
  Pass();
  std::vector<std::wstring> expected = {L"ReadMouseAreas", L"ReadExtHotKeys", L"PrefsDir", L"ChapterPosTimer on",
                                        L"SearchBox on", L"Text Forms.SearchDemoText", L"LocalTime",
                                        L"DeleteFileTimer on", L"Text History.Record", L"Text History.In",
                                        L"ClipboardText", L"CreateRegulatorHost", L"ReadRegulators",
                                        L"MinTimeLineFrame", L"PlaceMinTimeLine", L"SetTrayHook"};
  EXPECT_EQ(host.calls, expected);
  // A section named "#" and its own number takes the language's name; the
  // hook, already set, is not asked again.
  prefs.WriteString(L"History.Razdel.Text_h3", L"#3");
  // The number belongs to section 3, not to section 4, so this text is kept as a plain name and no
  // language text is asked for.
  prefs.WriteString(L"History.Razdel.Text_h4", L"#3");
  Pass();
  // Index 8 is the place between "DeleteFileTimer on" and "Text History.Record".
  expected.insert(expected.begin() + 8, L"Text History.DefaultRazdelName3");
  expected.pop_back();
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(cache.HistoryRazdelText[2], L"<History.DefaultRazdelName3>");
  // The name is written back to the key, so the next pass finds a plain text; the last list below
  // has no lookup for it.
  EXPECT_EQ(prefs.ReadString(L"History.Razdel.Text_h3"), L"<History.DefaultRazdelName3>");
  EXPECT_EQ(cache.HistoryRazdelText[3], L"#3");
  EXPECT_EQ(cache.AlarmLastHour, 14);
  EXPECT_EQ(cache.AlarmNow.minute, 25);
  // Off again: the timers and the box follow, the line hides, no further calls.
  for (const wchar_t* key : {L"Mouse.Area.Global", L"ExtHotKey.ExpertHotKey", L"OSD.ShowChapterPos",
                             L"Playlist.SearchBoxVisible", L"Scheduler.Alarma.EveryHour", L"PlayList.CheckDFTimer",
                             L"Mouse.Reg.EnableReg", L"Mouse.Area.MinTL"})
    prefs.WriteBool(key, false);
  Pass();
  // LocalTime is missing because the hourly alarm is off. CreateRegulatorHost is called even with
  // the regulators off, and RemoveTrayHook does not appear because the wheel action is still 0.
  EXPECT_EQ(host.calls, (std::vector<std::wstring>{
                            L"PrefsDir", L"ChapterPosTimer off", L"SearchBox off", L"Text Forms.SearchDemoText",
                            L"DeleteFileTimer off", L"Text History.Record", L"Text History.In", L"ClipboardText",
                            L"CreateRegulatorHost", L"HideMinTimeLine"}));
}

TEST_F(SettingsCacheTest, MinimalTimeLineSitsOnTheBottomEdge) {
  prefs.WriteBool(L"Mouse.Area.MinTL", true);
  prefs.WriteInteger(L"Mouse.Area.MinTLHeight", 7);
  Pass();
  // 600 - 12 - 8 = 580 in a window; full screen leaves out the 8 and gives 588.
  EXPECT_EQ(host.placed.top, 600 - 12 - 8);
  EXPECT_EQ(host.placed.width, 800);
  EXPECT_EQ(host.placed.height, 7);
  EXPECT_EQ(host.placed.colorLeft, 33023);
  EXPECT_EQ(host.placed.colorRight, 8421504);
  host.frame.fullScreen = true;
  Pass();
  EXPECT_EQ(host.placed.top, 600 - 12);
}

// TrayHookSet decides what the next pass does: it stays false after a failure, so the hook is
// tried again, and true after a success, so it is neither set twice nor removed twice. Pass
// empties the list, so each count belongs to the pass just before it.
TEST_F(SettingsCacheTest, TrayHookIsSetOnceAndRemovedOnce) {
  prefs.WriteInteger(L"FrontEnd.Tray.Middle_Wheel", 1);
  host.hookResult = false;  // a failure is logged and tried again next pass
  Pass();
  EXPECT_EQ(host.Count(L"Log ERROR: Unable to set TrayHook!!!"), 1);
  EXPECT_FALSE(cache.TrayHookSet);
  host.hookResult = true;
  Pass();
  EXPECT_EQ(host.Count(L"SetTrayHook"), 1);
  EXPECT_TRUE(cache.TrayHookSet);
  Pass();
  EXPECT_EQ(host.Count(L"SetTrayHook"), 0);
  prefs.WriteInteger(L"FrontEnd.Tray.Middle_Wheel", 3);
  Pass();
  EXPECT_EQ(host.Count(L"RemoveTrayHook"), 1);
  EXPECT_FALSE(cache.TrayHookSet);
  Pass();
  EXPECT_EQ(host.Count(L"RemoveTrayHook"), 0);
}

// A link already on the clipboard when the settings apply is remembered, so
// the monitor does not open it; other texts leave the memory alone.
TEST_F(SettingsCacheTest, ClipboardLinkIsRemembered) {
  struct Case {
    std::wstring text;
    bool stored;
  };
  // The last text begins like a link but is 1110 characters long, and is refused for its length.
  const std::vector<Case> cases = {{L"https://example.org/v", true},  // a scheme in front still is a link
                                   {L"://example.org/v", true},
                                   {L"youtube.com/watch?v=1", true},
                                   {L"my youtube.com", false},
                                   {L"plain words", false},
                                   {L"", false},
                                   {L"https://x/" + std::wstring(1100, L'a'), false}};
  for (const Case& k : cases) {
    // Set anew for each row, so a link remembered from the row before cannot make this one pass.
    cache.LastClipboardUrl = L"before";
    host.clipboard = k.text;
    Pass();
    EXPECT_EQ(cache.LastClipboardUrl, k.stored ? k.text : L"before") << Narrow(k.text.substr(0, 40));
  }
}

// Any text that reads as true is stored back as "1". The three fields changed by hand stand for
// changes made while the program runs: the next pass has to bring back the values from the keys.
TEST_F(SettingsCacheTest, PassRewritesItsKeysInMemoryAndRefreshesRunTimeCopies) {
  prefs.WriteString(L"OnOpen.OnlyOneOpenFile", L"yes");
  Pass();
  EXPECT_EQ(prefs.ReadString(L"OnOpen.OnlyOneOpenFile"), L"1");
  cache.varPreview_KeyFrame = false;
  cache.stAngleX = 90;
  cache.stMinTLWindow = false;
  Pass();
  EXPECT_TRUE(cache.varPreview_KeyFrame);
  EXPECT_EQ(cache.stAngleX, 0);
  EXPECT_TRUE(cache.stMinTLWindow);
}

}  // namespace
}  // namespace kq
