/*
 * Shows short text messages in a child window laid over the video. Info gates a message, and
 * DoInfo either hands it to the renderer or starts two timers: a fast one that renders and shows
 * the text, and one that erases it when its time is up. Render draws into an off-screen bitmap,
 * shapes the window to match and places it, and painting just copies that bitmap. A lock flag
 * keeps an unfinished bitmap off the screen. Settings are read by UpdateSettings and take effect
 * at the next rendering.
 */
#include "mainwindow/OsdWindow_win.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Core.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"

namespace kq {

namespace {

constexpr const wchar_t* kOsdClass = L"KQOsd";

// A key that exists but holds an empty text gets the fallback too.
std::wstring PrefText(const wchar_t* key, const wchar_t* fallback) {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(key)) return fallback;
  const std::wstring s = Core->Prefs->ReadString(key);
  return s.empty() ? fallback : s;
}

// The negative height asks for the character height in pixels, converted from points at a fixed 96
// dpi: 20 points become 27 pixels. Font smoothing is off because the window's shape is found by
// comparing pixels with one exact key colour, and blended edges would not match it. The caller
// deletes the font.
HFONT MakeFont(const TOsdSettings& s, int size) {
  return CreateFontW(-MulDiv(size, 96, 72), 0, 0, 0, s.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<BYTE>(s.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH, s.FontFamily.c_str());
}

// The 6 extra pixels of height leave room for the 3 pixels Render keeps above the text. The old
// font goes back into the DC so that the caller can delete this one.
TTextSize Measure(HDC dc, HFONT font, const std::wstring& text) {
  const HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_LEFT | DT_TOP);
  SelectObject(dc, old);
  return {r.right - r.left, r.bottom - r.top + 6};
}

// The text, or an outline of it, at (x, y).
void DrawTextAt(HDC dc, int x, int y, int w, int h, int thickness, const std::wstring& text, COLORREF color) {
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  // Thickness 0 draws once at the place itself; a larger one draws shifted copies around it, over
  // which the caller then draws the real text.
  for (const auto& [dx, dy] : OsdOutlineOffsets(thickness)) {
    RECT r{x + dx, y + dy, x + dx + w, y + dy + h};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_LEFT | DT_TOP);
  }
}

// `bits` must have room for W x H pixels of 32 bits, stored top row first like the image.
void WriteImage(void* bits, const TOsdImage& img) {
  std::copy(img.Px.begin(), img.Px.end(), static_cast<std::uint32_t*>(bits));
}

void Fill(HDC dc, int w, int h, COLORREF c) {
  const HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, w, h};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

int OsdPref(const wchar_t* key, int fallback) {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(key)) return fallback;
  return Core->Prefs->ReadInteger(key);
}

// The class is registered on first use only. For a later window of the same class name, `proc` and
// `cursor` are ignored and the registered ones apply. The window starts hidden at 1 x 1 and gets
// its real size when it is placed.
HWND CreateOsdChild(HWND parent, const wchar_t* className, WNDPROC proc, void* self, HCURSOR cursor) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  if (!GetClassInfoW(instance, className, &wc)) {
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
  }
  return CreateWindowExW(0, className, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1, parent, nullptr, instance, self);
}

// The object pointer passed at creation is stored at WM_NCCREATE. A message arriving before that
// yields null, so window procedures must check the result.
void* OsdWindowSelf(HWND h, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(h, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  return reinterpret_cast<void*>(GetWindowLongPtrW(h, GWLP_USERDATA));
}

// The order matters: the window goes first because its painting uses the DC, and the DC goes
// before the bitmap because a bitmap still selected into a DC cannot be deleted.
void DestroyOsdChild(HWND hwnd, HDC bmpDC, HBITMAP bmp) {
  if (hwnd) DestroyWindow(hwnd);
  if (bmpDC) DeleteDC(bmpDC);
  if (bmp) DeleteObject(bmp);
}

// The caller must flush GDI first, or the bits may lack the latest drawing. The top byte is masked
// off since it carries no colour and would spoil comparisons with the key colour.
TOsdImage ReadOsdImage(const void* bits, int w, int h) {
  TOsdImage img{w, h, {}};
  const auto* p = static_cast<const std::uint32_t*>(bits);
  img.Px.assign(p, p + static_cast<size_t>(w) * h);
  for (auto& v : img.Px) v &= 0xFFFFFF;
  return img;
}

// Builds the whole shape in one call instead of combining a region per rectangle. The buffer keeps
// room for one rectangle even when there are no runs, while the count stays 0.
HRGN OsdRegion(const std::vector<TRect>& runs) {
  std::vector<char> buf(sizeof(RGNDATAHEADER) + sizeof(RECT) * std::max<size_t>(runs.size(), 1));
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(runs.size());
  data->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * runs.size());
  RECT bound{0, 0, 0, 0};
  auto* rects = reinterpret_cast<RECT*>(data->Buffer);
  for (size_t i = 0; i < runs.size(); ++i) {
    rects[i] = {runs[i].Left, runs[i].Top, runs[i].Right, runs[i].Bottom};
    // UnionRect ignores an empty rectangle, so starting from zeros does not pull the bounds to the
    // origin. {1, 0, 3, 1} and {0, 2, 5, 3} together give {0, 0, 5, 3}.
    UnionRect(&bound, &bound, &rects[i]);
  }
  data->rdh.rcBound = bound;
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data);
}

