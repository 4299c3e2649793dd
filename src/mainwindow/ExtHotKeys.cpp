/*
 * Turns key presses into mode changes and number or step actions, and works out the values such
 * actions set. ReadExtHotKeySettings builds the settings first; DecideExtHotKey then tests a key
 * against them in a fixed order and keeps half-typed numbers in the caller's entry between calls.
 * The value functions are plain arithmetic on their arguments. Where they take a `kind`, 1 and 2
 * are the two scales that EntryKind tells apart: a digit alone, or digits with Ctrl. Speed rates
 * are in tenths, so 10 is x1.0.
 */
#include "mainwindow/ExtHotKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/KeyboardModel.h"

namespace kq {

namespace {

// Where a mode's steps come from: its row of the Keyboard page (index into
// StepRows) or, for the angles and the playlist entry, limits of their own.
struct TModeSteps {
  int Row;  // -1: not on the page
  const wchar_t* Name;
  int Min, Max;
};
// Indexed by mode, with entry 0 as a filler because modes start at 1. Several modes share a row:
// 12 and 18 use row 1 like mode 2, so they read the same step settings.
constexpr TModeSteps kModeSteps[kExtModes + 1] = {
    {-1, nullptr, 0, 0},
    {0, nullptr, 0, 0},  {1, nullptr, 0, 0},  {2, nullptr, 0, 0},  {3, nullptr, 0, 0},  {4, nullptr, 0, 0},
    {5, nullptr, 0, 0},  {6, nullptr, 0, 0},  {7, nullptr, 0, 0},  {8, nullptr, 0, 0},  {9, nullptr, 0, 0},
    {10, nullptr, 0, 0}, {1, nullptr, 0, 0},  {2, nullptr, 0, 0},  {-1, nullptr, 1, 10},
    {-1, L"HotKeyAngle", 1, 90}, {-1, L"HotKeyAngle", 1, 90}, {-1, L"HotKeyAngle", 1, 90},
    {1, nullptr, 0, 0},  {4, nullptr, 0, 0},
};

bool IsNumberKey(const TExtHotKeySettings& s, uint16_t key, int& digit) {
  if (key > 255) return false;
  for (int d = 0; d < 10; ++d) {
    if (s.NumKeys[static_cast<size_t>(d)] == key) {
      digit = d;
      return true;
    }
  }
  return false;
}

// A key that is not a number key counts as 0, the same as the zero key.
int DigitOf(const TExtHotKeySettings& s, uint16_t key) {
  int d = 0;
  return IsNumberKey(s, key, d) ? d : 0;
}

}  // namespace

TExtHotKeySettings ReadExtHotKeySettings(const std::function<int32_t(const std::wstring&)>& readInt) {
  TExtHotKeySettings s;
  s.Notebook = readInt(L"ExtHotKey.Notebook") != 0;
  s.Mode = readInt(L"ExtHotKey.RejimNumKey");
  for (int n = 1; n <= kExtModes; ++n)
    s.UserRejims[static_cast<size_t>(n)] = static_cast<uint8_t>(readInt(L"ExtHotKey.User" + std::to_wstring(n)));
  const auto& rows = StepRows();
  for (int m = 1; m <= kExtModes; ++m) {
    const TModeSteps& k = kModeSteps[m];
    auto& d = s.Deltas[static_cast<size_t>(m)];
    int lo = k.Min, hi = k.Max;
    const wchar_t* name = k.Name;
    // A mode with a row takes its name and limits from there, so the page and the hot keys agree
    // on them.
    if (k.Row >= 0) {
      const TStepRow& r = rows[static_cast<size_t>(k.Row)];
      lo = r.Min, hi = r.Max, name = r.Name;
    }
    d = {0, 0};
    if (name) {
      const std::wstring base = std::wstring(L"ExtHotKey.") + name;
      d = {readInt(base + L".delta1"), readInt(base + L".delta2")};
    }
    // Also covers modes without a name: mode 14 reads nothing, and its steps of 0 are raised to
    // the minimum of 1.
    for (int32_t& v : d) v = std::clamp(v, lo, hi);
  }
  s.HotKeyEnableExpert = readInt(L"ExtHotKey.HotKeyEnableExpert") != 0;
  for (int i = 1; i <= 9; ++i) s.SlotKeys[static_cast<size_t>(i)] = static_cast<uint16_t>('0' + i);
  s.SlotKeys[10] = '0';
  // 48 is the code of the top-row 0 and 96 that of the key-pad 0. With Notebook the number keys
  // are therefore the same keys as the slot keys above, and Shift has to tell them apart.
  for (int d = 0; d < 10; ++d) s.NumKeys[static_cast<size_t>(d)] = static_cast<uint16_t>((s.Notebook ? 48 : 96) + d);
  s.KeyMinus = readInt(L"ExtHotKey.KodNumPad.KeyMinus");
  s.KeyPlus = readInt(L"ExtHotKey.KodNumPad.KeyPlus");
  s.RejimsIncKey = readInt(L"ExtHotKey.HotkeyRejimsInc");
  s.RejimsDecKey = readInt(L"ExtHotKey.HotkeyRejimsDec");
  return s;
}

// Number entry comes first and only records what was typed, except that a first Ctrl digit returns
// at once. The later steps return on the first match, so their order decides which meaning a key
// gets. `e` and `mode` belong to the caller and must be kept between calls.
TExtKeyDecision DecideExtHotKey(const TExtHotKeySettings& s, TExtHotKeyEntry& e, int& mode, uint16_t key, bool shift,
                                bool alt, bool ctrl, bool playlistShown) {
  using K = TExtKeyDecision::TKind;
  TExtKeyDecision out;
  // 1. Number entry (with the laptop layout, Shift+digit is a slot key).
  int digit = 0;
  const bool number = IsNumberKey(s, key, digit) && !(s.Notebook && shift);
  if (!number) {
    // Any other key drops a waiting first digit, so Ctrl+4, a letter, then Ctrl+2 does not make
    // 42.
    e.PendingDigit = false;
    e.FirstDigitKey = s.NumKeys[0];
  } else if (!ctrl) {
    out.KeepFromList = true;
    e.EntryValue = digit;
    e.EntryKind = 1;
    e.PendingDigit = false;
  } else if (mode == 2 || mode == 3) {
    out.KeepFromList = true;
    // Mode 2 takes one Ctrl digit as minutes, stored in seconds: 3 becomes 180, which ExtJumpMs
    // turns into 180000 ms.
    e.EntryValue = mode == 2 ? digit * 60 : digit;
    e.EntryKind = 2;
    e.PendingDigit = false;
  } else if (!e.PendingDigit) {
    out.KeepFromList = true;
    if (mode == 4) {
      e.EntryKind = 2;
    } else {
      // The first Ctrl digit waits for the second.
      e.FirstDigitKey = key;
      e.PendingDigit = true;
      out.Kind = K::Swallow;
      return out;
    }
  } else {
    out.KeepFromList = true;
    // Joins the two Ctrl digits: 4 and then 2 give 4 * 10 + 2 = 42.
    e.EntryValue = DigitOf(s, e.FirstDigitKey) * 10 + digit;
    e.EntryKind = 2;
    e.PendingDigit = false;
  }
  // 2. Playlist ends.
  const bool ctrlOnly = ctrl && !shift && !alt, altOnly = alt && !shift && !ctrl;
  // 0x24 is Home and 0x23 is End. Ctrl alone moves the list, Alt alone selects; other combinations
  // go on to the steps below.
  if (playlistShown && (key == 0x24 || key == 0x23) && (ctrlOnly || altOnly)) {
    out.Kind = ctrlOnly ? (key == 0x24 ? K::ListTop : K::ListBottom) : (key == 0x24 ? K::SelectFirst : K::SelectLast);
    return out;
  }
  // Changes the caller's mode at once, also to 0 when the slot is empty.
  auto choose = [&](int slot) {
    e.CurSlot = slot;
    e.PendingDigit = false;
    mode = s.UserRejims[static_cast<size_t>(slot)];
    out.Kind = mode == 0 ? K::EmptySlot : K::ModeChosen;
    return out;
  };
  // 3. Cycle keys.
  if (key != 0 && (key == s.RejimsIncKey || key == s.RejimsDecKey)) {
    int slot = e.CurSlot + (key == s.RejimsIncKey ? 1 : -1);
    if (slot > kExtModes) slot = 1;
    if (slot < 1) slot = kExtModes;
    return choose(slot);
  }
  // 4. Slot keys: Shift down with the laptop layout, up without.
  if (shift == s.Notebook) {
    for (int i = 1; i <= 10; ++i) {
      if (s.SlotKeys[static_cast<size_t>(i)] != key) continue;
      out.KeepFromList = true;
      // Ctrl lifts slots 1 to 9 to 11 to 19; the 0 key stays slot 10 with or without it.
      return choose(ctrl && i <= 9 ? i + 10 : i);
    }
  }
  // 5. F6 fits the window.
  if (key == 117 && !shift && !ctrl) {
    out.Kind = K::FitWindow;
    return out;
  }
  // 6 and 7: the mode's number action, then its step action.
  out.Number = IsNumberKey(s, key, out.Digit);
  out.Sign = alt ? -1 : 1;
  out.Step = key <= 255 && (key == s.KeyMinus || key == s.KeyPlus);
  out.Plus = key == s.KeyPlus;
  out.Level = ctrl ? 2 : 1;
  if (out.Number || out.Step) out.Kind = K::Act;
  return out;
}

// 15 tenths read "x1.5"; a negative rate reads "x0.0".
std::wstring RateText(int rateTenths) {
  const int r = std::max(rateTenths, 0);
  return L"x" + std::to_wstring(r / 10) + L"." + std::to_wstring(r % 10);
}

std::wstring ExtModeMessage(int slot, const std::wstring& name) { return std::to_wstring(slot) + L"." + name; }

int ExtVolume(int kind, int v, int current) {
  if (kind == 2) return v;
  // A digit gives tens of percent, so 9 stops at 90; pressing 9 again at 90 gives 100.
  return v == 9 && current == 90 ? 100 : v * 10;
}

int ExtVolumeStep(int current, int step, bool plus, int maxVolume) {
  if (plus) return std::min(current + step, maxVolume);
  const int v = current - step;
  return v < 1 ? 0 : v;
}

// A digit alone means tens of seconds, so 4 gives 40000 ms, but whole minutes in mode 12, where 4
// gives 240000 ms.
int64_t ExtJumpMs(int mode, int kind, int v, int digit) {
  if (mode == 12) {
    if (kind == 1) return digit == 0 ? 600000 : int64_t{v} * 60000;
    return digit == 0 ? 3600000 : int64_t{v} * 60000;
  }
  if (kind == 1) return digit == 0 ? 300000 : int64_t{v} * 10000;
  return digit == 0 ? 600000 : int64_t{v} * 1000;
}

int ExtSpeedRate(int mode, int kind, int v, int digit, bool alt) {
  int r = 0;
  if (kind == 1) {
    if (digit == 0) r = 10;
    else if (mode == 3) r = alt ? v : 10 + v;
    else r = alt ? v : v * 10;
  } else {
    r = v == 0 ? 320 : v * 10;
  }
  // A doubled digit (Ctrl+2, Ctrl+2) reads as one.
  if (r >= 220 && r <= 990 && r % 110 == 0) r /= 11;
  return std::clamp(r, 1, 320);
}

int ExtSpeedStep(int rate, int step, bool plus) {
  // Going down from 10 by 10 stops at the minimum of 1; this case makes the way up land on 10
  // again instead of 11.
  int r = plus ? (rate == 1 && step == 10 ? 10 : rate + step) : rate - step;
  return std::clamp(r, 1, 320);
}

int ExtDelayMs(int kind, int v, int s, int current) {
  // `v` is in whole seconds here and in tenths of a second below. Pressing 9 again at 9 seconds
  // gives 10, with the sign of `s` kept.
  if (kind == 1) return current == s * 9000 && v == 9 ? s * 10000 : s * v * 1000;
  return v == 0 ? 0 : s * v * 100;
}

// Digits work as directions on the key pad: 7 is up and left, 5 centres, 0 leaves the window
// alone. Kind 1 jumps to the edge of the work area, otherwise the window moves by `step`.
TMainRect ExtWindowPlace(int kind, int digit, const TMainRect& window, const TMainRect& work, int step) {
  const int32_t w = window.Right - window.Left, h = window.Bottom - window.Top;
  int32_t left = window.Left, top = window.Top;
  const bool up = digit == 7 || digit == 8 || digit == 9, down = digit == 1 || digit == 2 || digit == 3;
  const bool toLeft = digit == 7 || digit == 4 || digit == 1, toRight = digit == 9 || digit == 6 || digit == 3;
  if (digit == 5) {
    top = work.Top + (work.Bottom - work.Top - h) / 2;
    left = work.Left + (work.Right - work.Left - w) / 2;
  } else if (kind == 1) {
    if (up) top = work.Top;
    if (down) top = work.Bottom - h;
    if (toLeft) left = work.Left;
    if (toRight) left = work.Right - w;
  } else {
    // A move that would pass the edge stops on it: top 30 with step 50 would be -20, so the work
    // area's top of 0 is used.
    if (up) top = work.Top >= top - step ? work.Top : top - step;
    if (down) top = top + h + step >= work.Bottom ? work.Bottom - h : top + step;
    if (toLeft) left = work.Left >= left - step ? work.Left : left - step;
    if (toRight) left = left + w + step >= work.Right ? work.Right - w : left + step;
  }
  return {left, top, left + w, top + h};
}

TMainRect ExtWindowSize(int kind, int v, const TMainRect& window, const TMainRect& work, bool captionShown,
                        bool& designSize) {
  designSize = false;
  const int64_t ww = work.Right - work.Left, wh = work.Bottom - work.Top;
  const int32_t h0 = window.Bottom - window.Top;
  // Pressing 9 at about nine tenths of the height fills the work area: with a height of 1000 this
  // takes a window of at least 890. The 10 pixels allow for a size that is not exact.
  if (kind == 1 && v == 9 && 0.9 * double(wh) <= h0 + 10) return work;
  // The window comes back unchanged here; `designSize` tells the caller to set the size itself.
  if (v == 0) {
    designSize = true;
    return window;
  }
  int64_t w = 0, h = 0;
  if (kind == 1) {
    w = ww * v / 10;
    h = wh * v / 10;
  } else {
    const int vv = std::max(v, 10);
    w = std::llround(double(ww) * vv / 100);
    h = std::llround(double(wh) * vv / 100);
  }
  if (captionShown) {
    w = std::max<int64_t>(w, 220);
    h = std::max<int64_t>(h, 220);
  }
  // The window keeps its corner if it fits; otherwise it moves left or up until its far edge is on
  // the work area's.
  int64_t left = window.Left, top = window.Top;
  if (left + w > work.Right) left = work.Right - w;
  if (top + h > work.Bottom) top = work.Bottom - h;
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
          static_cast<int32_t>(top + h)};
}

