// The history window over "History.ini" and "HistoryDet.ini".
#include "playlist/HistoryWindow_win.h"

#include <shellapi.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/DateTimeText.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdControls.h"
#include "playlist/HistoryDetailWindow_win.h"
#include "playlist/HistorySettingsWindow_win.h"
#include "playlist/HistoryStore.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListDialogs_win.h"
#include "playlist/PlayListHost.h"

namespace kq {

namespace {

constexpr int kFilterBarHeight = 38;  // the filter bar above the table
// Column 0 holds the missing-file mark and column 13 the media id; both are kept at width 0. The
// user's columns are 1 to 12, so the tables below have 13 entries and leave slot 0 without a
// meaning.
constexpr int kColumns = 14;
constexpr int kDefaultWidths[13] = {0, 50, 150, 500, 150, 100, 100, 100, 100, 100, 70, 70, 700};
const wchar_t* const kWidthKeys[13] = {L"",         L"ColN",     L"ColRazdel",   L"ColFName",   L"ColPrim",
                                       L"ColEndPlay1", L"ColEndPlay2", L"ColProsm", L"ColDur", L"ColSize",
                                       L"ColCount", L"ColExt",   L"ColFPatch"};
const wchar_t* const kHeaderKeys[13] = {L"",
                                        L"History.ColN",
                                        L"History.ColRazdel",
                                        L"History.ColFName",
                                        L"History.ColPrim",
                                        L"History.ColEndPlay1",
                                        L"History.ColEndPlay2",
                                        L"History.ColProsm",
                                        L"History.ColDur",
                                        L"History.ColSize",
                                        L"History.ColCount",
                                        L"History.ColExt",
                                        L"History.ColFPatch"};
const wchar_t* const kHeaderEnglish[13] = {L"",         L"No.",  L"Section", L"File name", L"Comment",
                                           L"Date",     L"Time", L"Watched", L"Duration",  L"Size",
                                           L"Plays",    L"Type", L"Path"};
// The column whose header names each filter kind, and its suffix.
constexpr int kKindColumn[kHistoryFilterKinds] = {3, 4, 5, 5, 7, 7, 8, 8, 9, 9, 10, 10, 11, 12};
constexpr int kUp = 1, kDown = 2;

// "9:05:00" becomes "09:05:00"; in "10:05:00" the second character is a digit, so nothing is
// added.
std::wstring TwoDigitHour(std::wstring t) {
  if (t.size() > 1 && t[1] == L':') t.insert(0, L"0");
  return t;
}

}  // namespace

// The table: rows come from the window's records; the header sorts, the
// cells are coloured by the history's rules.
class THistoryGrid : public TListView {
 public:
  explicit THistoryGrid(TfrmHistory& owner) : w_(owner) {}
  // Answers the table's requests for text. The row indexes records_ directly, so sorting or
  // refilling records_ is what changes the rows shown. The range check matters for an empty
  // history, where the table has one row and records_ has none: its cells come out blank.
  std::wstring CellText(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(w_.records_.size())) return {};
    const THistoryRecord& r = w_.records_[static_cast<size_t>(row)];
    switch (column) {
      case 0: return w_.Look.CheckFileExist && !FileExists(r.fpatch + r.fName) ? L"*" : L"";
      case 1: return std::to_wstring(row + 1);
      case 2: return r.fRazdel;
      case 3: return r.fName;
      case 4: return r.fprim;
      // A year up to 1900 stands for a record without a usable date; its date and time cells stay
      // empty.
      case 5: return r.fDate.year > 1900 ? ShortDateText(r.fDate) : L"";
      case 6: return r.fDate.year > 1900 ? TwoDigitHour(LongTimeText(r.fDate)) : L"";
      case 7: return HistoryPercentText(r.prosm, MsToHms(r.Dur), L" %", w_.Look.PercentMode);
      case 8: return MsToHms(r.Dur);
      case 9: return FormatByteSize(r.Size);
      case 10: return std::to_wstring(r.kol);
      case 11: return r.ext;
      case 12: return r.fpatch;
      default: return r.fHash;
    }
  }

