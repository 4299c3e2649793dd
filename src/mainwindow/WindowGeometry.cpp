/*
 * Turns monitor lists, window rectangles and small state structs into the rectangle or size a
 * window should take; nothing is moved here and no state lasts between calls. NearestMonitorIndex
 * and MonitorAtPoint pick a monitor, and the placement functions work from its Bounds or WorkArea.
 * While an edge is dragged, SizingMinimum gives the lower limit that ApplySizingMinimum enforces,
 * and MonitorSizeCap gives the upper one that CanResize takes in its state. Coordinates may be
 * negative, since a monitor can lie left of or above the primary one.
 */
#include "mainwindow/WindowGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kq {

// nearbyint follows the current rounding mode, so rounding halves to even rests on the default
// mode: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Distance is counted in monitor widths and heights, not pixels. A window centred at (-100, 250)
// is 0.61 from a 1920x1080 monitor at the origin but 0.43 from a 1280x1024 one at (-1280, -200),
// so the second wins.
int NearestMonitorIndex(const TMonitorList& mons, const TRect& w) {
  const double cx = w.Left + w.Width() / 2, cy = w.Top + w.Height() / 2;
  int best = -1;
  double bestD = 0;
  for (size_t i = 0; i < mons.size(); ++i) {
    const TRect& b = mons[i].Bounds;
    // Skipping empty bounds avoids a division by zero. A list holding nothing else therefore gives
    // -1 too.
    if (b.Width() <= 0 || b.Height() <= 0) continue;
    const double dx = (cx - (b.Left + b.Width() / 2)) / b.Width();
    const double dy = (cy - (b.Top + b.Height() / 2)) / b.Height();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

TRect NearestMonitorRect(const TMonitorList& mons, const TRect& window, const TRect& screen) {
  const int i = NearestMonitorIndex(mons, window);
  return i < 0 ? screen : mons[i].Bounds;
}

int MonitorAtPoint(const TMonitorList& mons, int x, int y) {
  for (size_t i = 0; i < mons.size(); ++i)
    if (mons[i].Bounds.Contains(x, y)) return static_cast<int>(i);
  return -1;
}

// A left edge off the monitor is left alone. A window wider than the work area, when pulled back,
// starts left of the monitor.
int ClampToWorkAreaX(int x, int width, const TMonitorInfo& m) {
  return m.WorkArea.Width() >= x + width - m.Bounds.Left ? x : m.WorkArea.Width() + m.Bounds.Left - width;
}

int ClampToWorkAreaY(int y, int height, const TMonitorInfo& m) {
  return m.WorkArea.Height() >= y + height - m.Bounds.Top ? y : m.WorkArea.Height() + m.Bounds.Top - height;
}

// Scale -1 fits the video under the limits, deriving one side from the other by the aspect ratio;
// other values scale by percent. The limits for the picture are compared after adding the chrome
// or taking it off, since the result is the size of the whole window.
TRect ScaledWindowRect(const TScaleRequest& r, const TMonitorInfo& m) {
  const int workW = std::abs(m.WorkArea.Width()), workH = std::abs(m.WorkArea.Height());
  const int monW = m.Bounds.Width(), monH = m.Bounds.Height();
  int vw = r.VideoW, vh = r.VideoH, w = 0, h = 0, left = 0, top = 0;
  if (r.Scale == -1) {
    const double ratio = vw < 1 || vh < 1 ? 4.0 / 3.0 : static_cast<double>(vw) / vh;
    if (r.LimitMax) {
      if (r.MaxW != 0 && r.MaxW < vw) {
        vw = r.MaxW;
        vh = RoundEven(vw / ratio);
      }
      // This looks at the height already reduced for MaxW, so both limits hold in the end.
      if (r.MaxH != 0 && r.MaxH < vh) {
        vh = r.MaxH;
        vw = RoundEven(vh * ratio);
      }
    }
    if (r.KeepInWorkArea) {
      if (vh + r.ChromeH > workH) {
        vh = workH - r.ChromeH;
        vw = RoundEven(vh * ratio);
        if (vw + r.ChromeW > workW) vw = workW - r.ChromeW;
      }
      if (vw + r.ChromeW > workW) {
        vw = workW - r.ChromeW;
        vh = RoundEven(vw / ratio);
        if (vh + r.ChromeH > workH) vh = workH - r.ChromeH;
      }
    }
    w = vw + r.ChromeW;
    h = vh + r.ChromeH;
    // With KeepInWorkArea off the window can be wider than the monitor. The chrome is taken off
    // before the ratio is applied and added back after, because the ratio belongs to the picture
    // alone.
    if (w > monW) {
      w = monW;
      h = RoundEven((monW - r.ChromeW) / ratio) + r.ChromeH;
    }
    left = ClampToWorkAreaX(r.Window.Left, w, m);
    top = ClampToWorkAreaY(r.Window.Top, h, m);
    if (h > workH) {
      w = RoundEven((workH - r.ChromeH) * ratio) + r.ChromeW;
      h = workH;
    }
  } else {
    // The sides are capped separately, so the ratio may change: 200% of 1280x720 with 10x100 of
    // chrome is 2570x1540, which a 1920x1040 work area cuts to its own size.
    w = std::min(r.Scale * vw / 100 + r.ChromeW, workW);
    h = std::min(r.Scale * vh / 100 + r.ChromeH, workH);
    left = ClampToWorkAreaX(r.Window.Left, w, m);
    top = ClampToWorkAreaY(r.Window.Top, h, m);
    const TRect& t = r.Taskbar;
    // A bar that starts at (0, 0) and spans the monitor's width lies along the top, one that spans
    // its height along the left; the window starts beyond it.
    if (t.Left == 0 && t.Top == 0 && t.Width() > 0 && monW == t.Width())
      top = std::max(top, t.Height());
    else if (t.Left == 0 && t.Top == 0 && t.Height() > 0 && monH == t.Height())
      left = std::max(left, t.Width());
  }
  return Bounds(left, top, w, h);
}

TRect PlaceInWorkArea(int place, const TRect& wa, int w, int h) {
  switch (place) {
    case 1:
      return Bounds(wa.Left + (std::abs(wa.Width()) - w) / 2, wa.Top + (std::abs(wa.Height()) - h) / 2, w, h);
    case 2:
      return Bounds(wa.Left, wa.Top, w, h);
    case 3:
      return Bounds(wa.Right - w, wa.Top, w, h);
    case 4:
      return Bounds(wa.Left, wa.Bottom - h, w, h);
    case 5:
      return Bounds(wa.Right - w, wa.Bottom - h, w, h);
    default:
      return Bounds(0, 0, w, h);
  }
}

TRect FullScreenRect(const TMonitorList& mons, const TRect& window, int monitorPref, const TRect& virtualScreen) {
  if (mons.empty()) return virtualScreen;
  const int count = static_cast<int>(mons.size()), index = monitorPref - 1;
  const int nearest = NearestMonitorIndex(mons, window);
  TRect r;
  // With one monitor virtualScreen is returned as passed and the preference is ignored. Otherwise
  // a preference that names no monitor falls to the nearest one.
  if (count == 1)
    r = virtualScreen;
  else if (index >= 0 && index < count)
    r = mons[index].Bounds;
  else
    r = mons[nearest < 0 ? 0 : nearest].Bounds;
  if (MonitorAtPoint(mons, r.Left, r.Top) < 0) r = mons[nearest < 0 ? 0 : nearest].Bounds;
  return r;
}

namespace {

std::wstring PlaceText(const wchar_t* label, int a, int b, int c, int d) {
  return std::wstring(label) + L" L=" + std::to_wstring(a) + L" T=" + std::to_wstring(b) + L" W=" +
         std::to_wstring(c) + L" H=" + std::to_wstring(d);
}

}  // namespace

// a, b, c and d are the left, top, width and height of the video area, changed step by step: pick
// the monitor, settle the corner, then size and centre. Caption and control panel lie outside this
// rectangle, hence the height InitH - CaptionH - PanelH.
TRect StartVideoRect(const TStartRequest& r, const TMonitorList& mons, const TStartTrace& trace) {
  int a = r.Stored.Left, b = r.Stored.Top, c = r.Stored.Width(), d = r.Stored.Height();
  // Calling an empty std::function throws, so a missing trace is tested here.
  auto log = [&](const std::wstring& line) {
    if (trace) trace(line);
  };
  auto step = [&](const wchar_t* label) { log(PlaceText(label, a, b, c, d)); };
  const int count = static_cast<int>(mons.size());
  // The indexing below needs at least one monitor, so an empty list has to leave here.
  if (count == 0) return Bounds(a, b, c > 0 ? c : r.InitW, d > 0 ? d : r.InitH - r.CaptionH - r.PanelH);
  int index = r.MonitorIndex >= 0 && r.MonitorIndex < count ? r.MonitorIndex : 0;
  log(L" ->Selected Mon: " + std::to_wstring(index + 1) + L" (" + std::to_wstring(count) + L")");
  step(L"PosingWindow5a");
  if (r.OnLastUsed) {
    const int at = MonitorAtPoint(mons, a, b);
    if (at >= 0) index = at;
  }
  step(L"PosingWindow5b");
  // The axes are checked apart, so one coordinate can be reset while the other stays. With
  // AlwaysPrimary the corner is not touched here; just the index changes.
  if (!r.AlwaysPrimary) {
    const TRect& mb = mons[index].Bounds;
    if (a < mb.Left || a > mb.Right) a = mb.Left;
    if (b < mb.Top || b > mb.Bottom) b = mb.Top;
  } else if (!mons[index].Primary) {
    for (int i = 0; i < count; ++i)
      if (mons[i].Primary) index = i;
  }
  step(L"PosingWindow7");
  const TMonitorInfo& m = mons[index];
  const TRect& wa = m.WorkArea;
  if (r.OriginalSize || r.Resize == 1 || c <= 0 || d <= 0) {
    log(L"PosingWindow (MonitorFromPoint) R.Left=" + std::to_wstring(wa.Left) + L" R.Top=" + std::to_wstring(wa.Top) +
        L" R.Right=" + std::to_wstring(wa.Right) + L" R.Bottom=" + std::to_wstring(wa.Bottom));
    log(L"PosingWindow L=" + std::to_wstring(a) + L" T=" + std::to_wstring(b));
    d = r.InitH - r.CaptionH - r.PanelH;
    if (r.Center) {
      log(L"Using stOnStartcenter #1");
      b = wa.Top + (wa.Height() - r.InitH) / 2 + r.CaptionH;
      a = wa.Left + (wa.Width() - r.InitW) / 2;
    }
    c = r.InitW;
  }
  step(L"PosingWindow8");
  // The stored size is kept but cut to the monitor. Centring adds the caption and takes off half
  // of caption plus panel, because the video area is not in the middle of the window.
  if (r.Resize == 0) {
    c = std::min(c, m.Bounds.Width());
    d = std::min(d, m.Bounds.Height());
    if (r.Center) {
      log(L"Using stOnStartCenter #2");
      a = wa.Left + (wa.Width() - c) / 2;
      b = wa.Top + (wa.Height() - d) / 2 + r.CaptionH - (r.PanelH + r.CaptionH) / 2;
    }
  }
  step(L"PosingWindow10");
  // The screen is the primary monitor, as the user's desktop names it.
  const TMonitorInfo* primary = &mons[0];
  for (const TMonitorInfo& mi : mons)
    if (mi.Primary) primary = &mi;
  log(PlaceText(L"screen", primary->WorkArea.Left, primary->WorkArea.Top, primary->Bounds.Width(),
                primary->Bounds.Height()));
  step(L"PosingWindow12a");
  step(L"PosingWindowFinal");
  return Bounds(a, b, c, d);
}

// Visible parts raise the minimum through max and are not added to each other, so the most
// demanding one decides.
TSize2 SizingMinimum(const TSizingState& s) {
  TSize2 m{s.DeltaH220, s.CompactAudio ? 0 : s.DeltaH220};
  const int panels = (s.ControlVisible ? s.ControlH : 0) + (s.CaptionVisible ? s.CaptionH : 0);
  if (s.PlayListVisible) {
    m.W = std::max(m.W, s.CompactAudio ? s.SkinMinW + 15 : s.PlayListW + 175);
    m.H = std::max(m.H, s.PlayListBottomH + panels + 8);
  }
  if (s.CaptionVisible) {
    m.H = std::max(m.H, s.CaptionH + 8);
    m.W = std::max(m.W, 150);
  }
  if (s.ControlVisible) {
    m.W = std::max(m.W, s.CompactAudio ? s.SkinMinW + 15 : s.SkinMinW);
    m.H = std::max(m.H, s.SkinMinH);
  }
  return m;
}

bool SizingByWidth(int edge) { return edge != 3 && edge != 5 && edge != 6; }

TRect ApplySizingMinimum(const TRect& p, int edge, TSize2 min) {
  TRect r = p;
  const bool leftEdge = edge == 1 || edge == 4 || edge == 7, topEdge = edge == 3 || edge == 4 || edge == 5;
  if (r.Width() < min.W) {
    // The dragged side gives way and the opposite edge stays, or the window would be pushed along
    // by the drag.
    if (leftEdge)
      r.Left = r.Right - min.W;
    else
      r.Right = r.Left + min.W;
  }
  if (r.Height() < min.H) {
    if (topEdge)
      r.Top = r.Bottom - min.H;
    else
      r.Bottom = r.Top + min.H;
  }
  return r;
}

// The order sets the priority: the aspect first, then the minimums, which may break it, and last
// the monitor cap, which may go below the minimums. The aspect step uses the panel's present size,
// not the proposed one.
TSize2 CanResize(TSize2 n, const TCanResizeState& s) {
  if (s.AspectLock && s.Aspect > 0) {
    n.W = std::min(n.W, s.MonitorW);
    n.H = std::min(n.H, s.MonitorH);
    if (s.ByWidth) {
      const int h = RoundEven(s.PanelW / static_cast<float>(s.Aspect)) + s.PanelsH + 8;
      n.H = h >= s.MonitorH ? s.MonitorH : h;
    } else {
      const int w = RoundEven(s.PanelH * static_cast<float>(s.Aspect)) + s.PlayListW + 8;
      n.W = w >= s.MonitorW ? s.MonitorW : w;
    }
  }
  const TSizingState& z = s.Sizing;
  const int panels = (z.ControlVisible ? z.ControlH : 0) + (z.CaptionVisible ? z.CaptionH : 0);
  if (s.MinVideoWidthRule) n.W = std::max(n.W, z.PlayListW + s.MinVideoWidth);
  if (z.PlayListVisible) n.H = std::max(n.H, z.PlayListBottomH + panels + 8);
  if (z.CaptionVisible) {
    n.H = std::max(n.H, z.CaptionH + 8);
    n.W = std::max(n.W, 150);
  }
  if (z.ControlVisible) {
    n.W = std::max(n.W, z.SkinMinW);
    n.H = std::max(n.H, z.ControlH + z.CaptionH);
  }
  n.H = std::max(n.H, z.SkinMinH);
  n.W = std::max(n.W, z.SkinMinW);
  // A monitor size of 0 must not cap, or the window would shrink to nothing.
  if (s.CapAtMonitor && s.MonitorW > 0 && s.MonitorH > 0) {
    n.W = std::min(n.W, s.MonitorW);
    n.H = std::min(n.H, s.MonitorH);
  }
  return n;
}

TMonitorCap MonitorSizeCap(const TMonitorCapState& s) {
  TMonitorCap c;
  const int i = NearestMonitorIndex(s.Monitors, s.Window);
  if (i < 0) return c;
  // Filled in before the remaining returns, so the size is there even when Cap stays false.
  c.Size = {s.Monitors[i].Bounds.Width(), s.Monitors[i].Bounds.Height()};
  if (s.DisableCheckSize) return c;
  const int count = static_cast<int>(s.Monitors.size());
  // With two monitors, settings 0 and 1 lift the cap, while 2 and -1 keep it.
  c.Cap = count == 1 || s.MonitorForFullScr < 0 || s.MonitorForFullScr >= count;
  return c;
}

TWheelZoom WheelZoomStep(int current, int dir, int step, int maxZoom, int minZoom, bool pointZoom, int x, int y,
                         int w, int h) {
  // The clamps keep the step from being 0 in the division below, and the minimum at most 100 with
  // the maximum at least 110, so the range is never reversed.
  step = std::clamp(step, 1, 100);
  maxZoom = std::clamp(maxZoom, 110, 500);
  minZoom = std::clamp(minZoom, 50, 100);
  TWheelZoom z;
  // The integer division snaps to a multiple of the step first: 105 with step 10 goes down to 90
  // and up to 110. Past either end the zoom wraps to the other.
  int v = step * (current / step) + (dir > 0 ? step : -step);
  if (v < minZoom)
    v = maxZoom;
  else if (v > maxZoom)
    v = minZoom;
  z.Zoom = v;
  if (v == 100) return z;
  z.Zoomed = true;
  if (pointZoom && x > 0) {
    // The sum equals (size / 2 - p) * v / 100, which is 0 for a pointer in the middle. The limit
    // is half of the growth; below 100% the growth is negative, and abs keeps clamp's lower bound
    // under its upper one.
    auto ofs = [v](int p, int size) {
      const double grow = (size * v / 100.0 - size) / 2;
      const int limit = std::abs(RoundEven(grow));
      return std::clamp(RoundEven(grow - p * v / 100.0 + size / 2.0), -limit, limit);
    };
    z.OfsX = ofs(x, w);
    z.OfsY = ofs(y, h);
  }
  return z;
}

}  // namespace kq