TMainRect ExtWindowSizeStep(const TMainRect& window, const TMainRect& work, int step, bool plus, bool alt) {
  int32_t left = window.Left, top = window.Top;
  int32_t w = window.Right - window.Left + (plus ? step : -step), h = window.Bottom - window.Top + (plus ? step : -step);
  // Moving the corner against the change in size keeps the right and bottom edges in place, before
  // the limits apply.
  if (alt) {
    left += plus ? -step : step;
    top += plus ? -step : step;
  }
  left = std::max(left, work.Left);
  top = std::max(top, work.Top);
  if (left + w > work.Right) w = work.Right - left;
  if (top + h > work.Bottom) h = work.Bottom - top;
  // The minimum of 50 comes last, so it wins over the trimming to the work area.
  w = std::max(w, 50);
  h = std::max(h, 50);
  return {left, top, left + w, top + h};
}

int ExtPictureValue(int mode, int kind, int v, int current) {
  // brightness, contrast, saturation
  static constexpr int kNine[3] = {80, 180, 270}, kTop[3] = {100, 200, 300}, kMul[3] = {20, 20, 30},
                       kZero[3] = {0, 100, 150}, kMul2[3] = {2, 2, 3};
  // Modes 7, 8 and 9 become index 0, 1 and 2; other modes are forced to the nearest one.
  const int i = std::clamp(mode - 7, 0, 2);
  int r = 0;
  if (kind == 1) {
    // For brightness 9 gives 9 * 20 - 100 = 80, and a second 9 at 80 gives the top value of 100.
    r = v == 9 && current == kNine[i] ? kTop[i] : v * kMul[i] - (i == 0 ? 100 : 0);
  } else {
    r = v == 0 ? kZero[i] : v * kMul2[i] - (i == 0 ? 100 : 0);
  }
  // Contrast stops at 2, the same lower limit that ExtPictureStep uses.
  if (i == 1 && r < 2) r = 2;
  return r;
}

