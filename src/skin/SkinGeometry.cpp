/*
 * Turns skin attributes, mouse positions and media times into rectangles, pixel positions and
 * label text. The functions keep no state of their own: what must last between calls lives in the
 * caller's TMarqueeClock or TSeekBarRightDrag. Presses, marked ranges and skip bands count in
 * milliseconds, while the scale functions count in 100-ns units. The insets differ too: presses
 * are measured from 12 pixels inside the bar, scale marks and skip bands from 14, so the formulas
 * cannot be swapped for one another. Zero widths and durations are caught before the divisions
 * they would break.
 */
#include "skin/SkinGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "core/Log.h"
#include "platform/TextCase.h"

namespace kq {

// The cells come row by row, so cell (i, j) is at i * 3 + j. The middle column and row are one
// source pixel thick. A 24-pixel picture split at 13 has columns of 13, 1 and 10; on a 398-pixel
// target they become 13, 375 and 10.
std::vector<TCellCopy> NineSliceCells(const TRect& src, TPoint split, const TRect& dst) {
  // A pack's split point is outside input: held where the sums cannot overflow.
  split = {std::clamp(split.x, -32767, 32767), std::clamp(split.y, -32767, 32767)};
  const int w = src.Width(), h = src.Height();
  const int sx[4] = {src.Left, src.Left + split.x, src.Left + split.x + 1, src.Left + w};
  const int sy[4] = {src.Top, src.Top + split.y, src.Top + split.y + 1, src.Top + h};
  // The right column is measured back from dst.Right to keep its width. If the target is narrower
  // than both corners, the middle cell gets a negative width, which the drawing code must accept.
  const int dx[4] = {dst.Left, dst.Left + split.x, dst.Right - (w - split.x - 1), dst.Right};
  const int dy[4] = {dst.Top, dst.Top + split.y, dst.Bottom - (h - split.y - 1), dst.Bottom};
  std::vector<TCellCopy> out;
  out.reserve(9);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out.push_back({{sx[j], sy[i], sx[j + 1], sy[i + 1]}, {dx[j], dy[i], dx[j + 1], dy[i + 1]}});
    }
  }
  return out;
}

// Columns 0, 1 and 3 keep their width, and column 2 takes up the rest. With a 39-pixel picture, a
// 600-pixel form and splits of 12, the columns are 5, 7, 15 and 12 wide in the picture and 5, 7,
// 576 and 12 on the form. The splits are used as given, without clamping.
std::vector<TCellCopy> BorderCells(int bw, int bh, int fw, int fh, TPoint lt, TPoint rb) {
  const int sx[5] = {0, 5, lt.x, bw - rb.x, bw};
  const int sy[5] = {0, 5, lt.y, bh - rb.y, bh};
  const int dx[5] = {0, 5, lt.x, fw - rb.x, fw};
  const int dy[5] = {0, 5, lt.y, fh - rb.y, fh};
  std::vector<TCellCopy> out;
  out.reserve(16);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out.push_back({{sx[j], sy[i], sx[j + 1], sy[i + 1]}, {dx[j], dy[i], dx[j + 1], dy[i + 1]}});
    }
  }
  return out;
}

// Later tests override earlier ones. The edges are 5 pixels thick and the corners reach 15 pixels
// along them, but only for a point already on an edge: (14, 3) is top left, while (10, 10) stays
// client.
int BorderHitTest(int x, int y, int fw, int fh) {
  int r = htClient;
  if (x < 5) r = htLeft;
  if (y < 5) r = htTop;
  if (x > fw - 6) r = htRight;
  if (y > fh - 6) r = htBottom;
  if (r != htClient) {
    if (x < 15 && y < 15) r = htTopLeft;
    if (y < 15 && x > fw - 16) r = htTopRight;
    if (x < 15 && y > fh - 16) r = htBottomLeft;
    if (y > fh - 16 && x > fw - 16) r = htBottomRight;
  }
  return r;
}

