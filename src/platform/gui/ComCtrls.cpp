// Common controls over the comctl32 classes; each handles its own
// notifications (WM_NOTIFY and scroll messages reflected by the parent).
#include "platform/gui/ComCtrls.h"

#include <richedit.h>

#include "platform/gui/CommonControls.h"

namespace kq {

// --- TTrackBar -----------------------------------------------------------------

bool TTrackBar::Create(TControl& parent, const CreateArgs& a) {
  // TBM_SETTHUMBLENGTH works only with TBS_FIXEDLENGTH, so both depend on the same ThumbLength
  // test; 0 keeps the default thumb.
  const DWORD style = WS_VISIBLE | WS_TABSTOP | (a.Ticks ? TBS_AUTOTICKS : TBS_NOTICKS) |
                      (a.ThumbLength > 0 ? TBS_FIXEDLENGTH : 0) | (a.Vertical ? TBS_VERT : TBS_HORZ);
  EnsureCommonControls();
  if (!CreateHandle(&parent, nullptr, TRACKBAR_CLASSW, style, 0, a.Bounds, L"", false)) return false;
  if (a.ThumbLength > 0) SendMessageW(Handle(), TBM_SETTHUMBLENGTH, static_cast<WPARAM>(a.ThumbLength), 0);
  // The range comes first because the control clamps a position to the range it has: 150 of 200
  // would be cut to 100 under the default range of 0 to 100.
  SetRange(a.Min, a.Max);
  SetPosition(a.Position);
  return true;
}

int TTrackBar::Position() const { return static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0)); }
// TBM_SETPOS sends no scroll message, so moving the thumb from code does not run OnChange.
void TTrackBar::SetPosition(int p) { SendMessageW(Handle(), TBM_SETPOS, TRUE, p); }
void TTrackBar::SetRange(int min, int max) {
  // Only the second message asks for a redraw, so the bar is painted once with both limits in
  // place.
  SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, min);
  SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, max);
}

// The scroll code is not looked at, so OnChange runs during a drag as well as at its end, and may
// run again with an unchanged Position().
bool TTrackBar::HandleNotify(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
  if (OnChange) OnChange(*this);
  result = 0;
  return true;
}

std::wstring TTrackBar::DescribeState() const { return L"pos=" + std::to_wstring(Position()); }

// --- TUpDown ---------------------------------------------------------------------

bool TUpDown::Create(TControl& parent, const CreateArgs& a) {
  // UDS_SETBUDDYINT makes the control write its number into the buddy window, and UDS_NOTHOUSANDS
  // keeps separators out of that text.
  DWORD style = WS_VISIBLE | UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;
  if (a.Associate) style |= UDS_ALIGNRIGHT;
  EnsureCommonControls();
  if (!CreateHandle(&parent, nullptr, UPDOWN_CLASSW, style, 0, a.Bounds, L"", false)) return false;
  // The buddy and the range go in before the position, which is clamped to the range and then
  // written into the buddy's text.
  if (a.Associate) SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(a.Associate->Handle()), 0);
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(a.Min), a.Max);
  SetPosition(a.Position);
  return true;
}

int TUpDown::Position() const {
  // With a buddy set, the control takes the number from the buddy's text, so digits typed there
  // count too.
  return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}
void TUpDown::SetPosition(int p) { SendMessageW(Handle(), UDM_SETPOS32, 0, p); }

bool TUpDown::HandleNotify(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  // The up-down tells its parent of a finished step with a scroll message.
  if (msg != WM_VSCROLL && msg != WM_HSCROLL) return false;
  if (OnChange) OnChange(*this);
  result = 0;
  return true;
}

std::wstring TUpDown::DescribeState() const { return L"pos=" + std::to_wstring(Position()); }

// --- TProgressBar ------------------------------------------------------------------

bool TProgressBar::Create(TControl& parent, const TRect& bounds, int min, int max) {
  EnsureCommonControls();
  if (!CreateHandle(&parent, nullptr, PROGRESS_CLASSW, WS_VISIBLE | PBS_SMOOTH, 0, bounds, L"", false))
    return false;
  // The 32-bit message is used because PBM_SETRANGE packs both limits into 16 bits each.
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min), max);
  return true;
}

int TProgressBar::Position() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }
void TProgressBar::SetPosition(int p) { SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(p), 0); }
std::wstring TProgressBar::DescribeState() const { return L"pos=" + std::to_wstring(Position()); }

// --- TTabControl -----------------------------------------------------------------------

bool TTabControl::Create(TControl& parent, const TRect& bounds, const std::vector<std::wstring>& tabs) {
  EnsureCommonControls();
  if (!CreateHandle(&parent, nullptr, WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, bounds,
                    L"", false))
    return false;
  for (const auto& t : tabs) AddTab(t);
  return true;
}

