/*
 * Turns a text of file facts into a two-column grid, copies its rows to the clipboard and writes
 * the cover to a BMP file. ProcessInfo parses the text, decodes the picture row and hands the grid
 * two vectors matched by index: the rows and their scaled pictures. The grid keeps rows and
 * selection in its model, holds the scroll position itself and reports back through OnCopy and
 * OnPopup. The full-size cover stays in coverBmp_ for saving while the grid draws the scaled copy.
 * SetWorkIdx supplies the path from which the save dialog takes its suggested name.
 */
#include "mainwindow/FileInfoWindow_win.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperFormat.h"
#include "core/SystemHelperShell.h"
#include "core/SystemHelperWin.h"
#include "core/XMLPrefs.h"
#include "mainwindow/FileInfoRows.h"
#include "menu/CopyMenus.h"
#include "menu/FullPopupMenu_win.h"
#include "playlist/PlayEntry.h"
#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Menus.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

constexpr TColor kBackground = 16775920;
constexpr TColor kSelected = 16772287;
constexpr TColor kLines = MakeColor(0xD8, 0xDC, 0xE4);
// Both the size used when no preference is stored and the lower limit that OnCanResize enforces.
constexpr int kMinWidth = 550, kMinHeight = 425;
constexpr int kButtonWidth = 90, kButtonHeight = 25;

}  // namespace

// The two-column grid: rows of text or the cover, drawn here; a click
// marks rows (Ctrl adds), Shift extends the selection, the keys move it.
class TKQFileInfoGrid : public TCustomControl {
 public:
  TInfoGridModel Model;
  std::function<void()> OnCopy;                 // Ctrl+C
  std::function<void(POINT screen)> OnPopup;    // right button released

  bool Create(TControl& parent, const TRect& bounds) {
    Color = kBackground;
    DoubleBuffered = true;
    font_.Name = L"Tahoma";
    bold_ = font_;
    bold_.Style = fsBold;
    // The window has to exist before the text height is measured below, because the measuring uses
    // its device context.
    if (!CreateCustom(parent, bounds, L"", L"KQFileInfoGrid", WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)) return false;
    HDC dc = GetDC(Handle());
    {
      // The inner scope destroys the canvas before ReleaseDC gives back the context it draws on.
      TCanvas c(dc);
      c.Font = font_;
      rowHeight_ = c.TextHeight(L"Wg") + 5;
    }
    ReleaseDC(Handle(), dc);
    return true;
  }

  // Rows and their pictures (by row) from the window.
  void Fill(std::vector<TInfoRow> rows, std::vector<std::unique_ptr<TBitmap>> pictures) {
    Model.Fill(std::move(rows));
    pictures_ = std::move(pictures);
    // Pads with null, or cuts, so that pictures_ has one slot per row and can be indexed by row
    // number.
    pictures_.resize(static_cast<size_t>(Model.Count()));
    top_ = 0;
    Changed();
  }
  const TBitmap* Picture(int row) const {
    return row >= 0 && row < static_cast<int>(pictures_.size()) ? pictures_[static_cast<size_t>(row)].get() : nullptr;
  }
  // The label column takes a third of the width less 5, but at least 120: a client width of 600
  // gives 195 and 405, one of 300 gives 120 and 180.
  int Column0Width() const { return std::max(120, ClientRect().Width() / 3 - 5); }
  int Column1Width() const { return std::max(40, ClientRect().Width() - Column0Width()); }
  // Rows differ in height once a cover is present, so scrolling and hit testing add up heights row
  // by row instead of multiplying.
  int RowHeight(int row) const {
    const TBitmap* p = Picture(row);
    return p && !p->Empty() ? std::max(p->Height(), rowHeight_) : rowHeight_;
  }
  // Key can ask for a row just outside the list, such as -1, so the row scrolled to is read back
  // from the model and not taken from the argument.
  void Select(int row, bool extend = false) {
    Model.Select(row, extend);
    EnsureVisible(Model.Row());
    Invalidate();
  }
  // To be called after the rows or the size of the grid change, since both affect how far it can
  // scroll.
  void Changed() {
    UpdateScroll();
    Invalidate();
  }

