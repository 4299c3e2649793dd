#include "mainwindow/MouseZones.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

TMouseRegSettings Defaults(std::map<std::wstring, int32_t> over = {}) {
  std::map<std::wstring, int32_t> p = {
      {L"Mouse.Reg.Color1", 16711680}, {L"Mouse.Reg.Color2", 255}, {L"Mouse.Reg.Color3", 65535},
      {L"Mouse.Reg.Color4", 33023},    {L"Mouse.Reg.Background", 8421504},
      {L"Mouse.Reg.Mode1", 0},         {L"Mouse.Reg.Mode2", 4},   {L"Mouse.Reg.Mode3", 5}, {L"Mouse.Reg.Mode4", 6},
      {L"Mouse.Reg.WheelChange", 1},   {L"Mouse.Reg.PopUp", 1},   {L"Mouse.WheelChange.MaxZoom", 500},
      {L"Mouse.WheelChange.MinZoom", 50}, {L"Mouse.Reg.Enable1", 1}, {L"Mouse.Reg.Enable2", 1},
      {L"Mouse.Reg.JumpScale", 4},     {L"Mouse.Reg.JumpTmrInterval", 1000}, {L"Mouse.Reg.DeltaTime", 2},
  };
  for (int n = 1; n <= 4; ++n) {
    p[L"Mouse.Reg.Win" + std::to_wstring(n)] = 20;
    p[L"Mouse.Reg.Ful" + std::to_wstring(n)] = 5;
    p[L"Mouse.Reg.En" + std::to_wstring(n)] = 1;
  }
  for (const auto& [k, v] : over) p[k] = v;
  return ReadMouseRegSettings([&](const std::wstring& k, int32_t fallback) { return p.count(k) ? p[k] : fallback; });
}

// A settings file without the zones' keys (an older one): every setting
// takes its default, the wheel and the right click's menu on.
TEST(MouseZones, MissingSettingsTakeTheirDefaults) {
  const TMouseRegSettings s =
      ReadMouseRegSettings([](const std::wstring&, int32_t fallback) { return fallback; });
  EXPECT_TRUE(s.WheelChange);
  EXPECT_TRUE(s.PopUp);
  EXPECT_TRUE(s.EnableWin);
  EXPECT_TRUE(s.EnableFull);
  const uint32_t colors[5] = {0, 16711680, 255, 65535, 33023};
  const int32_t modes[5] = {0, 0, 4, 5, 6};
  for (size_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(s.Zones[n].Color, colors[n]) << n;
    EXPECT_EQ(s.Zones[n].Background, 8421504u) << n;
    EXPECT_EQ(s.Zones[n].Mode, modes[n]) << n;
    EXPECT_EQ(s.Zones[n].Win, 20) << n;
    EXPECT_EQ(s.Zones[n].Ful, 5) << n;
    EXPECT_TRUE(s.Zones[n].En) << n;
  }
  EXPECT_EQ(s.MaxZoom, 500);
  EXPECT_EQ(s.MinZoom, 50);
  EXPECT_EQ(s.GroupMode, 1);
  EXPECT_EQ(s.GroupPos, 1);
  EXPECT_EQ(s.SpeedScale, 0);
  EXPECT_EQ(s.JumpScale, 4);
  EXPECT_EQ(s.JumpTmrInterval, 1000);
  EXPECT_EQ(s.ShowLimit, 10);
  // A stored 0 is a choice, not a missing key.
  EXPECT_FALSE(Defaults({{L"Mouse.Reg.WheelChange", 0}}).WheelChange);
}

TEST(MouseZones, Settings) {
  const TMouseRegSettings s = Defaults();
  EXPECT_EQ(s.Zones[1].Color, 16711680u);
  EXPECT_EQ(s.Zones[4].Background, 8421504u);
  EXPECT_EQ(s.Zones[2].Mode, 4);
  EXPECT_EQ(s.ShowLimit, 10);
  EXPECT_EQ(Defaults({{L"Mouse.Reg.DeltaTime", 0}}).ShowLimit, 5);
  EXPECT_EQ(Defaults({{L"Mouse.Reg.DeltaTime", 12}}).ShowLimit, 45);
  EXPECT_EQ(Defaults({{L"Mouse.Reg.JumpTmrInterval", 20}}).JumpTmrInterval, 100);
}

TEST(MouseZones, WhichZone) {
  TMouseRegSettings s = Defaults();
  const TMainRect v{0, 20, 600, 420};
  struct {
    int32_t x, y;
    bool bare;
    int zone;
  } cases[] = {
      {10, 200, false, 1}, {300, 30, false, 2}, {590, 200, false, 3}, {300, 410, false, 4},
      {300, 200, false, 0}, {10, 30, false, 1},  // corners go to the first zone tested
      {10, 200, true, 0}, {3, 200, true, 1},    // full screen: thinner
  };
  for (const auto& c : cases) EXPECT_EQ(MouseZoneAt(s, v, c.x, c.y, c.bare), c.zone) << c.x << "," << c.y;
  s.Zones[1].En = false;
  EXPECT_EQ(MouseZoneAt(s, v, 10, 200, false), 0);
  s.EnableWin = false;
  EXPECT_EQ(MouseZoneAt(s, v, 300, 410, false), 0);
  EXPECT_EQ(ZoneBarRect(3, v, 20).Left, 580);
  EXPECT_EQ(ZoneBarRect(4, v, 5).Top, 415);
}