 protected:
  // The file names in the order shown, for tests.
  std::wstring DescribeState() const override {
    std::wstring rows;
    for (const THistoryRecord& r : w_.records_) rows += (rows.empty() ? L"" : L"|") + r.fName;
    return TListView::DescribeState() + L" col=" + std::to_wstring(w_.col_) + L" rows=" + rows + L" hint=" + Hint;
  }
  // Header clicks, drawing and double clicks are answered here and go no further. A single click
  // and a focus change do their extra work and are then passed on to the base class as well.
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_NOTIFY) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->code == LVN_COLUMNCLICK) {
        w_.HeaderClick(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
        result = 0;
        return true;
      }
      if (hdr->code == NM_CUSTOMDRAW) {
        result = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
        return true;
      }
      if (hdr->code == NM_CLICK) {
        const auto* ia = reinterpret_cast<const NMITEMACTIVATE*>(lp);
        // A second click on the comment cell starts editing it.
        const bool again = ia->iItem >= 0 && ia->iItem == lastClickRow_ && ia->iSubItem == 4 && w_.col_ == 4;
        // The test above must come before this call, which sets col_. The other way round, a click
        // in column 3 followed by a first click on the comment in the same row would already open
        // the editor.
        if (ia->iItem >= 0) w_.SGSelectCell(ia->iSubItem);
        lastClickRow_ = ia->iItem;
        if (again) w_.BeginEdit(nullptr);
      }
      if (hdr->code == NM_DBLCLK) {
        const auto* ia = reinterpret_cast<const NMITEMACTIVATE*>(lp);
        // Double clicks in other columns have no action. FormKeyDown maps Enter to the same
        // actions by column, so a change here belongs there too.
        if (ia->iItem >= 0) {
          if (ia->iSubItem == 4)
            w_.BeginEdit(nullptr);
          else if (ia->iSubItem == 12)
            w_.FolderColumnClick();
          else if (ia->iSubItem == 10)
            w_.NDetHistoryClick();
          else if (ia->iSubItem == 1 || ia->iSubItem == 3)
            w_.NPlayFileClick();
        }
        result = 0;
        return true;
      }
      if (hdr->code == LVN_ITEMCHANGED) {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lp);
        // Only a row taking the focus counts: the row losing it may be told
        // after the new one took it.
        if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & ~nm->uOldState & LVIS_FOCUSED)) {
          w_.CaptionInfoH();
          // The row's file as the table's hint, when asked for.
          if (w_.prefs_.ReadBool(L"History.ShowHint"))
            if (const THistoryRecord* r = w_.Current()) Hint = r->fpatch + r->fName;
          // Colours depend on where the cursor is, so both the row it left and the row it entered
          // have to be drawn again.
          Invalidate();
        }
      }
    }
    return TListView::HandleNotify(msg, wp, lp, result);
  }

 private:
  // Drawing goes through stages, and each return value asks for the next one: the table asks for
  // rows, the row stage stores its state and asks for cells, the cell stage sets colours, and the
  // stage after the row draws the vertical rules. Dropping one of the return flags silences the
  // stages behind it.
  LRESULT CustomDraw(NMLVCUSTOMDRAW* cd) {
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT: {
        const int row = static_cast<int>(cd->nmcd.dwItemSpec);
        // Worked out once for the row and kept in members, because the cell stage that follows
        // needs them for its colours.
        selected_ = ListView_GetItemState(Handle(), row, LVIS_SELECTED) != 0;
        cursor_ = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED) == row;
        multi_ = ListView_GetSelectedCount(Handle()) > 1;
        // Our colours stand for the selection.
        cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
        return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      }
      case CDDS_ITEMPOSTPAINT: {
        // Data rows are ruled in the button-face colour at each cell's right edge.
        const int row = static_cast<int>(cd->nmcd.dwItemSpec);
        HWND header = ListView_GetHeader(Handle());
        const int columns = header ? Header_GetItemCount(header) : 0;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(cd->nmcd.hdc, pen);
        for (int c = 0; c < columns; ++c) {
          RECT r{};
          // For column 0 the bounds rectangle covers the whole row, so its label rectangle is
          // taken instead. Columns of width 0 have no right edge to draw and are skipped.
          if (!ListView_GetSubItemRect(Handle(), row, c, c ? LVIR_BOUNDS : LVIR_LABEL, &r) || r.right <= r.left) continue;
          MoveToEx(cd->nmcd.hdc, r.right - 1, r.top, nullptr);
          LineTo(cd->nmcd.hdc, r.right - 1, r.bottom);
        }
        // The old pen goes back first: a pen still selected into a device context must not be
        // deleted.
        SelectObject(cd->nmcd.hdc, old);
        DeleteObject(pen);
        return CDRF_DODEFAULT;
      }
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(cd->nmcd.dwItemSpec);
        if (row < 0 || row >= static_cast<int>(w_.records_.size())) return CDRF_DODEFAULT;
        const THistoryRecord& r = w_.records_[static_cast<size_t>(row)];
        const DateTime now = NowLocal();
        // Age in calendar days, not in 24-hour steps: a film watched late yesterday has age 1 this
        // morning. Undated records get -1, which keeps them apart from age 0, today.
        const int age = r.fDate.year > 1900 ? static_cast<int>(DayNumber(now) - DayNumber(r.fDate)) : -1;
        const bool missing = w_.Look.CheckFileExist && !FileExists(r.fpatch + r.fName);
        const int column = cd->iSubItem;
        // The percent text is passed for column 7 alone. The last argument marks the cells shown
        // as selected: with several rows selected, their cells from column 2 on; otherwise just
        // the cell where the cursor row meets col_.
        const TCellColors c = HistoryCellColors(w_.Look, column, r.fRazdel, age, missing,
                                                column == 7 ? CellText(row, 7) : std::wstring(), cursor_,
                                                (selected_ && multi_ && column >= 2) || (cursor_ && column == w_.col_));
        cd->clrTextBk = c.Background;
        // The media id is painted in its own background colour, so it stays unreadable even if
        // column 13 gets a width.
        cd->clrText = column == 13 ? c.Background : c.Text;
        return CDRF_NEWFONT;
      }
      default: return CDRF_DODEFAULT;
    }
  }

  // The header draws its own cells: the sort column's name bold behind an arrow.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // The header is a child of the table and notifies the table as its parent, so its drawing
    // requests arrive as a plain message here and not through HandleNotify.
    if (msg == WM_NOTIFY) {
      auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lp);
      if (cd->hdr.code == NM_CUSTOMDRAW && cd->hdr.hwndFrom == ListView_GetHeader(Handle())) {
        result = DrawHeaderCell(*cd);
        return true;
      }
    }
    return TListView::HandleMessage(msg, wp, lp, result);
  }

  // Paints the whole header cell itself: ground, raised edge, text and, on the sorted column, the
  // arrow. The value returned at the end keeps the control from painting its own version over it.
  LRESULT DrawHeaderCell(NMCUSTOMDRAW& cd) {
    if (cd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const int column = static_cast<int>(cd.dwItemSpec);
    wchar_t text[160] = {};
    HDITEMW it{};
    it.mask = HDI_TEXT;
    it.pszText = text;
    it.cchTextMax = 160;
    Header_GetItem(cd.hdr.hwndFrom, column, &it);
    const HDC dc = cd.hdc;
    RECT r = cd.rc;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    const int size = w_.fontSize_;
    const int sortType = w_.shared_.SortTyp ? *w_.shared_.SortTyp : -1;
    const bool sorted = column == sortType && IsHistorySortColumn(column);
    HFONT bold = nullptr;
    if (sorted && w_.font_) {
      LOGFONTW lf{};
      GetObjectW(w_.font_, sizeof(lf), &lf);
      lf.lfWeight = FW_BOLD;
      // A bold copy of the table's font, made for this one cell and deleted below. If it cannot be
      // made, the normal font is used, so the sorted column then differs by its arrow alone.
      bold = CreateFontIndirectW(&lf);
    }
    HGDIOBJ oldFont = SelectObject(dc, bold ? bold : w_.font_ ? w_.font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // With a font size of 10 the text starts 6 pixels from the cell's left edge, or 16 in the
    // sorted column. The arrow drawn below spans pixels 5 to 13, so the extra 10 keep the two
    // apart.
    const int left = r.left - 4 + size + (sorted ? 10 : 0);
    RECT clip{r.left + 1, r.top, r.right - 2, r.bottom};
    ExtTextOutW(dc, left, r.top + 2, ETO_CLIPPED, &clip, text, static_cast<UINT>(wcslen(text)), nullptr);
    SelectObject(dc, oldFont);
    if (bold) DeleteObject(bold);
    if (sorted) {
      // The arrow's height follows the font: size 10 gives 10 / 1.5 = 6.67, rounded to 7 pixels
      // below the top.
      const int x = r.left + size / 2, y = r.top + static_cast<int>(std::lround(size / 1.5));
      // The triangle used for ascending order has its flat side on top and its tip four pixels
      // lower; the other one is its mirror image.
      const POINT up[3] = {{x, y}, {x + 8, y}, {x + 4, y + 4}};
      const POINT down[3] = {{x, y + 4}, {x + 8, y + 4}, {x + 4, y}};
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Polygon(dc, w_.ascending_ ? up : down, 3);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
    }
    return CDRF_SKIPDEFAULT;
  }

  TfrmHistory& w_;
  bool selected_ = false, cursor_ = false, multi_ = false;
  // The row of the last single click, or -1 after a click beside the rows. It is a position and
  // not a record, so after a new sort it may stand for another film.
  int lastClickRow_ = -1;
};

void SetHistoryRowHeight(HWND list, int height) {
  // A list's rows are as high as its small pictures: an empty one of the
  // height wanted (the list adds one pixel of its own).
  HIMAGELIST img = ImageList_Create(1, std::max(1, height - 1), ILC_COLOR32, 0, 1);
  if (!img) return;
  HIMAGELIST old = ListView_SetImageList(list, img, LVSIL_SMALL);
  // Setting an image list hands back the one it replaces, and that one now belongs to this
  // function. Without this call a picture list would be left behind at each change of font.
  if (old) ImageList_Destroy(old);
}

TfrmHistory::TfrmHistory(TPlayList& pl, TPlayListHost& host, CXMLPrefs& prefs, const THistoryShared& shared)
    : pl_(pl), host_(host), prefs_(prefs), shared_(shared) {}
TfrmHistory::~TfrmHistory() {
  // The form goes first because its controls still use font_; the font may be deleted only once
  // they are gone.
  form_.reset();
  if (font_) DeleteObject(font_);
}

HWND TfrmHistory::Handle() const { return form_ ? form_->Handle() : nullptr; }

std::wstring TfrmHistory::Tr(const wchar_t* key, const wchar_t* english) const {
  std::wstring t = host_.Text(key);
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

// One form serves all openings: it is created at the first one, hidden on closing and filled again
// by FormActivate. A call while the window is already open just brings it to the front and leaves
// its sort order alone.
void TfrmHistory::ShowModal(HWND owner, bool ascending, int sortType) {
  if (form_ && form_->InModalLoop()) {
    SetForegroundWindow(form_->Handle());
    return;
  }
  ascending_ = ascending;
  // Stored before FormActivate, which reads the column to sort by from the shared value.
  if (shared_.SortTyp) *shared_.SortTyp = static_cast<uint8_t>(sortType);
  if (!form_ && !FormCreate(owner)) return;
  FormActivate();
  form_->ShowModal();
}

// Copies colours and display switches from the preferences into Look, which the cells are drawn
// from. The section names are not read here; FormActivate and BSetingsClick copy them from shared_
// afterwards.
void TfrmHistory::ReadLook() {
  CXMLPrefs& p = prefs_;
  Look.Enabled = p.ReadBool(L"History.EnableHistoryColor");
  Look.PercentMode = p.ReadBool(L"History.ProsmType");
  Look.CheckFileExist = p.ReadBool(L"History.ChekFileExist");
  for (int i = 0; i < kHistorySections; ++i)
    Look.RazdelColor[i] = static_cast<uint32_t>(p.ReadInteger(L"History.Razdel.Color" + std::to_wstring(i + 1)));
  // The preference names count from 1 and the arrays from 0. Day limits outside 0 to 3660 are
  // pulled to the nearer end.
  for (int i = 0; i < 3; ++i) {
    Look.LastDays[i] = std::clamp(p.ReadInteger(L"History.LastDays.LastDays" + std::to_wstring(i + 1)), 0, 3660);
    Look.DaysColor[i] = static_cast<uint32_t>(p.ReadInteger(L"History.LastDays.Color" + std::to_wstring(i + 1)));
  }
  Look.CursorAll = static_cast<uint32_t>(p.ReadInteger(L"History.Color.CursorColorAll"));
  Look.CursorSelect = static_cast<uint32_t>(p.ReadInteger(L"History.Color.CursorColorSelect"));
  // A missing-file colour that is no number: grey on light yellow, still
  // apart from the rows around it.
  Look.DeleteFont = static_cast<uint32_t>(StrToIntDef(p.ReadString(L"History.Color.DeleteFileFontColor"), 8421503));
  Look.DeleteBrush = static_cast<uint32_t>(StrToIntDef(p.ReadString(L"History.Color.DeleteFileBrushColor"), 13041663));
  Look.DurMinView = static_cast<uint32_t>(p.ReadInteger(L"History.Color.DurMinViewColor"));
  const int32_t grid = p.ReadInteger(L"History.Color.GridColor");
  // A negative number means that no own colour is chosen, and the system's window colour is taken.
  Look.Window = grid < 0 ? GetSysColor(COLOR_WINDOW) : static_cast<uint32_t>(grid);
  // Unset or -1: the system's colour.
  const int32_t text = StrToIntDef(p.ReadString(L"History.Color.GridFontColor"), -1);
  Look.Text = text < 0 ? GetSysColor(COLOR_WINDOWTEXT) : static_cast<uint32_t>(text);
  Look.Face = GetSysColor(COLOR_BTNFACE);
}

// Builds the window once: controls, handlers and empty columns. Texts, font, column widths and
// records are left to FormActivate, which runs at each opening. A false result ends ShowModal
// before anything touches controls that do not exist.
bool TfrmHistory::FormCreate(HWND owner) {
  LogWrite(L"TfrmHistory.FormCreate(");
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrmHistory";
  a.Caption = Tr(L"Command.059", L"History");
  a.Bounds = Bounds(70, 70, 800, 550);
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  // On a top-level window this sets the owner, not a parent: the history stays above the owner
  // window and is hidden when that one is minimised.
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  f.KeyPreview = true;
  ReadLook();
  // Values and on/off marks of the filters are loaded before the controls exist, since
  // FilterKindChange later shows them in the edit.
  filters_.Enabled = NormalizeFilterEnable(prefs_.ReadString(L"History.FilterEnable"));
  for (int k = 0; k < kHistoryFilterKinds; ++k)
    filters_.Values[k] = prefs_.ReadString(L"History.Filters.Item" + std::to_wstring(k + 1));

  cbTypFilter = f.Own(new TComboBox());
  cbTypFilter->Create(f, {Bounds(6, 7, 150, 300), false, {}});
  cbTypFilter->Name = L"cbTypFilter";
  EFiltr = f.Own(new TEdit());
  EFiltr->Create(f, {Bounds(162, 7, 150, 23), L""});
  EFiltr->Name = L"EFiltr";
  auto button = [&](TButton*& b, const wchar_t* name, int x, int w, const std::wstring& caption) {
    b = f.Own(new TButton());
    b->Create(f, {Bounds(x, 6, w, 25), caption, false, 0});
    b->Name = name;
  };
  button(BFilter, L"BFilter", 318, 70, L"");
  button(BFirst, L"BFirst", 318, 26, L"|<");
  button(BLast, L"BLast", 346, 26, L">|");
  // Created at 318 and moved here to leave that place to the two jump buttons.
  BFilter->SetBounds(376, 6, 60, 25);
  button(BAdd, L"BAdd", 440, 64, L"+");
  button(BDel, L"BDel", 508, 64, L"");
  button(BSetings, L"BSetings", 576, 112, L"");

  SG = f.Own(new THistoryGrid(*this));
  const TRect client = f.ClientRect();
  SG->Create(f, {Bounds(0, kFilterBarHeight, client.Width(), client.Height() - kFilterBarHeight), true, true});
  SG->Name = L"SG";
  SG->SetAnchors(static_cast<TAnchors>(akLeft | akTop | akRight | akBottom));
  SG->OnData = [this](int row, int column) { return SG->CellText(row, column); };
  // The columns start without text or width; UpdateTexts and FormActivate supply them.
  for (int c = 0; c < kColumns; ++c) SG->AddColumn(L"", 0);

  menu_ = std::make_unique<TPopupMenu>();
  SG->OnContextPopup = [this](TControl&, POINT at, bool& handled) {
    SGPopup(at);
    handled = true;
  };
  cbTypFilter->OnChange = [this](TControl&) { FilterKindChange(); };
  // Typing changes just the stored value of the chosen kind. The list is read again on Enter or
  // with the filter button, not at each character.
  EFiltr->OnChange = [this](TControl&) {
    const int k = cbTypFilter->ItemIndex();
    if (k >= 0 && k < kHistoryFilterKinds) filters_.Values[k] = EFiltr->Text();
  };
  EFiltr->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_RETURN) {
      ApplyFilter();
      key = 0;
    }
  };
  BFilter->OnClick = [this](TControl&) { ApplyFilter(); };
  BFirst->OnClick = [this](TControl&) { GoToRow(false); };
  BLast->OnClick = [this](TControl&) { GoToRow(true); };
  // The filter bar's menu: which kinds filter, all on or off, clear all.
  for (TControl* c : {static_cast<TControl*>(EFiltr), static_cast<TControl*>(cbTypFilter)})
    c->OnContextPopup = [this](TControl&, POINT at, bool& handled) {
      PEnableFilterPopup(at);
      handled = true;
    };
  BAdd->OnClick = [this](TControl&) { NInPLClick(); };
  BAdd->OnContextPopup = [this](TControl&, POINT at, bool& handled) {
    PAddPopup(at);
    handled = true;
  };
  BDel->OnClick = [this](TControl&) { NDeleteClick(); };
  BDel->OnContextPopup = [this](TControl&, POINT at, bool& handled) {
    PDelPopup(at);
    handled = true;
  };
  BFilter->OnContextPopup = [this](TControl&, POINT at, bool& handled) {
    PMFilterPopup(at);
    handled = true;
  };
  BSetings->OnClick = [this](TControl&) { BSetingsClick(); };
  f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) { FormKeyDown(key); };
  // Typing on the comment cell starts editing it with the typed character.
  f.OnKeyPress = [this](TControl&, wchar_t& ch) {
    // Characters below the blank are control characters such as Enter, Escape and Tab; they must
    // not open the editor and replace the comment.
    if (Editing() || col_ != 4 || GetFocus() != SG->Handle() || ch < L' ') return;
    const std::wstring typed(1, ch);
    // Cleared so that the table does not also take the character for its own search by typing;
    // BeginEdit puts it into the editor.
    ch = 0;
    BeginEdit(&typed);
  };
  // Keys typed before the editor took the focus still reach the table: they
  // belong to the comment being typed.
  SG->OnKeyPress = [this](TControl&, wchar_t& ch) {
    if (!Editing() || !editor_ || ch < L' ') return;
    SendMessageW(editor_->Handle(), WM_CHAR, ch, 0);
    ch = 0;
  };
  // Opening the editor also takes the focus from the table. Nothing is saved in that case, because
  // the comment is not finished yet.
  SG->OnExit = [this](TControl&) {
    if (!Editing()) SaveComments();
  };
  // Hidden and not destroyed: ShowModal uses the same form, columns and widths at the next
  // opening.
  f.OnClose = [this](TForm&, TCloseAction& action) {
    FormClose();
    action = TCloseAction::Hide;
  };
  if (shared_.DialogHints) shared_.DialogHints(f);
  return true;
}