 protected:
  std::wstring DescribeState() const override {
    std::wstring s = L"rows=" + std::to_wstring(Model.Count()) + L" row=" + std::to_wstring(Model.Row()) + L" top=" +
                     std::to_wstring(top_) + L" rowh=" + std::to_wstring(rowHeight_);
    for (int i = 0; i < Model.Count(); ++i)
      if (Model.Rows()[static_cast<size_t>(i)].Picture) {
        const TBitmap* p = Picture(i);
        s += L" picture=" + std::to_wstring(i) + L" picturew=" + std::to_wstring(p ? p->Width() : 0) + L" pictureh=" +
             std::to_wstring(p ? p->Height() : 0);
        // Stops at the first picture row, so later ones do not appear in the description.
        break;
      }
    return s;
  }

  void Paint(TCanvas& c) override {
    const TRect client = ClientRect();
    c.Brush.Color = kBackground;
    c.FillRect(client);
    c.SetTransparentText(true);
    const int w0 = Column0Width();
    int y = 0;
    // Starts at the top row and runs until the client height is used up, so the last row drawn may
    // be cut off at the bottom.
    for (int i = top_; i < Model.Count() && y < client.Height(); ++i) {
      const int h = RowHeight(i);
      const TInfoRow& r = Model.Rows()[static_cast<size_t>(i)];
      const bool selected = Model.Selected(i) || i == Model.Row();
      const TRect cell0{0, y, w0, y + h}, cell1{w0, y, client.Width(), y + h};
      c.Brush.Color = selected ? kSelected : kBackground;
      c.FillRect(cell0);
      // A marked row outside the selection is highlighted in the value column only; a selected or
      // current row is highlighted in both.
      c.Brush.Color = selected || Model.Marked(i) ? kSelected : kBackground;
      c.FillRect(cell1);
      c.Font = r.Bold ? bold_ : font_;
      TRect t0{cell0.Left + 5, y + 2, cell0.Right - 2, y + h};
      c.DrawText(r.Label, t0, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      if (r.Picture) {
        // A cover that could not be loaded for its type has a null picture, and its value cell
        // stays blank rather than showing the encoded data.
        if (const TBitmap* p = Picture(i); p && !p->Empty()) c.Draw(cell1.Left, y, *p);
      } else {
        TRect t1{cell1.Left + 5, y + 2, cell1.Right - 2, y + h};
        c.DrawText(r.Value, t1, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
      c.Pen.Color = kLines;
      // The lines come last, because the cell fills and the picture would otherwise cover them.
      c.MoveTo(0, y + h - 1);
      c.LineTo(client.Width(), y + h - 1);
      c.MoveTo(w0 - 1, y);
      c.LineTo(w0 - 1, y + h);
      y += h;
    }
  }

  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    switch (msg) {
      case WM_GETDLGCODE:
        // Without these flags, dialog keyboard handling would use the arrow keys to move between
        // controls instead of leaving them to Key.
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: {
        SetFocus();
        int column = 0;
        // The row is -1 when the click lands below the last row; the model gets it as it is.
        const int row = RowAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), column);
        const bool ctrl = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
        Model.MouseDown(row, column, msg == WM_LBUTTONDOWN, ctrl, shift);
        EnsureVisible(Model.Row());
        Invalidate();
        break;
      }
      case WM_RBUTTONUP:
        if (OnPopup) {
          POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          OnPopup(ClientToScreen(p));
        }
        result = 0;
        // Ends the message here, so the default handling does not send a WM_CONTEXTMENU for the
        // same click.
        return true;
      case WM_MOUSEMOVE: {
        int column = 0;
        const int row = RowAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), column);
        // The hint changes only when the pointer enters another row. It holds the whole value,
        // which the cell may have shortened with an ellipsis; picture rows get an empty hint.
        if (row != hintRow_) {
          hintRow_ = row;
          Application().CancelHint();
          Hint = row >= 0 && !Model.Rows()[static_cast<size_t>(row)].Picture
                     ? Model.Rows()[static_cast<size_t>(row)].Value
                     : std::wstring();
        }
        break;
      }
      case WM_KEYDOWN:
        if (Key(static_cast<UINT>(wp))) {
          result = 0;
          return true;
        }
        break;
      case WM_KEYUP:
        if (wp == VK_CONTROL) ctrlWheel_ = false;
        break;
      case WM_MOUSEWHEEL: {
        const int steps = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        if (ctrlWheel_) {
          // Ctrl held in the grid: two rows a step.
          if (steps < 0 && Model.Row() + 2 < Model.Count()) Select(Model.Row() + 2);
          if (steps > 0 && Model.Row() >= 3) Select(Model.Row() - 2);
        }
        // One notch away from the user is 120, so steps is 1 and the top row moves back by 3.
        // ScrollTo limits the result.
        ScrollTo(top_ - steps * 3);
        result = 0;
        return true;
      }
      case WM_VSCROLL: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        // The track position is read from here because the message itself carries just 16 bits of
        // it; the page size is needed for the page commands.
        GetScrollInfo(Handle(), SB_VERT, &si);
        int to = top_;
        switch (LOWORD(wp)) {
          case SB_LINEUP: --to; break;
          case SB_LINEDOWN: ++to; break;
          case SB_PAGEUP: to -= std::max(1, static_cast<int>(si.nPage)); break;
          case SB_PAGEDOWN: to += std::max(1, static_cast<int>(si.nPage)); break;
          case SB_THUMBTRACK: case SB_THUMBPOSITION: to = si.nTrackPos; break;
          case SB_TOP: to = 0; break;
          // Deliberately past the end: ScrollTo brings it down to the largest top row.
          case SB_BOTTOM: to = Model.Count(); break;
          default: break;
        }
        ScrollTo(to);
        result = 0;
        return true;
      }
      case WM_SIZE:
        UpdateScroll();
        break;
      default:
        break;
    }
    return TCustomControl::HandleMessage(msg, wp, lp, result);
  }

 private:
  bool Key(UINT vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_CONTROL) {
      ctrlWheel_ = true;
      // Notes that Ctrl is down for the wheel handler, then returns false so the key still reaches
      // the base class.
      return false;
    }
    if (ctrl && vk == 'C') {
      if (OnCopy) OnCopy();
      return true;
    }
    // One row less than a full page, so a row of the old view stays visible: with 10 whole rows
    // showing, Page Down moves by 9.
    const int page = std::max(1, VisibleRows() - 1);
    int to = Model.Row();
    switch (vk) {
      case VK_UP: --to; break;
      case VK_DOWN: ++to; break;
      case VK_PRIOR: to -= page; break;
      case VK_NEXT: to += page; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = Model.Count() - 1; break;
      default: return false;
    }
    Select(to, shift);
    return true;
  }

  // Walks down from the top row, adding heights, until y falls inside a row. With top_ at 5 and
  // rows 18 high, y = 40 gives row 7, which covers 36 to 53. The column is set even when the
  // result is -1.
  int RowAt(int x, int y, int& column) const {
    column = x < Column0Width() ? 0 : 1;
    if (y < 0) return -1;
    int top = 0;
    for (int i = top_; i < Model.Count(); ++i) {
      const int h = RowHeight(i);
      if (y < top + h) return i;
      top += h;
    }
    return -1;
  }
  // Whole rows that fit from the top row on.
  int VisibleRows() const {
    int n = 0, y = 0;
    const int height = ClientRect().Height();
    for (int i = top_; i < Model.Count() && y + RowHeight(i) <= height; ++i, ++n) y += RowHeight(i);
    // At least 1, even when a cover is taller than the grid, so paging moves and EnsureVisible
    // comes to an end.
    return std::max(n, 1);
  }
  // The largest top row that still fills the grid.
  int MaxTop() const {
    // Adds heights from the last row upwards until the next would not fit: 20 rows of 18 in a
    // height of 180 give a top row of 10.
    int y = 0, i = Model.Count();
    const int height = ClientRect().Height();
    while (i > 0 && y + RowHeight(i - 1) <= height) y += RowHeight(--i);
    // If even the last row is too tall to fit, it becomes the top row itself. An empty list gives
    // 0, which keeps the range valid for std::clamp.
    return std::min(i, std::max(Model.Count() - 1, 0));
  }
  void ScrollTo(int row) {
    const int to = std::clamp(row, 0, MaxTop());
    if (to == top_) return;
    top_ = to;
    UpdateScroll();
    Invalidate();
  }
  void EnsureVisible(int row) {
    if (row < top_) {
      ScrollTo(row);
      return;
    }
    while (row >= top_ + VisibleRows() && top_ < MaxTop()) ++top_;
    // Nothing is invalidated on this path; Select and the mouse handler do that after calling.
    UpdateScroll();
  }
  void UpdateScroll() {
    if (!Handle()) return;
    // A taller grid or a shorter list can leave the old top row beyond the limit, so it is pulled
    // back before the bar is set.
    top_ = std::clamp(top_, 0, MaxTop());
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(Model.Count() - 1, 0);
    // When everything fits, the page equals the row count and Windows hides the bar. Otherwise, 20
    // rows with 10 visible give a largest thumb position of 19 - 10 + 1 = 10, the same as MaxTop.
    si.nPage = static_cast<UINT>(MaxTop() == 0 ? Model.Count() : VisibleRows());
    si.nPos = top_;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  }

  TFont font_, bold_;
  // Stands in until Create measures the font.
  int rowHeight_ = 18;
  int top_ = 0;
  // The row the current hint belongs to; -1 for none.
  int hintRow_ = -1;
  bool ctrlWheel_ = false;
  std::vector<std::unique_ptr<TBitmap>> pictures_;
};