// The host must be able to answer already here, since UpdateSettings asks it for the skin colours.
// Both timer handlers capture `this`, which is why the destructor stops them before anything else
// is released.
COSDManager::COSDManager(HWND parent, IOsdHost& host) : host_(host) {
  hwnd_ = CreateOsdChild(parent, kOsdClass, &COSDManager::Proc, this, LoadCursorW(nullptr, IDC_HAND));
  cTimer_.Name = L"OSD.Erase";
  cTimer_.OnTimer = [this](TTimer&) { EraseOSD(); };
  cThread_.Name = L"OSD.Show";
  cThread_.SetInterval(10);
  cThread_.OnTimer = [this](TTimer&) { OnShowTimer(); };
  UpdateSettings();
}

COSDManager::~COSDManager() {
  LogWrite(L"cOSDManager.Destroy");
  cTimer_.SetEnabled(false);
  cThread_.SetEnabled(false);
  DestroyOsdChild(hwnd_, bmpDC_, bmp_);
}

LRESULT CALLBACK COSDManager::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<COSDManager*>(OsdWindowSelf(h, msg, lp));
  switch (msg) {
    // Reports the background as erased, so the window does not flash before Paint fills it.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (self) {
        self->Paint();
        return 0;
      }
      break;
    case WM_NCHITTEST:
      // A click on the message is a click on the video under it.
      return HTTRANSPARENT;
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// While a rendering is unfinished, or before the first one, the area is filled with black instead
// of the bitmap.
void COSDManager::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd_, &ps);
  if (bLocked_ || !bmpDC_)
    Fill(dc, bmpW_, bmpH_, RGB(0, 0, 0));
  else
    BitBlt(dc, 0, 0, bmpW_, bmpH_, bmpDC_, 0, 0, SRCCOPY);
  EndPaint(hwnd_, &ps);
}

// Only stores the values. A message on screen keeps its old look until something renders it again.
void COSDManager::UpdateSettings() {
  TOsdSettings& s = Settings;
  s.Enabled = OsdPref(L"OSD.Enabled", 1) != 0;
  s.WithVideo = OsdPref(L"OSD.WithVideo", 1) != 0;
  s.UseSkinColor = OsdPref(L"OSD.UseSkinColor", 1) != 0;
  s.Dur = OsdPref(L"OSD.Info.Duration", 3);
  s.InfoLineDur = OsdPref(L"OSD.Info.InfoLineDuration", 5);
  s.Pos = OsdPref(L"OSD.Info.Pos", 1);
  s.Antialiasing = OsdPref(L"OSD.Info.Antialiasing", 0) != 0;
  s.FontFamily = PrefText(L"OSD.Info.Font.Family", L"Arial");
  s.FontSize = std::clamp(OsdPref(L"OSD.Info.Font.Size", 20), kMinFontSize, 255);
  s.Charset = OsdPref(L"OSD.Info.Font.Charset", 1);
  s.Bold = OsdPref(L"OSD.Info.Font.Bold", 1) != 0;
  s.Shadow = OsdPref(L"OSD.Shadow.Use", 0) != 0;
  s.Outline = OsdPref(L"OSD.Outline.Use", 1) != 0;
  s.TransparentBg = OsdPref(L"OSD.BG.IsColor", 0) == 0;
  COLORREF skin[4];
  // The skin supplies all four colours or none: one unreadable row sends every colour back to the
  // preferences, which avoids a mix of the two sources.
  bool fromSkin = s.UseSkinColor;
  for (int row = 0; row < 4 && fromSkin; ++row) fromSkin = host_.SkinOsdColor(row, skin[row]);
  if (fromSkin) {
    s.FontColor = skin[0];
    s.BgColor = skin[1];
    s.ShadowColor = skin[2];
    s.OutlineColor = skin[3];
  } else {
    s.FontColor = static_cast<COLORREF>(OsdPref(L"OSD.Info.Font.Color", 14539042));
    s.BgColor = static_cast<COLORREF>(OsdPref(L"OSD.BG.Color", 0));
    s.ShadowColor = static_cast<COLORREF>(OsdPref(L"OSD.Shadow.Color", 0));
    s.OutlineColor = static_cast<COLORREF>(OsdPref(L"OSD.Outline.Color", 0));
  }
}