// The order of the steps counts: a negative width needs the final left, and centring needs the
// final width. In a parent 400 wide, pos "1,5" with size "-1,25" gives a width of 400 - 1 - 1 =
// 398.
TPlacement PlaceElement(const std::wstring& pos, const std::wstring& size, const std::wstring& align,
                        bool hasPos, bool hasSize, bool hasAlign, int parentWidth, const TRect& current) {
  TPlacement p;
  int left = current.Left, top = current.Top, width = current.Width(), height = current.Height();
  // Packs are outside input: places and sizes stay within what a window
  // can have, so the sums below neither overflow nor make windows the
  // system cannot place.
  static constexpr int kSkinMaxCoord = 32767;
  auto sane = [](TPoint at) {
    return TPoint{std::clamp(at.x, -kSkinMaxCoord, kSkinMaxCoord), std::clamp(at.y, -kSkinMaxCoord, kSkinMaxCoord)};
  };
  if (hasPos) {
    const TPoint xy = sane(Str2Point(pos));
    left = xy.x;
    // A negative x counts from the parent's right edge, so -70 in 400 gives 330. The anchor moves
    // from left to right so that the distance survives a resize. A negative y has no such meaning
    // and is taken as it is.
    if (xy.x < 0) {
      p.Anchors = TAnchors((p.Anchors & ~akLeft) | akRight);
      left = parentWidth + xy.x;
    }
    top = xy.y;
  }
  if (hasSize) {
    const TPoint wh = sane(Str2Point(size));
    width = wh.x;
    if (wh.x < 0) {
      // Right is added and left is kept, so an element placed from the left stretches with its
      // parent.
      p.Anchors = TAnchors(p.Anchors | akRight);
      width = parentWidth + wh.x - left;
    }
    height = wh.y;
  }
  if (hasAlign) {
    // The names are compared exactly: "Center" matches nothing and leaves the placement unchanged.
    // Centring replaces the left that pos gave.
    if (align == L"center") {
      p.Anchors = TAnchors(p.Anchors & ~(akLeft | akRight));
      left = parentWidth / 2 - width / 2;
      p.Centered = true;
    } else if (align == L"left") {
      p.Dock = TAlign::Left;
    } else if (align == L"right") {
      p.Dock = TAlign::Right;
    } else if (align == L"top") {
      p.Dock = TAlign::Top;
    } else if (align == L"bottom") {
      p.Dock = TAlign::Bottom;
    } else if (align == L"custom") {
      // Custom docking with no placing code of its own: the control keeps
      // its place at the parent's left and top, whatever its pos said.
      p.Dock = TAlign::None;
      p.Anchors = kDefaultAnchors;
    } else if (align == L"none") {
      // A Dock holding None differs from an empty Dock: the element did ask for an alignment.
      // Unlike "custom", the anchors worked out above stay.
      p.Dock = TAlign::None;
    }
  }
  p.Bounds = Bounds(left, top, width, height);
  return p;
}

TRect ButtonSource(const TRect& area, int w, int h, bool hovered, bool pressed, bool on) {
  // Hovering and pressing add up: either one alone selects row 1, both together row 2. Cells lie
  // one pixel apart, so a 24-pixel button at 40 that is hovered, pressed and on is read from x =
  // 65 and y = 50 lower.
  const int row = (hovered ? 1 : 0) + (pressed ? 1 : 0);
  const int x = area.Left + (on ? w + 1 : 0);
  const int y = area.Top + (h + 1) * row;
  return Bounds(x, y, w, h);
}

// The track starts 4 pixels in and is w - 10 long. At x = 40 on a 78-pixel bar with ceiling 100
// this gives 36 * 100 / 68 = 52. Presses beyond the ends are held at 0 or m.
int VolumeFromX(int x, int w, int m) {
  if (w - 10 == 0) return 0;
  int v = (x - 4) * m / (w - 10);
  if (v < 0) v = 0;
  if (v > m) v = m;
  return v;
}

int VolumeFillX(int w, int thumbWidth, std::int64_t v, int m) {
  if (m <= 0) return 0;
  // The 64-bit v widens the product before the division: (78 - 12) * 50 / 100 = 33.
  return static_cast<int>((w - thumbWidth) * v / m);
}

// The result is not clamped: on a 400-pixel bar, x = 0 gives a negative time and x = 398 one past
// the end. MarkPositionFromX is the clamped form.
std::int64_t PositionFromX(int x, int w, std::int64_t durationMs) {
  if (w - 24 == 0) return 0;
  return std::int64_t(x - 12) * durationMs / (w - 24);
}

int SeekFillX(int w, std::int64_t pos, std::int64_t max) {
  if (max <= 0) return 0;
  return static_cast<int>((w - 23) * pos / max);
}

