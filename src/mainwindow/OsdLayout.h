#pragma once
// The on-screen display's rules without a window: whether a message passes,
// where it goes (own window or the renderer), how the font shrinks to fit,
// where the window sits over the video, and the pixel work on its picture
// (outline offsets, edge softening, the shape as rectangles).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Layout.h"

namespace kq {

enum class TVAlign : std::uint8_t { vaTop, vaBottom, vaTopLeft, vaTopRight, vaBottomLeft, vaBottomRight };

// The four characters backslash r backslash n become a real line break.
std::wstring OsdExpandLineBreaks(const std::wstring& text);

struct TOsdGate {
  bool Ready = true;  // the command line has been processed
  bool PlaylistBusy = false;
  bool Enabled = true;
  bool TemporarilyDisabled = false;
  int PanelWidth = 0;
};
bool OsdPasses(const TOsdGate& g, bool ignoreChecks);

struct TOsdRouteInput {
  bool WithVideo = true;  // "OSD.WithVideo"
  bool HasVideo = false;
  bool MadVR = false;  // renderer type 2 draws no text
  bool OverVideoOnly = false;
  bool FileLoaded = false;
  bool Buffering = false;
  bool Zoomed = false;  // picture zoom differs from 100 both ways
  bool PlayerExists = false;
  bool IsInfoLine = false;
  int Dur = 3, InfoLineDur = 5, AdditionalDur = 0;  // seconds
  std::wstring Text;
  std::wstring LastRoute = L"1";
};
struct TOsdRoute {
  std::wstring Text;  // what the own window shows (empty: nothing)
  int IntervalMs = 0;  // erase time of the own window
  bool ToRenderer = false;     // hand the message to the renderer instead
  bool EraseOwn = false;       // take the own window's message away first
  bool ClearRenderer = false;  // take the renderer's message away
  std::wstring Route;          // the new route memory
};
TOsdRoute OsdRoute(const TOsdRouteInput& in);

// Shrinks the font one point at a time while width + height of the text
// exceed `available`, and never below `minSize`. `measure` gives the text's
// width and height (already + 6) at a size.
struct TTextSize {
  int W = 0, H = 0;
};
int OsdFitFontSize(int size, int minSize, int available, const std::function<TTextSize(int)>& measure);

struct TOsdAlignInput {
  int Pos = 1;       // "OSD.Info.Pos" 0..5
  TRect Panel;       // the aligned control, in the parent's coordinates
  int BmpW = 0, BmpH = 0;
  bool TransparentBg = true;
  bool CaptionVisible = false, CaptionHoverShown = false, CPanelHoverShown = false;
  bool FullScreen = false;
  int CaptionH = 0;
  int RegBarH = 0;  // the top zone's regulator bar while it shows, else 0
};
struct TOsdPlace {
  int Left = 0, Top = 0;
  TVAlign VAlign = TVAlign::vaTop;
  bool Known = true;  // false for a position outside 0..5
};
TOsdPlace OsdAlign(const TOsdAlignInput& in);

// Which panel the display is placed over when the panels change.
enum class TOsdTarget : std::uint8_t { Video, PlayList, Keep };
struct TOsdMapInput {
  bool InternalPlayList = false;  // the playlist shown inside the window's layout
  bool PlayListVisible = false;
  bool FullScreen = false;
  bool CPanelOverVideo = false;  // the control panel lies over the video, by toggle or by hover
  bool CPanelVisible = false, LastCPanelVisible = false;
};
// Full screen leaves the display where it is while the panel over the video
// has neither come nor gone since the last call.
TOsdTarget OsdMapTarget(const TOsdMapInput& in);
// The line a bottom-aligned display stays above while the control panel
// lies over the video: the panel's top when it shows; else the window's
// bottom in full screen, or the video panel's. -1: no such line.
struct TOsdEdgeInput {
  bool FullScreen = false, CPanelOverVideo = false, CPanelVisible = false;
  int CPanelTop = 0, WindowH = 0, VideoBottom = 0;
};
int OsdPanelEdge(const TOsdEdgeInput& in);
// The display's top kept above `edge` when it sits at the bottom.
int OsdTopAboveEdge(TVAlign a, int top, int osdH, int edge);

// Colours are $00BBGGRR values; the key colour marks what is not shown.
constexpr std::uint32_t kOsdKeyColor = 0x00FF01FF;
struct TOsdImage {
  int W = 0, H = 0;
  std::vector<std::uint32_t> Px;  // row by row
  std::uint32_t& At(int x, int y) { return Px[static_cast<size_t>(y) * W + x]; }
  std::uint32_t At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
};

// Where copies of the text go for an outline of thickness t (one at the
// place itself below 1).
std::vector<std::pair<int, int>> OsdOutlineOffsets(int t);
// One rectangle per row run of pixels that are not the key colour.
std::vector<TRect> OsdRegionRuns(const TOsdImage& img, std::uint32_t key = kOsdKeyColor);
// Softens edges in place: differing neighbours move toward the pixel.
void OsdAntialias(TOsdImage& img, int percent);

// The zone overlay's divider lines for a panel w x h: (x1, y1, x2, y2) each.
struct TLine {
  int X1, Y1, X2, Y2;
  bool operator==(const TLine&) const = default;
};
std::vector<TLine> ZoneDividers(int layout, int w, int h, int r, const int percents[3], bool shapePass);

}  // namespace kq