TEST(MouseZones, LevelsAndValues) {
  const TMouseRegSettings s = Defaults();
  TZoneLevels q;
  q.Volume = 50;
  q.Loaded = true;
  q.Duration = 100000;
  q.Position = 25000;
  EXPECT_EQ(ZoneFill(0, 400, q, s), 200);
  EXPECT_EQ(ZoneValue(0, 100, 400, q, s), 25);   // 100 pixels above the bottom of 400
  EXPECT_EQ(ZoneValue(0, 240, 400, q, s), 60);
  EXPECT_EQ(ZoneValue(4, 300, 600, q, s), 15);   // x1.5 at the middle
  EXPECT_EQ(ZoneValue(4, 0, 600, q, s), 10);
  EXPECT_EQ(ZoneValue(0, 900, 400, q, s), 100);  // held at the bar's end
  EXPECT_EQ(ZoneFill(6, 800, q, s), 200);
  EXPECT_EQ(ZoneValue(6, 400, 800, q, s), 50000);
  EXPECT_EQ(ZoneFill(1, 400, q, s), 0);          // no picture controls: empty
  q.HavePicture = true;
  EXPECT_EQ(ZoneFill(1, 400, q, s), 200);
  EXPECT_EQ(ZoneJumpMs(600, 800, s), 30000);     // +-60 s around the middle
  EXPECT_EQ(ZoneJumpMs(200, 800, s), -30000);
  EXPECT_EQ(ZoneJumpMs(400, 800, Defaults({{L"Mouse.Reg.JumpScale", 1}})), 30000);
}

TEST(MouseZones, JumpText) {
  struct Case {
    const char* name;
    int64_t position, duration, origin;
    const wchar_t* want;
  } cases[] = {
      {"forward a quarter in", 25000, 100000, -5000, L"Seek: 0:00:25 (25%)    (30s)"},
      {"backward", 10000, 100000, 40000, L"Seek: 0:00:25 (10%)    (-30s)"},
      {"the percentage rounds down", 33999, 100000, 3999, L"Seek: 0:00:25 (33%)    (30s)"},
      {"within the first second: no percentage", 900, 100000, 0, L"Seek: 0:00:25 (0%)    (0s)"},
      {"no known length", 25000, 0, 0, L"Seek: 0:00:25 (0%)    (25s)"},
  };
  // The position comes in as the caller shows it; the rest from the numbers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZoneJumpText(L"Seek", L"s", L"0:00:25", c.position, c.duration, c.origin), c.want);
  }
}

// A resting pointer does not bring a hidden bar back: only a move of more
// than one pixel on either axis counts.
TEST(MouseZones, CursorMovedBeyondAPixel) {
  const TMainPoint noted{100, 200};
  struct Case {
    int32_t x, y;
    bool moved;
  } cases[] = {{100, 200, false}, {101, 199, false}, {99, 201, false}, {102, 200, true},
               {100, 198, true},  {98, 201, true},   {-100, -200, true}};
  for (const Case& c : cases) EXPECT_EQ(ZoneCursorMoved(noted, c.x, c.y), c.moved) << c.x << "," << c.y;
}

// The bar's tick: shown below the limit, hidden (with the cursor noted) from
// it on; with the zones switched off a bar still up ends at once, whatever
// its time; the count runs whether the zones are on or not.
TEST(MouseZones, TickCountsAndDecides) {
  struct Case {
    bool enabled, barUp;
    int32_t ticks;
    bool follows;
    TZoneTick step;
  } cases[] = {
      {true, true, 0, false, TZoneTick::Front},  {true, true, 9, true, TZoneTick::Follow},
      {true, true, 10, true, TZoneTick::Hide},   {true, false, 11, false, TZoneTick::Hide},
      {false, true, 0, true, TZoneTick::End},    {false, true, 10, false, TZoneTick::End},
      {false, false, 0, false, TZoneTick::Idle}, {false, false, 10, false, TZoneTick::Idle},
  };
  for (const Case& c : cases) {
    int32_t ticks = c.ticks;
    EXPECT_EQ(ZoneTick(c.enabled, c.barUp, ticks, 10, c.follows), c.step) << c.enabled << c.barUp << " " << c.ticks;
    EXPECT_EQ(ticks, c.ticks + 1) << c.enabled << c.barUp << " " << c.ticks;
  }
  // The time ran on while the zones were off: back on after the limit, a
  // bar shown before goes at once instead of staying the rest of its time.
  int32_t ticks = 3;
  for (int i = 0; i < 7; ++i) ZoneTick(false, false, ticks, 10, false);
  EXPECT_EQ(ZoneTick(true, false, ticks, 10, false), TZoneTick::Hide);
  int32_t far = 1000;
  ZoneTick(true, true, far, 10, false);
  EXPECT_EQ(far, 1000) << "the count stops far past any limit";
}

}  // namespace
}  // namespace kq
