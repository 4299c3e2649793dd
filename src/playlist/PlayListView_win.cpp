// The separate playlist window's list view.
#include "playlist/PlayListView_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CommonControls.h"
#include "playlist/PlayGridModel.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListView.h"

namespace kq {
namespace {

// CreateWindowExW in Create must use the same class name that is registered there, so both read
// this constant.
constexpr wchar_t kHostClass[] = L"TPlayListView";

HFONT Tahoma(int size, bool strike, bool italic) {
  return CreatePointFont(L"Tahoma", size, (strike ? fsStrikeOut : 0) | (italic ? fsItalic : 0));
}

// Measures with whatever font is selected into dc, so DrawLine selects the row's font before it
// calls this.
int Width(HDC dc, const std::wstring& s) {
  SIZE sz{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

}  // namespace

// Returns null when the window class or the host window can't be made. The list view is a child of
// the host because its notifications go to its parent, and HostProc answers them there.
std::unique_ptr<TPlayListView> TPlayListView::Create(HWND parent, TPlayList& pl, const RECT& bounds) {
  // The static initialiser registers the class once per process. Its result is kept, so after a
  // failed registration later calls return null as well.
  static const ATOM atom = [] {
    EnsureCommonControls();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &TPlayListView::HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    return RegisterClassExW(&wc);
  }();
  if (!atom) return nullptr;
  std::unique_ptr<TPlayListView> v(new TPlayListView(pl));
  v->Colors.Background = RGB(255, 255, 255);
  v->Colors.Text = RGB(0, 0, 0);
  v->Colors.TextSel = RGB(255, 0, 0);
  v->Colors.Broken = RGB(0, 0, 0);
  v->Colors.SelBG = RGB(192, 192, 192);
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // The object's address travels as the creation parameter and HostProc stores it on WM_NCCREATE.
  // list_ is still null during this call, so the early messages go to DefWindowProcW.
  v->host_ = CreateWindowExW(WS_EX_ACCEPTFILES, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, bounds.left,
                             bounds.top, w, h, parent, nullptr, GetModuleHandleW(nullptr), v.get());
  if (!v->host_) return nullptr;
  // With LVS_OWNERDATA the control keeps an item count and item states but no texts. Rows are
  // drawn straight from pl_, so the count has to be updated whenever the playlist changes.
  v->list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER |
                                 LVS_SHOWSELALWAYS,
                             0, 0, w, h, v->host_, nullptr, GetModuleHandleW(nullptr), nullptr);
  ListView_SetExtendedListViewStyle(v->list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  v->font_ = Tahoma(11, false, false);
  v->fontStrike_ = Tahoma(11, true, false);
  v->fontItalic_ = Tahoma(11, false, true);
  SendMessageW(v->list_, WM_SETFONT, reinterpret_cast<WPARAM>(v->font_), FALSE);
  const wchar_t* names[] = {L"No", L"Title", L"Time"};
  // DrawLine paints all three parts itself, so these widths only make the row wide: 65 + 10000 +
  // 10000 = 20065 pixels.
  const int widths[] = {65, 10000, 10000};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<wchar_t*>(names[i]);
    col.cx = widths[i];
    ListView_InsertColumn(v->list_, i, &col);
  }
  ListView_SetBkColor(v->list_, v->Colors.Background);
  v->OnPlayListChange();
  return v;
}

// Clearing the stored pointer first makes HostProc pass the messages sent during DestroyWindow to
// DefWindowProcW instead of to an object being torn down. The list goes with its host, and the
// fonts follow once no window uses them.
TPlayListView::~TPlayListView() {
  if (host_) {
    SetWindowLongPtrW(host_, GWLP_USERDATA, 0);
    DestroyWindow(host_);
  }
  for (HFONT f : {font_, fontStrike_, fontItalic_})
    if (f) DeleteObject(f);
}

LRESULT CALLBACK TPlayListView::HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<TPlayListView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Both checks matter: there is no object before WM_NCCREATE or after the destructor has cleared
  // it, and no list until Create has made one.
  if (self && self->list_) {
    switch (msg) {
      case WM_SIZE: MoveWindow(self->list_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE); return 0;
      case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr->hwndFrom != self->list_) break;
        if (hdr->code == NM_CUSTOMDRAW) return self->CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
        if (hdr->code == LVN_ITEMCHANGED) {
          auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
          // Remembers the item selected last. Deselecting doesn't reset the value, so
          // GetCurrentSelected checks it again. iItem is -1 when a change covers all items, and
          // that is no usable index.
          if ((nm->uNewState & LVIS_SELECTED) && nm->iItem >= 0) self->FItemSelected = nm->iItem;
        }
        if (hdr->code == NM_DBLCLK && self->pl_.Playfile_is_Busy) return 1;
        break;
      }
      case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::wstring> names;
        // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
        const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
          // Whole, however long: a deep folder's path passes 260 characters.
          std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
          name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
          names.push_back(std::move(name));
        }
        // Frees the drop's memory, so it has to come after the last name was copied out.
        DragFinish(drop);
        PlayListView::DropFiles(self->pl_, names, {self->FileLoaded, self->PlayingHasVideo},
                                [](const std::wstring& p) { return DirectoryExists(p); });
        self->OnPlayListChange();
        return 0;
      }
      default: break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// One paint is a CDDS_PREPAINT followed by a CDDS_ITEMPREPAINT for each row to draw. The first