// Allows about 42 pixels per label and rounds the step up to the next listed one. For two hours on
// 372 pixels, n is 8, the raw step is 17 min 8 s and the result 30 min. The result is at least one
// second, so ScaleMarks can divide by it.
std::int64_t ScaleStep(int d, std::int64_t max) {
  static constexpr std::int64_t kSec = 10'000'000;
  static constexpr std::int64_t kSteps[] = {kSec,        5 * kSec,    10 * kSec,   15 * kSec,   30 * kSec,
                                            60 * kSec,   300 * kSec,  600 * kSec,  900 * kSec,  1800 * kSec,
                                            3600 * kSec, 7200 * kSec, 18000 * kSec};
  const int n = d / 42;
  std::int64_t s = n <= 1 ? max : max / (n - 1);
  if (s < kSteps[0]) return kSteps[0];
  for (size_t i = 0; i + 1 < std::size(kSteps); ++i) {
    // Both comparisons are strict, so a step that equals a listed one falls through and is
    // returned as it is, like one above five hours.
    if (s > kSteps[i] && s < kSteps[i + 1]) return kSteps[i + 1];
  }
  return s;
}

std::wstring ScaleLabel(std::int64_t t) {
  const std::int64_t secs = t / 10'000'000;
  auto two = [](std::int64_t v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); };
  if (secs >= 3600) return std::to_wstring(secs / 3600) + L":" + two(secs / 60 % 60) + L":" + two(secs % 60);
  return two(secs / 60) + L":" + two(secs % 60);
}

std::vector<TScaleMark> ScaleMarks(int l, int w, std::int64_t max, int digitsX, int digitsXLong) {
  std::vector<TScaleMark> out;
  const int d = w - 28;
  if (max <= 0 || d <= 0) return out;
  const std::int64_t s = ScaleStep(d, max);
  // Each round adds up to four minor marks and then the label at the start of that interval, so
  // the list is not sorted by X.
  for (std::int64_t i = 0; i <= max / s; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const std::int64_t t = i * s + s * j / 5;
      // Drops minor marks at or past the end, since the last interval may be cut short.
      if (t < max) out.push_back({static_cast<int>(l + 14 + d * t / max), false, {}, 0});
    }
    const int x = static_cast<int>(l + 14 + d * (i * s) / max);
    // From one hour on the label has a third part and is wider, so it takes its own offset.
    const bool longLabel = i * s >= 3600ll * 10'000'000;
    out.push_back({x, true, ScaleLabel(i * s), x + (longLabel ? digitsXLong : digitsX)});
  }
  out.push_back({l + w - 14, true, {}, 0});
  return out;
}

void TSeekBarRightDrag::Press(int x) {
  Pressed = true;
  Marking = false;
  Moved = false;
  PressX = x;
}

bool TSeekBarRightDrag::Move(int x, bool rightHeld, bool canMark) {
  // Within 10 pixels of the press nothing changes, so a range already shown stays while the
  // pointer comes back. Moved is cleared only by the next Press.
  if (std::abs(x - PressX) > 10) Moved = true;
  else return Marking && rightHeld && Pressed;
  Marking = rightHeld && Pressed && canMark;
  return Marking;
}

// Judges only the press and release points, not the path: a drag out to 90 and back to 55 after a
// press at 50 is a Click. startMs and endMs are written only for Mark. On a bar 224 wide for 100
// s, 50 to 61 gives 19000 to 24500.
TSeekBarRightDrag::TRelease TSeekBarRightDrag::Release(int x, bool fileLoaded, int w, std::int64_t durationMs,
                                                       std::int64_t& startMs, std::int64_t& endMs) {
  // Saved before the flags are cleared, so every way out leaves the drag ended.
  const bool pressed = Pressed;
  Pressed = Marking = false;
  if (!pressed) return TRelease::None;
  if (!fileLoaded || std::abs(x - PressX) <= 10) return TRelease::Click;
  startMs = MarkPositionFromX(PressX, w, durationMs);
  endMs = MarkPositionFromX(x, w, durationMs);
  if (endMs < startMs) std::swap(startMs, endMs);
  return TRelease::Mark;
}

std::int64_t MarkPositionFromX(int x, int w, std::int64_t durationMs) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  return std::clamp<std::int64_t>(PositionFromX(x, w, durationMs), 0, std::max<std::int64_t>(durationMs, 0));
}

