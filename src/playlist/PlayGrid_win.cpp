// The playlist grid's window: paints the rows in view into a back buffer and
// feeds keys, mouse and wheel to the grid's decisions.
#include "playlist/PlayGrid_win.h"

#include <windowsx.h>

#include <algorithm>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/TextCase.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

constexpr wchar_t kClass[] = L"TPlayGrid";
constexpr UINT_PTR kLeaveTimer = 1;

// The disk check that DblClickSelection hands to the model, which takes it as an argument and so
// needs no disk in the tests.
bool ExistsOnDisk(const std::wstring& path) { return FileExists(path); }

int TextWidth(HDC dc, const std::wstring& s) {
  // Starts at zero, so a failed measurement yields width 0 rather than garbage.
  SIZE sz{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

void Text(HDC dc, int x, int y, const std::wstring& s) {
  ExtTextOutW(dc, x, y, 0, nullptr, s.c_str(), static_cast<UINT>(s.size()), nullptr);
}

}  // namespace

// Returns null if the class cannot be registered or the window cannot be made. The caller owns the
// grid, and destroying the grid destroys its window.
std::unique_ptr<TPlayGrid> TPlayGrid::Create(HWND parent, TPlayList& pl, IPlayGridSink& sink, const RECT& bounds) {
  // Registered once per process, on the first call. A failure is kept as well: every later call
  // then returns null.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Without CS_DBLCLKS the system sends two plain presses and WM_LBUTTONDBLCLK never arrives.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &TPlayGrid::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc);
  }();
  if (!atom) return nullptr;
  std::unique_ptr<TPlayGrid> g(new TPlayGrid(pl, sink));
  // The object's address travels as the creation parameter and Proc stores it in the window.
  // Messages sent during this call already reach Handle, before NewFont has run, and Resize
  // divides by rowHeight_, so that field needs a nonzero starting value.
  g->hwnd_ = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_CLIPSIBLINGS,
                             bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                             nullptr, GetModuleHandleW(nullptr), g.get());
  if (!g->hwnd_) return nullptr;
  // Comes before Clear, because the refresh at the end of Clear relies on the row height and the
  // visible row count set here.
  g->NewFont(TGridLook{});
  g->Clear();
  g->Invalidate();
  return g;
}