int ExtPictureStep(int mode, int current, int step, bool plus) {
  static constexpr int kLo[3] = {-100, 2, 0}, kHi[3] = {100, 200, 300};
  const int i = std::clamp(mode - 7, 0, 2);
  return std::clamp(current + (plus ? step : -step), kLo[i], kHi[i]);
}

int ExtZoom(int kind, int v, int current, int minZoom, int maxZoom) {
  if (v == 0) return std::clamp(100, minZoom, maxZoom);
  int z = kind == 1 ? static_cast<int>(std::lround(double(maxZoom - 100) * v / 10)) + 100 : v * 10;
  // With a maximum of 500, 9 gives 400 * 9 / 10 + 100 = 460; a second 9 at 460 goes to the full
  // 500.
  if (v == 9 && current == static_cast<int>(std::lround((maxZoom * 9.0 - 900) / 10)) + 100) z = maxZoom;
  return std::clamp(z, minZoom, maxZoom);
}

int ExtZoomStep(int current, int step, bool plus, int minZoom, int maxZoom) {
  return std::clamp(current + (plus ? step : -step), minZoom, maxZoom);
}

void ExtPan(int digit, int zoomX, int zoomY, int panelW, int panelH, int32_t& ofsX, int32_t& ofsY) {
  // Key-pad directions: 4 moves the picture's offset +X, 8 +Y.
  static constexpr int kDx[10] = {0, 1, 0, -1, 1, 0, -1, 1, 0, -1};
  static constexpr int kDy[10] = {0, -1, -1, -1, 0, 0, 0, 1, 1, 1};
  if (digit < 0 || digit > 9) return;
  if (digit == 5) {
    ofsX = ofsY = 0;
  } else {
    ofsX += kDx[digit] * 100;
    ofsY += kDy[digit] * 100;
  }
  // Zoomed out the limit comes out negative: its size still bounds the move.
  const int32_t limX = std::abs(static_cast<int32_t>(std::lround((zoomX / 100.0 - 1) * panelW / 2)));
  const int32_t limY = std::abs(static_cast<int32_t>(std::lround((zoomY / 100.0 - 1) * panelH / 2)));
  ofsX = std::clamp(ofsX, -limX, limX);
  ofsY = std::clamp(ofsY, -limY, limY);
}

