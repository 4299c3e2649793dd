/*
 * Turns strips along the four edges of the video into regulators for volume, picture, speed, zoom,
 * position and jumps. Settings come in from the preferences or back from the menu, and both ways
 * clamp the modes and scale numbers, which the later functions use as array indexes without a
 * check. The cursor is matched to a strip, ZoneFill turns a current level into a bar length, and
 * ZoneValue turns a place on the bar back into a level. Jumps have their own conversion and text,
 * and ZoneTick decides at each tick whether the bar stays.
 */
#include "mainwindow/MouseZones.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kq {

namespace {

// Spans above the base rate of 10, so the scales end at 20, 40 and 1000.
constexpr int32_t kSpeedScales[3] = {10, 30, 990};
// Seconds for the full bar in the first three entries; the last three apply to each side of the
// middle.
constexpr int32_t kJumpScales[6] = {30, 60, 300, 30, 60, 300};

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int64_t Round(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

bool Within(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

}  // namespace

TMouseRegSettings ReadMouseRegSettings(const std::function<int32_t(const std::wstring&, int32_t)>& readInt) {
  TMouseRegSettings s;
  // Zones are numbered from 1, so entry 0 only fills the place and n indexes directly.
  static constexpr uint32_t kColors[5] = {0, 16711680, 255, 65535, 33023};
  static constexpr int32_t kModes[5] = {0, 0, 4, 5, 6};
  const uint32_t background = static_cast<uint32_t>(readInt(L"Mouse.Reg.Background", 8421504));
  for (int n = 1; n <= 4; ++n) {
    const std::wstring k = std::to_wstring(n);
    TRegZone& z = s.Zones[static_cast<size_t>(n)];
    z.Color = static_cast<uint32_t>(readInt(L"Mouse.Reg.Color" + k, static_cast<int32_t>(kColors[n])));
    z.Background = background;
    z.Win = readInt(L"Mouse.Reg.Win" + k, 20);
    z.Ful = readInt(L"Mouse.Reg.Ful" + k, 5);
    z.Mode = std::clamp(readInt(L"Mouse.Reg.Mode" + k, kModes[n]), 0, 7);
    z.En = readInt(L"Mouse.Reg.En" + k, 1) != 0;
  }
  s.WheelChange = readInt(L"Mouse.Reg.WheelChange", 1) != 0;
  s.PopUp = readInt(L"Mouse.Reg.PopUp", 1) != 0;
  s.MaxZoom = readInt(L"Mouse.WheelChange.MaxZoom", 500);
  s.MinZoom = readInt(L"Mouse.WheelChange.MinZoom", 50);
  // ZoneFill divides by the difference of the two limits, so it must stay above zero: 50 and 50
  // become 51 and 50.
  if (s.MaxZoom <= s.MinZoom) s.MaxZoom = s.MinZoom + 1;
  s.EnableWin = readInt(L"Mouse.Reg.Enable1", 1) != 0;
  s.EnableFull = readInt(L"Mouse.Reg.Enable2", 1) != 0;
  s.GroupMode = readInt(L"Mouse.Reg.GroupMode", 1);
  s.GroupPos = readInt(L"Mouse.Reg.GroupPos", 1);
  s.SpeedScale = std::clamp(readInt(L"Mouse.Reg.SpeedScale", 0), 0, 2);
  s.JumpScale = std::clamp(readInt(L"Mouse.Reg.JumpScale", 4), 0, 5);
  s.JumpTmrInterval = std::clamp(readInt(L"Mouse.Reg.JumpTmrInterval", 1000), 100, 5000);
  // The default 2 gives 10, and the clamp keeps the result between 5 and 45.
  s.ShowLimit = std::clamp(readInt(L"Mouse.Reg.DeltaTime", 2), 1, 9) * 5;
  return s;
}

TMenuReg RegMenuState(const TMouseRegSettings& s, int zone) {
  TMenuReg m;
  // A zone of 0, which MouseZoneAt returns for no hit, selects zone 1.
  m.ZoneIndex = zone >= 1 && zone <= 4 ? zone : 1;
  for (size_t n = 1; n <= 4; ++n) m.Zones[n] = {s.Zones[n].Mode, s.Zones[n].En};
  m.SpeedScale = s.SpeedScale;
  m.JumpScale = s.JumpScale;
  m.GroupMode = s.GroupMode != 0;
  m.GroupPos = s.GroupPos != 0;
  return m;
}

// Writes back only what the menu holds; colours, sizes and zoom limits in s keep their values.
void TakeRegMenuState(const TMenuReg& m, TMouseRegSettings& s) {
  for (size_t n = 1; n <= 4; ++n) {
    s.Zones[n].Mode = std::clamp(m.Zones[n].Mode, 0, 7);
    s.Zones[n].En = m.Zones[n].En;
  }
  s.SpeedScale = std::clamp(m.SpeedScale, 0, 2);
  s.JumpScale = std::clamp(m.JumpScale, 0, 5);
  s.GroupMode = m.GroupMode ? 1 : 0;
  s.GroupPos = m.GroupPos ? 1 : 0;
}

int MouseZoneAt(const TMouseRegSettings& s, const TMainRect& v, int32_t x, int32_t y, bool bare) {
  if (!(bare ? s.EnableFull : s.EnableWin)) return 0;
  const int32_t w = v.Right - v.Left, h = v.Bottom - v.Top;
  // In a corner the lowest enabled number wins. With 20-pixel strips, (10, 10) from the top left
  // belongs to zone 1 at the left, or to zone 2 at the top if zone 1 is off. Both ends of a strip
  // count as inside.
  for (int n = 1; n <= 4; ++n) {
    const TRegZone& z = s.Zones[static_cast<size_t>(n)];
    if (!z.En) continue;
    const int32_t t = bare ? z.Ful : z.Win;
    bool in = false;
    switch (n) {
      case 1: in = Within(x, v.Left, v.Left + t) && Within(y, v.Top, v.Top + h); break;
      case 2: in = Within(x, v.Left, v.Left + w) && Within(y, v.Top, v.Top + t); break;
      case 3: in = Within(x, v.Left + w - t, v.Left + w) && Within(y, v.Top, v.Top + h); break;
      default: in = Within(x, v.Left, v.Left + w) && Within(y, v.Top + h - t, v.Top + h); break;
    }
    if (in) return n;
  }
  return 0;
}

TMainRect ZoneBarRect(int zone, const TMainRect& v, int32_t t) {
  switch (zone) {
    case 1: return {v.Left, v.Top, v.Left + t, v.Bottom};
    case 2: return {v.Left, v.Top, v.Right, v.Top + t};
    case 3: return {v.Right - t, v.Top, v.Right, v.Bottom};
    default: return {v.Left, v.Bottom - t, v.Right, v.Bottom};
  }
}

// The filled length in pixels of a bar of length l. A level whose source is absent, such as no
// picture or no file, gives an empty bar.
int32_t ZoneFill(int mode, int32_t l, const TZoneLevels& q, const TMouseRegSettings& s) {
  double f = 0;
  switch (mode) {
    case 0: f = q.MaxVolume > 0 ? double(l) * q.Volume / q.MaxVolume : 0; break;
    case 1: f = q.HavePicture ? double(l) * (q.B + 100) / 200 : 0; break;
    case 2: f = q.HavePicture ? double(l) * q.C / 200 : 0; break;
    case 3: f = q.HavePicture ? double(l) * q.S / 300 : 0; break;
    // With scale 1, l 300 and rate 25 this is 15 / (30 / 300) = 150, half the bar.
    case 4: f = double(q.Rate - 10) / (double(kSpeedScales[s.SpeedScale]) / l); break;
    case 5: f = q.HaveModel ? double(l) * (q.Zoom - s.MinZoom) / (s.MaxZoom - s.MinZoom) : 0; break;
    case 6: f = q.Loaded && q.Duration > 0 ? double(q.Position) * l / double(q.Duration) : 0; break;
    // A jump has no level of its own, so its bar rests at half.
    case 7: f = q.Loaded ? double(l) * 50 / 100 : 0; break;
    default: break;
  }
  // Levels beyond the scale fill the bar completely: rate 320 on scale 0 with l 300 works out at
  // 9300 and is cut to 300.
  return static_cast<int32_t>(std::clamp<int64_t>(Round(f), 0, l));
}

// The inverse of ZoneFill for modes 0 to 6: on scale 1, place 150 of 300 gives rate 30 * 150 / 300
// + 10 = 25. Mode 7 returns 0 here because ZoneJumpMs handles jumps.
int64_t ZoneValue(int mode, int32_t p, int32_t l, const TZoneLevels& q, const TMouseRegSettings& s) {
  if (l <= 0) return 0;
  p = std::clamp(p, 0, l);
  switch (mode) {
    case 0: return Round(double(q.MaxVolume) * p / l);
    case 1: return Round(double(p) * 200 / l - 100);
    case 2: return Round(double(p) * 200 / l);
    case 3: return Round(double(p) * 300 / l);
    case 4: return Round(double(kSpeedScales[s.SpeedScale]) * p / l + 10);
    case 5: return Round(double(s.MaxZoom - s.MinZoom) * p / l) + s.MinZoom;
    case 6: return Round(double(p) * double(q.Duration) / l);
    default: return 0;
  }
}

int64_t ZoneJumpMs(int32_t p, int32_t l, const TMouseRegSettings& s) {
  if (l <= 0) return 0;
  const double t = kJumpScales[s.JumpScale];
  // Forward only: on scale 0, place 100 of 300 gives 30 * 100 / 300 = 10 s, or 10000 ms.
  if (s.JumpScale <= 2) return Round(t * p / l * 1000);
  // Measured from the middle: on scale 4 with l 300, place 225 gives 75 * 60 / 150 = 30 s forward
  // and place 75 the same distance back.
  const double half = l / 2.0;
  if (p >= half) return Round((p - half) * t / half * 1000);
  return -Round((half - p) * t * 2 / l * 1000);
}

std::wstring ZoneJumpText(const std::wstring& seekLabel, const std::wstring& secLabel, const std::wstring& positionText,
                          int64_t position, int64_t duration, int64_t origin) {
  // Near the start or with no known length a percentage says nothing.
  const int64_t percent =
      duration > 1000 && position > 1000 ? static_cast<int64_t>(std::floor(100.0 / duration * position)) : 0;
  // Position 90500 of 360000 with origin 60000 shows 25 % and 30 seconds; the seconds are cut
  // towards zero, so -1500 ms shows as -1.
  return seekLabel + L": " + positionText + L" (" + std::to_wstring(percent) + L"%)    (" +
         std::to_wstring((position - origin) / 1000) + secLabel + L")";
}

bool ZoneCursorMoved(TMainPoint noted, int32_t x, int32_t y) {
  // One pixel of jitter on either axis is not a move. The 64-bit difference cannot overflow for
  // far apart coordinates.
  return std::abs(int64_t{x} - noted.X) > 1 || std::abs(int64_t{y} - noted.Y) > 1;
}

// The count is compared before it is raised, so a limit of 10 shows the bar for counts 0 to 9 and
// then returns Hide at each further tick until showTicks is set back.
TZoneTick ZoneTick(bool enabled, bool barUp, int32_t& showTicks, int32_t limit, bool follows) {
  TZoneTick r = TZoneTick::Idle;
  if (enabled) r = showTicks < limit ? (follows ? TZoneTick::Follow : TZoneTick::Front) : TZoneTick::Hide;
  // Zones switched off leave no tick to hide a bar they showed.
  else if (barUp) r = TZoneTick::End;
  // Far past the largest limit the count has said all it can.
  if (showTicks < 1000) ++showTicks;
  return r;
}

}  // namespace kq
