#include "browse/VirtualList_win.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/Resource.h"
#include "platform/gui/Bitmap.h"

namespace kq {

namespace {
constexpr int kBarWidth = 15;
constexpr int kBarCell = 17;  // one arrow cell
constexpr int kSmallChange = kScrollPerRow, kLargeChange = 2 * kScrollPerRow;
constexpr int kRepeatMs = 70;

// The bar's picture, the program's own "SCROLL_SKIN": 5 x 2 cells of the
// bar's width and one arrow cell's height. Null in a program without it;
// the bar is then drawn in its two colours.
const TBitmap* ScrollSkin() {
  static const std::unique_ptr<TBitmap> skin = [] {
    auto b = std::make_unique<TBitmap>();
    std::string_view bytes;
    if (!FindRcData(L"SCROLL_SKIN", bytes) || !b->LoadFromMemory(bytes.data(), bytes.size()) ||
        b->Width() != 5 * kBarWidth || b->Height() != 2 * kBarCell)
      b.reset();
    return b;
  }();
  return skin.get();
}
}  // namespace

bool TVirtualListBox::Create(TControl& parent, const TRect& bounds, int itemHeight) {
  askedItemHeight_ = state_.ItemHeight = std::max(itemHeight, 1);
  DoubleBuffered = true;
  Color = clBlack;
  Font.Name = L"Tahoma";
  Font.Style = fsBold;
  Font.Color = clWhite;
  SignFont.Name = L"Tahoma";
  SignFont.Color = clLime;
  if (!CreateCustom(parent, bounds, L"", L"KQVirtualList", WS_TABSTOP)) return false;
  state_.Height = ClientRect().Height();
  SetInterval(kRepeatMs);
  return true;
}

// The fonts are plain fields an owner sets at will, so the heights are
// measured again before each use; the font handles are cached.
void TVirtualListBox::Measure() {
  const HDC dc = GetDC(Handle());
  if (!dc) return;
  auto height = [dc](const TFont& f) {
    const HGDIOBJ old = SelectObject(dc, f.Handle());
    SIZE sz{};
    static constexpr wchar_t kSample[] = L"QTYFGJZ196qypidfghjklb";
    GetTextExtentPoint32W(dc, kSample, static_cast<int>(std::size(kSample)) - 1, &sz);
    SelectObject(dc, old);
    return static_cast<int>(sz.cy);
  };
  textHeight_ = height(Font);
  const int sign = ShowSign ? height(SignFont) : 0;
  ReleaseDC(Handle(), dc);
  const int h = ListRowHeight(askedItemHeight_, textHeight_, sign, ShowSign, PictureHeight);
  if (h == state_.ItemHeight) return;
  state_.ItemHeight = h;
  kq::SetItemsCount(state_, state_.ItemsCount);
}

void TVirtualListBox::GetRow(int index, TRow& row) const {
  if (OnGetRow) OnGetRow(index, row);
  else if (OnGetItem) OnGetItem(index, row.Text, row.Colour);
}

void TVirtualListBox::Select(int row) {
  Measure();
  const int before = state_.ItemIndex;
  SelectRow(state_, row);
  Invalidate();
  if (state_.ItemIndex != before && OnItemIndexChange) OnItemIndexChange(*this);
}

void TVirtualListBox::SetItemIndex(int row) { Select(row); }

void TVirtualListBox::SetItemsCount(int count) {
  Measure();
  kq::SetItemsCount(state_, count);
  Invalidate();
}

void TVirtualListBox::SetTopRow(int row) {
  state_.Position = std::clamp(row * kScrollPerRow, 0, ScrollLength(state_));
  Invalidate();
}

void TVirtualListBox::ShowRowNearTop(int row) {
  if (row < 0 || row >= state_.ItemsCount) return;
  state_.ItemIndex = row;
  state_.Position = std::clamp((row - 1) * kScrollPerRow, 0, ScrollLength(state_));
  Invalidate();
}

int TVirtualListBox::RowAt(int x, int y) const {
  const TRect r = ClientRect();
  if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return -1;
  const int row = RowAtY(state_, y) + FirstShownRow(state_);
  return row >= 0 && row < state_.ItemsCount ? row : -1;
}

std::wstring TVirtualListBox::DescribeState() const {
  std::wstring s = L"count=" + std::to_wstring(state_.ItemsCount) + L" index=" + std::to_wstring(state_.ItemIndex) +
                   L" top=" + std::to_wstring(FirstShownRow(state_)) + L" rowheight=" + std::to_wstring(state_.ItemHeight);
  if (state_.ItemIndex < state_.ItemsCount) {
    TRow row;
    GetRow(state_.ItemIndex, row);
    s += L" item=\"" + row.Text + L"\"";
  }
  return s;
}

void TVirtualListBox::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  state_.Height = r.Height();
  Measure();
  const bool bar = ScrollBarVisible(state_);
  const int width = bar ? r.Width() - kBarWidth : r.Width();
  canvas.Brush.Color = Color;
  canvas.FillRect(r);
  canvas.Font = Font;
  canvas.SetTransparentText(true);
  const int first = FirstShownRow(state_);
  const int last = std::min(first + PaintedRows(state_), state_.ItemsCount - 1);
  for (int i = first; i <= last && state_.ItemsCount > 0; ++i) {
    const int top = (i - first) * state_.ItemHeight;
    TRect row{0, top, width, top + state_.ItemHeight};
    TRow item;  // a picture of its own for each row, gone after it
    GetRow(i, item);
    const std::wstring& text = item.Text;
    const TColor colour = item.Colour;
    const bool selected = i == state_.ItemIndex && !HideSelection;
    if (selected) {
      canvas.Brush.Color = SelectedColor;
      canvas.FillRect(row);
    }
    const TRowLayout at = RowLayout(top, state_.ItemHeight, textHeight_, PictureWidth, PictureHeight);
    if (!item.Picture.Empty() && PictureWidth > 0 && PictureHeight > 0)
      canvas.StretchDraw(TRect{at.PictureX, at.PictureY, at.PictureX + PictureWidth, at.PictureY + PictureHeight},
                         item.Picture);
    const bool folder = text.size() > 1 && text.front() == L'[' && text.back() == L']';
    TColor fore = colour != kNoRowColour ? colour : (folder ? DirsColor : FilesColor);
    if (selected && colour == kNoRowColour) fore = FontColorUnderSelected;
    canvas.Font.Color = fore;
    TRect tr{at.TextX, at.TextY, row.Right - 4, row.Bottom};
    canvas.DrawText(text, tr, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (selected && Focused()) {
      canvas.Brush.Color = FontColorUnderSelected;
      canvas.FrameRect(row);
    }
  }
  if (bar) PaintBar(canvas, TRect{width, 0, r.Right, r.Bottom});
}

// The skin's cells: the track stretched over the bar, the arrows (pressed
// while held), the thumb's body stretched between its 3-pixel ends and the
// grip in its middle; the dragged thumb from the second row.
void TVirtualListBox::PaintSkinnedBar(TCanvas& canvas, const TRect& bar, const TBitmap& skin) {
  const int w = kBarWidth, sh = kBarCell, h = bar.Height();
  const HDC dc = canvas.Handle(), src = skin.DC();
  SetStretchBltMode(dc, COLORONCOLOR);
  auto cell = [&](int col, int row, int sy, int height, int top, int bottom) {
    StretchBlt(dc, bar.Left, top, w, bottom - top, src, col * w, row * sh + sy, w, height, SRCCOPY);
  };
  cell(4, 0, 0, sh, 0, h);
  const int length = ScrollLength(state_);
  const bool arrows = BarArrowsShown(h, sh);
  const int arrowCell = arrows ? sh : 0;
  const int thumb = ThumbHeight(h, arrowCell, length);
  const int top = ThumbTop(h, arrowCell, length, state_.Position, thumb);
  if (arrows) {
    cell(held_ == TBarPart::UpArrow ? 1 : 0, 0, 0, sh, 0, sh);
    cell(held_ == TBarPart::DownArrow ? 1 : 0, 1, 0, sh, h - sh, h);
  }
  const int row = draggingThumb_ ? 1 : 0;
  cell(3, row, 3, sh - 6, top, top + thumb);
  cell(3, row, 0, 3, top, top + 3);
  cell(3, row, sh - 3, 3, top + thumb - 3, top + thumb);
  if (thumb >= sh + 6) {
    const int gy = top + (thumb - sh) / 2;
    cell(2, row, 0, sh, gy, gy + sh);
  }
}

// The track, the two arrows (pressed while held) and the thumb with its grip.
void TVirtualListBox::PaintBar(TCanvas& canvas, const TRect& bar) {
  if (const TBitmap* skin = ScrollSkin()) {
    PaintSkinnedBar(canvas, bar, *skin);
    return;
  }
  const int h = bar.Height();
  canvas.Brush.Color = ScrollColor;
  canvas.FillRect(bar);
  const int length = ScrollLength(state_);
  const bool arrows = BarArrowsShown(h, kBarCell);
  const int cell = arrows ? kBarCell : 0;
  const int thumb = ThumbHeight(h, cell, length);
  const int top = ThumbTop(h, cell, length, state_.Position, thumb);
  const int mid = (bar.Left + bar.Right) / 2;
  if (arrows) {
    for (const bool up : {true, false}) {
      const TRect box = up ? TRect{bar.Left, 0, bar.Right, kBarCell} : TRect{bar.Left, h - kBarCell, bar.Right, h};
      const bool pressed = held_ == (up ? TBarPart::UpArrow : TBarPart::DownArrow);
      canvas.Brush.Color = pressed ? ThumbColor : ScrollColor;
      canvas.FillRect(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
      const TColor arrow = pressed ? ScrollColor : ThumbColor;
      canvas.Brush.Color = arrow;
      canvas.Pen.Color = arrow;
      const int y0 = box.Top + kBarCell / 2 + (up ? -2 : 2), y1 = box.Top + kBarCell / 2 + (up ? 3 : -3);
      canvas.Polygon({POINT{mid - 5, y1}, POINT{mid + 5, y1}, POINT{mid, y0 - (up ? 1 : -1)}});
    }
  }
  const TColor body = draggingThumb_ ? MakeColor(0xB0, 0xB0, 0xB0) : ThumbColor;
  canvas.Brush.Color = body;
  canvas.FillRect(TRect{bar.Left + 2, top, bar.Right - 2, top + thumb});
  if (thumb >= cell + 6 && thumb >= 13) {
    canvas.Pen.Color = ScrollColor;
    const int c = top + thumb / 2;
    for (int y : {c - 3, c, c + 3}) {
      canvas.MoveTo(bar.Left + 4, y);
      canvas.LineTo(bar.Right - 4, y);
    }
  }
}

TBarPart TVirtualListBox::PartAt(int y) const {
  const int h = ClientRect().Height();
  const int cell = BarArrowsShown(h, kBarCell) ? kBarCell : 0;
  const int length = ScrollLength(state_);
  const int thumb = ThumbHeight(h, cell, length);
  return BarPartAt(h, cell, ThumbTop(h, cell, length, state_.Position, thumb), thumb, y);
}

// Each tick steps the held arrow or pages, while the mouse stays on that part.
void TVirtualListBox::Timer() {
  if (held_ != TBarPart::None && held_ != TBarPart::Thumb) {
    POINT p{};
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    const TRect r = ClientRect();
    const bool onBar = p.x >= r.Width() - kBarWidth && p.x < r.Width();
    if (onBar && PartAt(p.y) == held_) {
      const int before = state_.Position;
      state_.Position = BarStep(held_, state_.Position, ScrollLength(state_), kSmallChange, kLargeChange);
      if (state_.Position != before) Invalidate();
    }
  }
  TCustomTimerControl::Timer();
}

bool TVirtualListBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_GETDLGCODE:
      result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      return true;
    case WM_SIZE:
      state_.Height = HIWORD(lp);
      Measure();
      kq::SetItemsCount(state_, state_.ItemsCount);
      Invalidate();
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      return false;
    case WM_KEYDOWN: {
      switch (wp) {
        case VK_UP: Select(RowAfterKey(state_, TListKey::Up)); break;
        case VK_DOWN: Select(RowAfterKey(state_, TListKey::Down)); break;
        case VK_HOME: Select(RowAfterKey(state_, TListKey::Home)); break;
        case VK_END: Select(RowAfterKey(state_, TListKey::End)); break;
        case VK_PRIOR:
          if (PageKeys) Select(RowAfterKey(state_, TListKey::PageUp));
          break;
        case VK_NEXT:
          if (PageKeys) Select(RowAfterKey(state_, TListKey::PageDown));
          break;
        case VK_RETURN:
          if (OnDblClick) OnDblClick(*this);
          break;
        default: return false;
      }
      result = 0;
      return true;
    }
    case WM_LBUTTONDOWN: {
      SetFocus();
      if (MouseSelectOff || state_.ItemsCount == 0) return false;
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      const TRect r = ClientRect();
      if (ScrollBarVisible(state_) && x >= r.Width() - kBarWidth) {
        held_ = PartAt(y);
        if (held_ == TBarPart::Thumb) {
          const int h = r.Height();
          const int cell = BarArrowsShown(h, kBarCell) ? kBarCell : 0;
          const int length = ScrollLength(state_);
          const int thumb = ThumbHeight(h, cell, length);
          thumbOffset_ = y - ThumbTop(h, cell, length, state_.Position, thumb) - thumb / 2;
          draggingThumb_ = true;
        } else {
          // The first step at once, then the repeat while held.
          state_.Position = BarStep(held_, state_.Position, ScrollLength(state_), kSmallChange, kLargeChange);
        }
        SetCapture(Handle());
        SetTimerEnabled(true);
        Invalidate();
        return false;
      }
      Select(RowAtY(state_, y) + FirstShownRow(state_));
      return false;
    }
    // A right press on the track puts the thumb's centre there; the bar's
    // right clicks open no menu.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const TRect r = ClientRect();
      if (!ScrollBarVisible(state_) || GET_X_LPARAM(lp) < r.Width() - kBarWidth) return false;
      if (msg == WM_RBUTTONDOWN) {
        SetFocus();
        const int y = GET_Y_LPARAM(lp);
        const TBarPart part = PartAt(y);
        if (part == TBarPart::PageUp || part == TBarPart::PageDown) {
          const int h = r.Height();
          const int cell = BarArrowsShown(h, kBarCell) ? kBarCell : 0;
          const int length = ScrollLength(state_);
          state_.Position = PositionAtY(h, cell, length, ThumbHeight(h, cell, length), y);
          Invalidate();
        }
      }
      result = 0;
      return true;
    }
    case WM_MOUSEMOVE:
      if (draggingThumb_ && (wp & MK_LBUTTON)) {
        const TRect r = ClientRect();
        const int length = ScrollLength(state_);
        const int cell = BarArrowsShown(r.Height(), kBarCell) ? kBarCell : 0;
        state_.Position =
            PositionAtY(r.Height(), cell, length, ThumbHeight(r.Height(), cell, length), GET_Y_LPARAM(lp) - thumbOffset_);
        Invalidate();
      }
      return false;
    case WM_LBUTTONUP:
      MouseSelectOff = false;
      if (draggingThumb_ || held_ != TBarPart::None) {
        draggingThumb_ = false;
        held_ = TBarPart::None;
        SetTimerEnabled(false);
        ReleaseCapture();
        Invalidate();
      }
      return false;
    case WM_MOUSEWHEEL: {
      // Only a turn over the list is the list's; any other goes on to the
      // windows around it (the main window, for the folder panel's lists).
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ::ScreenToClient(Handle(), &at);
      const TRect r = ClientRect();
      if (at.x < 0 || at.y < 0 || at.x >= r.Width() || at.y >= r.Height()) break;
      const int step = GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1;
      if (WheelScroll) {
        if (ScrollBarVisible(state_))
          state_.Position = std::clamp(state_.Position + step * kScrollPerRow, 0, ScrollLength(state_));
        Invalidate();
      } else {
        Select(state_.ItemIndex + step);
      }
      result = 0;
      return true;
    }
    default: break;
  }
  return TCustomTimerControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace kq
