/*
 * Paints a list whose rows are fetched from the owner's callbacks at each repaint. Keys, presses
 * and the wheel become a row or a scroll position through the functions of VirtualList.h; the
 * result is stored in state_, passed to the bar by SyncScroll and shown by Invalidate. The bar
 * reports its own moves through OnChenge, and syncing_ keeps the two from answering each other.
 * Measure derives the row height from the fonts, so it runs before painting and selecting. Create
 * makes the bar, so it must come before any use of Scroll.
 */
#include "browse/VirtualList_win.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "browse/SkinScroll_win.h"
#include "platform/gui/Bitmap.h"

namespace kq {

namespace {
// The list's own bar: a row is eight steps, a page two rows.
constexpr int kSmallChange = kScrollPerRow, kLargeChange = 2 * kScrollPerRow, kRepeatMs = 70;
}  // namespace

TVirtualListBox::TVirtualListBox() {
  state_.ItemsCount = 3;
  DoubleBuffered = true;
  Color = clBlack;
  Font.Name = L"Tahoma";
  Font.Size = 12;
  Font.Style = fsBold;
  Font.Color = clRed;
  SignFont.Name = L"Tahoma";
  SignFont.Color = clLime;
}

bool TVirtualListBox::Create(TControl& parent, const TRect& bounds, int itemHeight) {
  // The asked height is kept apart from the one in use, so that Measure can lower the rows again
  // when the fonts shrink.
  askedItemHeight_ = state_.ItemHeight = std::max(itemHeight, 1);
  if (!CreateCustom(parent, bounds, L"", L"KQVirtualList", WS_TABSTOP | WS_CLIPCHILDREN)) return false;
  state_.Height = ClientRect().Height();
  scroll_ = Own(new TSkinScroll);
  if (!scroll_->Create(*this, 0, 0, bounds.Height())) return false;
  scroll_->Name = L"FWScroll";
  scroll_->SetAlign(TAlign::Right);
  scroll_->SetSmallChange(kSmallChange);
  scroll_->SetLargeChange(kLargeChange);
  scroll_->SetLength(3 * kScrollPerRow);
  scroll_->SetPosition(0);
  scroll_->SetScrollSpeed(kRepeatMs);
  // A position between two rows is stored as it is; the painting rounds it down to a whole row.
  scroll_->OnChenge = [this](TControl&) {
    if (syncing_) return;
    state_.Position = scroll_->Position();
    Invalidate();
  };
  // The keys stay with the list when its bar is pressed.
  scroll_->OnEnter = [this](TControl&) { SetFocus(); };
  SyncScroll();
  return true;
}

bool TVirtualListBox::SetSkinScrollImage(const TBitmap& picture) { return scroll_ && scroll_->SetSkinBitmap(picture); }

void TVirtualListBox::SyncScroll() {
  if (!scroll_) return;
  // The flag keeps the OnChenge handler off state_ while the bar is being set. A notice sent
  // between the new length and the new position would otherwise overwrite the list's position with
  // the bar's old one.
  syncing_ = true;
  const bool shown = ScrollBarVisible(state_);
  scroll_->SetLength(ScrollLength(state_));
  scroll_->SetPosition(state_.Position);
  if (shown != scroll_->Visible()) {
    scroll_->SetVisible(shown);
    Realign();
  }
  syncing_ = false;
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
  // Each repaint comes through here, so an unchanged height ends the work before the bar is
  // touched.
  if (h == state_.ItemHeight) return;
  state_.ItemHeight = h;
  // The kq:: picks the free function; the bare name would find the member, which calls Measure
  // again. The count stays the same, but a new row height changes how many rows fit, so the
  // position has to be clamped anew.
  kq::SetItemsCount(state_, state_.ItemsCount);
  SyncScroll();
}

void TVirtualListBox::GetRow(int index, TRow& row) const {
  // With neither callback set the row keeps its empty text and no colour of its own.
  if (OnGetRow) OnGetRow(index, row);
  else if (OnGetItem) OnGetItem(index, row.Text, row.Colour);
}

void TVirtualListBox::Select(int row) {
  Measure();
  // The move is tried on a copy, so a call that changes nothing ends without events or a repaint.
  // The copy also lets OnItemIndexChanged run while ItemIndex still returns the old row;
  // OnItemIndexChange follows once the new one is stored. A mere scroll raises neither.
  TVirtualListState next = state_;
  SelectRow(next, row);
  if (next.ItemIndex == state_.ItemIndex && next.Position == state_.Position) return;
  const bool changed = next.ItemIndex != state_.ItemIndex;
  if (changed && OnItemIndexChanged) OnItemIndexChanged(*this);
  state_.ItemIndex = next.ItemIndex;
  state_.Position = next.Position;
  SyncScroll();
  Invalidate();
  if (changed && OnItemIndexChange) OnItemIndexChange(*this);
}

void TVirtualListBox::SetItemIndex(int row) { Select(row); }

void TVirtualListBox::SetItemsCount(int count) {
  Measure();
  kq::SetItemsCount(state_, count);
  SyncScroll();
  Invalidate();
}

void TVirtualListBox::SetTopRow(int row) {
  // The selection stays put, even if it leaves the view. With 20 rows and 5 fitting, row 18 asks
  // for 144 and gets 120, which puts row 15 on top.
  state_.Position = std::clamp(row * kScrollPerRow, 0, ScrollLength(state_));
  SyncScroll();
  Invalidate();
}

// Unlike Select, this raises no selection events, and a row outside the list is ignored, not
// clamped.
void TVirtualListBox::ShowRowNearTop(int row) {
  if (row < 0 || row >= state_.ItemsCount) return;
  state_.ItemIndex = row;
  state_.Position = std::clamp((row - 1) * kScrollPerRow, 0, ScrollLength(state_));
  SyncScroll();
  Invalidate();
}

int TVirtualListBox::RowAt(int x, int y) const {
  const TRect r = ClientRect();
  if (x < 0 || y < 0 || x >= r.Width() || y >= r.Height()) return -1;
  // On an empty list this is -1 + 0. At the end of 20 rows with 5 fitting, the strip below the
  // last row gives 5 + 15 = 20. The range test turns both into -1.
  const int row = RowAtY(state_, y) + FirstShownRow(state_);
  return row >= 0 && row < state_.ItemsCount ? row : -1;
}

std::wstring TVirtualListBox::DescribeState() const {
  std::wstring s = L"count=" + std::to_wstring(state_.ItemsCount) + L" index=" + std::to_wstring(state_.ItemIndex) +
                   L" top=" + std::to_wstring(FirstShownRow(state_)) + L" rowheight=" + std::to_wstring(state_.ItemHeight) +
                   L" bold=" + ((Font.Style & fsBold) ? L"1" : L"0");
  // An empty list still has index 0, so this test keeps the owner from being asked for a row it
  // does not have.
  if (state_.ItemIndex < state_.ItemsCount) {
    TRow row;
    GetRow(state_.ItemIndex, row);
    if (row.Colour != kNoRowColour) s += L" colour=" + std::to_wstring(row.Colour);
    s += L" item=\"" + row.Text + L"\"";
  }
  return s;
}

void TVirtualListBox::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  // The height and the row height are renewed before anything is derived from them, since the
  // owner may have changed a font since the last repaint.
  state_.Height = r.Height();
  Measure();
  const int width = ScrollBarVisible(state_) && scroll_ ? r.Width() - scroll_->Width() : r.Width();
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
    const bool selected = i == state_.ItemIndex && !HideSelection;
    if (selected) {
      canvas.Brush.Color = SelectedColor;
      // The fill stays one pixel inside the row and leaves that edge to the focus frame drawn
      // below.
      canvas.FillRect(TRect{row.Left + 1, row.Top + 1, row.Right - 1, row.Bottom - 1});
    }
    const TRowLayout at = RowLayout(top, state_.ItemHeight, textHeight_, PictureWidth, PictureHeight);
    // A row without a picture still has its text at PictureWidth + 9, so the texts of all rows
    // line up.
    if (!item.Picture.Empty() && PictureWidth > 0 && PictureHeight > 0)
      canvas.StretchDraw(TRect{at.PictureX, at.PictureY, at.PictureX + PictureWidth, at.PictureY + PictureHeight},
                         item.Picture);
    // Set for each row, because the canvas font still carries the colour of the row before.
    canvas.Font.Color =
        RowTextColour(item.Text, Font.Color, DirsColor, FilesColor, item.Colour, selected, FontColorUnderSelected);
    TRect tr{at.TextX, at.TextY, row.Right - 4, row.Bottom};
    // DT_NOPREFIX shows an ampersand as it is, where DrawText would otherwise underline the next
    // letter.
    canvas.DrawText(item.Text, tr, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (selected && FocusFrame && Focused()) {
      canvas.Brush.Color = FontColorUnderSelected == kNoColour ? Font.Color : FontColorUnderSelected;
      canvas.FrameRect(row);
    }
  }
}