// Finds the colour behind the tab pages by having the control print itself into a memory bitmap
// and reading the pixel at the middle of the page. FaceColor() is the answer when the page is
// empty or the pixel cannot be read.
TColor TTabControl::PageColor() const {
  TColor color = FaceColor();
  const TRect page = DisplayRect();
  RECT r{};
  GetClientRect(Handle(), &r);
  if (page.Width() <= 0 || page.Height() <= 0 || r.right <= 0 || r.bottom <= 0) return color;
  // Drawn into a bitmap of our own: the page's middle shows its fill.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Filled with the fallback first, so a control that prints no background there still yields that
  // colour.
  FillRect(dc, &r, CachedBrush(color));
  SendMessageW(Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF c = GetPixel(dc, page.Left + page.Width() / 2, page.Top + page.Height() / 2);
  if (c != CLR_INVALID) color = c;
  // The bitmap has to leave the memory context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return color;
}

void TTabControl::AddTab(const std::wstring& caption) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  // pszText is not const because the same struct also serves for reading; an insert only reads the
  // text and keeps its own copy.
  item.pszText = const_cast<wchar_t*>(caption.c_str());
  SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(Count()), reinterpret_cast<LPARAM>(&item));
}

int TTabControl::TabIndex() const { return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0)); }
// TCM_SETCURSEL sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so OnChanging and OnChange do not
// run for a change made from code.
void TTabControl::SetTabIndex(int i) { SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(i), 0); }
int TTabControl::Count() const { return static_cast<int>(SendMessageW(Handle(), TCM_GETITEMCOUNT, 0, 0)); }

TRect TTabControl::DisplayRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // FALSE turns the window's rectangle into the page area inside it; TRUE would compute the
  // opposite.
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return {r.left, r.top, r.right, r.bottom};
}

// A user's tab change arrives in two steps: OnChanging may refuse it while TabIndex() is still the
// old tab, and OnChange follows once the new one is current.
bool TTabControl::HandleNotify(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
  if (msg != WM_NOTIFY) return false;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
  if (hdr->code == TCN_SELCHANGING) {
    bool allow = true;
    if (OnChanging) OnChanging(*this, allow);
    // The control reads TRUE as a refusal, hence the inversion of `allow`.
    result = allow ? FALSE : TRUE;
    return true;
  }
  if (hdr->code == TCN_SELCHANGE) {
    if (OnChange) OnChange(*this);
    result = 0;
    return true;
  }
  return false;
}

std::wstring TTabControl::DescribeState() const { return L"index=" + std::to_wstring(TabIndex()); }

// --- TTreeView -------------------------------------------------------------------------

bool TTreeView::Create(TControl& parent, const TRect& bounds) {
  // TVS_LINESATROOT is what gives top-level items their buttons and lines; TVS_SHOWSELALWAYS keeps
  // the selection visible without the focus.
  const DWORD style = WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  EnsureCommonControls();
  return CreateHandle(&parent, nullptr, WC_TREEVIEWW, style, WS_EX_CLIENTEDGE, bounds, L"", false);
}

// Appends after the last child of `parent`, or at the top level when it is null. A negative image
// leaves the image fields out of the mask.
HTREEITEM TTreeView::AddChild(HTREEITEM parent, const std::wstring& text, std::intptr_t data, int image) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent ? parent : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  if (image >= 0) {
    ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    // Both are set, or the picture would change when the item is selected.
    ins.item.iImage = ins.item.iSelectedImage = image;
  }
  ins.item.pszText = const_cast<wchar_t*>(text.c_str());
  ins.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

