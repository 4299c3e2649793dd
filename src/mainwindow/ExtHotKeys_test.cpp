/*
 * Checks the expert hot-key rules by calling them directly, with no window. Settings() turns an
 * in-memory preference map into a settings value, and the decision tests pass that to
 * DecideExtHotKey together with an entry and a mode. Both of these are changed by the call and
 * carried to the next one, so the order of presses inside a test matters. The value tests feed
 * fixed numbers to the mode functions and compare the results with literals.
 */
#include "mainwindow/ExtHotKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

using K = TExtKeyDecision::TKind;

// The built-in defaults, with `over` on top.
TExtHotKeySettings Settings(std::map<std::wstring, int32_t> over = {}) {
  // Keys missing from this map read as 0 through the lookup below, so a test depends on nothing
  // but these values, the nineteen slots and its own overrides.
  std::map<std::wstring, int32_t> prefs = {
      {L"ExtHotKey.RejimNumKey", 1},
      {L"ExtHotKey.KodNumPad.KeyMinus", 109},
      {L"ExtHotKey.KodNumPad.KeyPlus", 107},
      {L"ExtHotKey.HotKeyVolume.delta1", 10},
      {L"ExtHotKey.HotKeyVolume.delta2", 1},
      {L"ExtHotKey.HotKeyJump.delta1", 10000},
      {L"ExtHotKey.HotKeyJump.delta2", 30000},
      {L"ExtHotKey.HotKeyAngle.delta1", 10},
      {L"ExtHotKey.HotKeyAngle.delta2", 1},
  };
  // Slot n holds mode n, so a chosen slot and the mode it gives have the same number unless a test
  // overrides the slot.
  for (int n = 1; n <= 19; ++n) prefs[L"ExtHotKey.User" + std::to_wstring(n)] = n;
  // Applied last, so an override can replace a slot too: User5 = 0 empties slot 5.
  for (const auto& [k, v] : over) prefs[k] = v;
  // The callback refers to the local map, which is enough because the returned settings hold plain
  // numbers and keep no reader.
  return ReadExtHotKeySettings([&](const std::wstring& key) {
    const auto it = prefs.find(key);
    return it == prefs.end() ? 0 : it->second;
  });
}

TEST(ExtHotKeys, SettingsAndSteps) {
  // 80 lies above the volume step's limit and 5 below the jump step's, so both ends of the
  // clamping are covered.
  const TExtHotKeySettings s = Settings({{L"ExtHotKey.HotKeyVolume.delta1", 80}, {L"ExtHotKey.HotKeyJump.delta2", 5}});
  EXPECT_EQ(s.Deltas[1], (std::array<int32_t, 2>{50, 1}));      // clamped to the page's limits
  EXPECT_EQ(s.Deltas[2], (std::array<int32_t, 2>{10000, 100}));
  EXPECT_EQ(s.Deltas[12], s.Deltas[2]);                         // jump by minutes steps as jump
  EXPECT_EQ(s.Deltas[14], (std::array<int32_t, 2>{1, 1}));      // no keys of its own
  EXPECT_EQ(s.Deltas[16], (std::array<int32_t, 2>{10, 1}));     // the angles share one pair
  // 103 is the Windows key code of key pad 7 (96 + 7); the laptop layout puts the top-row code in
  // the same place.
  EXPECT_EQ(s.NumKeys[7], 103);
  EXPECT_EQ(Settings({{L"ExtHotKey.Notebook", 1}}).NumKeys[7], '7');
  EXPECT_EQ(s.SlotKeys[10], '0');
}