TPlayGrid::~TPlayGrid() {
  if (hwnd_) {
    // Cut the link first: DestroyWindow sends further messages, and with the pointer gone Proc
    // passes them to the default handler instead of to an object being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (HFONT f : fonts_)
    if (f) DeleteObject(f);
}

LRESULT CALLBACK TPlayGrid::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // This is the first message to carry the creation parameter. hwnd_ is set here too, since Handle
  // uses it before CreateWindowExW has returned. Anything arriving earlier finds no object and
  // gets the default handling.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<TPlayGrid*>(cs->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<TPlayGrid*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

// Takes over a new look, drops the cached fonts and works out the row height and how many rows
// fit. Out-of-range sizes are replaced: a font size of 0 or 100 becomes 11, a RowAdd of 101
// becomes 5.
void TPlayGrid::NewFont(const TGridLook& look) {
  look_ = look;
  if (look_.FontSize <= 0 || look_.FontSize >= 100) look_.FontSize = 11;
  if (look_.RowAdd < 0 || look_.RowAdd > 100) look_.RowAdd = 5;
  // Font picks its slot without regard to the look, so fonts made for the old look would be served
  // on if they stayed here. They are made again on demand.
  for (HFONT& f : fonts_) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
  HDC dc = GetDC(hwnd_);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(hwnd_, dc);
  const int fontPx = look_.FontSize * ppi / 72;
  // At 96 pixels per inch an 11 point font gives 11 * 96 / 72 = 14 pixels, and with a RowAdd of 5
  // the row is 19 high. Without RowAuto, RowAdd is the whole height. The floor of 1 matters
  // because the height is a divisor.
  rowHeight_ = std::max(look_.RowAuto ? fontPx + look_.RowAdd : look_.RowAdd, 1);
  // A set audio font size overrides both ways: 9 points at 96 pixels per inch make 12 + 3 = 15.
  if (look_.AudioFontSize > 0) rowHeight_ = std::max(look_.AudioFontSize * ppi / 72 + 3, 1);
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  // Counts whole rows only; PaintRows asks for one more to fill a part row at the bottom.
  State.VisibleRows = std::max<int32_t>((rc.bottom - rc.top) / rowHeight_, 1);
  Invalidate();
}

// Makes each font on first use and keeps it until the next NewFont or the destructor, so callers
// must not delete it.
HFONT TPlayGrid::Font(bool bold, bool strike, bool italic) {
  // One bit per style gives slots 0 to 7; bold with italic is 1 + 4 = 5. The slot follows the
  // style asked for, before the look adds its own bold, so slot 0 can hold a bold font.
  HFONT& f = fonts_[(bold ? 1 : 0) | (strike ? 2 : 0) | (italic ? 4 : 0)];
  if (!f) {
    const bool compact = look_.AudioFontSize > 0;
    if (compact) bold = bold || look_.AudioFontBold;
    else bold = bold || look_.Bold;
    f = CreatePointFont(look_.FontName, compact ? look_.AudioFontSize : look_.FontSize,
                        (bold ? fsBold : 0) | (strike ? fsStrikeOut : 0) | (italic ? fsItalic : 0), CLEARTYPE_QUALITY,
                        look_.Charset);
  }
  return f;
}

COLORREF TPlayGrid::ColorOf(TRowColor c) const {
  switch (c) {
    case TRowColor::Audio: return Colors.Audio;
    case TRowColor::LastPlayed: return Colors.LastPlayed;
    case TRowColor::Playing: return Colors.TextSel;
    case TRowColor::Repeat: return Colors.Repeat;
    case TRowColor::Broken: return Colors.Broken;
    case TRowColor::Bookmark: return Colors.Bookmark;
    case TRowColor::BookmarkActive: return Colors.BookmarkActive;
    case TRowColor::Text: break;
  }
  return Colors.Text;
}

// The common refresh after a change of state: it brings focus and top row back into range, then
// updates the scroll bar, shows or hides the window and requests a repaint. While the list is
// being updated it does nothing, so a caller has to refresh again afterwards.
void TPlayGrid::Invalidate() {
  if (!hwnd_ || pl_.IsUpdating()) return;
  if (State.SelIndex < 0 && pl_.Count() > 0) State.SelIndex = 0;
  // Between Remember and Forget the current entry and the row count are taken as fixed. Clamp and
  // UpdateScrollBar both belong inside, and no entry may be added or removed there.
  PlayGrid::Remember(pl_, State);
  PlayGrid::Clamp(pl_, State);
  UpdateScrollBar();
  PlayGrid::Forget(State);
  const bool any = pl_.Count() > 0;
  // An empty list hides the grid. The window is touched only when its visibility differs from what
  // is wanted.
  if (any != (IsWindowVisible(hwnd_) != FALSE)) ShowChildWindow(hwnd_, any);
  // No erase is requested, because PaintRows fills the whole client area itself.
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TPlayGrid::UpdateScrollBar() {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range ends at the last row's index, not at the last top row. With 20 rows and a page of 4
  // the system stops the thumb at 19 - 4 + 1 = 16, which is also the last full view.
  si.nMax = std::max(PlayGrid::RowCount(pl_, State) - 1, 0);
  si.nPage = static_cast<UINT>(State.VisibleRows);
  si.nPos = State.TopRow;
  // Set only on a change, drawn with the next paint rather than at once:
  // the scroll bar's own drawing outweighs the rows'.
  if (si.nMax == scrollMax_ && static_cast<int>(si.nPage) == scrollPage_ && si.nPos == scrollPos_) return;
  scrollMax_ = si.nMax;
  scrollPage_ = static_cast<int>(si.nPage);
  scrollPos_ = si.nPos;
  SetScrollInfo(hwnd_, SB_VERT, &si, FALSE);
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// For changes to the entries themselves: besides the refresh, the sink is told. Pure focus or
// scroll changes call Invalidate alone.
void TPlayGrid::Changed() {
  Invalidate();
  sink_.GridChanged();
}

// Turns a client y into a row: with top row 3 and rows 19 high, y = 40 gives 3 + 2 = 5. Below the
// last row the result is -1, and above the client area it is the row before the top one, which is
// also -1 when the list is not scrolled.
int32_t TPlayGrid::RowAt(int y) const {
  // Tested first because integer division rounds toward zero: -5 / 19 is 0 and would pass for the
  // top row.
  if (y < 0) return State.TopRow - 1;
  const int32_t row = State.TopRow + y / rowHeight_;
  return row < PlayGrid::RowCount(pl_, const_cast<TGridState&>(State)) ? row : -1;
}

void TPlayGrid::PaintRows(HDC dc, const RECT& client) {
  LARGE_INTEGER t0, t1, freq;
  QueryPerformanceCounter(&t0);
  HBRUSH bg = CreateSolidBrush(Colors.Background);
  FillRect(dc, &client, bg);
  DeleteObject(bg);
  // Collects the text of each row drawn in this pass. During a list update it stays empty and only
  // the background is painted.
  painted_.clear();
  if (pl_.IsUpdating()) return;
  // The list may have shrunk since the last look (a refresh, a delete from
  // elsewhere): never draw past its end.
  PlayGrid::Remember(pl_, State);
  // Calls the model directly rather than Invalidate, which would request another paint from inside
  // this one.
  PlayGrid::Clamp(pl_, State);
  // Copied out before Forget ends the span in which it holds. All rows of the pass are then
  // coloured from the same position and the same loaded name.
  const int32_t playPos = State.KnownPlayPos;
  const std::wstring loaded = pl_.Host().LoadedFileName();
  // One row more than fits, for the part row at the bottom; near the end of the list fewer come
  // back.
  const auto refs = PlayGrid::RowRefs(pl_, State, State.TopRow, State.VisibleRows + 1);
  PlayGrid::Forget(State);
  SetBkMode(dc, TRANSPARENT);
  const bool focused = GetFocus() == hwnd_;
  // Both brushes exist for this pass only. DrawEntry and DrawBookmark fill with them, so neither
  // may be called from anywhere but this loop.
  backBrush_ = CreateSolidBrush(Colors.Background);
  selBrush_ = CreateSolidBrush(Colors.SelBG);
  SelectObject(dc, Font(false, false, false));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // Measured once with the plain font and used to centre the text of every row, whatever style the
  // row is drawn in.
  textHeight_ = tm.tmHeight;
  for (size_t i = 0; i < refs.size(); ++i) {
    RECT r{client.left, client.top + static_cast<LONG>(i) * rowHeight_, client.right,
           client.top + static_cast<LONG>(i + 1) * rowHeight_};
    DrawCell(dc, r, refs[i], playPos, loaded);
    // Drawn after the cell, whose fill would wipe it out.
    if (focused && State.TopRow + static_cast<int32_t>(i) == State.CurRow) DrawFocusRect(dc, &r);
  }
  DeleteObject(backBrush_);
  DeleteObject(selBrush_);
  QueryPerformanceCounter(&t1);
  QueryPerformanceFrequency(&freq);
  lastPaintMs_ = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart);
}

// One row: an entry's or a bookmark's.
void TPlayGrid::DrawCell(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded) {
  if (ref.b < 0) {
    DrawEntry(dc, r, ref, playPos, loaded);
  } else {
    DrawBookmark(dc, r, ref, playPos, loaded);
  }
}

// Draws the duration and the extra text at the right edge first, noting how far left they reach,
// and then fits the title into the remaining room.
void TPlayGrid::DrawEntry(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded) {
  TPlayEntry* e = pl_.Entries.At(ref.E);
  const TRowColor color = PlayGrid::EntryColor(pl_, ref.E, playPos, loaded);
  const bool selected = PlayGrid::RowSelected(pl_, ref);
  const COLORREF back = selected ? Colors.SelBG : Colors.Background;
  FillRect(dc, &r, selected ? selBrush_ : backBrush_);
  const bool strike = e->IsBroken && look_.StrikeOutBroken;
  SelectObject(dc, Font(false, strike, e->IsSkipped));
  SetTextColor(dc, ColorOf(color));
  // Centres the text in the row: a height of 19 and text of 15 give an offset of 2, plus the
  // look's own correction.
  const int y = r.top + (rowHeight_ - textHeight_) / 2 + look_.TextOutAdd;
  const std::wstring title = PlayGrid::EntryText(pl_, State, ref.E);
  std::wstring d;
  int titleEnd = r.right;
  // An entry not measured yet shows the length its file's own settings kept;
  // found once, it stays in the entry.
  if (e->Duration <= 0 && (State.ShowDuration || (look_.Ext && look_.ExtDur))) {
    std::wstring kept;
    if (pl_.Host().KeptDuration(*e, kept) && !kept.empty()) e->Duration = StrToInt64Def(kept, 0);
  }
  if (State.ShowDuration) {
    int64_t dur = e->Duration;
    // The loaded entry shows the player's length once that is known, without storing it in the
    // entry. An index.bdmv keeps showing its own.
    if (color == TRowColor::Playing && e->FileName != L"index.bdmv" && pl_.Host().PlayerDuration() > 0)
      dur = pl_.Host().PlayerDuration();
    d = PlayGrid::DurationText(dur);
    SelectObject(dc, Font(look_.TimeBold, strike, e->IsSkipped));
    // Measured without the trailing blanks, so the visible text ends 20 pixels short of the right
    // edge.
    const int x = r.right - TextWidth(dc, d) - 20;
    // Drawn opaque with blanks after it, so it covers the end of a long title.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, back);
    Text(dc, x, y, d + L"         ");
    SetBkMode(dc, TRANSPARENT);
    titleEnd = x - 4;
    SelectObject(dc, Font(false, strike, e->IsSkipped));
  }
  if (look_.Ext) {
    // Over the first: the entry's own duration, never the engine's.
    std::wstring ext = look_.ExtDur ? PlayGrid::DurationText(e->Duration) : std::wstring();
    // The number counts from 1: index 2 with a duration of 65000 gives "(3) 01:05".
    if (look_.ExtNum) ext = L"(" + std::to_wstring(ref.E + 1) + L")" + ext;
    if (!ext.empty()) {
      SelectObject(dc, Font(look_.ExtBold, strike, e->IsSkipped));
      if (look_.ExtColor != 0) SetTextColor(dc, look_.ExtColor);
      const int x = r.right - TextWidth(dc, ext) - 20;
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, back);
      Text(dc, x, y, ext + L"         ");
      SetBkMode(dc, TRANSPARENT);
      // Duration and extra text end at the same margin, so the title must stop before whichever
      // starts further left.
      titleEnd = std::min(titleEnd, x - 4);
      // The title is still to be drawn, so the row's own colour and font have to be back in place.
      SetTextColor(dc, ColorOf(color));
      SelectObject(dc, Font(false, strike, e->IsSkipped));
      d += (d.empty() ? L"" : L"|") + ext;
    }
  }
  // A title longer than its room ends in an ellipsis before the duration.
  RECT room{r.left, y, std::max<LONG>(titleEnd, r.left), r.bottom};
  // DT_NOPREFIX keeps an ampersand in a title as it is instead of underlining the next letter.
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &room,
            DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT | DT_TOP);
  painted_.push_back(State.ShowDuration || !d.empty() ? title + L"|" + d : title);
}

