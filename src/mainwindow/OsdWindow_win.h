#pragma once
// The on-screen display: one borderless child window laid over the video
// panel, shaped by a region to the text (or a rounded box), shown for the
// message's time; or the message handed to the renderer to draw into the
// picture.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/OsdLayout.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/ExtCtrls.h"

namespace kq {

// What the display needs of the main window and the player.
class IOsdHost {
 public:
  virtual ~IOsdHost() = default;
  virtual bool OsdReady() = 0;      // the command line has been processed
  virtual bool PlaylistBusy() = 0;  // an entry is being opened
  virtual HWND VideoPanel() = 0;
  virtual bool HasVideo() = 0;
  virtual bool FileLoaded() = 0;
  virtual bool PlayerExists() = 0;
  virtual bool Zoomed() = 0;
  virtual int RendererType() = 0;
  virtual bool FullScreen() = 0;
  virtual bool CaptionVisible() = 0;
  virtual int CaptionHeight() = 0;
  // Hands the message to the renderer; an empty text takes its message away.
  virtual void RendererMessage(const std::wstring& text, int additionalDur, int addToFontSize, bool isInfoLine) = 0;
  // The skin's "Color.OSD" map, row by row; false without one.
  virtual bool SkinOsdColor(int row, COLORREF& out) = 0;
  // A network or radio stream is filling its buffer.
  virtual bool Buffering() { return false; }
  // The caption bar or the control panel shown by hovering in full screen.
  virtual bool CaptionHoverShown() { return false; }
  virtual bool CPanelHoverShown() { return false; }
  // The top edge zone's regulator bar while it shows, else 0.
  virtual int RegBarHeight() { return 0; }
  // The line (in the parent's coordinates) a display at the bottom keeps
  // above while the control panel lies over the video; -1 when none.
  virtual int PanelEdge() { return -1; }
};

// The display's settings ("OSD.*").
struct TOsdSettings {
  bool Enabled = true, WithVideo = true, UseSkinColor = true;
  int Dur = 3, InfoLineDur = 5, Pos = 1;
  bool Antialiasing = false;
  std::wstring FontFamily = L"Arial";
  int FontSize = 20, Charset = 1;
  bool Bold = true;
  bool Shadow = false, Outline = true, TransparentBg = true;
  COLORREF FontColor = 14539042, BgColor = 0, ShadowColor = 0, OutlineColor = 0;
};

// What the display and the zone frame (OsdZonePanel_win.cpp) share.
// A preference, or the fallback when there is none.
int OsdPref(const wchar_t* key, int fallback);
// A hidden borderless child of `parent` in a class of its own (registered on
// first use) whose procedure finds `self` through OsdWindowSelf.
HWND CreateOsdChild(HWND parent, const wchar_t* className, WNDPROC proc, void* self, HCURSOR cursor = nullptr);
// The `self` given at creation; kept from WM_NCCREATE on.
void* OsdWindowSelf(HWND h, UINT msg, LPARAM lp);
// Destroys such a child and its drawing surface, each if made.
void DestroyOsdChild(HWND hwnd, HDC bmpDC, HBITMAP bmp);
// The bitmap's pixels (0x00RRGGBB; the key colour reads the same either way).
TOsdImage ReadOsdImage(const void* bits, int w, int h);
// The region made of the image's runs.
HRGN OsdRegion(const std::vector<TRect>& runs);

class COSDManager {
 public:
  // The smallest font the fitting loop goes down to.
  static constexpr int kMinFontSize = 6;

  explicit COSDManager(HWND parent, IOsdHost& host);
  ~COSDManager();
  COSDManager(const COSDManager&) = delete;
  COSDManager& operator=(const COSDManager&) = delete;

  // A message for `additionalDur` seconds more than the setting.
  void Info(const std::wstring& text, int additionalDur = 0, int addToFontSize = 0, bool overVideoOnly = false,
            bool ignoreChecks = false, bool isInfoLine = false);
  void EraseOSD();
  // Re-reads "OSD.*" and the skin's colours.
  void UpdateSettings();
  // Placed over the aligned panel again (after it moved or resized).
  void AlignSelf();
  // Makes `panel` the aligned one and places the display over it.
  void AlignSelf(HWND panel);
  // Only the top of a display at the bottom, kept above the control panel.
  void KeepAbovePanel();
  // Renders a visible message again.
  void Update();
  // The next showing renders anew even with the same text and panel size.
  void ForceRender() { lastVideoH_ = -1; }
  // The time a render took, for measuring.
  double LastRenderMs() const { return lastRenderMs_; }
  // Renders `text` now, as the show timer would.
  void RenderNow(const std::wstring& text);
  // The width `text` takes in the display's font at its set size.
  int TextWidth(const std::wstring& text) const;

  HWND Handle() const { return hwnd_; }
  const std::wstring& Text() const { return cText_; }
  bool TemporarilyDisableOSD = false;
  TOsdSettings Settings;
  TVAlign VAlign = TVAlign::vaTop;
  // The panel the display is placed over; none: the video panel.
  HWND ALC = nullptr;

 private:
  HWND AlignedPanel() { return ALC && IsWindow(ALC) ? ALC : host_.VideoPanel(); }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void DoInfo(const std::wstring& text, int additionalDur, int addToFontSize, bool overVideoOnly, bool isInfoLine);
  void OnShowTimer();
  void Render();
  // Places the window (bitmap-sized) at (left, top) in its parent.
  void MoveTo(int left, int top);
  void Paint();

  HWND hwnd_ = nullptr;
  IOsdHost& host_;
  std::wstring cText_;
  TTimer cTimer_;   // erase
  TTimer cThread_;  // show
  HBITMAP bmp_ = nullptr;
  HDC bmpDC_ = nullptr;
  void* bits_ = nullptr;
  int bmpW_ = 0, bmpH_ = 0;
  bool bLocked_ = false;
  int addFontSz_ = 0;
  std::wstring lastShownText_ = L"0";
  int lastVideoW_ = 0, lastVideoH_ = 0;
  std::wstring lastRoute_ = L"1";
  double lastRenderMs_ = 0;
};

}  // namespace kq
