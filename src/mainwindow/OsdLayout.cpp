/*
 * Works out, without touching a window, whether, where and how an on-screen text is drawn. The
 * functions take their inputs as arguments and keep nothing between calls, so the caller carries
 * over state such as the last route. Some decide the way a text takes to the screen, others its
 * font size, place and pixels. The last one gives the dividing lines of a zoned area instead.
 */
#include "mainwindow/OsdLayout.h"

#include <cmath>

namespace kq {

// Turns the four characters \r\n spelled out in a text into a real line break; i += 3 and the
// loop's own step pass over them. A lone \n or \r is copied as it stands.
std::wstring OsdExpandLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, L"\\r\\n") == 0) {
      out += L"\r\n";
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ignoreChecks waives the second line of tests alone: a disabled display or a panel 100 wide or
// less refuses in either case.
bool OsdPasses(const TOsdGate& g, bool ignoreChecks) {
  if (!g.Enabled || g.PanelWidth <= 100) return false;
  return ignoreChecks || (g.Ready && !g.PlaylistBusy && !g.TemporarilyDisabled);
}

namespace {
bool Blank(const std::wstring& s) { return s.find_first_not_of(L" \t\r\n") == std::wstring::npos; }
}  // namespace

TOsdRoute OsdRoute(const TOsdRouteInput& in) {
  TOsdRoute out;
  out.Text = in.Text;
  out.Route = in.LastRoute;
  // vr stays true through the tests below just for a loaded file with video that is neither
  // buffering nor zoomed.
  bool vr = in.HasVideo && !in.MadVR && !in.OverVideoOnly;
  bool zoomed = false;
  if (in.FileLoaded && !in.Buffering) {
    if (in.HasVideo) {
      if (in.Zoomed) {
        vr = false;
        zoomed = true;
      }
    } else {
      vr = false;
    }
  } else {
    vr = false;
  }
  // Durations are in seconds: 3 plus 2 additional gives 5000 ms. A sum of 0 empties the text, and
  // a blank text then gets 100 ms.
  out.IntervalMs = ((in.IsInfoLine ? in.InfoLineDur : in.Dur) + in.AdditionalDur) * 1000;
  if (out.IntervalMs == 0 || (in.WithVideo && in.FileLoaded && vr)) out.Text.clear();
  if (Blank(out.Text)) out.IntervalMs = 100;
  if (in.WithVideo) {
    if (!in.OverVideoOnly && !zoomed && in.FileLoaded) {
      out.EraseOwn = in.LastRoute != L"WithVideo" && in.LastRoute != L"1";
      out.Route = L"WithVideo";
    } else {
      out.ClearRenderer = in.LastRoute != L"OverVideoOnly" && in.FileLoaded && !in.MadVR && in.PlayerExists;
      out.Route = L"OverVideoOnly";
    }
  }
  // Must come last: it overrides the 100 ms that the emptied text got above.
  if (in.WithVideo && !in.OverVideoOnly && in.FileLoaded && !in.MadVR && vr && in.PlayerExists) {
    out.ToRenderer = true;
    out.EraseOwn = true;
    out.IntervalMs = 0;
    out.Text.clear();
  }
  return out;
}

// Width and height together must fit: with 200 available, 180 + 30 is too much and the next
// smaller size is measured. It stops at minSize even if the text still does not fit, or at a width
// of 0.
int OsdFitFontSize(int size, int minSize, int available, const std::function<TTextSize(int)>& measure) {
  TTextSize t = measure(size);
  while (t.W + t.H > available && t.W > 0 && size > minSize) {
    --size;
    t = measure(size);
  }
  return size;
}

TOsdPlace OsdAlign(const TOsdAlignInput& in) {
  TOsdPlace p;
  const int spacing = in.TransparentBg ? 0 : (in.CaptionVisible || in.CaptionHoverShown ? 7 : 0);
  const int center = in.Panel.Width() / 2 - in.BmpW / 2;
  int top = in.FullScreen && in.CaptionVisible && (in.CPanelHoverShown || in.CaptionHoverShown)
                ? in.Panel.Top + in.CaptionH + spacing
                : in.Panel.Top - 2 + spacing;
  top += in.RegBarH;
  const int right = in.Panel.Left + in.Panel.Width() - in.BmpW - 2;
  const int bottom = in.Panel.Top + in.Panel.Height() - in.BmpH - 2;
  switch (in.Pos) {
    case 0: p = {in.Panel.Left + 2, top, TVAlign::vaTopLeft}; break;
    case 1: p = {in.Panel.Left + center, top, TVAlign::vaTop}; break;
    case 2: p = {right, top, TVAlign::vaTopRight}; break;
    case 3: p = {in.Panel.Left + 2, bottom, TVAlign::vaBottomLeft}; break;
    case 4: p = {in.Panel.Left + center, bottom, TVAlign::vaBottom}; break;
    case 5: p = {right, bottom, TVAlign::vaBottomRight}; break;
    default: p = {0, 0, TVAlign::vaTop, false}; break;
  }
  return p;
}

TOsdTarget OsdMapTarget(const TOsdMapInput& in) {
  if (in.InternalPlayList) return in.PlayListVisible ? TOsdTarget::PlayList : TOsdTarget::Video;
  if (in.FullScreen && in.CPanelOverVideo && in.CPanelVisible == in.LastCPanelVisible) return TOsdTarget::Keep;
  return TOsdTarget::Video;
}

// -1 stands for no edge, and OsdTopAboveEdge leaves the top alone for a negative one. With edge
// 400 and a text 50 high, it puts a bottom-aligned text at 350.
int OsdPanelEdge(const TOsdEdgeInput& in) {
  if (!in.CPanelOverVideo) return -1;
  if (in.CPanelVisible) return in.CPanelTop;
  return in.FullScreen ? in.WindowH : in.VideoBottom;
}

int OsdTopAboveEdge(TVAlign a, int top, int osdH, int edge) {
  const bool bottom = a == TVAlign::vaBottom || a == TVAlign::vaBottomLeft || a == TVAlign::vaBottomRight;
  return bottom && edge >= 0 ? edge - osdH : top;
}

std::vector<std::pair<int, int>> OsdOutlineOffsets(int t) {
  if (t < 1) return {{0, 0}};
  return {{-t, -t}, {t, t}, {-t, t}, {t, -t}, {t, 0}, {-t, 0}, {0, t}, {0, -t}};
}

std::vector<TRect> OsdRegionRuns(const TOsdImage& img, std::uint32_t key) {
  std::vector<TRect> runs;
  for (int y = 0; y < img.H; ++y) {
    int x = 0;
    while (x < img.W) {
      while (x < img.W && img.At(x, y) == key) ++x;
      const int start = x;
      while (x < img.W && img.At(x, y) != key) ++x;
      if (x > start) runs.push_back({start, y, x, y + 1});
    }
  }
  return runs;
}

// Moves the four neighbours of a pixel towards its colour, keeping 50 / (percent + 50) of the
// difference: at percent 100, 255 beside 0 becomes 85. It works in place, so changed pixels feed
// later ones and the scan order matters; neighbours past an edge wrap to the opposite side.
void OsdAntialias(TOsdImage& img, int percent) {
  if (percent <= 0 || img.W < 2 || img.H < 1) return;
  auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  auto pull = [&](std::uint32_t c, std::uint32_t n) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
      const int cv = channel(c, shift), nv = channel(n, shift);
      const int v = static_cast<int>(std::nearbyint(cv + (nv - cv) * 50.0 / (percent + 50)));
      out |= static_cast<std::uint32_t>(v & 0xFF) << shift;
    }
    return out;
  };
  for (int y = 0; y < img.H; ++y) {
    for (int x = 1; x < img.W; ++x) {
      const std::uint32_t c = img.At(x, y) & 0xFFFFFF;
      const int nb[4][2] = {{x - 1, y}, {x + 1 == img.W ? 0 : x + 1, y}, {x, y == 0 ? img.H - 1 : y - 1},
                            {x, y + 1 == img.H ? 0 : y + 1}};
      for (const auto& p : nb) {
        std::uint32_t& n = img.At(p[0], p[1]);
        if ((n & 0xFFFFFF) != c) n = pull(c, n & 0xFFFFFF);
      }
    }
  }
}