int ExtAngle(int kind, int v, int s, int angle) {
  if (kind == 2) return s * v;
  if (angle != 0 || v != 0) return s * v * 10;
  return 0;
}

int ExtAngleStep(int angle, int step, bool plus, bool skipQuarter) {
  const int d = plus ? step : -step;
  int a = angle + d;
  // Landing on a quarter turn takes one more step: 80 plus 10 would be 90, so the result is 100.
  if (skipQuarter && (a == 90 || a == -90 || a == 270 || a == -270)) a += d;
  // 355 plus 10 wraps from 365 to 5, while 360 and -360 themselves are kept.
  if (a >= 361) a -= 360;
  if (a < -360) a += 360;
  return a;
}

void ExtScan(int kind, int v, int digit, bool alt, int& rate, int& ticks) {
  const int s = kind == 1 ? (digit == 0 ? 300 : v * 10) : (digit == 0 ? 600 : v);
  // Adds a margin to the length that shrinks as the length grows. Without Alt, digit 3 gives 30
  // plus 6, and 36 * 10 / 16 = 22.5 rounds to 23 ticks.
  const int a = alt ? (s <= 20 ? 20 : s <= 40 ? 15 : 12) : (s <= 20 ? 8 : s <= 40 ? 6 : 4);
  rate = alt ? 320 : 160;
  ticks = static_cast<int>(std::lround((s + a) * 10.0 / (alt ? 32 : 16)));
}