void TTreeView::SetImageList(HIMAGELIST images) {
  // The tree view does not destroy this list, so it stays the caller's to free.
  SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

void TTreeView::Clear() { SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

HTREEITEM TTreeView::Selected() const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void TTreeView::Select(HTREEITEM item) {
  // Unlike the tab control, the tree reports a selection moved from code with TVN_SELCHANGED, so
  // OnChange runs for it too.
  SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

std::wstring TTreeView::ItemText(HTREEITEM item) const {
  // Lets DescribeState pass Selected() straight in when nothing is selected.
  if (!item) return {};
  wchar_t buf[512] = L"";
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  // The size includes the terminator, so text beyond 511 characters is cut.
  it.cchTextMax = 512;
  SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

std::intptr_t TTreeView::ItemData(HTREEITEM item) const {
  TVITEMW it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  // The struct starts zeroed, so a failed query gives 0, the same as an item stored with data 0.
  return it.lParam;
}

void TTreeView::Expand(HTREEITEM item, bool expand) {
  SendMessageW(Handle(), TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

bool TTreeView::HandleNotify(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
  // The message is tested first, since lp points to an NMHDR only for WM_NOTIFY.
  if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lp)->code != TVN_SELCHANGEDW) return false;
  if (OnChange) OnChange(*this);
  result = 0;
  return true;
}

std::wstring TTreeView::DescribeState() const { return L"selected=\"" + ItemText(Selected()) + L"\""; }

// --- TListView -------------------------------------------------------------------------

bool TListView::Create(TControl& parent, const CreateArgs& a) {
  DWORD style = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
  // A list view cannot gain or lose LVS_OWNERDATA later, so the choice is made at creation.
  if (a.OwnerData) style |= LVS_OWNERDATA;
  if (!a.MultiSelect) style |= LVS_SINGLESEL;
  EnsureCommonControls();
  if (!CreateHandle(&parent, nullptr, WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, a.Bounds, L"", false)) return false;
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  return true;
}

void TListView::AddColumn(const std::wstring& caption, int width) {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = const_cast<wchar_t*>(caption.c_str());
  col.cx = width;
  col.iSubItem = columns_;
  // columns_ is both the position and the sub-item number: the first column shows cell 0, the next
  // cell 1. It moves on even if the insert fails.
  SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(columns_++), reinterpret_cast<LPARAM>(&col));
}

// LVM_INSERTITEM can set only the first cell, so the row is inserted with that one and the rest
// follow as sub-item texts. No cells at all still add a row with an empty first cell.
int TListView::AddRow(const std::vector<std::wstring>& cells, int image) {
  LVITEMW it{};
  it.mask = LVIF_TEXT;
  if (image >= 0) {
    it.mask |= LVIF_IMAGE;
    it.iImage = image;
  }
  it.iItem = Count();
  it.pszText = const_cast<wchar_t*>(cells.empty() ? L"" : cells[0].c_str());
  const int row = static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
  for (size_t c = 1; c < cells.size(); ++c) {
    LVITEMW sub{};
    sub.iSubItem = static_cast<int>(c);
    sub.pszText = const_cast<wchar_t*>(cells[c].c_str());
    SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
  }
  return row;
}

void TListView::SetImageLists(HIMAGELIST small, HIMAGELIST large) {
  // Create does not set LVS_SHAREIMAGELISTS, so the list view destroys the lists it holds when it
  // is destroyed itself, unlike the tree view.
  SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
  SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
}

DWORD TListView::ViewStyle() const {
  switch (GetWindowLongW(Handle(), GWL_STYLE) & LVS_TYPEMASK) {
    case LVS_ICON: return LV_VIEW_ICON;
    case LVS_SMALLICON: return LV_VIEW_SMALLICON;
    case LVS_LIST: return LV_VIEW_LIST;
    default: return LV_VIEW_DETAILS;
  }
}

// By the style bits: every list view version knows them.
void TListView::SetViewStyle(DWORD view) {
  // A view other than icon, small icon or list ends up as the report view, matching the default
  // case of ViewStyle().
  DWORD bits = LVS_REPORT;
  if (view == LV_VIEW_ICON) bits = LVS_ICON;
  else if (view == LV_VIEW_SMALLICON) bits = LVS_SMALLICON;
  else if (view == LV_VIEW_LIST) bits = LVS_LIST;
  const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  // Only the view type bits are replaced; others, such as LVS_OWNERDATA and LVS_SINGLESEL, must
  // survive.
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>((static_cast<DWORD>(style) & ~LVS_TYPEMASK) | bits));
  SendMessageW(Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

int TListView::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void TListView::SetColumnWidth(int column, int width) {
  SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

void TListView::SetItemCount(int n) {
  // The flag holds back the control's own repaint in an owner-data list; the full invalidation
  // after it also redraws rows whose data changed while the count did not.
  SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(n), LVSICF_NOINVALIDATEALL);
  InvalidateRect(Handle(), nullptr, TRUE);
}

int TListView::Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }
void TListView::Clear() { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }

int TListView::ItemIndex() const {
  // Searching from -1 includes row 0. With several rows selected the lowest is returned, with none
  // -1.
  return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::SetItemIndex(int i) {
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = 0;
  // Item -1 means all rows, so an earlier selection does not remain in a multi-select list. A
  // negative `i` stops after this and leaves nothing selected. Both steps can raise
  // LVN_ITEMCHANGED, so OnChange may run once with no row selected.
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
  if (i < 0) return;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  // FALSE asks for the whole row to be scrolled into view, not just a part of it.
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
}

std::wstring TListView::Cell(int row, int column) const {
  // An owner-data list stores no text, so the cell comes from the same callback that feeds the
  // display.
  if (GetWindowLongW(Handle(), GWL_STYLE) & LVS_OWNERDATA) return OnData ? OnData(row, column) : std::wstring();
  wchar_t buf[1024] = L"";
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = 1024;
  SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&it));
  return buf;
}

// Answers three notifications: text requests through OnData, custom drawing for row colours, and
// selection changes. Without OnItemTextColor, custom draw is left unhandled.
bool TListView::HandleNotify(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
  if (msg != WM_NOTIFY) return false;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
  if (hdr->code == LVN_GETDISPINFOW) {
    auto* di = reinterpret_cast<NMLVDISPINFOW*>(lp);
    // The control may ask for other fields alone, so text is supplied only when the mask names it
    // and there is a buffer to fill.
    if ((di->item.mask & LVIF_TEXT) && OnData && di->item.pszText && di->item.cchTextMax > 0) {
      buffer_ = OnData(di->item.iItem, di->item.iSubItem);
      lstrcpynW(di->item.pszText, buffer_.c_str(), di->item.cchTextMax);
    }
    result = 0;
    return true;
  }
  if (hdr->code == NM_CUSTOMDRAW && OnItemTextColor) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
      // Without this reply at the start of a paint cycle the control would send no per-item stage,
      // and no row could be coloured.
      result = CDRF_NOTIFYITEMDRAW;
    } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      // No value leaves clrText as the control set it.
      if (const std::optional<COLORREF> c = OnItemTextColor(static_cast<int>(cd->nmcd.dwItemSpec))) cd->clrText = *c;
      result = CDRF_DODEFAULT;
    } else {
      result = CDRF_DODEFAULT;
    }
    return true;
  }
  if (hdr->code == LVN_ITEMCHANGED) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lp);
    // The XOR keeps only changed bits. Gaining just the focus goes from 0 to 1, and 1 &
    // LVIS_SELECTED (2) is 0, so nothing runs; going from 3 to 1 leaves 2 and runs OnChange. A
    // selection moving between rows is reported for both.
    if ((nm->uChanged & LVIF_STATE) && ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) && OnChange)
      OnChange(*this);
    result = 0;
    return true;
  }
  return false;
}