namespace {

TInfoLabels Labels() {
  return {LangStr(L"Info.Cover.Mime"), LangStr(L"Info.Cover.Data"), LangStr(L"Info.Stream"), LangStr(L"Info.Codec")};
}

int PrefSize(const wchar_t* key, int fallback, int minimum) {
  if (!Core || !Core->Prefs || !Core->Prefs->ExistAttr(key)) return fallback;
  // A stored value under the minimum is raised to it: a saved width of 300 opens as 550.
  return std::max(static_cast<int>(Core->Prefs->ReadInteger(key)), minimum);
}

// The decoded cover scaled to the value column; null when its type is not
// one we load (the row then stays empty).
std::unique_ptr<TBitmap> DecodeCover(const TInfoRow& row, int columnWidth, std::unique_ptr<TBitmap>& original,
                                     bool& failed) {
  // Null has two meanings, told apart by this flag: an unsupported type leaves it false and the
  // row is kept, while data that cannot be decoded sets it and ProcessInfo drops the row.
  failed = false;
  if (CoverKindOf(row.PictureType) == TCoverKind::Unsupported) {
    LogWrite(L"ProcessInfo: UNSUPPORTED cover: " + row.PictureType);
    LogWrite(L"ProcessInfo: Cover(" + row.PictureType + L", 0/0)");
    return nullptr;
  }
  std::string bytes;
  auto full = std::make_unique<TBitmap>();
  if (!TSystemHelper::MimeDecode(row.Value, bytes) || bytes.empty() || !full->LoadFromMemory(bytes.data(), bytes.size())) {
    failed = true;
    return nullptr;
  }
  LogWrite(L"ProcessInfo: Cover(" + row.PictureType + L", " + std::to_wstring(full->Width()) + L"/" +
           std::to_wstring(full->Height()) + L")");
  const TPictureSize size = FitPicture(full->Width(), full->Height(), columnWidth);
  auto scaled = std::make_unique<TBitmap>(size.Width, size.Height);
  scaled->Canvas().StretchDraw(TRect{0, 0, size.Width, size.Height}, *full, true);
  scaled->ReleaseHandles();
  // The caller's bitmap is replaced only once a cover has loaded; both early returns leave it as
  // it was.
  original = std::move(full);
  return scaled;
}

bool WriteBmp(const std::wstring& path, const TBitmap& bmp) {
  // A packed DIB is the info header, any colour masks and palette, then the pixels. A BMP file is
  // the same block with a file header in front.
  const std::vector<unsigned char> dib = bmp.ToPackedDib();
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;  // "BM"
  head.bfSize = static_cast<DWORD>(sizeof head + dib.size());
  // Offset of the pixels: 14 + 40 = 54 without masks or palette, 66 with the three colour masks,
  // and 1078 with a palette of 256 entries of 4 bytes.
  head.bfOffBits = static_cast<DWORD>(sizeof head + info->biSize + (info->biCompression == BI_BITFIELDS ? 12 : 0) +
                                      info->biClrUsed * 4);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0, written2 = 0;
  const bool ok = WriteFile(f, &head, sizeof head, &written, nullptr) &&
                  WriteFile(f, dib.data(), static_cast<DWORD>(dib.size()), &written2, nullptr) &&
                  written2 == dib.size();
  CloseHandle(f);
  return ok;
}

}  // namespace