std::vector<TLine> ZoneDividers(int layout, int w, int h, int r, const int percents[3], bool shapePass) {
  std::vector<TLine> lines;
  auto at = [](int size, int p) { return static_cast<int>(std::nearbyint(size * p / 100.0)); };
  if (layout == 1 || layout == 3) {
    for (int i = 0; i < 3; ++i)
      if (percents[i] != 0) {
        const int y = at(h, percents[i]);
        lines.push_back(shapePass ? TLine{r, y, w - r, y} : TLine{1, y, w - 1, y});
      }
  } else if (layout == 2) {
    for (int i = 0; i < 3; ++i)
      if (percents[i] != 0) lines.push_back({at(w, percents[i]), r, at(w, percents[i]), h - r});
  } else if (layout == 4 && percents[0] == 50) {
    const int x = at(w, 50);
    lines.push_back(shapePass ? TLine{x, r, x, h - r} : TLine{x, 1, x, h - 1});
  } else if (layout == 4) {
    // The tenths are cut to whole pixels before multiplying: a width of 605 gives 60, 180, 302,
    // 420 and 540.
    for (int x : {w / 10, 3 * (w / 10), w / 2, 7 * (w / 10), 9 * (w / 10)}) lines.push_back({x, r, x, h - r});
  }
  return lines;
}

}  // namespace kq
