/*
 * Runs a scrolling list of equally high cards whose content the derived class measures and paints.
 * The pixel offset, the card height and the selected, current and hovered indices live here;
 * Scroll() hands a snapshot to the Picker functions, which work out positions, and the methods
 * here apply the result to the window. Messages change that state and invalidate just the cards
 * concerned, and Paint draws from it later. The card height is measured on first need, so code
 * that uses card positions calls EnsureCardHeight first.
 */
#include "skin/PickerList_win.h"

#include <windowsx.h>

#include <algorithm>

namespace kq {

namespace {

TPickerScrollCode CodeOf(WORD code) {
  switch (code) {
    case SB_LINEUP: return TPickerScrollCode::LineUp;
    case SB_LINEDOWN: return TPickerScrollCode::LineDown;
    case SB_PAGEUP: return TPickerScrollCode::PageUp;
    case SB_PAGEDOWN: return TPickerScrollCode::PageDown;
    case SB_THUMBTRACK: return TPickerScrollCode::Track;
    // Includes the thumb's release, whose position the tracking messages have already applied.
    default: return TPickerScrollCode::Other;
  }
}

}  // namespace

bool TPickerList::CreatePicker(TControl& parent, const TRect& bounds) {
  DoubleBuffered = true;
  autoCapture_ = false;
  clickFromMouse_ = false;
  if (!CreateCustom(parent, bounds, L"", L"KQPickerList", WS_BORDER | WS_VSCROLL | WS_TABSTOP)) return false;
  // Double clicks accept; a resize repaints the cards' right-aligned marks.
  SetClassLongPtrW(Handle(), GCL_STYLE, CS_DBLCLKS | CS_HREDRAW);
  Color = colors_.Background;
  UpdateScrollRange();
  return true;
}

TPickerScroll TPickerList::Scroll() const {
  return {ItemCount(), cardHeight_, ClientRect().Height(), vscroll_};
}

int TPickerList::EnsureCardHeight() {
  // Zero means not measured yet, and it stays zero until there is a window to measure with.
  if (cardHeight_ > 0 || !Handle()) return cardHeight_;
  HDC dc = GetDC(Handle());
  {
    TCanvas c(dc);
    // At least 1, since the height is used as a divisor.
    cardHeight_ = std::max(1, MeasureCardHeight(c));
  }
  ReleaseDC(Handle(), dc);
  return cardHeight_;
}

TRect TPickerList::CardRect(int index) const {
  // In client coordinates, so it may be negative: with cards of 100 and an offset of 152, card 1
  // runs from -52 to 48.
  const int top = index * cardHeight_ - vscroll_;
  return {0, top, ClientRect().Width(), top + cardHeight_};
}

void TPickerList::InvalidateCard(int index) {
  // -1 stands for no card and is ignored, so callers pass old and new indices without checking
  // them.
  if (!Handle() || index < 0 || index >= ItemCount()) return;
  const TRect r = CardRect(index);
  const RECT wr{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &wr, FALSE);
}

void TPickerList::Changed() {
  if (Locked()) return;
  UpdateScrollRange();
  Invalidate();
}

void TPickerList::EndUpdate() {
  // Updates may be nested and only the outermost end refreshes. An end without a begin does
  // nothing.
  if (lockUpdate_ > 0 && --lockUpdate_ == 0) Changed();
}

void TPickerList::UpdateScrollRange() {
  if (!Handle()) return;
  EnsureCardHeight();
  const TPickerScrollBar bar = PickerScrollBar(Scroll());
  // SIF_DISABLENOSCROLL greys the bar when everything fits; hiding it would change the client
  // width and with it the cards.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, bar.min, bar.max,
                static_cast<UINT>(bar.page), bar.pos, 0};
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  const int old = vscroll_;
  vscroll_ = bar.pos;
  // Fewer cards can pull the offset back: from 1750 to 1650 the picture moves down by 100, and
  // only the uncovered strip is invalidated.
  if (old != vscroll_) ScrollWindowEx(Handle(), 0, old - vscroll_, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

void TPickerList::ScrollTo(int offset) {
  const int clamped = Scroll().Clamp(offset);
  // Set even if the offset stays the same, so that the thumb returns to the true position.
  SetScrollPos(Handle(), SB_VERT, clamped, TRUE);
  if (clamped == vscroll_) return;
  ScrollWindowEx(Handle(), 0, vscroll_ - clamped, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  vscroll_ = clamped;
}

void TPickerList::ScrollIntoView(int index) {
  if (!Handle() || index < 0 || index >= ItemCount()) return;
  EnsureCardHeight();
  ScrollTo(PickerOffsetShowing(Scroll(), index));
}

void TPickerList::SetItemIndex(int index) {
  if (index < -1 || index >= ItemCount()) index = -1;
  // Scrolls first, because the two rectangles invalidated next are worked out from the new offset.
  ScrollIntoView(index);
  InvalidateCard(itemIndex_);
  InvalidateCard(index);
  itemIndex_ = index;
  // Called last, so the handler already reads the new index. It is called even when the index
  // hasn't changed.
  if (OnSelectItem) OnSelectItem(*this, index);
}

// Unlike the selection, this mark neither scrolls the list nor tells anyone.
void TPickerList::SetCurrentItem(int index) {
  if (index < 0 || index >= ItemCount()) index = -1;
  InvalidateCard(currentItem_);
  InvalidateCard(index);
  currentItem_ = index;
}

void TPickerList::SetColors(const TPickerColors& c) {
  colors_ = c;
  Color = c.Background;
  Invalidate();
}

TColor TPickerList::CardGround(int index) const {
  // Selection beats hover and hover beats the current mark. The current card wears the selected
  // colour; colors_.Current is the ground of ordinary cards.
  if (index == itemIndex_) return colors_.Selected;
  if (index == hoverItem_) return colors_.Highlight;
  return index == currentItem_ ? colors_.Selected : colors_.Current;
}

// A list without links keeps these two defaults, and then every press selects.
bool TPickerList::OnLink(int, int, int) { return false; }
void TPickerList::LinkClicked(int) {}

void TPickerList::Paint(TCanvas& c) {
  EnsureCardHeight();
  const TRect client = ClientRect();
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) {
    const TRect card = CardRect(i);
    // Cards wholly outside the window are skipped; one partly visible is painted in full.
    if (card.Bottom <= 0 || card.Top >= client.Bottom) continue;
    c.Brush.Color = CardGround(i);
    c.Brush.Clear = false;
    c.FillRect(card);
    c.SetTransparentText(true);
    PaintCard(c, i, card);
    if (i == itemIndex_ && focused_) {
      const RECT fr{card.Left, card.Top, card.Right, card.Bottom};
      // DrawFocusRect inverts pixels, so it needs the freshly painted card beneath it; a second
      // call on the same spot would erase the frame.
      DrawFocusRect(c.Handle(), &fr);
    }
  }
  const int end = count * cardHeight_ - vscroll_;
  if (end < client.Bottom) {
    c.Brush.Color = colors_.Background;
    c.Brush.Clear = false;
    // The cards don't cover the space below the last one. With no cards this fills the whole
    // window.
    c.FillRect({0, std::max(0, end), client.Right, client.Bottom});
  }
}

void TPickerList::MouseMoved(int x, int y) {
  const int card = PickerCardAt(Scroll(), y);
  const int link = card >= 0 && OnLink(card, x, y) ? card : -1;
  // A change of card repaints the old and the new one; a move on or off the link repaints just the
  // card it belongs to. hoverLink_ is either -1 or the hovered card.
  if (card != hoverItem_) {
    InvalidateCard(hoverItem_);
    InvalidateCard(card);
    hoverItem_ = card;
    hoverLink_ = link;
  } else if (link != hoverLink_) {
    hoverLink_ = link;
    InvalidateCard(card);
  }
}

bool TPickerList::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SIZE:
      UpdateScrollRange();
      break;
    case WM_VSCROLL: {
      const WORD code = LOWORD(wp);
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      // The message holds only 16 bits of the thumb's position, which ends at 65535, or about 655
      // cards of 100 pixels. GetScrollInfo gives all 32.
      GetScrollInfo(Handle(), SB_VERT, &si);
      if (code != SB_THUMBTRACK || si.nTrackPos != vscroll_)
        ScrollTo(PickerScrolled(Scroll(), CodeOf(code), LineStep(), si.nTrackPos));
      result = 0;
      return true;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(PickerWheeled(Scroll(), GET_WHEEL_DELTA_WPARAM(wp), WheelStep()));
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      MouseMoved(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_MOUSELEAVE:
      hoverLink_ = -1;
      // Needs the old index, so hoverItem_ is cleared after it.
      InvalidateCard(hoverItem_);
      hoverItem_ = -1;
      break;
    case WM_SETCURSOR:
      // Only inside the client area; the scroll bar and border keep their usual cursor.
      if (LOWORD(lp) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, hoverLink_ >= 0 || HandCursor() ? IDC_HAND : IDC_ARROW));
        result = TRUE;
        return true;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus();
      if (msg == WM_LBUTTONDOWN) {
        // The list may have scrolled under a resting pointer, so the hover state is worked out
        // again before it decides between link and selection.
        MouseMoved(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (hoverLink_ >= 0) LinkClicked(hoverLink_);
        else SetItemIndex(PickerCardAt(Scroll(), GET_Y_LPARAM(lp)));
      }
      result = 0;
      return true;
    case WM_LBUTTONDBLCLK:
      MouseMoved(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      // The first press of the double click has already set the selection. If it fell below the
      // last card, there is none and nothing is accepted.
      if (itemIndex_ >= 0 && hoverLink_ < 0 && OnAcceptItem) OnAcceptItem(*this);
      result = 0;
      return true;
    case WM_KEYDOWN: {
      const TPickerKey k = PickerKeyDown(static_cast<unsigned>(wp), itemIndex_, ItemCount());
      if (!k.handled) break;
      // The selection moves before the accept, so OnAcceptItem sees the new index.
      if (k.index != itemIndex_) SetItemIndex(k.index);
      if (k.accept && OnAcceptItem) OnAcceptItem(*this);
      result = 0;
      return true;
    }
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between controls; Tab and Enter are not
      // claimed.
      result = DLGC_WANTARROWS;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focused_ = msg == WM_SETFOCUS;
      // The focus frame is part of the selected card's painting, so that card must be drawn again.
      InvalidateCard(itemIndex_);
      break;
    // The list box's questions, for tools that read lists (and the tests).
    case LB_GETCOUNT:
      result = ItemCount();
      return true;
    case LB_GETCURSEL:
      result = itemIndex_;
      return true;
    case LB_SETCURSEL:
      // An index out of range clears the selection and answers -1, the value of LB_ERR. Unlike a
      // system list box, this also fires the selection event.
      SetItemIndex(static_cast<int>(wp));
      result = itemIndex_;
      return true;
    case LB_GETITEMHEIGHT:
      result = EnsureCardHeight();
      return true;
    case LB_GETTOPINDEX:
      // The top card may be partly scrolled out: offset 152 with cards of 100 gives 1. The test
      // avoids dividing by an unmeasured height.
      result = cardHeight_ > 0 ? vscroll_ / cardHeight_ : 0;
      return true;
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(wp);
      if (i < 0 || i >= ItemCount() || !lp) {
        result = LB_ERR;
        return true;
      }
      EnsureCardHeight();
      const TRect r = CardRect(i);
      *reinterpret_cast<RECT*>(lp) = RECT{r.Left, r.Top, r.Right, r.Bottom};
      result = 1;
      return true;
    }
    default:
      break;
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

std::wstring TPickerList::DescribeState() const {
  return L"index=" + std::to_wstring(itemIndex_) + L" count=" + std::to_wstring(ItemCount()) +
         L" current=" + std::to_wstring(currentItem_) + L" hover=" + std::to_wstring(hoverItem_) +
         L" link=" + std::to_wstring(hoverLink_) + L" offset=" + std::to_wstring(vscroll_) +
         L" card=" + std::to_wstring(cardHeight_);
}

TPickerColors DialogPickerColors() {
  TPickerColors colors;
  colors.Caption = GetSysColor(COLOR_WINDOWTEXT);
  // Grey text: the active border's colour is near white on many themes and
  // would not read on a white card.
  colors.Info = GetSysColor(COLOR_GRAYTEXT);
  colors.SelectedInfo = GetSysColor(COLOR_ACTIVEBORDER);
  // Ordinary cards share the list's ground, so only selected, current and hovered ones stand out.
  colors.Current = colors.Background = GetSysColor(COLOR_WINDOW);
  colors.Highlight = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
  colors.Selected = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  colors.HighlightURL = GetSysColor(COLOR_HIGHLIGHT);
  return colors;
}

}  // namespace kq