namespace {

int FitPlaylistWidth(int width, int windowWidth, int minVideoWidth) {
  width = std::max(width, 160);
  // Comes after the minimum of 160, so room for the video wins: a window of 500 with 400 for the
  // video leaves 100.
  if (windowWidth - width < minVideoWidth) width = windowWidth - minVideoWidth;
  return width;
}

}  // namespace

int ExtPlaylistWidth(int kind, int v, int windowWidth, int minVideoWidth) {
  return FitPlaylistWidth(windowWidth * v / (kind == 1 ? 10 : 100), windowWidth, minVideoWidth);
}

int ExtPlaylistWidthStep(int width, int step, bool plus, int windowWidth, int minVideoWidth) {
  return FitPlaylistWidth(width + (plus ? step : -step), windowWidth, minVideoWidth);
}

namespace {

int FitTreeWidth(int width, int playlistWidth) {
  if (width < 2) width = 1;
  // Leaves 30 pixels of the playlist beside the tree: in a playlist of 300 the tree ends at 270.
  // This limit also wins over the minimum of 1.
  if (playlistWidth - width < 30) width = playlistWidth - 30;
  return width;
}

}  // namespace

int ExtTreeWidth(int kind, int v, int playlistWidth) {
  return FitTreeWidth(playlistWidth * v / (kind == 1 ? 10 : 100), playlistWidth);
}

int ExtTreeWidthStep(int width, int step, bool plus, int playlistWidth) {
  return FitTreeWidth(width + (plus ? step : -step), playlistWidth);
}

}  // namespace kq