// The language may have changed since the last opening.
void TfrmHistory::UpdateTexts() {
  for (int c = 1; c <= 12; ++c) {
    // A local copy, as the column structure wants a writable buffer that lives until the call
    // returns.
    std::wstring text = Tr(kHeaderKeys[c], kHeaderEnglish[c]);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text.data();
    ListView_SetColumn(SG->Handle(), c, &col);
  }
  BFilter->SetText(Tr(L"History.BFilter.Hint", L"Filter"));
  BFilter->Hint = BFilter->Text();
  BFirst->Hint = Tr(L"History.BFirst.Hint", L"First entry");
  BLast->Hint = Tr(L"History.BLast.Hint", L"Last entry");
  BAdd->Hint = Tr(L"History.NInPL", L"Add the playlist's selected files to the history");
  BDel->SetText(Tr(L"History.Del.Hint", L"Delete"));
  BDel->Hint = BDel->Text();
  BSetings->SetText(Tr(L"History.Settings.caption", L"Settings"));
}

// Brings the window up to date at each opening. Texts, look and font come first, then the filter
// kinds, since LoadInfo needs the section names and the filters to build the rows. Stored widths
// and window bounds are applied at the first opening only, so later ones keep what the user has
// changed since.
void TfrmHistory::FormActivate() {
  LogWrite(L"+TfrmHistory.FormActivate");
  UpdateTexts();
  ReadLook();
  ApplyFont();
  if (shared_.RazdelText)
    for (int i = 0; i < kHistorySections; ++i) Look.RazdelText[i] = shared_.RazdelText[i];
  // The count of what was listed until the records are read again.
  CaptionEntries();
  // The kind list: the column's header and its direction.
  const int kind = cbTypFilter->ItemIndex() >= 0 ? cbTypFilter->ItemIndex() : -1;
  cbTypFilter->Clear();
  for (int k = 0; k < kHistoryFilterKinds; ++k) {
    const int c = kKindColumn[k];
    std::wstring text = Tr(kHeaderKeys[c], kHeaderEnglish[c]);
    // Kinds 2 to 11 come in pairs on one column, the even one for ">" and the odd one for "<".
    // Kinds 2 and 3, for example, both carry the header of column 5.
    if (k >= 2 && k <= 11) text += k % 2 == 0 ? L" >" : L" <";
    cbTypFilter->AddItem(text);
  }
  if (!activated_) {
    activated_ = true;
    typFilter_ = HistoryTypFilter(prefs_.ReadInteger(L"History.TypFilter"));
    columnsVisible_ = prefs_.ReadString(L"History.ColumnsVisible");
    // A text of another length cannot be matched to the columns, so all of them are shown.
    if (columnsVisible_.size() != 13) columnsVisible_ = std::wstring(13, L'1');
    for (int c = 1; c <= 12; ++c) {
      int w = prefs_.ReadInteger(std::wstring(L"History.Columns.") + kWidthKeys[c]);
      // 0 means that no width is stored for the number column. A hidden column is stored as -1 by
      // FormClose and stays hidden.
      if (c == 1 && w == 0) w = 50;
      widths_[c] = w;
      // Both must agree: the visibility mark has to be 1 and the width positive. The stored width
      // goes into widths_ even when the column is hidden.
      const bool visible = columnsVisible_[c - 1] == L'1' && w > 0;
      ListView_SetColumnWidth(SG->Handle(), c, visible ? w : 0);
    }
    ListView_SetColumnWidth(SG->Handle(), 0, 0);
    ListView_SetColumnWidth(SG->Handle(), 13, 0);
    const int l = prefs_.ReadInteger(L"History.HLeft"), t = prefs_.ReadInteger(L"History.HTop");
    // Missing or tiny sizes are raised, so the window opens at 400 by 200 at least.
    const int w = std::max(400, prefs_.ReadInteger(L"History.HWidth"));
    const int h = std::max(200, prefs_.ReadInteger(L"History.HHeight"));
    form_->SetStoredBounds(Bounds(l, t, w, h));
  } else if (kind >= 0) {
    typFilter_ = kind;
  }
  cbTypFilter->SetItemIndex(typFilter_);
  FilterKindChange();
  // The filter bar's ground, as the file browser's panels have it.
  const int32_t panel = prefs_.ReadInteger(L"OpenWin.OpenWinColor3");
  form_->Color = panel < 0 ? FaceColor() : TColor(static_cast<COLORREF>(panel));
  form_->Invalidate();
  ListView_SetBkColor(SG->Handle(), Look.Window);
  LogWrite(L"LoadInfo");
  // Sorts by the shared column, or by date (column 5) when no shared value is provided.
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
  // The latest play is where the eye goes first, the loaded media's record
  // (by its media id: the file may have been moved or renamed since) before it.
  if (ascending_ && shared_.SortTyp && *shared_.SortTyp == 5 && !records_.empty())
    SG->SetItemIndex(static_cast<int>(records_.size()) - 1);
  if (!host_.LoadedFileName().empty())
    if (const TPlayEntry* e = pl_.GetPlayingEntry(); e && !e->Hash64k.empty()) SelectHash(e->Hash64k);
  CaptionInfoH();
  SG->SetFocus();
  LogWrite(L"-TfrmHistory.FormActivate");
}