void TVirtualListBox::HandleKeyDown(WORD& key, TShiftState shift) {
  // Alt with a key is the window's (Alt+Enter is no double click).
  if (!(shift & ssAlt)) {
    switch (key) {
      case VK_UP: Select(RowAfterKey(state_, TListKey::Up)); break;
      case VK_DOWN: Select(RowAfterKey(state_, TListKey::Down)); break;
      case VK_HOME:
        if (HomeEndKeys) Select(RowAfterKey(state_, TListKey::Home));
        break;
      case VK_END:
        if (HomeEndKeys) Select(RowAfterKey(state_, TListKey::End));
        break;
      case VK_PRIOR:
        if (PageKeys) Select(RowAfterKey(state_, TListKey::PageUp));
        break;
      case VK_NEXT:
        if (PageKeys) Select(RowAfterKey(state_, TListKey::PageDown));
        break;
      case VK_RETURN:
        if (EnterKey && OnDblClick) OnDblClick(*this);
        break;
      default: break;
    }
  }
  TCustomControl::HandleKeyDown(key, shift);
}

bool TVirtualListBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    // Without this answer a dialog's keyboard handling would take the arrows and Enter before the
    // list sees them.
    case WM_GETDLGCODE:
      result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      return true;
    case WM_SIZE:
      state_.Height = HIWORD(lp);
      Measure();
      // Measure stops early when the row height is unchanged, yet the new window height alters how
      // many rows fit, so the position is clamped here in any case.
      kq::SetItemsCount(state_, state_.ItemsCount);
      SyncScroll();
      Invalidate();
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      return false;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!AnyButtonSelects) return false;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // A press that arrives once the panel around the list was hidden (a
      // queued click while it is laid out anew) is nobody's.
      if (MouseSelectOff || (Parent() && !Parent()->Visible())) return false;
      SetFocus();
      if (state_.ItemsCount == 0) return false;
      // With 3 rows of 62 a press at y 300 gives min(4, 2) = 2, so the space below the rows
      // selects the last one. A partly shown row is scrolled fully into view by Select.
      Select(RowAtY(state_, GET_Y_LPARAM(lp)) + FirstShownRow(state_));
      return false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseSelectOff = false;
      return false;
    // The wheel message carries screen coordinates, unlike the button messages, so they are
    // converted before the test. The signed macros keep points left of or above the main monitor
    // negative.
    case WM_MOUSEWHEEL: {
      // Only a turn over the list is the list's; any other goes on to the
      // windows around it (the main window, for the folder panel's lists).
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ::ScreenToClient(Handle(), &at);
      const TRect r = ClientRect();
      if (at.x < 0 || at.y < 0 || at.x >= r.Width() || at.y >= r.Height()) break;
      // One row for each message, however large the turn.
      const int step = GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1;
      if (WheelScroll) {
        // Scrolls a whole row and leaves the selection where it is; the other branch moves the
        // selection and scrolls only as far as that needs.
        if (ScrollBarVisible(state_))
          state_.Position = std::clamp(state_.Position + step * kScrollPerRow, 0, ScrollLength(state_));
        SyncScroll();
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