namespace {

// The copy menu's items run the window's copy and save.
class TInfoMenuHost : public TPlainMenuHost {
 public:
  explicit TInfoMenuHost(TfrInfo& info) : info_(info) {}
  void ItemClicked(TFullPopupMenu& menu, const TMenuClick& click) override {
    // Hidden before the action runs, so the menu is not still up while SaveCover_Click shows its
    // dialog.
    menu.Visible = false;
    if (click.SpecialKind != kOnCopy) return;
    switch (click.Id) {
      case 3200: info_.CopyCB_Sel(); break;
      case 3201: info_.CopyCB_ALL(); break;
      case 3202: info_.SaveCover_Click(); break;
      default: break;
    }
  }
  void LogLine(const std::wstring& line) override { LogWrite(line); }

 private:
  // A plain reference is enough because the window owns this host through menuHost_.
  TfrInfo& info_;
};

}  // namespace

TfrInfo::TfrInfo() {
  CreateArgs a;
  a.ClassName = L"KQInfo";
  a.Caption = LangStr(L"Info.Caption");
  a.Bounds = Bounds(0, 0, PrefSize(L"Info.Width", kMinWidth, kMinWidth), PrefSize(L"Info.Height", kMinHeight, kMinHeight));
  a.StayOnTop = true;
  a.Center = true;
  Create(a);
  Name = L"frInfo";
  KeyPreview = true;
  // The pointer kept here is a plain one; nothing in this class deletes the grid.
  sgInfo_ = Own(new TKQFileInfoGrid);
  const TRect client = ClientRect();
  sgInfo_->Create(*this, TRect{8, 8, client.Width() - 8, client.Height() - kButtonHeight - 20});
  sgInfo_->Name = L"sgInfo";
  sgInfo_->OnCopy = [this] { CopySelectionOrRange(); };
  sgInfo_->OnPopup = [this](POINT p) { Popup(p); };
  TButton::CreateArgs b;
  b.Caption = LangStr(L"SubsProps.Close");
  b.Bounds = TRect{0, 0, kButtonWidth, kButtonHeight};
  btOk_.Create(*this, b);
  btOk_.Name = L"btOk";
  btOk_.OnClick = [this](TControl&) { Close(); };
  menuHost_ = std::make_unique<TInfoMenuHost>(*this);
  // The menu keeps working through the host, so the host is made first; as menu_ is declared after
  // menuHost_, it is also destroyed first.
  menu_ = std::make_unique<TFullPopupMenu>(menuHost_.get());
  OnResize = [this](TControl&) { FormResize(); };
  OnCanResize = [](TForm&, int& width, int& height, bool&) {
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
  };
  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      Close();
    }
  };
  // Closing frees the full-size cover, so SaveCoverTo returns false until ProcessInfo loads one
  // again. The size written here is read by PrefSize when the next window is built.
  OnClose = [this](TForm&, TCloseAction&) {
    coverBmp_.reset();
    if (Core && Core->Prefs) {
      const TRect r = StoredBounds();
      Core->Prefs->WriteInteger(L"Info.Width", r.Width());
      Core->Prefs->WriteInteger(L"Info.Height", r.Height());
    }
  };
  UseDialogHintColors(*this);
  // OnResize was assigned after the window was created, so the first layout is done by hand.
  FormResize();
}