// Runs on closing, before the form is hidden. An open editor is finished first so that its text is
// among the comments saved, and then the layout and the filters go into the preferences.
void TfrmHistory::FormClose() {
  if (Editing()) EndEdit(true);
  SaveComments();
  const TRect b = form_->StoredBounds();
  prefs_.WriteInteger(L"History.HLeft", b.Left);
  prefs_.WriteInteger(L"History.HTop", b.Top);
  prefs_.WriteInteger(L"History.HWidth", b.Width());
  prefs_.WriteInteger(L"History.HHeight", b.Height());
  for (int c = 1; c <= 12; ++c) {
    const int w = ListView_GetColumnWidth(SG->Handle(), c);
    // A hidden column has width 0 and is written as -1, because 0 is read back as "not stored" for
    // the number column and would bring it back at 50.
    prefs_.WriteInteger(std::wstring(L"History.Columns.") + kWidthKeys[c], w > 0 ? w : -1);
  }
  if (shared_.SortTyp) prefs_.WriteInteger(L"History.SortTyp", *shared_.SortTyp);
  prefs_.WriteInteger(L"History.TypFilter", std::max(0, cbTypFilter->ItemIndex()));
  // Without the save option the filter values are emptied here, so both the preferences and the
  // next opening start clean. The on/off marks are kept either way.
  if (!prefs_.ReadBool(L"History.SaveFilter")) {
    EFiltr->SetText(L"");
    for (auto& v : filters_.Values) v.clear();
  }
  for (int k = 0; k < kHistoryFilterKinds; ++k)
    prefs_.WriteString(L"History.Filters.Item" + std::to_wstring(k + 1), filters_.Values[k]);
  prefs_.WriteString(L"History.FilterEnable", filters_.Enabled);
}

// Sees the keys before the focused control does. Setting key to 0 uses a key up; keys left alone
// go on to the control.
void TfrmHistory::FormKeyDown(WORD& key) {
  if (Editing()) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
      EndEdit(key == VK_RETURN);
      key = 0;
    }
    // While a comment is edited the other keys belong to the editor: without this return F8 would
    // delete the record and the arrows would change the column.
    return;
  }
  const bool inGrid = GetFocus() == SG->Handle();
  // A value of 0 or more means that Ctrl is up. With Ctrl held, Left and Right are left to the
  // table.
  if (inGrid && (key == VK_LEFT || key == VK_RIGHT) && GetKeyState(VK_CONTROL) >= 0) {
    MoveColumn(key == VK_LEFT ? -1 : 1);
    key = 0;
  } else if (inGrid && key == VK_F2 && col_ == 4) {
    key = 0;
    BeginEdit(nullptr);
  } else if (inGrid && key == VK_RETURN) {
    key = 0;
    // Pending comments are saved; otherwise Enter acts as a double click.
    if (commentsEdited_)
      SaveComments();
    else if (!Current())
      return;
    else if (col_ == 4)
      BeginEdit(nullptr);
    else if (col_ == 10)
      NDetHistoryClick();
    else if (col_ == 12)
      FolderColumnClick();
    else if (col_ == 1 || col_ == 3)
      NPlayFileClick();
  } else if (key == VK_ESCAPE) {
    key = 0;
    form_->Close();
  } else if (key == VK_F8) {
    key = 0;
    NDeleteClick();
  } else if (key == 'A' && GetKeyState(VK_CONTROL) < 0 && GetFocus() == SG->Handle()) {
    key = 0;
    // Only with the cursor below the first row.
    if (ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED) > 0)
      ListView_SetItemState(SG->Handle(), -1, LVIS_SELECTED, LVIS_SELECTED);
  }
}

// Does nothing on an empty history, whose one blank row is no record. The old selection is cleared
// first, or the delete and move commands would still act on those rows as well.
void TfrmHistory::GoToRow(bool last) {
  if (records_.empty()) return;
  const int row = last ? static_cast<int>(records_.size()) - 1 : 0;
  ListView_SetItemState(SG->Handle(), -1, 0, LVIS_SELECTED);
  SG->SetItemIndex(row);
  ListView_EnsureVisible(SG->Handle(), row, FALSE);
  SetFocus(SG->Handle());
  CaptionInfoH();
}

// The file is read again only when a filter has a value, since switching empty filters changes no
// row. The edit is refreshed in both cases, as its colour shows the on/off mark.
void TfrmHistory::SetAllFilters(bool on) {
  filters_.Enabled = std::wstring(kHistoryFilterKinds, on ? L'1' : L'0');
  bool any = false;
  for (const std::wstring& v : filters_.Values) any = any || !v.empty();
  if (any) ReloadInfo();
  FilterKindChange();
}

void TfrmHistory::PEnableFilterPopup(POINT at) {
  TMenuItem& root = menu_->Items;
  root.Clear();
  std::vector<std::wstring> heads;
  // The longest caption has to be known before the first item is built, which is why the kinds are
  // walked twice.
  size_t longest = 0;
  for (int k = 0; k < kHistoryFilterKinds; ++k) {
    const int c = kKindColumn[k];
    std::wstring text = Tr(kHeaderKeys[c], kHeaderEnglish[c]);
    if (k >= 2 && k <= 11) text += k % 2 == 0 ? L" >" : L" <";
    longest = std::max(longest, text.size());
    heads.push_back(text);
  }
  for (int k = 0; k < kHistoryFilterKinds; ++k) {
    const size_t i = static_cast<size_t>(k);
    // The index is captured by value: the handler runs after the loop has ended.
    TMenuItem* it = root.Add(FilterMenuCaption(heads[i], longest, filters_.Values[i]), [this, i](TMenuItem& item) {
      // Checked still holds the state from when the menu was built, so the mark becomes its
      // opposite.
      filters_.Enabled[i] = item.Checked ? L'0' : L'1';
      if (!filters_.Values[i].empty()) ReloadInfo();
      FilterKindChange();
    });
    it->Checked = filters_.Enabled[i] == L'1';
  }
  root.Add(L"-");
  root.Add(Tr(L"History.NOffFilters", L"Filters off"), [this](TMenuItem&) { SetAllFilters(false); });
  root.Add(Tr(L"History.NOnFilters", L"Filters on"), [this](TMenuItem&) { SetAllFilters(true); });
  root.Add(Tr(L"History.NClsAllFolters", L"Clear all filters"), [this](TMenuItem&) {
    for (std::wstring& v : filters_.Values) v.clear();
    // Emptied before ApplyFilter, which copies the edit's text into the chosen kind and would
    // otherwise bring that filter back.
    EFiltr->SetText(L"");
    ApplyFilter();
  });
  menu_->Popup(at.x, at.y, SG);
}