// answer asks for the row calls, and CDRF_SKIPDEFAULT keeps the control from drawing over
// DrawLine's work. painted_ therefore holds just the rows of the latest paint, and its index 0 is
// the first row drawn, not necessarily item 0.
LRESULT TPlayListView::CustomDraw(NMLVCUSTOMDRAW* cd) {
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      painted_.clear();
      ++paints_;
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int i = static_cast<int>(cd->nmcd.dwItemSpec);
      RECT r{};
      ListView_GetItemRect(list_, i, &r, LVIR_BOUNDS);
      DrawLine(cd->nmcd.hdc, i, r, ListView_GetItemState(list_, i, LVIS_SELECTED) != 0);
      return CDRF_SKIPDEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

// Places the number on the left, the duration against the right edge and the title in the room
// between. With a client width of 460, a duration 40 wide and a number 30 wide including its
// space, the duration starts at 416, the title at 35, and the title gets 381 pixels.
void TPlayListView::DrawLine(HDC dc, int i, RECT r, bool selected) {
  TPlayEntry* e = pl_.GetEntryByIndex(i);
  // The control's item count can lag behind the playlist until OnPlayListChange runs, so a row may
  // have no entry.
  if (!e || i >= pl_.Count()) return;
  COLORREF text = Colors.Text;
  HFONT font = font_;
  if (e->IsBroken) {
    text = Colors.Broken;
    font = fontStrike_;
  } else if (pl_.GetFT(e->PathFileName, false) == FT_AUDIO) {
    text = Colors.Audio;
  }
  // Later tests override earlier ones: italic replaces the strike-out font, and the playing colour
  // replaces the broken or audio colour. An entry that is broken, skipped and playing is drawn
  // italic in TextSel.
  if (e->IsSkipped) font = fontItalic_;
  if (e->PlayingNow) text = Colors.TextSel;
  RECT client;
  GetClientRect(list_, &client);
  if (r.right - r.left < client.right) r.right = r.left + client.right;
  HBRUSH b = CreateSolidBrush(selected ? Colors.SelBG : Colors.Background);
  FillRect(dc, &r, b);
  DeleteObject(b);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const std::wstring num = PlayListView::NumberText(i, pl_.Count());
  ExtTextOutW(dc, r.left + 4, r.top, 0, nullptr, num.c_str(), static_cast<UINT>(num.size()), nullptr);
  const std::wstring dur = PlayGrid::DurationText(e->Duration);
  // Aligned to the client area, not to r.right, because the row is far wider than the window.
  const int durX = client.right - 4 - Width(dc, dur);
  ExtTextOutW(dc, durX, r.top, 0, nullptr, dur.c_str(), static_cast<UINT>(dur.size()), nullptr);
  const int titleX = r.left + Width(dc, num + L" ") + 5;
  const std::wstring title = PlayListView::FitTitle(pl_.FormatTags(false, L"", L"", e), durX - titleX,
                                                    [dc](const std::wstring& s) { return Width(dc, s); });
  ExtTextOutW(dc, titleX, r.top, 0, nullptr, title.c_str(), static_cast<UINT>(title.size()), nullptr);
  painted_.push_back(num + L" " + title + L"|" + dur);
  SetTextColor(dc, Colors.Text);
}

// Copies field by field, which leaves Colors.Audio as it was. Before the list exists the colours
// are only stored.
void TPlayListView::SetColors(const TGridColors& c) {
  Colors.Background = c.Background;
  Colors.Text = c.Text;
  Colors.TextSel = c.TextSel;
  Colors.Broken = c.Broken;
  Colors.SelBG = c.SelBG;
  if (!list_) return;
  ListView_SetBkColor(list_, Colors.Background);
  InvalidateRect(list_, nullptr, TRUE);
}

void TPlayListView::OnPlayListChange() {
  // The flags keep the scroll position and suppress the control's own full repaint. The call below
  // repaints instead, also when the count is equal but entries were changed or moved.
  if (ListView_GetItemCount(list_) != pl_.Count())
    ListView_SetItemCountEx(list_, pl_.Count(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  if (IsWindowVisible(host_)) InvalidateRect(list_, nullptr, FALSE);
}

// Gives one flag per playlist entry. The loop also stops at pl_.Count(), since the control may
// still hold a larger, older item count.
std::vector<bool> TPlayListView::Selection() const {
  std::vector<bool> sel(static_cast<size_t>(pl_.Count()), false);
  for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0 && i < pl_.Count();
       i = ListView_GetNextItem(list_, i, LVNI_SELECTED))
    sel[static_cast<size_t>(i)] = true;
  return sel;
}

void TPlayListView::SetSelection(const std::vector<bool>& sel) {
  // Index -1 addresses all items, so the old selection is gone before the new one is set. Each
  // item set below reports back through HostProc, which leaves FItemSelected on the last of them.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  for (size_t i = 0; i < sel.size(); ++i)
    if (sel[i]) ListView_SetItemState(list_, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
}

// Adds to the selection without clearing other selected items. An index past the end is ignored,
// while a negative one becomes 0.
void TPlayListView::SelectItem(int32_t idx) {
  const int32_t n = ListView_GetItemCount(list_);
  if (n == 0 || idx >= n) return;
  idx = std::max(idx, 0);
  ListView_SetItemState(list_, idx, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  FItemSelected = idx;
  InvalidateRect(list_, nullptr, FALSE);
}

// Prefers the remembered item while it exists and is still selected. Otherwise it falls back to
// the topmost selected item, or -1 when nothing is selected.
int32_t TPlayListView::GetCurrentSelected() {
  if (FItemSelected >= 0 && FItemSelected < ListView_GetItemCount(list_) &&
      ListView_GetItemState(list_, FItemSelected, LVIS_SELECTED))
    return FItemSelected;
  FItemSelected = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  return FItemSelected;
}

// Takes the topmost selected item out of the selection and returns it, so repeated calls drain the
// selection: with 3 and 4 selected they give 3, 4, then -1.
int32_t TPlayListView::GetNextSelected() {
  if (pl_.Count() == 0) return -1;
  const int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  if (i < 0) return -1;
  ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
  if (FItemSelected == i) FItemSelected = -1;
  return i;
}

void TPlayListView::ScrollToSelected() {
  const int i = GetCurrentSelected();
  if (i >= 0) ListView_EnsureVisible(list_, i, TRUE);
}

void TPlayListView::InvertSelection() {
  std::vector<bool> sel = Selection();
  sel.flip();
  SetSelection(sel);
}

// Searches for the key that FindFirst stored. The selection is cleared first, so a miss returns -1
// and leaves nothing selected.
int32_t TPlayListView::FindNext() {
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  const int32_t i = PlayListView::FindNext(pl_, FindKey);
  if (i >= 0) {
    ListView_SetItemState(list_, i, LVIS_SELECTED, LVIS_SELECTED);
    FItemSelected = i;
  }
  return i;
}

int32_t TPlayListView::FindFirst(const std::wstring& key) {
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  // PlayListView::FindNext expects an upper-case key. It stays stored for later FindNext calls.
  FindKey = UpperCase(key);
  const int32_t i = FindNext();
  InvalidateRect(list_, nullptr, FALSE);
  return i;
}

void TPlayListView::SelectionUp() {
  std::vector<bool> sel = Selection();
  // The model function moves the entries and the flags in sel together. On false nothing moved, so
  // the control's selection is left alone.
  if (PlayListView::SelectionUp(pl_, sel)) SetSelection(sel);
  InvalidateRect(list_, nullptr, FALSE);
}

void TPlayListView::SelectionDown() {
  std::vector<bool> sel = Selection();
  if (PlayListView::SelectionDown(pl_, sel)) SetSelection(sel);
  InvalidateRect(list_, nullptr, FALSE);
}

void TPlayListView::RemoveSelected(TPlayGrid* grid, bool folderMode) {
  if (ListView_GetItemCount(list_) == 0 || pl_.Count() == 0) return;
  // What this list shows selected goes, whatever the grid had flagged.
  const int32_t shown = std::min<int32_t>(ListView_GetItemCount(list_), pl_.Count());
  for (int32_t i = 0; i < pl_.Count(); ++i)
    pl_.Entries.At(i)->Selected = i < shown && ListView_GetItemState(list_, i, LVIS_SELECTED) != 0;
  const std::wstring next = PlayListView::RemoveSelected(pl_, folderMode);
  // The control keeps selection by index, so without this the entries that slid into the freed
  // places would appear selected.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
  pl_.Host().RefreshPlaylistButtons();
  pl_.Host().RefreshCaption();
  OnPlayListChange();
  if (grid && pl_.Count() > 0) {
    // The follower is looked up by its path because the deletion shifted the indexes. With no
    // follower, or one that isn't found, the grid gets the last entry.
    const int32_t at = next.empty() ? -1 : pl_.EntryExists(next);
    grid->SelectItem(at >= 0 ? at : pl_.Count() - 1);
  }
}

}  // namespace kq