// Defined here because the header only declares the types held by the unique_ptr members, and
// deleting them needs their full definitions.
TfrInfo::~TfrInfo() = default;

void TfrInfo::SetWorkIdx(const TPlayEntry* entry) {
  workIdx_ = entry;
  // Copied now, so the save dialog never has to read the entry later, when it may be gone.
  workPath_ = entry ? entry->PathFileName : std::wstring();
}

void TfrInfo::FormResize() {
  if (!sgInfo_ || !sgInfo_->Handle()) return;
  const TRect client = ClientRect();
  // For a client height of 425 this is 386: the grid spans 8 to 386 and the button 393 to 418.
  const int gridBottom = client.Height() - kButtonHeight - 14;
  sgInfo_->SetBounds(8, 8, std::max(client.Width() - 16, 50), std::max(gridBottom - 8, 50));
  btOk_.SetBounds((client.Width() - kButtonWidth) / 2, gridBottom + 7, kButtonWidth, kButtonHeight);
  sgInfo_->Changed();
}

void TfrInfo::ProcessInfo(const std::wstring& info) {
  const TInfoLabels labels = Labels();
  std::vector<TInfoRow> rows;
  std::vector<std::unique_ptr<TBitmap>> pictures;
  // Cleared first, so a text without a cover leaves no earlier picture to save.
  coverBmp_.reset();
  for (TInfoRow& r : ParseInfoRows(info, labels)) {
    std::unique_ptr<TBitmap> picture;
    if (r.Picture) {
      bool failed = false;
      picture = DecodeCover(r, sgInfo_->Column1Width(), coverBmp_, failed);
      if (failed) {
        LogWrite(L"ProcessInfo: failed with cover!");
        // Skips both push_back calls, which keeps rows and pictures at matching indexes.
        continue;
      }
    }
    rows.push_back(std::move(r));
    pictures.push_back(std::move(picture));
  }
  // Has to come before Fill, which moves the rows away.
  const int first = FirstSelectedRow(rows, labels.Codec);
  sgInfo_->Fill(std::move(rows), std::move(pictures));
  sgInfo_->Select(0);
  sgInfo_->Select(first);
  // Looked up on every fill as well as in the constructor, so a reused window shows the current
  // language's texts.
  SetText(LangStr(L"Info.Caption"));
  btOk_.SetText(LangStr(L"SubsProps.Close"));
}