TEST(ExtHotKeys, ChoosingAMode) {
  const TExtHotKeySettings s = Settings({{L"ExtHotKey.User5", 0}, {L"ExtHotKey.HotkeyRejimsInc", 0x22}});
  struct {
    const char* name;
    uint16_t key;
    bool shift, ctrl;
    K kind;
    int mode, slot;
  } cases[] = {
      {"top-row 3", '3', false, false, K::ModeChosen, 3, 3},
      {"Ctrl+3 is slot 13", '3', false, true, K::ModeChosen, 13, 13},
      {"Ctrl+0 is slot 10", '0', false, true, K::ModeChosen, 10, 10},
      {"an empty slot passes the key", '5', false, false, K::EmptySlot, 0, 5},
      {"Shift+3 is no slot key on the key pad layout", '3', true, false, K::None, 1, 0},
      {"the cycle key counts from nothing", 0x22, false, false, K::ModeChosen, 1, 1},
  };
  // Each case gets a fresh entry and mode 1, so no slot or waiting digit leaks from the case
  // before. The empty slot still records its number in CurSlot while the mode drops to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TExtHotKeyEntry e;
    int mode = 1;
    EXPECT_EQ(DecideExtHotKey(s, e, mode, c.key, c.shift, false, c.ctrl, false).Kind, c.kind);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(e.CurSlot, c.slot);
  }
  // The laptop layout: top-row digits are numbers, Shift+digit chooses.
  const TExtHotKeySettings nb = Settings({{L"ExtHotKey.Notebook", 1}});
  // Both presses share the entry and the mode: plain 3 acts as a number in mode 1, then Shift+3
  // moves the mode to 3.
  TExtHotKeyEntry e;
  int mode = 1;
  const TExtKeyDecision d = DecideExtHotKey(nb, e, mode, '3', false, false, false, false);
  EXPECT_TRUE(d.Kind == K::Act && d.Number && d.Digit == 3);
  EXPECT_EQ(DecideExtHotKey(nb, e, mode, '3', true, false, false, false).Kind, K::ModeChosen);
  EXPECT_EQ(mode, 3);
}

TEST(ExtHotKeys, NumberEntry) {
  const TExtHotKeySettings s = Settings();
  // One entry is carried through most of this test on purpose, because the waiting digit lives in
  // it between calls.
  TExtHotKeyEntry e;
  int mode = 1;
  // Ctrl+4 waits, Ctrl+2 completes 42.
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 100, false, false, true, false).Kind, K::Swallow);
  // Key codes 100 and 98 are key pad 4 and 2, giving 4 x 10 + 2 = 42.
  TExtKeyDecision d = DecideExtHotKey(s, e, mode, 98, false, false, true, false);
  EXPECT_TRUE(d.Number);
  EXPECT_EQ(e.EntryKind, 2);
  EXPECT_EQ(e.EntryValue, 42);
  // A letter between abandons it.
  DecideExtHotKey(s, e, mode, 100, false, false, true, false);
  // The letter is passed on, not swallowed, yet it must clear the waiting 4. If it did not, the
  // next Ctrl+2 would complete 42 instead of starting a new entry.
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 'A', false, false, false, false).Kind, K::None);
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 98, false, false, true, false).Kind, K::Swallow);
  // Mode 2 takes one Ctrl digit as minutes in seconds.
  TExtHotKeyEntry j;
  // A separate entry is needed because e still holds the waiting Ctrl+2. Here one digit is enough:
  // 3 x 60 = 180.
  mode = 2;
  EXPECT_TRUE(DecideExtHotKey(s, j, mode, 99, false, false, true, false).Number);
  EXPECT_EQ(j.EntryValue, 180);
  // Plain key pad 7, Alt turning the sign, and the step keys with their level.
  d = DecideExtHotKey(s, e, mode, 103, false, true, false, false);
  // The Ctrl+2 from above was still waiting, yet a plain digit stands alone and gives 7, not 27.
  EXPECT_EQ(e.EntryValue, 7);
  EXPECT_EQ(d.Sign, -1);
  d = DecideExtHotKey(s, e, mode, 107, false, false, true, false);
  EXPECT_TRUE(d.Step && d.Plus && d.Level == 2 && !d.Number);
  // 117 is F6, 0x24 Home and 0x23 End. The list keys count while the playlist is shown; the last
  // check repeats Ctrl+Home with it hidden and expects the key to pass.
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 117, false, true, false, false).Kind, K::FitWindow);
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 0x24, false, false, true, true).Kind, K::ListTop);
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 0x23, false, true, false, true).Kind, K::SelectLast);
  EXPECT_EQ(DecideExtHotKey(s, e, mode, 0x24, false, false, true, false).Kind, K::None);
}