void COSDManager::Info(const std::wstring& text, int additionalDur, int addToFontSize, bool overVideoOnly,
                       bool ignoreChecks, bool isInfoLine) {
  TOsdGate g;
  g.Ready = host_.OsdReady();
  g.PlaylistBusy = host_.PlaylistBusy();
  g.Enabled = Settings.Enabled;
  g.TemporarilyDisabled = TemporarilyDisableOSD;
  RECT pr{};
  // Without a video panel the width stays 0, and the gate judges the message by that.
  if (host_.VideoPanel()) GetClientRect(host_.VideoPanel(), &pr);
  g.PanelWidth = pr.right;
  if (!OsdPasses(g, ignoreChecks)) return;
  DoInfo(text, additionalDur, addToFontSize, overVideoOnly, isInfoLine);
}

// Skips the gate that Info applies, apart from checking the Enabled setting once more.
void COSDManager::DoInfo(const std::wstring& text, int additionalDur, int addToFontSize, bool overVideoOnly,
                         bool isInfoLine) {
  if (!hwnd_ || AppClosing || !Settings.Enabled) return;
  cText_ = OsdExpandLineBreaks(text);
  addFontSz_ = addToFontSize;
  cTimer_.SetEnabled(false);
  TOsdRouteInput in;
  in.WithVideo = Settings.WithVideo;
  in.HasVideo = host_.HasVideo();
  in.MadVR = host_.RendererType() == 2;
  in.OverVideoOnly = overVideoOnly;
  in.FileLoaded = host_.FileLoaded();
  in.Buffering = host_.Buffering();
  in.Zoomed = host_.Zoomed();
  in.PlayerExists = host_.PlayerExists();
  in.IsInfoLine = isInfoLine;
  in.Dur = Settings.Dur;
  in.InfoLineDur = Settings.InfoLineDur;
  in.AdditionalDur = additionalDur;
  in.Text = cText_;
  in.LastRoute = lastRoute_;
  const TOsdRoute r = OsdRoute(in);
  lastRoute_ = r.Route;
  if (r.ToRenderer) {
    cTimer_.SetEnabled(false);
    // EraseOSD empties cText_, so the line below expands the original text again instead of using
    // the member.
    EraseOSD();
    // The renderer gets the real line breaks too, not the characters standing for them.
    host_.RendererMessage(OsdExpandLineBreaks(text), additionalDur, addToFontSize, isInfoLine);
    return;
  }
  // Must come before cText_ and the timers are set, because EraseOSD clears the text and stops
  // both timers.
  if (r.EraseOwn) EraseOSD();
  if (r.ClearRenderer) host_.RendererMessage(L"", 0, 0, false);
  cText_ = r.Text;
  cTimer_.SetInterval(static_cast<unsigned>(r.IntervalMs));
  // Both timers are needed: the show step does nothing while the erase timer is off.
  cThread_.SetEnabled(true);
  cTimer_.SetEnabled(true);
}

// Also cancels a message that has not been shown yet. The bitmap and lastShownText_ are kept, so
// the same text can return without being rendered again.
void COSDManager::EraseOSD() {
  cText_.clear();
  cTimer_.SetEnabled(false);
  cThread_.SetEnabled(false);
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_HIDE);
  SetWindowTextW(hwnd_, L"");
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Repeats the show step for a message on screen; it renders anew just when the text or the video
// panel's size has changed.
void COSDManager::Update() {
  if (hwnd_ && IsWindowVisible(hwnd_) && !cText_.empty()) cThread_.SetEnabled(true);
}