void TPlayGrid::DrawBookmark(HDC dc, const RECT& r, const TRowRef& ref, int32_t playPos, const std::wstring& loaded) {
  TPlayEntry* e = pl_.Entries.At(ref.E);
  // DrawCell sends rows with a negative b to DrawEntry, so the index is never negative here and
  // the cast holds.
  const TBookMark& bm = e->Bookmarks[static_cast<size_t>(ref.b)];
  FillRect(dc, &r, PlayGrid::RowSelected(pl_, ref) ? selBrush_ : backBrush_);
  SelectObject(dc, Font(false, false, false));
  SetTextColor(dc, ColorOf(PlayGrid::BookmarkColor(pl_, ref.E, ref.b, playPos, loaded)));
  const int y = r.top + (rowHeight_ - textHeight_) / 2 + look_.TextOutAdd + 1;
  // The label starts at 32 and the title where BookmarkTitleX puts it: 49 for "9.", 58 for the
  // wider "10.".
  Text(dc, r.left + 32, y, std::to_wstring(ref.b + 1) + L".");
  if (look_.BookmarkMarker) {
    BITMAP info{};
    GetObjectW(look_.BookmarkMarker, sizeof(info), &info);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, look_.BookmarkMarker);
    // Pure green pixels of the marker are left out, so the row's fill shows through them.
    GdiTransparentBlt(dc, r.left + 16, r.top + look_.BmkMarkerPos, info.bmWidth, info.bmHeight, mem, 0, 0, info.bmWidth,
                   info.bmHeight, RGB(0, 255, 0));
    // The marker comes from the look and is only borrowed: it is taken out of the memory DC and
    // not deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  Text(dc, r.left + PlayGrid::BookmarkTitleX(ref.b), y, bm.Title);
  painted_.push_back(std::to_wstring(ref.b + 1) + L". " + bm.Title);
}