void TfrInfo::ShowInFront() {
  if (Visible()) {
    BringToFront();
    return;
  }
  Show();
  // Focus is set after Show, since a hidden window cannot take it. A window already visible keeps
  // its focus where it was.
  sgInfo_->SetFocus();
  BringToFront();
}

void TfrInfo::CopyCB_Sel() { TSystemHelper::PutStringIntoClipBoard(sgInfo_->Model.SelectedText()); }

void TfrInfo::CopyCB_ALL() { TSystemHelper::PutStringIntoClipBoard(sgInfo_->Model.AllText()); }

// Ctrl+C: the marked rows, else the selected range as the grid's text.
void TfrInfo::CopySelectionOrRange() {
  const std::wstring text = sgInfo_->Model.SelectedText();
  // A lone line break counts as nothing marked.
  if (!text.empty() && text != L"\r\n") {
    TSystemHelper::PutStringIntoClipBoard(text);
    return;
  }
  TGridText g;
  g.ColCount = 2;
  g.RowCount = sgInfo_->Model.Count();
  g.SelLeft = 0;
  g.SelRight = 1;
  g.SelTop = sgInfo_->Model.SelTop();
  g.SelBottom = sgInfo_->Model.SelBottom();
  const auto& rows = sgInfo_->Model.Rows();
  g.Cell = [&rows](int32_t col, int32_t row) {
    const TInfoRow& r = rows[static_cast<size_t>(row)];
    // A picture row's value is the encoded image, so it is copied as an empty cell.
    return col == 0 ? r.Label : (r.Picture ? std::wstring() : r.Value);
  };
  TSystemHelper::SGCopyToCB(g, true, -1, -1, -1, -1);
}

bool TfrInfo::SaveCoverTo(const std::wstring& path) {
  const int row = sgInfo_->Model.Row();
  // Needs both a loaded cover and a picture row as the current one.
  if (!coverBmp_ || row < 0 || row >= sgInfo_->Model.Count() || !sgInfo_->Model.Rows()[static_cast<size_t>(row)].Picture)
    return false;
  std::wstring name = path;
  const size_t slash = name.find_last_of(L"\\/");
  // The dot is looked for from the last slash on, so one in a folder name does not count:
  // my.art\cover becomes my.art\cover.bmp.
  if (name.find(L'.', slash == std::wstring::npos ? 0 : slash) == std::wstring::npos) name += L".bmp";
  LogWrite(L"formInfo: Save Cover: " + name);
  return WriteBmp(name, *coverBmp_);
}

void TfrInfo::SaveCover_Click() {
  TSaveDialog d;
  d.Filter = L"BMP (*.bmp)|*.bmp";
  d.DefaultExt = L"bmp";
  d.InitialDir = TSystemHelper::GetMyPicturesFolder();
  if (!workPath_.empty()) {
    const size_t slash = workPath_.find_last_of(L"\\/");
    const size_t dot = workPath_.find_last_of(L'.');
    d.InitialDir = slash == std::wstring::npos ? std::wstring() : workPath_.substr(0, slash);
    // Swaps the extension for .bmp, so music\song.mp3 suggests music\song.bmp. A dot before the
    // last slash belongs to a folder, and then the whole path is kept.
    d.FileName = workPath_.substr(0, dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                         ? dot : workPath_.size()) + L".bmp";
  }
  if (d.Execute(this)) SaveCoverTo(d.FileName);
}

void TfrInfo::Popup(POINT screen) {
  const int row = sgInfo_->Model.Row();
  // The bitmap is checked too, because a cover of an unsupported type keeps its row without one.
  IsCoverSelected = row >= 0 && row < sgInfo_->Model.Count() && sgInfo_->Model.Rows()[static_cast<size_t>(row)].Picture &&
                    coverBmp_ != nullptr;
  TMenuState texts;
  texts.Lang = [](const std::wstring& key) { return LangStr(key); };
  TMenuNode model;
  SetFileInfoCopyMenu(model, texts, IsCoverSelected);
  menu_->Show(model);
  menu_->Popup(screen.x, screen.y, this);
}

}  // namespace kq