// Runs once per request: it switches itself off, then renders if the text or the video panel's
// size differs from last time. With no text, or with the lock still set after a rendering that
// gave up, the window stays hidden.
void COSDManager::OnShowTimer() {
  if (!cTimer_.Enabled()) return;
  cThread_.SetEnabled(false);
  RECT pr{};
  if (host_.VideoPanel()) GetClientRect(host_.VideoPanel(), &pr);
  if (cText_ != lastShownText_ || pr.right != lastVideoW_ || pr.bottom != lastVideoH_) Render();
  lastShownText_ = cText_;
  lastVideoW_ = pr.right;
  lastVideoH_ = pr.bottom;
  if (cText_.empty() || bLocked_) return;
  SetWindowTextW(hwnd_, cText_.c_str());
  InvalidateRect(hwnd_, nullptr, FALSE);
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Renders at once without the timers. The window is left hidden, since showing it is the show
// timer's job.
void COSDManager::RenderNow(const std::wstring& text) {
  cText_ = OsdExpandLineBreaks(text);
  Render();
}

// Measures at the configured font size, without the shrinking or the per-message addition that
// Render applies. It uses a DC of its own and leaves the shown message alone.
int COSDManager::TextWidth(const std::wstring& text) const {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const HFONT font = MakeFont(Settings, Settings.FontSize);
  const int w = Measure(dc, font, OsdExpandLineBreaks(text)).W;
  DeleteObject(font);
  DeleteDC(dc);
  return w;
}

// Makes a new bitmap for cText_, then shapes and places the window. It hides and locks the window
// first and unlocks it at the end, so each early return (no text, a panel narrower than 50, no
// bitmap) leaves it locked and unshown.
void COSDManager::Render() {
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  ShowWindow(hwnd_, SW_HIDE);
  bLocked_ = true;
  if (cText_.empty()) return;
  const TOsdSettings& s = Settings;
  const HDC screen = GetDC(nullptr);
  const HDC measureDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  RECT pr{};
  const HWND panel = AlignedPanel();
  if (panel) GetClientRect(panel, &pr);
  int size = s.FontSize + addFontSz_;
  if (panel && pr.right < 50) {
    DeleteDC(measureDC);
    return;
  }
  // Without a panel there is no limit, and the font keeps its size.
  const int available = panel ? pr.right : 0;
  if (available > 20) {
    size = OsdFitFontSize(size, kMinFontSize, available, [&](int sz) {
      const HFONT font = MakeFont(s, sz);
      const TTextSize t = Measure(measureDC, font, cText_);
      DeleteObject(font);
      return t;
    });
  }
  const HFONT font = MakeFont(s, size);
  const TTextSize t = Measure(measureDC, font, cText_);
  DeleteDC(measureDC);
  const int iWidth = t.W, iHeight = t.H;
  // Half the text height is added as a margin on each side. Text 150 wide and 34 high gives a
  // bitmap of 184 x 34 with the text starting at x = 17.
  const int w = iWidth + iHeight, h = iHeight;
  // A fresh bitmap of the new size.
  if (bmpDC_) DeleteDC(bmpDC_);
  if (bmp_) DeleteObject(bmp_);
  bmp_ = CreateTopDownDib(w, h, 32, &bits_);
  if (!bmp_) {
    DeleteObject(font);
    return;
  }
  bmpDC_ = CreateCompatibleDC(nullptr);
  SelectObject(bmpDC_, bmp_);
  SelectObject(bmpDC_, font);
  bmpW_ = w;
  bmpH_ = h;
  const int x = iHeight / 2, y = 3;
  if (!s.TransparentBg) {
    // Windows owns a region once SetWindowRgn has taken it, so it must not be deleted here. This
    // applies to the text-shaped region below as well.
    SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, w + 1, h + 1, h / 4, h / 4), FALSE);
    Fill(bmpDC_, w, h, s.BgColor);
    if (s.Shadow) {
      // The shadow is drawn and softened before the real text goes on top, so this pass does not
      // blur the text itself. The strength grows with the font: size 20 gives 50 percent.
      DrawTextAt(bmpDC_, x - 1, y, w, h, 2, cText_, s.ShadowColor);
      GdiFlush();
      TOsdImage img = ReadOsdImage(bits_, w, h);
      OsdAntialias(img, static_cast<int>(std::nearbyint(size * 2.5)));
      WriteImage(bits_, img);
    }
  } else {
    // This first drawing only finds the shape: whatever is no longer key-coloured becomes the
    // window's region. The bitmap is then refilled with the background colour and drawn again, so
    // no key colour remains for the softening to mix into the edges. Red and blue are equal in the
    // key, so it reads the same in either byte order.
    Fill(bmpDC_, w, h, RGB(255, 1, 255));
    if (s.Outline) DrawTextAt(bmpDC_, x, y, w, h, 1, cText_, s.OutlineColor);
    DrawTextAt(bmpDC_, x, y, w, h, 0, cText_, s.FontColor);
    // GDI may still be holding drawing calls back; without the flush the bits read next could be
    // incomplete.
    GdiFlush();
    SetWindowRgn(hwnd_, OsdRegion(OsdRegionRuns(ReadOsdImage(bits_, w, h))), FALSE);
    Fill(bmpDC_, w, h, s.BgColor);
  }
  if (s.Outline) DrawTextAt(bmpDC_, x, y, w, h, 1, cText_, s.OutlineColor);
  DrawTextAt(bmpDC_, x, y, w, h, 0, cText_, s.FontColor);
  if (s.Antialiasing) {
    GdiFlush();
    TOsdImage img = ReadOsdImage(bits_, w, h);
    OsdAntialias(img, size);
    WriteImage(bits_, img);
  }
  GdiFlush();
  // A font still selected into a DC cannot be deleted, so a stock font takes its place first.
  SelectObject(bmpDC_, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  // From here on Paint may copy the bitmap and the show timer may bring the window up.
  bLocked_ = false;
  AlignSelf();
  QueryPerformanceCounter(&t1);
  lastRenderMs_ = static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

void COSDManager::AlignSelf(HWND panel) {
  ALC = panel;
  AlignSelf();
}

// Changes the height only, using the alignment remembered from the last placement. The window's
// screen position is converted to the parent's coordinates first, because PanelEdge and MoveTo
// work in those.
void COSDManager::KeepAbovePanel() {
  if (!hwnd_ || bmpW_ == 0) return;
  RECT r{};
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  const int top = OsdTopAboveEdge(VAlign, r.top, bmpH_, host_.PanelEdge());
  if (top != r.top) MoveTo(r.left, top);
}

// A shown text moved at once stands at its new place while the panel under
// its old place waits for its paint: for that moment it shows twice, a few
// pixels apart. Hidden first, the old place is painted before the show
// timer brings the text back.
void COSDManager::MoveTo(int left, int top) {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  // A change of size counts as a move too, since it uncovers the panel just the same.
  const bool moves = r.left != left || r.top != top || r.right - r.left != bmpW_ || r.bottom - r.top != bmpH_;
  if (moves && IsWindowVisible(hwnd_)) {
    ShowWindow(hwnd_, SW_HIDE);
    cThread_.SetEnabled(true);
  }
  SetWindowPos(hwnd_, nullptr, left, top, bmpW_, bmpH_, SWP_NOZORDER | SWP_NOACTIVATE);
}

void COSDManager::AlignSelf() {
  const HWND panel = AlignedPanel();
  // Before the first rendering there is no size to place.
  if (!hwnd_ || !panel || bmpW_ == 0) return;
  RECT pr{};
  GetWindowRect(panel, &pr);
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&pr), 2);
  TOsdAlignInput in;
  in.Pos = Settings.Pos;
  in.Panel = {pr.left, pr.top, pr.right, pr.bottom};
  in.BmpW = bmpW_;
  in.BmpH = bmpH_;
  in.TransparentBg = Settings.TransparentBg;
  in.CaptionVisible = host_.CaptionVisible();
  in.CaptionHoverShown = host_.CaptionHoverShown();
  in.CPanelHoverShown = host_.CPanelHoverShown();
  in.FullScreen = host_.FullScreen();
  in.CaptionH = host_.CaptionHeight();
  in.RegBarH = host_.RegBarHeight();
  const TOsdPlace p = OsdAlign(in);
  // For an unknown position the previous alignment is kept, and the place is used as given,
  // without the adjustment for the control panel.
  if (p.Known) VAlign = p.VAlign;
  // Every placement keeps clear of a control panel over the video, not
  // only the one made when the panels change: the next message renders anew.
  const int top = p.Known ? OsdTopAboveEdge(p.VAlign, p.Top, bmpH_, host_.PanelEdge()) : p.Top;
  MoveTo(p.Left, top);
}

}  // namespace kq