// True means the key is used up; false lets Handle pass it to the default procedure. The sink is
// asked first and can take any key away from the grid.
bool TPlayGrid::KeyDown(UINT vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  if (sink_.GridKey(vk, shift, ctrl, alt)) return true;
  // Moving the focus changes no entries: the current entry and the row count
  // hold for the whole step.
  struct Round {
    // Calls Forget on every way out of the function. Keys held with Ctrl are left out because
    // Ctrl+Up and Ctrl+Down move entries, which the remembered values would not survive.
    TPlayList& pl;
    TGridState& st;
    bool on;
    Round(TPlayList& p, TGridState& s, bool o) : pl(p), st(s), on(o) {
      if (on) PlayGrid::Remember(pl, st);
    }
    ~Round() {
      if (on) PlayGrid::Forget(st);
    }
  } round(pl_, State, !ctrl && (vk == VK_DOWN || vk == VK_UP || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR ||
                                vk == VK_NEXT));
  switch (vk) {
    case VK_DOWN:
      if (ctrl) {
        MoveDown();
      } else {
        PlayGrid::SelectDown(pl_, State, !shift, true);
      }
      break;
    case VK_UP:
      if (ctrl) {
        MoveUp();
      } else {
        PlayGrid::SelectUp(pl_, State, !shift, true);
      }
      break;
    case VK_HOME: PlayGrid::SelectHome(pl_, State, !shift); break;
    case VK_END: PlayGrid::SelectEnd(pl_, State, !shift); break;
    case VK_PRIOR: PlayGrid::SelectPage(pl_, State, false, !shift); break;
    case VK_NEXT: PlayGrid::SelectPage(pl_, State, true, !shift); break;
    // Leaves at once, since Delete does its own refresh and notices when something was removed.
    // The key counts as used even if nothing was.
    case VK_DELETE: Delete(); return true;
    case VK_RETURN: PlaySelection(true); break;
    case 'A':
      if (!ctrl) return false;
      SelectAll();
      break;
    default: return false;
  }
  Invalidate();
  sink_.GridSelectionChanged();
  return true;
}