// Number and slot keys are kept from the folder mode's file list; others reach it.
TEST(ExtHotKeys, KeysKeptFromTheFolderList) {
  const TExtHotKeySettings s = Settings();
  struct {
    const char* name;
    uint16_t key;
    bool ctrl, kept;
  } cases[] = {
      {"key pad digit", 101, false, true},
      {"first Ctrl digit", 101, true, true},
      {"slot key", '3', false, true},
      {"step key", 107, false, false},
      {"letter", 'A', false, false},
      {"arrow", 0x28, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh entry makes the Ctrl digit the first of two, so the case shows that a digit still
    // waiting is kept from the list as well.
    TExtHotKeyEntry e;
    int mode = 1;
    EXPECT_EQ(DecideExtHotKey(s, e, mode, c.key, false, false, c.ctrl, false).KeepFromList, c.kept);
  }
}

TEST(ExtHotKeys, ModeValues) {
  // Digit 9 means 90, and pressed again at 90 it goes on to 100. From 80 it gives the plain 90.
  EXPECT_EQ(ExtVolume(1, 9, 90), 100);
  EXPECT_EQ(ExtVolume(1, 9, 80), 90);
  EXPECT_EQ(ExtVolume(1, 7, 30), 70);
  EXPECT_EQ(ExtVolume(2, 42, 30), 42);
  EXPECT_EQ(ExtVolumeStep(95, 10, true, 100), 100);
  EXPECT_EQ(ExtVolumeStep(5, 10, false, 100), 0);
  struct {
    int mode, kind, v, digit;
    bool alt;
    int rate;
  } speeds[] = {
      {3, 1, 5, 5, false, 15}, {3, 1, 5, 5, true, 5},   {3, 1, 0, 0, false, 10}, {3, 2, 0, 0, false, 320},
      {13, 2, 22, 2, false, 20}, {13, 2, 25, 5, false, 250}, {13, 2, 40, 0, false, 320}, {13, 1, 3, 3, false, 30},
  };
  // Rates are in tenths, so 15 is x1.5 and the Alt case's 5 is x0.5. In mode 13 an entry of 25
  // gives 250, but 22 gives 20 and not 220.
  for (const auto& c : speeds) EXPECT_EQ(ExtSpeedRate(c.mode, c.kind, c.v, c.digit, c.alt), c.rate) << c.v;
  // A step of 10 up from 1 lands on 10, not 11. At the ends 315 + 10 is held at 320 and 5 - 10 at
  // 1.
  EXPECT_EQ(ExtSpeedStep(1, 10, true), 10);
  EXPECT_EQ(ExtSpeedStep(315, 10, true), 320);
  EXPECT_EQ(ExtSpeedStep(5, 10, false), 1);
  EXPECT_EQ(ExtJumpMs(12, 2, 15, 5), 15 * 60000);
  EXPECT_EQ(ExtJumpMs(12, 2, 20, 0), 3600000);
  EXPECT_EQ(ExtJumpMs(2, 1, 3, 3), 30000);
  EXPECT_EQ(ExtJumpMs(2, 1, 0, 0), 300000);
  // The Ctrl entry of mode 2 already arrives in seconds, so 180 is just turned into milliseconds,
  // while a plain 3 means 30 seconds.
  EXPECT_EQ(ExtJumpMs(2, 2, 180, 3), 180000);
  EXPECT_EQ(ExtDelayMs(1, 9, 1, 9000), 10000);
  EXPECT_EQ(ExtDelayMs(1, 4, -1, 0), -4000);
  // A Ctrl entry counts tenths of a second, 25 x 100 ms, where a plain digit counts whole seconds.
  EXPECT_EQ(ExtDelayMs(2, 25, 1, 0), 2500);
  EXPECT_EQ(ExtPictureValue(7, 1, 9, 80), 100);
  // The result fits (3 - 5) x 20 = -40. On that scale 9 stands for 80, which is why 9 pressed at
  // 80 above goes on to 100.
  EXPECT_EQ(ExtPictureValue(7, 1, 3, 0), -40);
  EXPECT_EQ(ExtPictureValue(8, 2, 0, 50), 100);
  EXPECT_EQ(ExtPictureValue(8, 2, 1, 50), 2);
  EXPECT_EQ(ExtPictureValue(9, 1, 9, 270), 300);
  EXPECT_EQ(ExtPictureStep(8, 199, 10, true), 200);
  EXPECT_EQ(ExtPictureStep(7, -95, 10, false), -100);
  EXPECT_EQ(ExtPlaylistWidth(1, 3, 1000, 100), 300);
  // A tenth of 1000 would be 100, but the width is raised to 160. At the other end 95 % is cut to
  // 900, leaving the video its 100.
  EXPECT_EQ(ExtPlaylistWidth(1, 1, 1000, 100), 160);
  EXPECT_EQ(ExtPlaylistWidth(2, 95, 1000, 100), 900);
  // The folder tree inside a 400 wide playlist: at least 1, and 30 left for the files.
  EXPECT_EQ(ExtTreeWidth(1, 5, 400), 200);
  EXPECT_EQ(ExtTreeWidth(2, 25, 400), 100);
  EXPECT_EQ(ExtTreeWidth(1, 0, 400), 1);
  EXPECT_EQ(ExtTreeWidth(1, 9, 400), 360);
  EXPECT_EQ(ExtTreeWidth(2, 99, 400), 370);
  EXPECT_EQ(ExtTreeWidthStep(5, 10, false, 400), 1);
  EXPECT_EQ(ExtTreeWidthStep(365, 10, true, 400), 370);
  EXPECT_EQ(ExtTreeWidthStep(100, 10, true, 400), 110);
  // The digit goes tenths of the way from 100 to the maximum: 100 + 5 x 400 / 10 = 300, and 460
  // for 9.
  EXPECT_EQ(ExtZoom(1, 5, 100, 50, 500), 300);
  EXPECT_EQ(ExtZoom(1, 9, 460, 50, 500), 500);  // 9 again at its level: the most
  EXPECT_EQ(ExtZoom(2, 3, 100, 50, 500), 50);
  EXPECT_EQ(ExtZoom(1, 0, 300, 50, 500), 100);
  // With the last argument set, 90 is passed over, since a picture turned that far about X or Y
  // stands edge-on. The next check wraps 350 + 20 = 370 to 10.
  EXPECT_EQ(ExtAngleStep(80, 10, true, true), 100);
  EXPECT_EQ(ExtAngleStep(350, 20, true, true), 10);
  EXPECT_EQ(ExtAngleStep(80, 10, true, false), 90);
  EXPECT_EQ(ExtAngle(1, 3, -1, 0), -30);
  EXPECT_EQ(ExtAngle(2, 45, 1, 0), 45);
  int rate = 0, ticks = 0;
  // Plain 2 scans 20 seconds and 0 scans 300. Both tick counts fall on a half and are rounded up.
  ExtScan(1, 2, 2, false, rate, ticks);
  EXPECT_EQ(rate, 160);
  EXPECT_EQ(ticks, 18);  // (20 + 8) x 10 / 16 = 17.5
  ExtScan(1, 0, 0, true, rate, ticks);
  EXPECT_EQ(rate, 320);
  EXPECT_EQ(ticks, 98);  // (300 + 12) x 10 / 32 = 97.5
  EXPECT_EQ(RateText(15), L"x1.5");
  EXPECT_EQ(RateText(320), L"x32.0");
}

TEST(ExtHotKeys, PanMovesByADigitAndStaysInsideTheZoomedPicture) {
  // A 200 % picture on a 640 x 360 panel may move 320 sideways and 180 up or down.
  struct Case {
    const char* name;
    int digit, zoom;
    int32_t x, y, wantX, wantY;
  } cases[] = {
      {"4 moves +X", 4, 200, 0, 0, 100, 0},
      {"8 moves +Y", 8, 200, 0, 0, 0, 100},
      {"3 moves -X and -Y", 3, 200, 0, 0, -100, -100},
      {"9 moves -X and +Y", 9, 200, 0, 0, -100, 100},
      {"the edge holds", 8, 200, 0, 100, 0, 180},
      {"held sideways at the limit", 4, 200, 300, 0, 320, 0},
      {"5 centres", 5, 200, 300, -100, 0, 0},
      {"0 moves nothing", 0, 200, 100, 100, 100, 100},
      {"not zoomed: no room", 7, 100, 0, 0, 0, 0},
      {"zoomed out: as far as the panel leaves room", 6, 50, 0, 0, -100, 0},
  };
  // The room is half the difference between picture and panel. At zoom 50 the picture is 320 wide,
  // leaving 160 on each side, so the move of 100 fits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ExtPan changes its offsets in place, so it gets copies of the constant case.
    int32_t x = c.x, y = c.y;
    ExtPan(c.digit, c.zoom, c.zoom, 640, 360, x, y);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

TEST(ExtHotKeys, WindowPlaceAndSize) {
  const TMainRect work{0, 0, 1000, 800}, win{100, 100, 500, 400};
  struct {
    int kind, digit;
    TMainRect want;
  } places[] = {
      {1, 7, {0, 0, 400, 300}},       {1, 3, {600, 500, 1000, 800}}, {1, 5, {300, 250, 700, 550}},
      {1, 0, win},                    {2, 8, {100, 90, 500, 390}},   {2, 4, {90, 100, 490, 400}},
  };
  // Digits lie as on the key pad, 7 top left and 3 bottom right. For 5 the 400 x 300 window is
  // centred at (1000 - 400) / 2 = 300 and (800 - 300) / 2 = 250.
  for (const auto& c : places) {
    const TMainRect r = ExtWindowPlace(c.kind, c.digit, win, work, 10);
    EXPECT_TRUE(r.Left == c.want.Left && r.Top == c.want.Top && r.Right == c.want.Right && r.Bottom == c.want.Bottom)
        << c.kind << "/" << c.digit << ": " << r.Left << "," << r.Top;
  }
  // Held at the work area: a move up by 200 from 100 stops at its top.
  EXPECT_EQ(ExtWindowPlace(2, 8, win, work, 200).Top, 0);
  bool design = false;
  TMainRect r = ExtWindowSize(1, 5, win, work, true, design);
  EXPECT_FALSE(design);
  EXPECT_EQ(r.Right - r.Left, 500);
  EXPECT_EQ(r.Bottom - r.Top, 400);
  // Nine tenths of the work height is 720, which this window's 740 already exceeds.
  r = ExtWindowSize(1, 9, {0, 0, 900, 740}, work, true, design);
  EXPECT_EQ(r.Bottom, 800);  // already that tall: the work area
  ExtWindowSize(1, 0, win, work, true, design);
  EXPECT_TRUE(design);
  // Eight tenths is 800 x 640, which from 400, 300 would reach 1200 and 940.
  r = ExtWindowSize(1, 8, {400, 300, 500, 400}, work, true, design);
  EXPECT_EQ(r.Right, 1000);  // kept inside the work area
  EXPECT_EQ(r.Bottom, 800);
  // With Alt the left and top edges move out by the step while the right and bottom ones stay.
  r = ExtWindowSizeStep(win, work, 10, true, true);
  EXPECT_TRUE(r.Left == 90 && r.Top == 90 && r.Right == 500 && r.Bottom == 400);
}

}  // namespace
}  // namespace kq