// Rebuilds records_ from the files, and cleans and completes the files on the way. Expired records
// are erased; the others are read, filtered, given missing values, sorted and shown. Pointers and
// row numbers taken from records_ before the call are no longer valid, so callers that want to
// keep their place remember the media id.
void TfrmHistory::LoadInfo(int sortType) {
  // Comments typed so far are kept before the rows are read again.
  if (Editing()) EndEdit(true);
  // Must come before records_ is cleared, because pending comments live nowhere else.
  SaveComments();
  const int32_t days = prefs_.ReadInteger(L"History.MaxDay");
  // The preference counts from 0 and the file from 1. Clamping gives 1 to 7 whatever the
  // preference holds; a value of 1 becomes section 2.
  const int32_t defaultSection = std::clamp(prefs_.ReadInteger(L"History.Razdel.DefaultInPLComent"), 0, 6) + 1;
  records_.clear();
  // The watched filter reads its value as the column shows it.
  filters_.PercentMode = Look.PercentMode;
  // A history file without records shows one empty row; no file, or
  // every record filtered out, the header alone.
  bool emptyRow = false;
  if (FileExists(shared_.HistoryFile)) {
    THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
    THistoryIni det(shared_.HistoryDetFile, TextEncoding::Ansi);
    IniFile& m = main.ini;
    IniFile& d = det.ini;
    emptyRow = m.Sections().empty();
    const int64_t today = DayNumber(NowLocal());
    for (const std::wstring& id : m.Sections()) {
      // A record without this key is judged as one last played on 1 January 2010. The same text is
      // used below when a first detail group has to be made.
      const std::wstring endPlay = m.ReadString(id, L"EndPlay", L"01.01.2010 01:01:01");
      if (HistoryRecordExpired(endPlay, today, days)) {
        m.EraseSection(id);
        d.EraseSection(id);
        continue;
      }
      THistoryRecord r;
      // Such a record is left out of the list but stays in the file.
      if (!ReadHistoryRecord(m, id, r)) continue;
      int bad = -1;
      const bool pass = HistoryRecordPasses(r, filters_, bad);
      if (bad == 2) LogWrite(L"ERROR: Load Info exception #1");
      if (bad == 3) LogWrite(L"ERROR: Load Info exception #2");
      // Leaves before the completions below, so a record filtered out is not changed in the file.
      if (!pass) continue;
      // 0 means that no section is stored. The default is written back, so a later change of the
      // default does not move this record.
      if (r.Razdel == 0) {
        r.Razdel = defaultSection;
        m.WriteInteger(id, L"Razdel", r.Razdel);
      }
      // -1 hides a section; other values, or no filter table at all, show it. Sections count from
      // 1, the table from 0.
      if (shared_.RazdelFilter && shared_.RazdelFilter[r.Razdel - 1] == -1) continue;
      r.fRazdel = Look.RazdelText[static_cast<size_t>(r.Razdel - 1)];
      // A record without a play count gets one play, and its total and date become detail group 1.
      // The next play then gets number 2, and the detail window has something to show for the
      // first.
      if (r.kol == 0) {
        r.kol = 1;
        m.WriteInteger(id, L"Count", 1);
        d.WriteString(id, L"EndPlay1", endPlay);
        d.WriteString(id, L"prosm1", m.ReadString(id, L"prosm", L"0"));
      }
      records_.push_back(std::move(r));
    }
    if (!main.Save()) LogWrite(L"LoadInfo: ERROR - cannot write " + shared_.HistoryFile);
    // With no detail file and nothing to put in it, no empty file is created.
    if (FileExists(shared_.HistoryDetFile) || !d.Sections().empty()) det.Save();
  }
  // Column 1 is the row number, so sorting by it means keeping the order of the file.
  if (sortType != 1) SortHistoryItems(records_, sortType, ascending_, Look.PercentMode);
  if (shared_.SortTyp) *shared_.SortTyp = static_cast<uint8_t>(sortType);
  // The sort column's header carries the arrow.
  InvalidateRect(ListView_GetHeader(SG->Handle()), nullptr, TRUE);
  emptyRow_ = emptyRow;
  // The placeholder row is counted here but has no entry in records_; code that turns a row into a
  // record has to check the range.
  SG->SetItemCount(emptyRow ? 1 : static_cast<int>(records_.size()));
  // Rows back after none: the cursor on the first, as a grid keeps one.
  if (!records_.empty() && ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED) < 0) SG->SetItemIndex(0);
  CaptionInfoH();
  // Red while a filter is narrowing the list.
  cbTypFilter->FontColor = filters_.Active() ? TColor(clRed) : TColor(clBlack);
  cbTypFilter->Invalidate();
  SG->Invalidate();
}

// Reads the list again and returns to the same film. The media id is copied because LoadInfo
// destroys the record that the pointer leads to. If the record is gone or filtered out, the cursor
// stays where LoadInfo left it.
void TfrmHistory::ReloadInfo() {
  const THistoryRecord* r = Current();
  const std::wstring hash = r ? r->fHash : std::wstring();
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
  SelectHash(hash);
}

void TfrmHistory::SelectHash(const std::wstring& hash) {
  if (hash.empty()) return;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].fHash == hash) {
      SG->SetItemIndex(static_cast<int>(i));
      return;
    }
}

void TfrmHistory::HeaderClick(int column) {
  if (records_.empty()) return;
  const THistoryRecord* r = Current();
  const std::wstring hash = r ? r->fHash : std::wstring();
  const int current = shared_.SortTyp ? *shared_.SortTyp : 5;
  // The same header again turns the order round; another column starts ascending. Sorted by date
  // ascending, a click on the date gives descending and then a click on the name gives ascending
  // names.
  ascending_ = column == current ? !ascending_ : true;
  prefs_.WriteBool(L"History.AskSort", ascending_);
  if (shared_.SortTyp) *shared_.SortTyp = static_cast<uint8_t>(column);
  if ((column >= 1 && column <= 5) || (column >= 7 && column <= 12)) LoadInfo(column);
  SelectHash(hash);
}

void TfrmHistory::CaptionEntries() {
  if (!form_) return;
  // The language's text may bring its own colon.
  const std::wstring amount = Tr(L"History.EntriesAmount", L"Entries");
  // "Entries" gives "Entries: 5", and a translation ending in a colon gives the same and not two
  // colons.
  const std::wstring sep = !amount.empty() && amount.back() == L':' ? L" " : L": ";
  form_->SetText(Tr(L"Command.059", L"History") + L" (" + amount + sep + std::to_wstring(records_.size()) + L")");
}

void TfrmHistory::CaptionInfoH() {
  if (!form_) return;
  // The one empty row of a history without records is no record to count.
  if (emptyRow_) {
    CaptionEntries();
    return;
  }
  const int n = static_cast<int>(records_.size());
  // Rows count from 0 and the caption from 1. With no row focused the result is -1 + 1 = 0, shown
  // as record 0.
  const int cur = SG ? ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED) + 1 : 0;
  form_->SetText(Tr(L"Command.059", L"History") + L" (" + Tr(L"History.Record", L"Record") + L" " +
                 std::to_wstring(cur) + L" " + Tr(L"History.In", L"of") + L" " + std::to_wstring(n) + L")");
}

void TfrmHistory::FilterKindChange() {
  const int k = cbTypFilter->ItemIndex();
  if (k < 0 || k >= kHistoryFilterKinds) return;
  EFiltr->SetText(filters_.Values[static_cast<size_t>(k)]);
  // Grey marks a kind that is switched off: its value is still shown and kept, but the list does
  // not use it.
  EFiltr->FontColor = filters_.Enabled[static_cast<size_t>(k)] == L'1' ? TColor(clBlack) : TColor(0xC0C0C0);
  EFiltr->Invalidate();
}

void TfrmHistory::ApplyFilter() {
  const int k = cbTypFilter->ItemIndex();
  // Takes the text from the edit once more, so that the reload below works with what is shown
  // there.
  if (k >= 0 && k < kHistoryFilterKinds) filters_.Values[static_cast<size_t>(k)] = EFiltr->Text();
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

// The rows that commands act on, from top to bottom. Without a selection the cursor row stands in,
// so the result is empty only when there is neither. The limit n keeps out the blank row of an
// empty history.
std::vector<int> TfrmHistory::SelectedRows() const {
  std::vector<int> rows;
  const int n = static_cast<int>(records_.size());
  for (int i = ListView_GetNextItem(SG->Handle(), -1, LVNI_SELECTED); i >= 0 && i < n;
       i = ListView_GetNextItem(SG->Handle(), i, LVNI_SELECTED))
    rows.push_back(i);
  if (rows.empty()) {
    const int cur = ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED);
    if (cur >= 0 && cur < n) rows.push_back(cur);
  }
  return rows;
}

