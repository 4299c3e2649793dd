#pragma once
// The video panel's four edge zones and their regulator bars as rules
// without a window: the settings, which zone holds a point, where the bar
// lies, how full it is and what a position on it sets.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/MainFormState.h"
#include "menu/MenuStateParts.h"

namespace kq {

struct TRegZone {
  uint32_t Color = 0, Background = 0;  // 0x00BBGGRR
  int32_t Win = 20, Ful = 5, Mode = 0;
  bool En = true;
};

struct TMouseRegSettings {
  std::array<TRegZone, 5> Zones;  // [1..4]: left, top, right, bottom
  bool WheelChange = true, PopUp = true, EnableWin = true, EnableFull = true;
  int32_t MaxZoom = 500, MinZoom = 50, GroupMode = 1, GroupPos = 1;
  int32_t SpeedScale = 0, JumpScale = 4, JumpTmrInterval = 1000;
  int32_t ShowLimit = 10;  // ticks of the 200 ms interface tick
};

// `readInt` (key, default) answers the default for a key the settings lack.
TMouseRegSettings ReadMouseRegSettings(const std::function<int32_t(const std::wstring&, int32_t)>& readInt);

// The regulator menu's view of the live zones, opened from zone `zone`
// (1..4; another value counts as the left zone), and the way back: the
// modes, switches, scales and folded sections return, the rest stays.
TMenuReg RegMenuState(const TMouseRegSettings& s, int zone);
void TakeRegMenuState(const TMenuReg& m, TMouseRegSettings& s);

// The zone (1..4, 0 none) holding point (x, y), in the window's
// coordinates, over a video panel `video`; `bare`: full screen with no
// panel showing (the full-screen thicknesses and switch apply).
int MouseZoneAt(const TMouseRegSettings& s, const TMainRect& video, int32_t x, int32_t y, bool bare);
// Where zone n's bar of thickness t lies over the video panel.
TMainRect ZoneBarRect(int zone, const TMainRect& video, int32_t t);
// The move handler looks at the zones only for a cursor more than a pixel
// (either axis) from the one last noted: a pointer at rest, or a move the
// system makes up when a window under it goes, is no move.
bool ZoneCursorMoved(TMainPoint noted, int32_t x, int32_t y);

// The zones' part of the interface tick: what to do with the bar; the count
// of ticks since the last activity runs on every tick, zones on or off.
// `barUp`: the bar is on screen; `follows`: a position bar while playback
// runs with a known duration. End: the zones were switched off under it.
enum class TZoneTick : uint8_t { Idle, Front, Follow, Hide, End };
TZoneTick ZoneTick(bool enabled, bool barUp, int32_t& showTicks, int32_t limit, bool follows);

// Zones 1 and 3 stand upright (their fill grows from the bottom).
inline bool ZoneUpright(int zone) { return zone == 1 || zone == 3; }

// The quantities a bar shows and sets.
struct TZoneLevels {
  int32_t Volume = 0, MaxVolume = 100;
  int32_t B = 0, C = 100, S = 150;  // -1 in Have* below when missing
  bool HavePicture = false;         // the picture controls answer
  int32_t Rate = 13;                // "Video.SpeedPlayRate"
  int32_t Zoom = 100;
  bool HaveModel = false;
  int64_t Position = 0, Duration = 0;
  bool Loaded = false;
};
// The fill (pixels) of a bar L long in mode `mode`.
int32_t ZoneFill(int mode, int32_t length, const TZoneLevels& q, const TMouseRegSettings& s);
// The value position p of a bar L long sets (modes 0..6; for 6 the ms).
int64_t ZoneValue(int mode, int32_t p, int32_t length, const TZoneLevels& q, const TMouseRegSettings& s);
// Mode 7: the jump (ms, signed) for position p of a bar L long.
int64_t ZoneJumpMs(int32_t p, int32_t length, const TMouseRegSettings& s);
// Mode 7's on-screen text after a jump from `origin` to `position`:
// "Seek: 0:01:30 (25%)    (30s)"; `positionText` is the position as shown.
std::wstring ZoneJumpText(const std::wstring& seekLabel, const std::wstring& secLabel, const std::wstring& positionText,
                          int64_t position, int64_t duration, int64_t origin);

}  // namespace kq