LRESULT TPlayGrid::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Reports the background as erased; PaintRows fills it in the back buffer.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(); return 0;
    case WM_SIZE: Resize(HIWORD(lp)); return 0;
    // Asks for the arrows and all other keys, which a dialog's keyboard navigation would otherwise
    // keep for itself.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    // The focus frame depends on who holds the focus, so the rows are painted again on either
    // change.
    case WM_KILLFOCUS: InvalidateRect(hwnd_, nullptr, FALSE); return 0;
    case WM_KEYDOWN:
      if (KeyDown(static_cast<UINT>(wp))) return 0;
      break;
    case WM_MBUTTONDOWN:
      // Buttons are numbered 0 for left, 1 for right and 2 for middle. The middle one goes to the
      // sink only and never touches the selection.
      sink_.GridMouseDown(2, (wp & MK_LBUTTON) != 0);
      return 0;
    case WM_MBUTTONUP:
      sink_.GridMouseUp(2, (wp & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      sink_.GridMouseDown(msg == WM_LBUTTONDOWN ? 0 : 1, (wp & MK_LBUTTON) != 0);
      MouseDown(msg == WM_LBUTTONDOWN ? TGridButton::Left : TGridButton::Right, wp, GET_Y_LPARAM(lp));
      return 0;
    case WM_MOUSEMOVE: MouseMove(wp, GET_Y_LPARAM(lp)); return 0;
    case WM_TIMER: {
      if (wp != kLeaveTimer) break;
      POINT pt{};
      GetCursorPos(&pt);
      // Still over the grid: the timer keeps running and looks again. Another window lying on top
      // counts as having left.
      if (WindowFromPoint(pt) == hwnd_) return 0;
      KillTimer(hwnd_, kLeaveTimer);
      hovering_ = false;
      sink_.GridMouseLeave();
      return 0;
    }
    case WM_LBUTTONUP:
      sink_.GridMouseUp(0, (wp & MK_LBUTTON) != 0);
      MouseUp(TGridButton::Left, GET_Y_LPARAM(lp));
      return 0;
    case WM_RBUTTONUP:
      sink_.GridMouseUp(1, (wp & MK_LBUTTON) != 0);
      MouseUp(TGridButton::Right, GET_Y_LPARAM(lp));
      // The system's default makes the context-menu message, which the
      // playlist panel answers with the playlist menu.
      break;
    case WM_LBUTTONDBLCLK: WMDblClick(wp, GET_Y_LPARAM(lp)); return 0;
    case WM_MOUSEWHEEL: return WMMouseWheel(wp, lp);
    case WM_VSCROLL: WMVScroll(LOWORD(wp)); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Drawn into a back buffer first: no flicker while scrolling.
void TPlayGrid::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // The bitmap is made from the window's DC, as a fresh memory DC holds a one-pixel monochrome
  // bitmap and would yield a monochrome buffer. A bitmap cannot be deleted while selected, so the
  // old one goes back in first.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1));
  HGDIOBJ old = SelectObject(mem, bmp);
  PaintRows(mem, rc);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

void TPlayGrid::Resize(int height) {
  State.VisibleRows = std::max<int32_t>(height / rowHeight_, 1);
  // The top row is set again because a taller view may reach past the end: of 20 rows, top row 16
  // suits four visible rows but not ten.
  PlayGrid::SetTopRow(pl_, State, State.TopRow);
  UpdateScrollBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TPlayGrid::MouseDown(TGridButton button, WPARAM keys, int y) {
  // Takes the focus explicitly; the system does not give it to a clicked child window by itself.
  SetFocus(hwnd_);
  pressed_ = button;
  const int32_t row = RowAt(y);
  if (PlayGrid::MouseDown(pl_, State, row, pressed_, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0) ==
      TMouseResult::MoveWindow) {
    // The window follows the mouse from here until the release.
    SetCapture(hwnd_);
    movingWindow_ = true;
    sink_.GridMoveWindow();
  } else {
    // With the capture, moves and the release still arrive when the cursor is outside the grid.
    // tracking_ lets MouseMove turn such positions into rows beyond the view.
    SetCapture(hwnd_);
    tracking_ = true;
  }
  PlayGrid::SetCurRow(pl_, State, State.CurRow);
  Invalidate();
  sink_.GridSelectionChanged();
}

void TPlayGrid::MouseMove(WPARAM keys, int y) {
  if (!hovering_) {
    // The leave is found by looking where the cursor is now and then: the
    // system's leave tracking told it over and over while a dialog stood
    // over the grid, starving the input.
    hovering_ = true;
    SetTimer(hwnd_, kLeaveTimer, 250, nullptr);
    sink_.GridMouseEnter();
  }
  if (movingWindow_) {
    sink_.GridDragWindow();
    return;
  }
  // Shift, Ctrl and Alt count as held too, so a drag ends only at a move with none of them down.
  // The message flags carry no Alt, hence the separate query.
  const bool held =
      (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) != 0 || GetKeyState(VK_MENU) < 0;
  int32_t row = RowAt(y);
  // The row's hint: none on a focused bookmark or an empty list.
  const TRowRef hover = row >= 0 && State.BmkSelIndex < 0 && pl_.Count() > 0 ? PlayGrid::RowToRef(pl_, State, row) : TRowRef{};
  sink_.GridHint(hover.E);
  // During a drag a position outside the rows still needs a target: the row above the view, at
  // least 0, or the first one below it, such as 3 + 4 = 7. The hint above was already settled with
  // the real row.
  if (tracking_ && row < 0) row = y < 0 ? std::max(State.TopRow - 1, 0) : State.TopRow + State.VisibleRows;
  // True means entries changed places, which is more than a selection change, so the sink has to
  // hear of it.
  if (PlayGrid::MouseMove(pl_, State, row, held)) Changed();
}

void TPlayGrid::MouseUp(TGridButton button, int y) {
  tracking_ = false;
  // The window ends where the button was let go, even when the last moves
  // before it were merged away.
  if (movingWindow_) sink_.GridDragWindow();
  movingWindow_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  PlayGrid::MouseUp(pl_, State, RowAt(y), button);
  Invalidate();
  sink_.GridSelectionChanged();
  if (button != TGridButton::Right) sink_.GridFollowers(false);
}

// The second press is a press too, then the double click.
void TPlayGrid::WMDblClick(WPARAM keys, int y) {
  const int32_t row = RowAt(y);
  if (row < 0) return;
  PlayGrid::MouseDown(pl_, State, row, TGridButton::Left, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
  DblClickSelection();
}

void TPlayGrid::DblClickSelection() {
  // A stream that does not answer is marked broken and not played.
  TPlayEntry* e = PlayGrid::GetSelectedEntry(pl_, State);
  // A bookmark in the file already loaded skips the check whether the stream answers.
  const bool onLoadedBookmark = e && State.BmkSelIndex >= 0 && SameText(e->PathFileName, pl_.Host().LoadedFileName());
  // The order of the tests matters: the sink is asked last, and so only for streams.
  if (e && e->IsURL && !onLoadedBookmark && !sink_.GridUrlAlive(e->PathFileName)) {
    e->IsBroken = true;
    Invalidate();
    return;
  }
  PlayGrid::DblClick(pl_, State, &ExistsOnDisk);
  Invalidate();
}

LRESULT TPlayGrid::WMMouseWheel(WPARAM wp, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // Wheel coordinates are screen coordinates, as WindowFromPoint expects. The message can arrive
  // while the cursor is over another window; the sink then decides and its result is returned.
  if (WindowFromPoint(pt) != hwnd_) return sink_.GridWheelOutside(wp, lp);
  PlayGrid::Wheel(pl_, State, GET_WHEEL_DELTA_WPARAM(wp));
  Invalidate();
  return 0;
}

void TPlayGrid::WMVScroll(int code) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  // SIF_ALL includes the tracking position. It is read here because the message itself carries
  // only 16 bits of it, too few for a long list.
  GetScrollInfo(hwnd_, SB_VERT, &si);
  int32_t top = State.TopRow;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= State.VisibleRows; break;
    case SB_PAGEDOWN: top += State.VisibleRows; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = si.nTrackPos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = si.nMax; break;
    default: break;
  }
  // The steps above apply no limits: SB_LINEUP at the top gives -1, and SB_BOTTOM gives the last
  // row rather than the last full view. Keeping the value in range is left to SetTopRow and to the
  // Clamp within Invalidate.
  PlayGrid::SetTopRow(pl_, State, top);
  Invalidate();
}

// Like the other short methods below, it lets the model change State and then refreshes, so scroll
// bar and rows never lag behind.
void TPlayGrid::SelectItem(int32_t idx) {
  PlayGrid::SelectItem(pl_, State, idx);
  Invalidate();
}

void TPlayGrid::SelectAll() {
  PlayGrid::SelectAll(pl_, State);
  Invalidate();
}

void TPlayGrid::Scrolling() {
  PlayGrid::Scrolling(pl_, State);
  Invalidate();
}

void TPlayGrid::ShowPlayingRow(int32_t idx, bool fileLoaded, bool scroll) {
  PlayGrid::ShowPlayingRow(pl_, State, idx, fileLoaded, scroll);
  Invalidate();
}

void TPlayGrid::PlaySelection(bool doPlaying) {
  PlayGrid::PlaySelection(pl_, State, doPlaying);
  Invalidate();
}

void TPlayGrid::Delete() {
  if (PlayGrid::Delete(pl_, State)) {
    // The grid is brought in line with the shortened list before the host and the sink hear of it,
    // as they may look at the grid in turn.
    Changed();
    pl_.Host().RefreshPlaylistButtons();
    pl_.Host().OnPlayListChange();
    sink_.GridFollowers(true);
  }
}

void TPlayGrid::MoveUp() {
  // A block already at the edge does not move, and then nobody is notified.
  if (!PlayGrid::MoveUp(pl_, State)) return;
  Changed();
  sink_.GridFollowers(false);
}

void TPlayGrid::MoveDown() {
  if (!PlayGrid::MoveDown(pl_, State)) return;
  Changed();
  sink_.GridFollowers(false);
}

void TPlayGrid::Clear() {
  PlayGrid::Clear(pl_, State);
  Invalidate();
}

void TPlayGrid::SetShowBookmarks(bool on) {
  if (State.ShowBookmarks == on) return;
  State.ShowBookmarks = on;
  // Switching bookmarks changes the number of rows, so a full refresh with clamping and scroll bar
  // is needed, not just a repaint.
  Invalidate();
}

int32_t TPlayGrid::FindFirst(const std::wstring& key) {
  const int32_t r = PlayGrid::FindFirst(pl_, State, key);
  // The result is an entry index, while the current row also counts bookmark rows: after an entry
  // with two bookmarks, entry 2 is on row 4. Without a hit, -1 is returned and the current row is
  // not set.
  if (r >= 0) PlayGrid::SetCurRow(pl_, State, PlayGrid::EntryRow(pl_, State, r));
  Invalidate();
  return r;
}

}  // namespace kq
