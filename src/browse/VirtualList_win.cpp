#include "browse/VirtualList_win.h"

#include <windowsx.h>

#include <algorithm>

namespace kq {

namespace {
constexpr int kBarWidth = 12;
constexpr int kBarCell = 0;  // no arrow cells: the track is the whole bar
}  // namespace

bool TVirtualListBox::Create(TControl& parent, const TRect& bounds, int itemHeight) {
  state_.ItemHeight = std::max(itemHeight, 1);
  DoubleBuffered = true;
  Color = clBlack;
  Font.Name = L"Tahoma";
  Font.Style = fsBold;
  Font.Color = clWhite;
  if (!CreateCustom(parent, bounds, L"", L"KQVirtualList", WS_TABSTOP)) return false;
  state_.Height = ClientRect().Height();
  return true;
}

void TVirtualListBox::Select(int row) {
  const int before = state_.ItemIndex;
  SelectRow(state_, row);
  Invalidate();
  if (state_.ItemIndex != before && OnItemIndexChange) OnItemIndexChange(*this);
}

void TVirtualListBox::SetItemIndex(int row) { Select(row); }

void TVirtualListBox::SetItemsCount(int count) {
  kq::SetItemsCount(state_, count);
  Invalidate();
}

void TVirtualListBox::ShowRowNearTop(int row) {
  if (row < 0 || row >= state_.ItemsCount) return;
  state_.ItemIndex = row;
  state_.Position = std::clamp((row - 1) * kScrollPerRow, 0, ScrollLength(state_));
  Invalidate();
}

std::wstring TVirtualListBox::DescribeState() const {
  return L"count=" + std::to_wstring(state_.ItemsCount) + L" index=" + std::to_wstring(state_.ItemIndex);
}

void TVirtualListBox::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  state_.Height = r.Height();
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
    std::wstring text;
    TColor colour = kNoRowColour;
    if (OnGetItem) OnGetItem(i, text, colour);
    const bool selected = i == state_.ItemIndex && !HideSelection;
    if (selected) {
      canvas.Brush.Color = SelectedColor;
      canvas.FillRect(row);
    }
    const bool folder = text.size() > 1 && text.front() == L'[' && text.back() == L']';
    TColor fore = colour != kNoRowColour ? colour : (folder ? DirsColor : FilesColor);
    if (selected && colour == kNoRowColour) fore = FontColorUnderSelected;
    canvas.Font.Color = fore;
    TRect tr{row.Left + 6, row.Top, row.Right - 4, row.Bottom};
    canvas.DrawText(text, tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (selected && Focused()) {
      canvas.Brush.Color = FontColorUnderSelected;
      canvas.FrameRect(row);
    }
  }
  if (bar) {
    const TRect track{width, 0, r.Right, r.Bottom};
    canvas.Brush.Color = ScrollColor;
    canvas.FillRect(track);
    const int length = ScrollLength(state_);
    const int thumb = ThumbHeight(r.Height(), kBarCell, length);
    const int top = ThumbTop(r.Height(), kBarCell, length, state_.Position, thumb);
    canvas.Brush.Color = ThumbColor;
    canvas.FillRect(TRect{width + 2, top, r.Right - 2, top + thumb});
  }
}

bool TVirtualListBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_GETDLGCODE:
      result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      return true;
    case WM_SIZE:
      state_.Height = HIWORD(lp);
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
        const int length = ScrollLength(state_);
        state_.Position = PositionAtY(r.Height(), kBarCell, length, ThumbHeight(r.Height(), kBarCell, length), y);
        draggingThumb_ = true;
        SetCapture(Handle());
        Invalidate();
        return false;
      }
      Select(RowAtY(state_, y) + FirstShownRow(state_));
      return false;
    }
    case WM_MOUSEMOVE:
      if (draggingThumb_ && (wp & MK_LBUTTON)) {
        const TRect r = ClientRect();
        const int length = ScrollLength(state_);
        state_.Position =
            PositionAtY(r.Height(), kBarCell, length, ThumbHeight(r.Height(), kBarCell, length), GET_Y_LPARAM(lp));
        Invalidate();
      }
      return false;
    case WM_LBUTTONUP:
      MouseSelectOff = false;
      if (draggingThumb_) {
        draggingThumb_ = false;
        ReleaseCapture();
      }
      return false;
    case WM_MOUSEWHEEL: {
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
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

}  // namespace kq