// The record under the cursor, or nullptr when there is none, as on the blank row of an empty
// history. The pointer leads into records_ and ends with the next LoadInfo; copy what is needed
// beyond that.
const THistoryRecord* TfrmHistory::Current() const {
  if (!SG) return nullptr;
  int cur = ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED);
  if (cur < 0) cur = SG->ItemIndex();
  if (cur < 0 || cur >= static_cast<int>(records_.size())) return nullptr;
  return &records_[static_cast<size_t>(cur)];
}

std::wstring TfrmHistory::CurrentPath() const {
  const THistoryRecord* r = Current();
  return r ? r->fpatch + r->fName : std::wstring();
}

// Added as any opened file is: the playlist's doublet rule keeps the entry
// it has, or adds a second one. The entry played is found by its path, as
// the add's result may name a similar file added after it.
void TfrmHistory::PlayPath(const std::wstring& path) {
  const std::vector<std::wstring> files{path};
  pl_.AddList(&files, -1);
  // The first of that path, or the one just added at the end.
  int32_t idx = -1;
  // With doublets off the loop ends at the first match. With doublets on it runs to the end of the
  // playlist, so the last match wins, which is the copy just added.
  for (int32_t i = 0; i < pl_.Count() && (idx < 0 || pl_.Settings.stAddDoublet); ++i)
    if (const TPlayEntry* e = pl_.GetEntryByIndex(i); e && SameText(e->PathFileName, path)) idx = i;
  if (idx >= 0) pl_.PlayEntry(idx, -1, true);
}

void TfrmHistory::NPlayFileClick() {
  const std::wstring path = CurrentPath();
  if (path.empty() || !FileExists(path)) return;
  PlayPath(path);
  if (host_.FolderModeActive()) host_.AdvDirShowFile(path);
}

// Resumes at the last stored position. Without a stored position the file is still opened, but no
// seek follows.
void TfrmHistory::NSeekClick() {
  const THistoryRecord* r = Current();
  if (!r) return;
  const std::wstring path = r->fpatch + r->fName;
  if (!FileExists(path)) return;
  // Read before PlayPath, so what happens to the list during playing cannot affect it. Text that
  // is no number counts as 0.
  const int64_t p = StrToInt64Def(r->PlayPos, 0);
  // A file that is already loaded is not added or started again; just the seek is done.
  if (host_.LoadedFileName() != path) PlayPath(path);
  if (host_.FolderModeActive()) host_.AdvDirShowFile(path);
  if (p <= 0) return;
  // Steps back when less than five seconds are left: with a duration of 200000 and a position of
  // 197000, 3000 is below 5000 and the seek goes to 192000. At 150000 the position is used as it
  // is.
  host_.SeekTo(host_.PlayerDuration() - p < 5000 ? p - 5000 : p);
}