std::wstring TimelineHintText(std::int64_t ms) {
  const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
  wchar_t buf[32];
  swprintf(buf, 32, L"%02lld:%02lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
           static_cast<long long>(s % 60));
  return buf;
}

// Later lines win: centred first, then held at the left edge, then at the right, and a tooltip as
// wide as the monitor goes to its left edge. For x = 1000, p = 90 on a 1024-pixel monitor, the
// right end would be 1045, so left becomes 934.
int TimelineHintLeft(int x, int p, int ml, int mw) {
  int left = x - p / 2;
  if (ml >= left) left = ml;
  if (x + p - ml - p / 2 > mw) left = ml + mw - p;
  if (p >= mw) left = ml;
  return left;
}

std::pair<int, int> SkipBandX(std::int64_t startMs, std::int64_t endMs, std::int64_t durationMs, int w) {
  if (durationMs <= 0) return {0, 0};
  // The scale is a double so that rounding happens once, at the end: 60 s of 120 s on a 400-pixel
  // bar gives 186 + 14 = 200.
  const double k = double(w - 28) / double(durationMs);
  return {static_cast<int>(std::nearbyint(double(startMs) * k)) + 14,
          static_cast<int>(std::nearbyint(double(endMs) * k)) + 14};
}

// Meant for text wider than avail, since the dots are added without testing that. hoveredReload
// changes only when a cycle starts, so a scroll goes on after the pointer leaves, until the cycle
// ends.
TMarqueeView MarqueeText(std::wstring s, int avail, int marginL, bool hovered, bool& hoveredReload,
                         std::uint32_t now, TMarqueeClock& clock,
                         const std::function<int(std::wstring_view)>& width) {
  int x = marginL;
  if (now == 0) now = 1;  // 0 means "not running"
  if (!hoveredReload && hovered) clock.Start = 0;
  if (clock.Start == 0) {
    clock.Start = now;
    clock.Pause = 0;
    hoveredReload = hovered;
  }
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
  if (now - clock.Start >= 300 && hoveredReload) {
    const int d = static_cast<int>((now - clock.Start - 300) / 30);
    x = marginL - d;
    // Each character taken off the front is followed by the test whether
    // the rest fits, the last one taken too: its end may show just as the
    // text reaches the margin.
    while (x < marginL && !s.empty()) {
      // Whole characters are removed until x is back at the margin or beyond. With 5-pixel
      // characters and a margin of 10, one pixel of scroll gives x = 9, and dropping the first
      // character makes it 14.
      x += width(std::wstring_view(s).substr(0, 1));
      s.erase(0, 1);
      if (width(s) <= avail) {
        if (clock.Pause == 0) clock.Pause = now;
        if (now - clock.Pause > 3000) clock.Start = 0;
        x = marginL;
        break;
      }
    }
  }
  // A zero Pause means the end is not in view, so the dots go on. The loop below then removes the
  // character just before them: 20 characters of 5 pixels in 70 become 11 plus "...".
  if (clock.Pause == 0) s += L"...";
  while (s.size() > 3 && width(s) > avail) {
    clock.Pause = 0;
    s.erase(s.size() - 4, 1);
  }
  return {s, x};
}

