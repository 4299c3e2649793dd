#pragma once
// The owner-drawn playlist grid: one window over the playlist that draws only
// the rows in view and turns keys, mouse and wheel into the grid's decisions.
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "playlist/PlayGridModel.h"

namespace kq {

class TPlayList;

// Where the grid reports to: the main window (commands, buttons, caption).
struct IPlayGridSink {
  virtual ~IPlayGridSink() = default;
  // A key before the grid's own handling; true when the owner took it.
  virtual bool GridKey(UINT /*vk*/, bool /*shift*/, bool /*ctrl*/, bool /*alt*/) { return false; }
  virtual void GridChanged() {}           // entries moved or deleted
  virtual void GridSelectionChanged() {}  // the focused row or the selection
  virtual void GridMoveWindow() {}        // a press below the last row
  virtual void GridDragWindow() {}        // the mouse moved since, the button still down
  // Whether a stream's address answers, asked before a double click plays it.
  virtual bool GridUrlAlive(const std::wstring& /*url*/) { return true; }
  // The wheel turned while the mouse is elsewhere: the owner's wheel actions.
  virtual LRESULT GridWheelOutside(WPARAM, LPARAM) { return 0; }
  // Every press and release of a mouse button on the grid (0 left, 1 right,
  // 2 middle), with the left button's state, before the grid's own handling.
  virtual void GridMouseDown(int /*button*/, bool /*leftHeld*/) {}
  virtual void GridMouseUp(int /*button*/, bool /*leftHeld*/) {}
  // The mouse rests on an entry's row (-1: on none, or hints are off for it).
  virtual void GridHint(int32_t /*entry*/) {}
  // The mouse came onto the grid or left it.
  virtual void GridMouseEnter() {}
  virtual void GridMouseLeave() {}
  // The separate playlist window follows: its selection after a click or a
  // move (`listChanged` false), its rows after a delete (true).
  virtual void GridFollowers(bool /*listChanged*/) {}
};

struct TGridColors {
  COLORREF Background = RGB(0, 0, 0);
  COLORREF Text = RGB(128, 128, 128);
  COLORREF TextSel = RGB(255, 255, 255);  // the loaded file
  COLORREF SelBG = RGB(0, 120, 215);
  COLORREF Repeat = RGB(0, 128, 128);
  COLORREF Broken = RGB(128, 0, 0);
  COLORREF LastPlayed = RGB(192, 192, 192);
  COLORREF Bookmark = RGB(128, 128, 128);
  COLORREF BookmarkActive = RGB(255, 255, 255);
  COLORREF Audio = RGB(128, 128, 128);
};

struct TGridLook {
  std::wstring FontName = L"Tahoma";
  int FontSize = 11;
  int RowAdd = 5;          // line spacing added to the font height
  bool RowAuto = true;     // "auto": font height + RowAdd; else RowAdd alone
  bool TimeBold = true;
  int TextOutAdd = 0;      // vertical offset of the row text
  int BmkMarkerPos = 4;
  bool StrikeOutBroken = false;
  HBITMAP BookmarkMarker = nullptr;  // drawn with lime transparent; none by default
  bool Bold = false;                 // the settings' font style
  BYTE Charset = DEFAULT_CHARSET;    // the settings' character set, kept with a pack's font too
  // The compact audio list: rows of this size in points; 0 when off.
  int AudioFontSize = 0;
  bool AudioFontBold = false;
  // The extra right-hand column: the entry's own duration and/or its number.
  bool Ext = false, ExtBold = true, ExtDur = true, ExtNum = true;
  COLORREF ExtColor = 0;  // 0: the row's colour
};

class TPlayGrid {
 public:
  // A child window of `parent` over the playlist; it lives until the object goes.
  static std::unique_ptr<TPlayGrid> Create(HWND parent, TPlayList& pl, IPlayGridSink& sink, const RECT& bounds);
  ~TPlayGrid();
  TPlayGrid(const TPlayGrid&) = delete;
  TPlayGrid& operator=(const TPlayGrid&) = delete;

  HWND Handle() const { return hwnd_; }
  TGridState State;
  TGridColors Colors;

  void NewFont(const TGridLook& look);
  const TGridLook& Look() const { return look_; }
  int RowHeight() const { return rowHeight_; }
  // The font ordinary rows are drawn in.
  HFONT RowFont() { return Font(false, false, false); }
  // The playlist changed: new row count, scroll range, repaint. Every change
  // reaches the screen through here.
  void Invalidate();

  // Commands
  void SelectItem(int32_t idx);
  void SelectAll();
  void Scrolling();
  void ShowPlayingRow(int32_t idx, bool fileLoaded, bool scroll);
  void PlaySelection(bool doPlaying);
  // What a double click does once it has chosen its row: plays the
  // selection, or seeks to its bookmark in the loaded file.
  void DblClickSelection();
  void Delete();
  void MoveUp();
  void MoveDown();
  void Clear();
  void SetShowBookmarks(bool on);
  int32_t FindFirst(const std::wstring& key);

  // The rows the last paint drew: their texts, for tests and the log.
  const std::vector<std::wstring>& PaintedRows() const { return painted_; }
  double LastPaintMs() const { return lastPaintMs_; }
  // Row under a client point; -1 below the last row.
  int32_t RowAt(int y) const;

 private:
  TPlayGrid(TPlayList& pl, IPlayGridSink& sink) : pl_(pl), sink_(sink) {}
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // The window's messages, one handler each.
  void Paint();
  void Resize(int height);
  bool KeyDown(UINT vk);
  void MouseDown(TGridButton button, WPARAM keys, int y);
  void MouseMove(WPARAM keys, int y);
  void MouseUp(TGridButton button, int y);
  void WMDblClick(WPARAM keys, int y);
  LRESULT WMMouseWheel(WPARAM wp, LPARAM lp);
  void WMVScroll(int code);
  void PaintRows(HDC dc, const RECT& client);
  void DrawCell(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded);
  void DrawEntry(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded);
  void DrawBookmark(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded);
  void UpdateScrollBar();
  void Changed();
  HFONT Font(bool bold, bool strike, bool italic);
  COLORREF ColorOf(TRowColor c) const;

  TPlayList& pl_;
  IPlayGridSink& sink_;
  HWND hwnd_ = nullptr;
  TGridLook look_;
  int rowHeight_ = 15;
  int textHeight_ = 13;                          // of the plain font, for one paint
  HBRUSH backBrush_ = nullptr, selBrush_ = nullptr;  // for one paint
  int scrollMax_ = -1, scrollPage_ = -1, scrollPos_ = -1;  // last set
  std::array<HFONT, 8> fonts_{};
  std::vector<std::wstring> painted_;
  double lastPaintMs_ = 0;
  bool tracking_ = false;
  bool movingWindow_ = false;  // from a press below the last row to its release
  bool hovering_ = false;  // the mouse is over the grid (its leave is watched)
  TGridButton pressed_ = TGridButton::Left;
};

}  // namespace kq