std::wstring TListView::DescribeState() const {
  std::wstring s = L"index=" + std::to_wstring(ItemIndex()) + L" count=" + std::to_wstring(Count());
  RECT r{};
  // Row 0 gives the height, so an empty list leaves this part out.
  if (Count() > 0 && ListView_GetItemRect(Handle(), 0, &r, LVIR_BOUNDS)) s += L" rowh=" + std::to_wstring(r.bottom - r.top);
  return s;
}

// --- TRichEdit ---------------------------------------------------------------------------

bool TRichEdit::Create(TControl& parent, const CreateArgs& a) {
  // The DLL registers MSFTEDIT_CLASS, so it must be loaded before CreateHandle. The static runs
  // once, so a failed load makes every later Create fail as well.
  static HMODULE lib = LoadLibraryW(L"Msftedit.dll");  // RichEdit 5.0 lives for the process
  if (!lib) return false;
  DWORD style = WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (a.ReadOnly) style |= ES_READONLY;
  if (!a.WordWrap) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (!CreateHandle(&parent, nullptr, MSFTEDIT_CLASS, style, WS_EX_CLIENTEDGE, a.Bounds, a.Text, false))
    return false;
  // A rich edit sends no EN_CHANGE until asked to. Asking after creation keeps the initial text
  // from running OnChange.
  SendMessageW(Handle(), EM_SETEVENTMASK, 0, ENM_CHANGE);
  return true;
}

// Puts an empty selection at the end, gives it the format and then replaces it, so the text is
// inserted there in that format. This order matters, and the user's own selection is lost.
void TRichEdit::AppendText(const std::wstring& text, COLORREF color, bool bold) {
  const LRESULT end = SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  // CFM_BOLD is in the mask even for plain text, so that text added after a bold piece does not
  // inherit its weight.
  cf.dwMask = CFM_COLOR | CFM_BOLD;
  cf.crTextColor = color;
  cf.dwEffects = bold ? CFE_BOLD : 0;
  SendMessageW(Handle(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

bool TRichEdit::HandleNotify(UINT msg, WPARAM wp, LPARAM, LRESULT&) {
  // EN_CHANGE comes as a WM_COMMAND with the code in the high word, not as WM_NOTIFY. AppendText
  // causes it too.
  if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
    if (OnChange) OnChange(*this);
    return true;
  }
  return false;
}

}  // namespace kq