namespace {

std::wstring Num(int v) { return std::to_wstring(v); }

// A Text element whose template holds "POS": its place is added to the
// enclosing panel's (already in places.PosDurXY) and its size kept.
bool GetPosDurCPOWText(const TXMLNode& n, TSkinPlaces& places) {
  const std::wstring type = n.Attr(L"type"), text = n.Attr(L"text");
  LogWrite(L"   - GetPosDurCPOWText(type = " + type + L", text = " + text + L")");
  // The word is found in any letter case, but the type must be exactly "Text"; an element typed
  // "text" gets past ScanForPosText and is turned down here.
  if (type != L"Text" || text.empty() || UpperCaseAscii(text).find(L"POS") == std::wstring::npos) return false;
  const TPoint pos = Str2Point(n.Attr(L"pos"));
  places.PosDurLenXY = pos;
  places.PosDurXY = {places.PosDurXY.x + pos.x, places.PosDurXY.y + pos.y};
  places.PosDurLenXY = Str2Point(n.Attr(L"size"));
  LogWrite(L"   - PosDurCPOWText filled:");
  LogWrite(L"     ..TextLenXY.X: " + Num(places.PosDurLenXY.x));
  LogWrite(L"     ..TextLenXY.Y: " + Num(places.PosDurLenXY.y));
  LogWrite(L"     ..TextXY.X: " + Num(places.PosDurXY.x));
  LogWrite(L"     ..TextXY.Y: " + Num(places.PosDurXY.y));
  return true;
}

// A Panel or Text child while no position text is found yet.
void ScanForPosText(const TXMLNode& n, TSkinPlaces& places, bool& found) {
  const std::wstring type = n.Attr(L"type");
  if (found) return;
  if (SameTextAscii(type, L"Panel")) {
    LogWrite(L" - Node: Panel found");
    // Set before the children are looked at, because GetPosDurCPOWText adds the text's own pos to
    // it: 272,40 plus 8,5 gives 280,45. Only direct children are searched.
    places.PosDurXY = Str2Point(n.Attr(L"pos"));
    for (const auto& child : n.Nodes) {
      if (GetPosDurCPOWText(*child, places)) {
        LogWrite(L"   - Node: Panel > GetPosDurCPOW found POS in text field");
        found = true;
        return;
      }
    }
    LogWrite(L"   - WARNING: GetPosDurCPOWText unable to find POS in text field, null PosDurCPOWTextXY");
    // Back to zero, or a later Text outside a panel would be shifted by this panel's place.
    places.PosDurXY = {0, 0};
  } else if (SameTextAscii(type, L"Text")) {
    LogWrite(L" - Node: Text found");
    found = GetPosDurCPOWText(n, places);
  }
}

bool IsZero(TPoint p) { return p.x == 0 && p.y == 0; }

}  // namespace

// Reads direct children only, and a later Slider, Seeker or speed button replaces an earlier one.
// For the position text the first match wins. Either node may be null.
TSkinPlaces ScanSkinPlaces(const TXMLNode* ctlPanel, const TXMLNode* caption) {
  TSkinPlaces places;
  LogWrite(L"Looking for some nodes in CtlPanel");
  bool found = false;
  if (ctlPanel) {
    for (const auto& child : ctlPanel->Nodes) {
      const TXMLNode& n = *child;
      const std::wstring type = n.Attr(L"type"), link = n.Attr(L"link");
      if (SameTextAscii(type, L"Slider")) {
        LogWrite(L" - Node: Slider/Audio.Volume found");
        places.SliderPos = Str2Point(n.Attr(L"pos"));
      } else if (SameTextAscii(type, L"Seeker")) {
        LogWrite(L" - Node: Seeker/Player.Seeker found");
        places.SeekerPos = Str2Point(n.Attr(L"pos"));
      } else if (SameTextAscii(type, L"GfxBtn") && SameTextAscii(link, L"Player.SpeedPlay")) {
        LogWrite(L" - Node: GfxBtn/Player.SpeedPlay found");
        const TPoint p = Str2Point(n.Attr(L"pos")), sz = Str2Point(n.Attr(L"size"));
        places.SpeedBtnRect = {p.x, p.y, p.x + sz.x, p.y + sz.y};
      } else if (SameTextAscii(type, L"GfxBtn") && SameTextAscii(link, L"Player.RadioRecord")) {
        LogWrite(L" - Node: GfxBtn/Player.RadioRecord found");
      } else {
        ScanForPosText(n, places, found);
      }
    }
  }
  // The caption is tried when both points are still zero, not by the found flag, so a text at 0,0
  // without a size also leads here.
  if (IsZero(places.PosDurXY) && IsZero(places.PosDurLenXY) && caption) {
    LogWrite(L"Looking for some nodes in Caption");
    bool inCaption = false;
    for (const auto& child : caption->Nodes) ScanForPosText(*child, places, inCaption);
  }
  return places;
}

// Enabled only records the switch; going past 100 also needs a setting above 100. With 300,
// switching off brings volume 250 down to 100 and leaves 60 alone. With 100, switching on leaves
// Allowed false and the ceiling at 100.
TBoostToggle ToggleBoost(bool enabled, int maxVolumeSetting, int volume) {
  TBoostToggle t;
  t.Enabled = !enabled;
  t.Allowed = maxVolumeSetting > 100 && t.Enabled;
  t.MaxVolume = t.Allowed ? maxVolumeSetting : 100;
  t.Volume = !t.Enabled && volume >= 100 ? 100 : volume;
  return t;
}

}  // namespace kq