// Erases the selected records from both files by media id. The row numbers stay valid through the
// loop because records_ itself is changed only by the LoadInfo at the end.
void TfrmHistory::NDeleteClick() {
  if (records_.empty() || !FileExists(shared_.HistoryFile)) return;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  THistoryIni det(shared_.HistoryDetFile, TextEncoding::Ansi);
  for (int row : SelectedRows()) {
    const std::wstring& id = records_[static_cast<size_t>(row)].fHash;
    if (id.empty()) continue;
    det.ini.EraseSection(id);
    main.ini.EraseSection(id);
  }
  // Both files are saved before LoadInfo, which reads them again from the disk and would bring the
  // erased records back into the list.
  main.Save();
  det.Save();
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

void TfrmHistory::NDeleteAllClick() {
  if (MessageBoxW(Handle(), Tr(L"History.NDeleteAll", L"Delete the whole history?").c_str(), L"Corvalyn",
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  DeleteFileW(shared_.HistoryFile.c_str());
  DeleteFileW(shared_.HistoryDetFile.c_str());
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

void TfrmHistory::NDelRecDelFileClick() {
  if (records_.empty() || !FileExists(shared_.HistoryFile)) return;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  THistoryIni det(shared_.HistoryDetFile, TextEncoding::Ansi);
  // Goes through the listed records, so those hidden by a filter or a section stay in the file
  // even if their media is missing.
  for (const THistoryRecord& r : records_) {
    if (r.fHash.empty() || FileExists(r.fpatch + r.fName)) continue;
    det.ini.EraseSection(r.fHash);
    main.ini.EraseSection(r.fHash);
  }
  main.Save();
  det.Save();
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

// The section counts from 1, as stored. The detail file holds no section and is not opened. A
// record moved to a hidden section leaves the list with the reload.
void TfrmHistory::NMoveClick(int section) {
  if (records_.empty() || !FileExists(shared_.HistoryFile)) return;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  for (int row : SelectedRows()) {
    const std::wstring& id = records_[static_cast<size_t>(row)].fHash;
    if (!id.empty()) main.ini.WriteString(id, L"Razdel", std::to_wstring(section));
  }
  main.Save();
  ReloadInfo();
}

void TfrmHistory::NRenameClick() {
  const THistoryRecord* r = Current();
  if (!r) return;
  // Copies, as they are needed after the dialog and for writing the record, when r should no
  // longer be relied on.
  const std::wstring path = r->fpatch + r->fName, hash = r->fHash;
  if (!FileExists(path)) return;
  TRenameRequest in;
  TRenameAnswer out;
  in.Mode = TRenameMode::FileName;
  in.Path = path;
  in.Name = r->fName;
  if (!TfrmRename::Show(Handle(), host_, in, out)) return;
  if (!IsPlainFileName(out.NewName)) {
    MessageBoxW(Handle(), BadNameText(host_).c_str(), L"Corvalyn", MB_OK | MB_ICONWARNING);
    return;
  }
  // The new name is joined to the old folder, so a rename cannot move the file elsewhere.
  const std::wstring target = ExtractFilePath(path) + out.NewName;
  if (target == path) return;
  if (FileExists(target)) {
    MessageBoxW(Handle(), Tr(L"uRename.Error1", L"A file of that name exists").c_str(), L"Corvalyn",
                MB_OK | MB_ICONWARNING);
    return;
  }
  // The history is changed only once the file is found under its new name; otherwise the record
  // would point to a file that is not there.
  if (!MoveFileW(path.c_str(), target.c_str()) || !FileExists(target)) return;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  // In the file this key holds the whole path, while in a record fpatch is the folder and fName
  // the name. The media id, and with it the comment and the plays, stays the same.
  main.ini.WriteString(hash, L"fpatch", target);
  main.Save();
  ReloadInfo();
}

void TfrmHistory::NShowWinPatchClick() {
  const THistoryRecord* r = Current();
  if (!r || !DirectoryExists(r->fpatch)) return;
  const std::wstring path = r->fpatch + r->fName;
  // Quoted: a name with a comma would otherwise read as more switches.
  const std::wstring params = L"/e,/select,\"" + (FileExists(path) ? path : r->fpatch) + L"\"";
  ShellExecuteW(Handle(), L"open", L"explorer.exe", params.c_str(), nullptr, SW_SHOWNORMAL);
}

// The folder view shows the file (its folder when the file is gone);
// without it the explorer selects the file, or opens the folder alone.
void TfrmHistory::NSelectPatchAdvDirClick() {
  const THistoryRecord* r = Current();
  if (!r || !DirectoryExists(r->fpatch)) return;
  const std::wstring path = r->fpatch + r->fName;
  if (host_.FolderModeActive()) {
    host_.AdvDirShowFile(path);
    return;
  }
  const std::wstring params = FileExists(path) ? L"/select, \"" + path + L"\"" : r->fpatch;
  ShellExecuteW(Handle(), L"open", L"explorer.exe", params.c_str(), nullptr, SW_SHOWNORMAL);
}

// The folder column: the explorer while the folder view is on, else the
// folder view's item (which then opens the explorer itself).
void TfrmHistory::FolderColumnClick() {
  if (host_.FolderModeActive())
    NShowWinPatchClick();
  else
    NSelectPatchAdvDirClick();
}

void TfrmHistory::NDetHistoryClick() {
  const THistoryRecord* r = Current();
  // Without plays there are no numbered detail groups to show.
  if (!r || r->kol <= 0) return;
  THistoryDetailHost h;
  h.Texts = &host_;
  h.DetailFile = shared_.HistoryDetFile;
  h.MediaId = r->fHash;
  h.Plays = r->kol;
  h.FileName = r->fName;
  h.Font = font_;
  h.Background = Look.Window;
  h.Text = Look.Text;
  // The same row height as ApplyFont gives the table: 20 for a font size of 10.
  h.RowHeight = 2 * fontSize_;
  ShowHistoryDetail(Handle(), h);
}

void TfrmHistory::NToPLClick() {
  if (records_.empty()) return;
  std::vector<std::wstring> files;
  for (int row : SelectedRows()) {
    const THistoryRecord& r = records_[static_cast<size_t>(row)];
    files.push_back(r.fpatch + r.fName);
  }
  pl_.AddList(&files, -1);
}

// "History.HFontSize" (8..24 points) and "History.HFontBold" for the table,
// the filter edit and the kind list.
void TfrmHistory::ApplyFont() {
  int32_t size = prefs_.ReadInteger(L"History.HFontSize");
  // 0 means that no size is stored and becomes 10; without this line the clamp below would turn it
  // into 8.
  if (size == 0) size = 10;
  size = std::clamp(size, 8, 24);
  const bool bold = prefs_.ReadBool(L"History.HFontBold");
  HDC dc = GetDC(nullptr);
  // Points to pixels: 10 points at 96 dots per inch give 10 * 96 / 72 = 13. The minus sign asks
  // for this height of the characters, without the spacing above them.
  const int height = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  HFONT font = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  // On failure the controls keep the old font, and font_ and fontSize_ still describe it.
  if (!font) return;
  fontSize_ = size;
  SG->SetFont(font);
  SetHistoryRowHeight(SG->Handle(), 2 * size);
  EFiltr->SetFont(font);
  cbTypFilter->SetFont(font);
  // The old font is deleted only now that all three controls have been given the new one.
  if (font_) DeleteObject(font_);
  font_ = font;
  // The kind list grows with its font; the value field takes its height and
  // both sit centred in the filter bar above the table.
  RECT kinds{};
  GetWindowRect(cbTypFilter->Handle(), &kinds);
  const int h = kinds.bottom - kinds.top;
  // A 24-pixel list in the 38-pixel bar starts at (38 - 24) / 2 = 7. A list higher than the bar
  // starts at 0.
  const int top = std::max(0, (kFilterBarHeight - h) / 2);
  cbTypFilter->SetBounds(6, top, 150, 300);
  EFiltr->SetBounds(162, top, 150, h);
}

// A column shown again takes the width it had, or its default.
void TfrmHistory::NColFPatchClick(int column) {
  if (column < 1 || column > 12) return;
  // The marks count from 0 and the columns from 1, hence the index of column - 1 here and below.
  const bool show = columnsVisible_[static_cast<size_t>(column - 1)] != L'1';
  if (show) {
    const int w = widths_[static_cast<size_t>(column)] > 0 ? widths_[static_cast<size_t>(column)] : kDefaultWidths[column];
    ListView_SetColumnWidth(SG->Handle(), column, w);
  } else {
    const int w = ListView_GetColumnWidth(SG->Handle(), column);
    // The user's own width is remembered before the column is set to 0, so showing it again can
    // restore it. A width of 0 would overwrite the remembered one and is not taken.
    if (w > 0) widths_[static_cast<size_t>(column)] = w;
    ListView_SetColumnWidth(SG->Handle(), column, 0);
  }
  columnsVisible_[static_cast<size_t>(column - 1)] = show ? L'1' : L'0';
  prefs_.WriteString(L"History.ColumnsVisible", columnsVisible_);
}

// The playlist's selected entries join the history; those already in it
// are left as they are.
void TfrmHistory::NInPLClick() {
  if (pl_.Count() == 0 || !shared_.MediaIdOf) return;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  THistoryIni det(shared_.HistoryDetFile, TextEncoding::Ansi);
  const std::wstring when = DateTimeText(NowLocal());
  const int32_t section = std::clamp(prefs_.ReadInteger(L"History.Razdel.DefaultInPLComent"), 0, 6) + 1;
  for (int32_t i = 0; i < pl_.Count(); ++i) {
    TPlayEntry* e = pl_.GetEntryByIndex(i);
    if (!e || !e->Selected) continue;
    const std::wstring id = shared_.MediaIdOf(*e);
    // This also covers a media id that appears twice in the selection: the first entry creates the
    // section and the second finds it.
    if (id.empty() || main.ini.SectionExists(id)) continue;
    const std::wstring path = e->PathFileName;
    std::error_code ec;
    // The error code form does not throw; a file that cannot be measured is listed with size 0.
    const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
    main.ini.WriteString(id, L"fpatch", path);
    main.ini.WriteString(id, L"prosm", L"0");
    main.ini.WriteString(id, L"EndPlay", when);
    main.ini.WriteString(id, L"Size", std::to_wstring(ec ? 0 : size));
    // A negative duration is stored as 0.
    main.ini.WriteString(id, L"Dur", std::to_wstring(std::max<int64_t>(0, e->Duration)));
    // Joining counts as one play with 0 seconds watched. The detail group 1 written below matches
    // it, so the first real play becomes number 2.
    main.ini.WriteInteger(id, L"Count", 1);
    main.ini.WriteInteger(id, L"Razdel", section);
    det.ini.WriteString(id, L"EndPlay1", when);
    det.ini.WriteString(id, L"prosm1", L"0");
  }
  main.Save();
  det.Save();
  LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
}

// The current row's file goes from the disk; its record stays and shows it missing.
void TfrmHistory::NDeleteFileClick() {
  const THistoryRecord* r = Current();
  if (!r) return;
  const std::wstring path = r->fpatch + r->fName;
  if (MessageBoxW(Handle(), Tr(L"History.N_DeleteFile", L"Delete the file from the disk?").c_str(),
                  Tr(L"HiddenSet.warning", L"Warning").c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (FileExists(path)) DeleteFileW(path.c_str());
  ReloadInfo();
}

// A cell chosen by click or key: pending comments are saved first.
void TfrmHistory::SGSelectCell(int column) {
  // Columns 0 and 13 are not for the user, so the cursor cannot be put on them.
  if (column < 1 || column > 12) return;
  // The edit is ended before col_ moves on, so the typed text goes to the row it was opened for.
  if (Editing()) EndEdit(true);
  SaveComments();
  col_ = column;
  SG->Invalidate();
}

// Left and Right step over the hidden columns and bring the new one into view.
void TfrmHistory::MoveColumn(int step) {
  int32_t widths[13] = {};
  for (int i = 1; i <= 12; ++i) widths[i] = ListView_GetColumnWidth(SG->Handle(), i);
  const int c = NextVisibleColumn(widths, col_, step);
  // No other visible column in that direction: the cursor stays and nothing is scrolled.
  if (c == col_) return;
  SGSelectCell(c);
  const int row = std::max(0, ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED));
  RECT cell{}, client{};
  if (records_.empty() || !ListView_GetSubItemRect(SG->Handle(), row, c, LVIR_BOUNDS, &cell)) return;
  GetClientRect(SG->Handle(), &client);
  // A cell starting at -40 is scrolled by -40. One from 700 to 900 in a client width of 800 moves
  // by 100. One from 200 to 1100 is wider than the window: the smaller of 200 and 300 is taken, so
  // that its start stays visible.
  if (cell.left < 0)
    ListView_Scroll(SG->Handle(), cell.left, 0);
  else if (cell.right > client.right)
    ListView_Scroll(SG->Handle(), std::min(cell.left, cell.right - client.right), 0);
}

// The comment column is the only one edited: an edit over its cell, with the
// typed character or the cell's text.
void TfrmHistory::BeginEdit(const std::wstring* typed) {
  const int row = ListView_GetNextItem(SG->Handle(), -1, LVNI_FOCUSED);
  if (Editing() || row < 0 || row >= static_cast<int>(records_.size())) return;
  // A hidden comment column offers no cell to put the editor over.
  if (ListView_GetColumnWidth(SG->Handle(), 4) <= 0) return;
  col_ = 4;
  // Scrolls first, because the rectangle read next must be the cell's final place.
  ListView_EnsureVisible(SG->Handle(), row, FALSE);
  RECT cell{};
  if (!ListView_GetSubItemRect(SG->Handle(), row, 4, LVIR_BOUNDS, &cell)) return;
  // The editor is made at the first use and belongs to the table; afterwards it is just moved,
  // filled and shown again. Leaving it keeps the text, like Enter.
  if (!editor_) {
    editor_ = SG->Own(new TEdit());
    editor_->Create(*SG, {Bounds(0, 0, 10, 10), L"", true});
    editor_->Name = L"SGEditor";
    editor_->OnExit = [this](TControl&) {
      if (Editing()) EndEdit(true);
    };
  }
  if (font_) editor_->SetFont(font_);
  // Set before the editor takes the focus: the table's exit handler then sees an edit in progress
  // and does not save comments in the middle of it.
  editRow_ = row;
  editor_->SetBounds(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
  editor_->SetText(typed ? *typed : records_[static_cast<size_t>(row)].fprim);
  editor_->Show();
  editor_->BringToFront();
  editor_->SetFocus();
  // The caret after the text, as after typing it.
  const auto end = static_cast<LPARAM>(editor_->Text().size());
  SendMessageW(editor_->Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
}

// Ends the edit, taking the text over when keep is true and dropping it for Escape. It also saves
// at once, so a finished comment does not wait for the window to close.
void TfrmHistory::EndEdit(bool keep) {
  if (!Editing()) return;
  const int row = editRow_;
  // Reset before the editor is hidden: losing the focus calls the editor's exit handler, which
  // would otherwise end the same edit a second time and keep a text that Escape has dropped.
  editRow_ = -1;
  if (keep && row < static_cast<int>(records_.size())) {
    std::wstring& prim = records_[static_cast<size_t>(row)].fprim;
    const std::wstring text = editor_->Text();
    // An unchanged text sets no flag, so opening and leaving the editor does not write the file.
    if (text != prim) {
      prim = text;
      commentsEdited_ = true;
    }
  }
  editor_->Hide();
  SG->SetFocus();
  SaveComments();
}

// Every row's comment into "prim" of its record in History.ini.
void TfrmHistory::SaveComments() {
  if (!commentsEdited_) return;
  commentsEdited_ = false;
  THistoryIni main(shared_.HistoryFile, TextEncoding::Utf8Bom);
  for (const THistoryRecord& r : records_) {
    // Writing a key would create a missing section. The check keeps a record deleted just before
    // from coming back with nothing but a comment.
    if (r.fHash.empty() || !main.ini.SectionExists(r.fHash)) continue;
    const std::wstring text = CommentForIni(r.fprim);
    // Compared in the form used in the file, so comments that are the same there are not written
    // again.
    if (text != main.ini.ReadString(r.fHash, L"prim", L"")) main.ini.WriteString(r.fHash, L"prim", text);
  }
  if (!main.Save()) LogWrite(L"SaveComments: ERROR - cannot write " + shared_.HistoryFile);
  SG->Invalidate();
}

void TfrmHistory::DefaultLayout() {
  if (!SG) return;
  columnsVisible_ = std::wstring(13, L'1');
  prefs_.WriteString(L"History.ColumnsVisible", columnsVisible_);
  for (int c = 1; c <= 12; ++c) {
    // The remembered widths are reset along with the visible ones; otherwise hiding and showing
    // could bring an old width back.
    widths_[static_cast<size_t>(c)] = kDefaultWidths[c];
    ListView_SetColumnWidth(SG->Handle(), c, kDefaultWidths[c]);
    prefs_.WriteInteger(std::wstring(L"History.Columns.") + kWidthKeys[c], kDefaultWidths[c]);
  }
  for (std::wstring& v : filters_.Values) v.clear();
  filters_.Enabled = std::wstring(kHistoryFilterKinds, L'1');
  EFiltr->SetText(L"");
  FilterKindChange();
}

void TfrmHistory::RefreshLook() {
  if (!SG) return;
  ListView_SetBkColor(SG->Handle(), Look.Window);
  SG->Invalidate();
}

void TfrmHistory::BSetingsClick() {
  // Created at the first use and kept. It works on this window and the shared settings directly,
  // so its changes are picked up below without a result being passed.
  if (!settings_) settings_ = std::make_unique<TfrmHistorySettings>(*this, host_, prefs_, shared_);
  settings_->ShowModal(Handle());
  if (shared_.RazdelText)
    for (int i = 0; i < kHistorySections; ++i) Look.RazdelText[i] = shared_.RazdelText[i];
  ListView_SetBkColor(SG->Handle(), Look.Window);
  // Read again because the settings can change what the rows contain and not just their colours,
  // such as the section names copied above. The cursor returns to the same record.
  ReloadInfo();
}

// The record actions (the add button's menu).
void TfrmHistory::AddRecordItems(TMenuItem& root) {
  const bool rows = !records_.empty();
  const THistoryRecord* r = Current();
  // Passes run by value into the handler, as this helper and its arguments are gone when the menu
  // item is chosen.
  auto add = [&](const std::wstring& caption, bool enabled, std::function<void()> run) {
    TMenuItem* it = root.Add(caption, [run](TMenuItem&) { run(); });
    it->Enabled = enabled;
    return it;
  };
  add(Tr(L"History.NPlayFile", L"Play"), rows, [this] { NPlayFileClick(); });
  const int64_t pos = r ? StrToInt64Def(r->PlayPos, 0) : 0;
  // Off for a record without a stored position, such as one added from the playlist and not played
  // since; the caption then shows the time for 0.
  add(Tr(L"Command.160", L"Play from last played position") + L" (" + MsToHms(pos) + L")", r && !r->PlayPos.empty(),
      [this] { NSeekClick(); });
  // Both ways between the history and the playlist need a playlist.
  if (pl_.Count() > 0) {
    add(Tr(L"History.NToPL", L"Add to playlist"), rows, [this] { NToPLClick(); });
    add(Tr(L"History.NInPL", L"Add the playlist's selected files to the history"), true, [this] { NInPLClick(); });
  }
  add(Tr(L"History.NShowWinPatch", L"Show in folder"), rows, [this] { NShowWinPatchClick(); });
  add(Tr(L"History.NSelectPatchAdvDir", L"Show in the folder browser"), rows && host_.FolderModeActive(),
      [this] { NSelectPatchAdvDirClick(); });
  add(Tr(L"History.HistoryDet", L"Plays"), r && r->kol > 0, [this] { NDetHistoryClick(); });
  add(Tr(L"History.NRename", L"Rename"), rows, [this] { NRenameClick(); });
}

// Which sections are listed (the filter button's menu, with the moves).
void TfrmHistory::AddSectionItems(TMenuItem& root) {
  TMenuItem* show = root.Add(Tr(L"History.PMFilterRazdel", L"Sections shown"));
  for (int i = 0; i < kHistorySections; ++i) {
    TMenuItem* it = show->Add(Look.RazdelText[static_cast<size_t>(i)], [this, i](TMenuItem& item) {
      if (!shared_.RazdelFilter) return;
      // Stored as -1 for hidden and 1 for shown, the same values LoadInfo tests. Checked is the
      // state from when the menu was built, so a checked section becomes hidden.
      shared_.RazdelFilter[i] = item.Checked ? -1 : 1;
      prefs_.WriteInteger(L"History.Razdel.Filter" + std::to_wstring(i + 1), shared_.RazdelFilter[i]);
      LoadInfo(shared_.SortTyp ? *shared_.SortTyp : 5);
    });
    it->Checked = !shared_.RazdelFilter || shared_.RazdelFilter[i] != -1;
  }
}

// Moving the selected records to a section.
void TfrmHistory::AddMoveItems(TMenuItem& root) {
  TMenuItem* move = root.Add(Tr(L"History.MoveRazdel", L"Move to section"));
  // The submenu is still built with all sections but cannot be opened while no record is listed.
  move->Enabled = !records_.empty();
  for (int i = 0; i < kHistorySections; ++i)
    move->Add(Look.RazdelText[static_cast<size_t>(i)], [this, i](TMenuItem&) { NMoveClick(i + 1); });
}

// The delete button's menu.
void TfrmHistory::AddDeleteItems(TMenuItem& root) {
  const bool rows = !records_.empty();
  auto add = [&](const std::wstring& caption, std::function<void()> run) {
    // Switched by whether records are listed, not by the selection: without one, the delete
    // command falls back to the cursor row.
    root.Add(caption, [run](TMenuItem&) { run(); })->Enabled = rows;
  };
  add(Tr(L"History.NDelete", L"Delete record") + L" [F8]", [this] { NDeleteClick(); });
  add(Tr(L"NDelRecDelFile", L"Delete records of missing files"), [this] { NDelRecDelFileClick(); });
  add(Tr(L"History.NDeleteAll", L"Delete all"), [this] { NDeleteAllClick(); });
  // Offered only while missing files are being marked, because the record stays after its file is
  // deleted and the mark is what then shows it.
  if (prefs_.ReadBool(L"History.ChekFileExist")) add(Tr(L"History.N_DeleteFile", L"Delete the file"), [this] { NDeleteFileClick(); });
}

// All popups share menu_, so its items are cleared and built anew at each opening. That also keeps
// the checks, captions and enabled states current.
void TfrmHistory::PAddPopup(POINT at) {
  menu_->Items.Clear();
  AddRecordItems(menu_->Items);
  menu_->Popup(at.x, at.y, BAdd);
}

void TfrmHistory::PDelPopup(POINT at) {
  menu_->Items.Clear();
  AddDeleteItems(menu_->Items);
  menu_->Popup(at.x, at.y, BDel);
}

void TfrmHistory::PMFilterPopup(POINT at) {
  menu_->Items.Clear();
  AddSectionItems(menu_->Items);
  AddMoveItems(menu_->Items);
  menu_->Popup(at.x, at.y, BFilter);
}

// The table's own menu gathers all of them, with the columns.
void TfrmHistory::SGPopup(POINT at) {
  // Uses the same builders as the three button menus, so an item added to one of them appears in
  // both places.
  TMenuItem& root = menu_->Items;
  root.Clear();
  AddRecordItems(root);
  root.Add(L"-");
  AddMoveItems(root);
  TMenuItem* columns = root.Add(Tr(L"History.ShowCol", L"Columns"));
  for (int c = 1; c <= 12; ++c)
    columns->Add(Tr(kHeaderKeys[c], kHeaderEnglish[c]), [this, c](TMenuItem&) { NColFPatchClick(c); })->Checked =
        columnsVisible_[static_cast<size_t>(c - 1)] == L'1';
  AddSectionItems(root);
  root.Add(L"-");
  AddDeleteItems(root);
  menu_->Popup(at.x, at.y, SG);
}

}  // namespace kq
