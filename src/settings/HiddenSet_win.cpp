/*
 * Shows the modal editor for hidden settings, a grid over THiddenRows with filter, value and
 * explanation boxes. ShowHiddenSettings builds the form, sets its texts, opens the built-in
 * catalogue and reports whether anything was written to the preferences. In catalogue mode a typed
 * value waits until it is committed and then goes to the preferences; in file mode edits stay in
 * the rows until the INI file is saved. FillGrid reads the source into the rows, Refilter rebuilds
 * the list of shown ones, and RowChanged moves the current one into the boxes. List positions and
 * row positions differ, so they are translated through shown_.
 */
#include "settings/HiddenSet_win.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "playlist/PlayGrid_win.h"
#include "platform/IniFile.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StdControls.h"
#include "settings/HiddenSetRows.h"
#include "settings/SettingsData.h"

namespace kq {

namespace {

// Names the resource that holds the built-in catalogue, and stands in the title where file mode
// shows a path.
constexpr wchar_t kCatalogue[] = L"DEFAULTSET";
// Grid columns: key, value, the store's value, explanation.
enum { kColKey, kColValue, kColPlayer, kColNote, kColumns };

CXMLPrefs& Prefs() { return *Core->Prefs; }
std::wstring PrefsDir() { return Core->GetPrefsDir(false, false); }

// The fallback serves only an absent key; a key that exists is read as it is, whatever its value.
int ReadInt(const wchar_t* key, int fallback) {
  return Prefs().ExistAttr(key) ? Prefs().ReadInteger(key) : fallback;
}
bool ReadFlag(const wchar_t* key, bool fallback) { return Prefs().ExistAttr(key) ? Prefs().ReadBool(key) : fallback; }

// A stored colour; -1 means the system's.
COLORREF ColorOf(const wchar_t* key, int sysColor) {
  // An absent key and a stored -1 both come out as -1 here, so both give the system colour. White
  // is 16777215 and stays distinct from it.
  const int c = ReadInt(key, -1);
  return c == -1 ? GetSysColor(sysColor) : static_cast<COLORREF>(c);
}

// The grid: a report list whose cells are coloured by the editor, with the
// right click and double click handed on.
class THiddenGrid : public TListView {
 public:
  // The row is a position in the shown list, not in THiddenRows::Rows. Both colours are passed by
  // reference and go to the list as the handler leaves them.
  std::function<void(int row, int column, bool selected, COLORREF& text, COLORREF& back)> OnCellColors;
  TNotifyEvent OnRightClick;

  void SetHeader(int column, const std::wstring& text) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    // The cast only satisfies the structure, which has no const text member; setting a column
    // reads the text and does not write to it.
    col.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
  }
  int ColumnWidth(int column) const {
    return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  }
  void SetColumnWidth(int column, int width) {
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    // Starting at -1 makes the search include row 0, and each hit is the start of the next search.
    // With rows 2 and 5 selected the calls return 2, 5 and then -1, which ends the loop, so the
    // result is ascending.
    for (int i = -1; (i = static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                         LVNI_SELECTED))) >= 0;)
      rows.push_back(i);
    return rows;
  }

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_NOTIFY) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->code == NM_CUSTOMDRAW && OnCellColors) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
        // The list asks in stages, and each answer requests the next one: the whole list, then
        // each row, then each cell. Without the first two replies the cell stage that sets the
        // colours would never come.
        switch (cd->nmcd.dwDrawStage) {
          case CDDS_PREPAINT: result = CDRF_NOTIFYITEMDRAW; return true;
          case CDDS_ITEMPREPAINT: result = CDRF_NOTIFYSUBITEMDRAW; return true;
          case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int row = static_cast<int>(cd->nmcd.dwItemSpec);
            // Asked of the list itself, so the answer does not depend on the state bits cleared
            // below.
            const bool selected =
                SendMessageW(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED;
            // Our colours, also for the selected row: the list's own highlight is left out.
            cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            OnCellColors(row, cd->iSubItem, selected, cd->clrText, cd->clrTextBk);
            result = CDRF_NEWFONT;
            return true;
          }
          default: result = CDRF_DODEFAULT; return true;
        }
      }
      if (hdr->code == NM_RCLICK && OnRightClick) {
        OnRightClick(*this);
        // A nonzero reply keeps the list from going on with its default handling of the right
        // click.
        result = 1;
        return true;
      }
      if (hdr->code == NM_DBLCLK && OnDblClick) {
        OnDblClick(*this);
        result = 0;
        return true;
      }
    }
    return TListView::HandleNotify(msg, wp, lp, result);
  }
};

// The explanation box; its right click opens the update menu in file mode.
class TNoteMemo : public TMemo {
 public:
  // Borrowed, not owned; SetModeLook sets it in file mode and clears it in catalogue mode.
  TPopupMenu* Menu = nullptr;

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // The message is consumed with or without a menu, so the edit control's standard context menu
    // does not appear in either mode.
    if (msg == WM_CONTEXTMENU) {
      if (Menu) {
        // The halves are signed: on a monitor left of the main one x can be negative, and 0xFF9C
        // must become -100 rather than 65436.
        POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // Both coordinates are -1 when the menu is asked for by keyboard; it then opens near the
        // box's top left corner.
        if (p.x == -1 && p.y == -1) p = ClientToScreen(POINT{10, 10});
        Menu->Popup(p.x, p.y, this);
      }
      result = 0;
      return true;
    }
    return TMemo::HandleMessage(msg, wp, lp, result);
  }
};

class TfrmHiddenSet : public TForm {
 public:
  TfrmHiddenSet() {
    CreateArgs a;
    a.ClassName = L"KQHiddenSet";
    // A stored width of 300 still opens at 750, since Bounds applies the larger minimum that
    // OnCanResize also keeps.
    const int w = std::max(ReadInt(L"HiddenSet.Forms.HSWidth", 800), 400);
    const int h = std::max(ReadInt(L"HiddenSet.Forms.HSHeight", 550), 200);
    a.Bounds = Bounds(ReadInt(L"HiddenSet.Forms.HSLeft", 70), ReadInt(L"HiddenSet.Forms.HSTop", 70), std::max(w, 750),
                      std::max(h, 300));
    a.StayOnTop = true;
    Create(a);
    Name = L"frmHiddenSet";
    // Lets the form see keys before the focused control, so F2, F3, F8, Enter and Esc work from
    // the edit boxes too.
    KeyPreview = true;
    diffColor_ = static_cast<COLORREF>(ReadInt(L"HiddenSet.ColorDifferent", 12058623));
    // Marks rows whose key the store lacks; CellColors compares Player with this same text to find
    // them.
    rows_.ErrorText = LangStr(L"Core.Error");
    // A text that is only its own key in angle brackets counts as no explanation: for the key
    // Nastr.Skin, "<HS.Nastr.Skin>" gives an empty note. Case is ignored in the comparison.
    rows_.NoteOf = [](const std::wstring& key) {
      const std::wstring note = LangStr(L"HS." + key);
      return UpperCase(note) == UpperCase(L"<HS." + key + L">") ? std::wstring() : note;
    };
    // Read before CreateControls, which gives the bottom panel this height. The minimum of 60 is
    // the splitter's as well.
    pBottomHeight_ = std::max(ReadInt(L"HiddenSet.Forms.pBottomHeight", 98), 60);
    CreateControls();
    BuildMenus();
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) { KeyDown(key); };
    OnResize = [this](TControl&) { Layout(); };
    OnCanResize = [](TForm&, int& width, int& height, bool&) {
      width = std::max(width, 750);
      height = std::max(height, 300);
    };
    OnCloseQuery = [this](TForm&, bool& canClose) {
      // A value still being typed in catalogue mode is written first, even if its box never lost
      // the focus. The question concerns file mode edits, and any answer but Yes keeps the form
      // open.
      CommitPending();
      if (rows_.Unsaved && MessageDlg(this, LangStr(L"HiddenSet.warning1"), LangStr(L"HiddenSet.warning"),
                                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        canClose = false;
    };
    OnClose = [this](TForm&, TCloseAction&) { StoreState(); };
    OnActivate = [this](TControl&) {
      // Not above a screen whose top is at 0.
      if (Core->MainWindow && Core->MainWindow->Handle()) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        RECT r;
        GetWindowRect(Handle(), &r);
        // The monitor is the main window's, not the editor's. A top of -20 moves to 0 while left
        // and size stay; a monitor whose own top is not 0 is left alone, as negative positions may
        // be valid there.
        if (GetMonitorInfoW(MonitorFromWindow(Core->MainWindow->Handle(), MONITOR_DEFAULTTONEAREST), &mi) &&
            mi.rcMonitor.top == 0 && r.top < 0)
          SetWindowPos(Handle(), nullptr, r.left, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      FitNoteColumn();
    };
  }

  // The opening steps: catalogue mode, signs from the preferences, filled.
  void OpenCatalogue() {
    cbR.SetChecked(false);
    rows_.OnlyDifferent = false;
    source_ = kCatalogue;
    rows_.CatalogueMode = true;
    // Signs 3 and 4 start hidden, although StoreState writes all four flags. A filter slot n-1
    // holds n when sign n is shown and -1 when it is not.
    rows_.Filters = {ReadFlag(L"HiddenSet.UserFilter1", true) ? 1 : -1, ReadFlag(L"HiddenSet.UserFilter2", false) ? 2 : -1,
                     -1, -1};
    // With no sign shown the grid would open empty, so sign 1 is switched back on.
    if (rows_.Filters[0] == -1 && rows_.Filters[1] == -1) rows_.Filters[0] = 1;
    SetModeLook();
    EFiltr.SetText(L"");
    rows_.TextFilter.clear();
    FillGrid();
    // Only writes made after the opening count for the answer of ShowHiddenSettings.
    rows_.Written = false;
    cbR.Hide();
  }

  // Counts rows hidden by the filters too, so it is false only when the catalogue gave no rows at
  // all.
  bool HasRows() const { return !rows_.Rows.empty(); }
  bool Written() const { return rows_.Written; }
  void AfterShow() { rows_.Unsaved = false; }

 private:
  // --- controls ---

  void CreateControls() {
    const int fontSize = std::min(ReadInt(L"OpenWin.OpenWinFontSize", 12), 18);
    HDC dc = GetDC(nullptr);
    // Turns points into pixels: 12 points at 96 dots per inch make 16. The height is passed
    // negated below, which asks for the character height rather than the cell height.
    const int px = MulDiv(fontSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    gridFont_ = CreateFontW(-px, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
    uiFont_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Segoe UI");
    // The filter line on top, the value and its explanation below the
    // grid, split from it by a bar that sets their height.
    const int lineH = px + 10;
    TPanel::CreateArgs top;
    top.Bounds = Bounds(0, 0, 800, lineH + 16);
    top.Align = TAlign::Top;
    p1.Create(*this, top);
    p1.Name = L"p1";
    p1.Color = static_cast<TColor>(ColorOf(L"OpenWin.OpenWinColor3", COLOR_BTNFACE));
    TPanel::CreateArgs bottom;
    bottom.Bounds = Bounds(0, 0, 800, pBottomHeight_);
    bottom.Align = TAlign::Bottom;
    pBottom.Create(*this, bottom);
    pBottom.Name = L"pBottom";
    Splitter1.Create(*this, TAlign::Bottom, 5);
    Splitter1.Name = L"Splitter1";
    Splitter1.MinSize = 60;
    // The height is kept in a field because StoreState writes it from there, and the boxes inside
    // the panel must be laid out anew for it.
    Splitter1.OnMoved = [this](TControl&) {
      pBottomHeight_ = pBottom.Height();
      LayoutBottom();
    };

    EFiltr.Create(p1, {Bounds(8, 8, 260, lineH), L""});
    EFiltr.Name = L"EFiltr";
    EFiltr.SetFont(gridFont_);
    BFilter.Create(p1, {Bounds(272, 8, 130, lineH), L""});
    BFilter.Name = L"BFilter";
    BFilter.SetFont(uiFont_);
    // The text filter takes effect on this click or on Enter in the box, not while typing.
    BFilter.OnClick = [this](TControl&) { ApplyTextFilter(); };
    BFilter.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Right) return;
      const RECT r = ScreenRect(BFilter);
      PFilter.Popup(r.left, r.bottom, &BFilter);
    };
    // The check boxes sit in the middle of the line.
    const int checkTop = 8 + (lineH - 22) / 2;
    cbR.Create(p1, {Bounds(412, checkTop, 170, 22), L""});
    cbR.Name = L"cbR";
    cbR.SetFont(uiFont_);
    cbPrim.Create(p1, {Bounds(590, checkTop, 150, 22), L"", ReadFlag(L"HiddenSet.SearchPrim", true)});
    cbPrim.Name = L"cbPrim";
    cbPrim.SetFont(uiFont_);
    // Both boxes share one handler that reads both states, so either click leaves the two flags in
    // step with the boxes.
    cbR.OnClick = cbPrim.OnClick = [this](TControl&) {
      rows_.OnlyDifferent = cbR.Checked();
      rows_.SearchNotes = cbPrim.Checked();
      Refilter();
    };
    // No click happens at creation, so the stored state of the box is copied by hand.
    rows_.SearchNotes = cbPrim.Checked();
    EditRazdel.Create(p1, {Bounds(8, lineH + 14, 400, 22), L"", true, true});
    EditRazdel.Name = L"EditRazdel";
    // The key box lies on a second line, for which the panel grows by 28 pixels. RowChanged fills
    // the box even while it is hidden.
    if (ReadFlag(L"HiddenSet.ShowEditRazdel", false)) p1.SetBounds(0, 0, 800, lineH + 44);
    else EditRazdel.Hide();

    TListView::CreateArgs grid;
    grid.Bounds = Bounds(0, 40, 800, 400);
    // The list holds no texts of its own and asks OnData for each cell it draws. Changed rows
    // therefore need Invalidate, and a changed number of rows needs SetItemCount.
    grid.OwnerData = true;
    grid.MultiSelect = true;
    SG.Create(*this, grid);
    SG.Name = L"SG";
    SG.SetAlign(TAlign::Client);
    SG.SetFont(gridFont_);
    // The row height follows a small image list: twice the font size.
    rowImages_ = LateImageList_Create(1, fontSize * 2, ILC_COLOR, 1, 0);
    SendMessageW(SG.Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowImages_));
    gridBack_ = ColorOf(L"OpenWin.OpenWinColor1", COLOR_WINDOW);
    // The stored text colour is used only together with a stored background. If the background is
    // the system's, the text is too, which keeps the pair readable.
    gridText_ = ReadInt(L"OpenWin.OpenWinColor1", -1) == -1 ? GetSysColor(COLOR_WINDOWTEXT)
                                                           : ColorOf(L"OpenWin.OpenWinColor1f", COLOR_WINDOWTEXT);
    SendMessageW(SG.Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(gridBack_));
    SendMessageW(SG.Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    int w1 = ReadInt(L"HiddenSet.Columns.ColWidth1", 285), w2 = ReadInt(L"HiddenSet.Columns.ColWidth2", 110);
    playerWidth_ = ReadInt(L"HiddenSet.Columns.ColWidth3", 100);
    // Too small a stored width is replaced, not raised to the limit: 40 becomes 285.
    if (w1 < 50) w1 = 285;
    if (w2 < 20) w2 = 80;
    if (playerWidth_ < 20) playerWidth_ = 80;
    // Columns are added in the order of the kCol values, since every later call addresses them by
    // that index. The store's column starts at width 0 because the editor opens in catalogue mode;
    // its real width waits in playerWidth_.
    SG.AddColumn(L"", w1);
    SG.AddColumn(L"", w2);
    SG.AddColumn(L"", 0);
    SG.AddColumn(L"", 200);
    SG.OnData = [this](int row, int column) -> std::wstring {
      const THiddenRow* r = ShownRow(row);
      if (!r) return {};
      switch (column) {
        case kColKey: return r->Key;
        case kColValue: return r->Value;
        case kColPlayer: return r->Player;
        default: return r->Note;
      }
    };
    SG.OnCellColors = [this](int row, int column, bool selected, COLORREF& text, COLORREF& back) {
      CellColors(row, column, selected, text, back);
    };
    SG.OnChange = [this](TControl&) { RowChanged(); };
    SG.OnRightClick = [this](TControl&) {
      POINT p;
      GetCursorPos(&p);
      PGrid.Popup(p.x, p.y, &SG);
    };
    SG.OnDblClick = [this](TControl&) {
      if (const THiddenRow* r = ShownRow(SG.ItemIndex())) ClipboardSetText(r->Key);
    };
    SG.OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) { FitNoteColumn(); };

    EditValue.Create(pBottom, {Bounds(8, 6, 500, px + 10), L""});
    EditValue.Name = L"EditValue";
    EditValue.SetFont(gridFont_);
    EditValue.OnChange = [this](TControl&) { ValueTyped(); };
    EditValue.OnExit = [this](TControl&) { CommitPending(); };
    TEdit::CreateArgs memo;
    memo.Bounds = Bounds(8, 0, 500, 60);
    memo.ReadOnly = true;
    MComment.Create(pBottom, memo);
    MComment.Name = L"MComment";
    MComment.SetFont(gridFont_);
    Layout();
  }

  static RECT ScreenRect(const TControl& c) {
    RECT r;
    GetWindowRect(c.Handle(), &r);
    return r;
  }

  void Layout() {
    // Realign comes first, as the two calls after it read the sizes it sets.
    Realign();
    LayoutBottom();
    FitNoteColumn();
  }

  void LayoutBottom() {
    const TRect c = pBottom.ClientRect();
    EditValue.SetBounds(8, 6, c.Width() - 16, EditValue.Height());
    // The memo starts 6 pixels below the value box. With a box of 26 and a client height of 98 it
    // starts at 38 and is 54 high; in a lower panel it stops shrinking at 20.
    const int memoTop = 12 + EditValue.Height();
    MComment.SetBounds(8, memoTop, c.Width() - 16, std::max(c.Height() - memoTop - 6, 20));
  }

  // The explanation takes what the other columns leave, at least 200.
  void FitNoteColumn() {
    // Without a window there are no columns to measure.
    if (!SG.Handle()) return;
    int used = 0;
    for (int i = 0; i < kColNote; ++i) used += SG.ColumnWidth(i);
    const int gridW = SG.ClientRect().Width();
    // With columns of 285, 110 and 0 in a client width of 760 the explanation gets 760 - 395 - 4 =
    // 361. Below the minimum the list is wider than its window and scrolls.
    SG.SetColumnWidth(kColNote, used + 200 < gridW ? gridW - used - 4 : 200);
  }

  // --- menus ---

  TMenuItem* Item(TMenuItem& menu, const wchar_t* name, TMenuNotify onClick = nullptr, const wchar_t* keyText = nullptr) {
    // The name is both the end of the language key and the item's Name. The key text after the tab
    // is only shown; KeyDown does the work, so the two must be changed together.
    std::wstring caption = LangStr(std::wstring(L"HiddenSet.") + name);
    if (keyText) caption += std::wstring(L"\t") + keyText;
    TMenuItem* it = menu.Add(caption, std::move(onClick));
    it->Name = name;
    return it;
  }
  TMenuItem* Separator(TMenuItem& menu) { return menu.Add(L"-"); }

  void BuildMenus() {
    TMenuItem& g = PGrid.Items;
    // Loading stays out of fileOnly_, as it is the way from catalogue mode into file mode.
    // N_Save_New stays out too, so the catalogue can be written to a file.
    N_Load = Item(g, L"N_Load", [this](TMenuItem&) { LoadFile(); }, L"F3");
    fileOnly_.push_back(Separator(g));
    // The numbers are the modes of RowsOf: the current row, the selected ones, all.
    for (const auto& [name, mode] : {std::pair{L"N_IniToXml", 0}, {L"N_Sel_IniToXml", 1}, {L"N_All_IniToXml", 2}})
      fileOnly_.push_back(Item(g, name, [this, mode = mode](TMenuItem&) { FileToPlayer(mode); }));
    fileOnly_.push_back(Separator(g));
    for (const auto& [name, mode] : {std::pair{L"N_XmlToIni", 0}, {L"N_Sel_XmlToIni", 1}, {L"N_All_XmlToIni", 2}})
      fileOnly_.push_back(Item(g, name, [this, mode = mode](TMenuItem&) { PlayerToFile(mode); }));
    fileOnly_.push_back(Separator(g));
    fileOnly_.push_back(Item(g, L"N_Del_Selected", [this](TMenuItem&) { DeleteSelected(); }, L"F8"));
    fileOnly_.push_back(Item(g, L"N_Del_Eq", [this](TMenuItem&) { DeleteEqual(); }));
    Separator(g);
    N_Save_Ini = Item(g, L"N_Save_Ini", [this](TMenuItem&) { SaveFile(); }, L"F2");
    fileOnly_.push_back(N_Save_Ini);
    Item(g, L"N_Save_New", [this](TMenuItem&) { SaveNewFile(); });

    TMenuItem& f = PFilter.Items;
    for (int n = 1; n <= 4; ++n) {
      TMenuItem* it = Item(f, (L"N_PFilter_" + std::to_wstring(n)).c_str(), [this, n](TMenuItem& sender) {
        // A click on sign 3 turns slot 2 from 3 to -1 or back, and the check mark follows the
        // slot.
        rows_.Filters[static_cast<size_t>(n - 1)] = rows_.Filters[static_cast<size_t>(n - 1)] == n ? -1 : n;
        sender.Checked = rows_.Filters[static_cast<size_t>(n - 1)] == n;
        Refilter();
      });
      signItems_[n - 1] = it;
    }
    signSep_ = Separator(f);
    N_StatSel = Item(f, L"N_StatSel");
    for (int n = 1; n <= 4; ++n) {
      TMenuItem* it = N_StatSel->Add(LangStr(L"HiddenSet.N_PFilter_" + std::to_wstring(n)),
                                     [this, n](TMenuItem&) { SetSelectedSign(n); });
      it->Name = L"NTekFilter" + std::to_wstring(n);
      it->RadioItem = true;
      it->Tag = n;
      tekItems_[n - 1] = it;
    }
    PFilter.OnPopup = [this](TMenuItem&) {
      // The marks are set anew at each opening, because LoadFile and OpenCatalogue change the
      // filters without touching the menu.
      for (int n = 1; n <= 4; ++n) signItems_[n - 1]->Checked = rows_.Filters[static_cast<size_t>(n - 1)] == n;
      THiddenRow* r = ShownRow(SG.ItemIndex());
      int sign = 1;
      if (r) {
        // Only the four valid texts reach stoi, so it cannot throw. Any other sign, such as an
        // empty one, is turned into 1 in the row itself.
        if (r->Sign == L"1" || r->Sign == L"2" || r->Sign == L"3" || r->Sign == L"4") sign = std::stoi(r->Sign);
        else r->Sign = L"1";
      }
      for (int n = 1; n <= 4; ++n) tekItems_[n - 1]->Checked = n == sign;
    };

    TMenuItem& u = PNew.Items;
    TMenuItem* how = Item(u, L"N_HowUpdate");
    N_Shabl = Item(*how, L"N_Shabl", [this](TMenuItem&) { fromFile_ = false; });
    NExtFile = Item(*how, L"NExtFile", [this](TMenuItem&) { fromFile_ = true; });
    N_Shabl->RadioItem = NExtFile->RadioItem = true;
    TMenuItem* what = Item(u, L"N_WhatUpdate");
    // One handler serves all four flags through a pointer to member. It is captured by value, so
    // it outlives the call that makes the handler.
    auto toggle = [this](bool THiddenUpdate::* flag) {
      return [this, flag](TMenuItem& sender) {
        update_.*flag = !(update_.*flag);
        sender.Checked = update_.*flag;
      };
    };
    Item(*what, L"N_Razdel", toggle(&THiddenUpdate::Sections));
    Item(*what, L"N_Value", toggle(&THiddenUpdate::Values));
    Item(*what, L"N_Type", toggle(&THiddenUpdate::Types));
    Item(*what, L"N_UserFilter", toggle(&THiddenUpdate::Signs));
    Separator(u);
    Item(u, L"N_GO_NEW", [this](TMenuItem&) { UpdateFile(); });
    PNew.OnPopup = [this, what](TMenuItem&) {
      N_Shabl->Checked = !fromFile_;
      NExtFile->Checked = fromFile_;
      // The order must match the items added to the N_WhatUpdate menu, which are addressed by
      // position here.
      const bool flags[] = {update_.Sections, update_.Values, update_.Types, update_.Signs};
      for (int i = 0; i < 4; ++i) what->Items(i)->Checked = flags[i];
    };
  }

  // Captions, columns and menus of the mode.
  void SetModeLook() {
    const bool file = !rows_.CatalogueMode;
    for (TMenuItem* it : fileOnly_) it->Visible = file;
    signSep_->Visible = N_StatSel->Visible = file;
    MComment.Menu = file ? &PNew : nullptr;
    if (file) {
      SG.SetColumnWidth(kColPlayer, playerWidth_);
    } else {
      // A width of 10 or less means the column is hidden, so it is not remembered. At the opening
      // it is 0 and the width from the preferences survives.
      if (SG.ColumnWidth(kColPlayer) > 10) playerWidth_ = SG.ColumnWidth(kColPlayer);
      SG.SetColumnWidth(kColPlayer, 0);
    }
    cbR.SetVisible(file);
    FitNoteColumn();
  }

  // --- rows ---

  THiddenRow* ShownRow(int index) {
    // Turns a list position into its row, or null when there is none, such as -1 with no current
    // row. The pointer leads into Rows, so do not keep it across a new Fill.
    return index >= 0 && index < static_cast<int>(shown_.size()) ? &rows_.Rows[shown_[static_cast<size_t>(index)]]
                                                                  : nullptr;
  }

  void FillGrid() {
    // Dropped before anything else: the CommitPending in Refilter would otherwise write to
    // whatever row has taken the old place.
    pending_ = false;
    base_ = LangStr(L"HiddenSet.caption");
    SG.SetHeader(kColKey, LangStr(L"HiddenSet.Cells1"));
    SG.SetHeader(kColValue, LangStr(rows_.CatalogueMode ? L"HiddenSet.Cells2a" : L"HiddenSet.Cells2"));
    SG.SetHeader(kColPlayer, LangStr(L"HiddenSet.Cells3"));
    SG.SetHeader(kColNote, LangStr(L"HiddenSet.Cells4"));
    IniFile source;
    bool read = false;
    if (rows_.CatalogueMode) {
      std::string_view bytes;
      if ((read = FindRcData(kCatalogue, bytes))) source.LoadFromBytes(bytes);
    } else {
      read = FileExists(source_) && source.LoadFromFile(source_);
    }
    if (read) rows_.Fill(source, Prefs());
    else rows_.Rows.clear();
    rows_.Unsaved = false;
    Refilter();
  }

  void Refilter() {
    // A waiting value must be written while shown_ still matches editRow_; once the list is
    // rebuilt the same position may be another row.
    CommitPending();
    rows_.Refilter();
    shown_.clear();
    for (size_t i = 0; i < rows_.Rows.size(); ++i)
      if (rows_.Rows[i].Visible) shown_.push_back(i);
    SG.SetItemIndex(-1);
    SG.SetItemCount(static_cast<int>(shown_.size()));
    if (!shown_.empty()) SG.SetItemIndex(0);
    // Called directly as well, so that the boxes are emptied when no row is shown.
    RowChanged();
    SetText(base_ + L"  [" + (rows_.CatalogueMode ? std::wstring(kCatalogue) : source_) + L"] " +
            std::to_wstring(shown_.size()));
  }

  void ApplyTextFilter() {
    rows_.TextFilter = EFiltr.Text();
    Refilter();
  }

  void RowChanged() {
    // Here editRow_ still names the row being left, so its value is written before the boxes and
    // editRow_ move to the new one.
    CommitPending();
    const THiddenRow* r = ShownRow(SG.ItemIndex());
    // Setting the text below can call ValueTyped, which must not take it for typing.
    showing_ = true;
    EditValue.SetText(r ? r->Value : L"");
    EditValue.SetReadOnly(!r || r->Missing);
    MComment.SetText(r ? r->Note : L"");
    EditRazdel.SetText(r ? r->Key : L"");
    showing_ = false;
    editRow_ = SG.ItemIndex();
  }

  // Typing in the value: catalogue mode writes it when committed; file mode
  // only marks the grid unsaved.
  void ValueTyped() {
    if (showing_) return;
    // The edited row is editRow_, the one whose value was put in the box, not whatever the list
    // has current.
    THiddenRow* r = ShownRow(editRow_);
    if (!r || r->Missing) return;
    r->Value = EditValue.Text();
    // The row has the new text at once and the grid shows it, but the preferences wait for
    // CommitPending: Enter, leaving the box, another row, a new filter or closing.
    if (rows_.CatalogueMode) pending_ = true;
    else rows_.Unsaved = true;
    SG.Invalidate();
  }

  void CommitPending() {
    if (!pending_) return;
    // Cleared before the write, so a nested call finds nothing to do.
    pending_ = false;
    if (editRow_ < 0 || editRow_ >= static_cast<int>(shown_.size())) return;
    WriteRow(shown_[static_cast<size_t>(editRow_)]);
    if (const THiddenRow* r = ShownRow(editRow_)) {
      showing_ = true;
      // The box takes back what was stored, which may differ from what was typed: "01" in a
      // boolean row becomes "1".
      EditValue.SetText(r->Value);
      showing_ = false;
    }
  }

  void WriteRow(size_t row) {
    // Takes a position in Rows, not in the list. A refused write, as for a key the store lacks,
    // ends here with no log line.
    if (!rows_.WriteRow(row, Prefs())) return;
    LogWrite(L"HiddenSet: " + rows_.Rows[row].Key + L" := " + rows_.Rows[row].Player);
    // The playlist grid is told at once, so the bookmark column setting does not wait for a
    // restart.
    if (SameText(rows_.Rows[row].Key, L"Playlist.ShowBookmarks") && frMain && frMain->Grid())
      frMain->Grid()->SetShowBookmarks(Prefs().ReadBool(L"Playlist.ShowBookmarks"));
    SG.Invalidate();
  }

  // Rows an item acts on: 0 the current, 1 the selected, 2 all.
  std::vector<size_t> RowsOf(int mode) {
    // The result holds positions in Rows. Mode 2 takes every row, including those the filters
    // hide; the other two translate list positions through shown_.
    std::vector<size_t> out;
    if (mode == 2) {
      for (size_t i = 0; i < rows_.Rows.size(); ++i) out.push_back(i);
    } else if (mode == 1) {
      for (int i : SG.SelectedRows()) out.push_back(shown_[static_cast<size_t>(i)]);
    } else if (SG.ItemIndex() >= 0) {
      out.push_back(shown_[static_cast<size_t>(SG.ItemIndex())]);
    }
    return out;
  }

  void FileToPlayer(int mode) {
    for (size_t i : RowsOf(mode)) WriteRow(i);
    RowChanged();
  }
  void PlayerToFile(int mode) {
    // Changes only the rows; the file gets the values when it is saved.
    for (size_t i : RowsOf(mode)) rows_.CopyPlayerToValue(i);
    SG.Invalidate();
    RowChanged();
  }
  void SetSelectedSign(int sign) {
    // Several selected rows all get the sign, otherwise the current one does. The list positions
    // are translated before Refilter, since the new sign may hide the rows.
    const std::vector<int> sel = SG.SelectedRows();
    if (sel.size() > 1) {
      for (int i : sel) rows_.SetSign(shown_[static_cast<size_t>(i)], sign);
    } else if (SG.ItemIndex() >= 0) {
      rows_.SetSign(shown_[static_cast<size_t>(SG.ItemIndex())], sign);
    }
    Refilter();
  }

  // --- files ---

  std::wstring ChooseFile(bool save, const wchar_t* titleKey) {
    return ChooseSettingsFile(this, save, LangStr(titleKey), LangStr(L"HiddenSet.warning5"),
                              LangStr(L"HiddenSet.warning"));
  }

  void LoadFile() {
    // The waiting value belongs to the mode being left and is written first. Cancelling the
    // question or the dialog then leaves source, mode and filters as they were.
    CommitPending();
    if (rows_.Unsaved && MessageDlg(this, LangStr(L"HiddenSet.warning4"), LangStr(L"HiddenSet.warning"),
                                    MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    const std::wstring file = ChooseFile(false, L"HiddenSet.OD");
    if (file.empty()) return;
    // Sign 3 is switched on for a loaded file; the other signs keep their state.
    rows_.Filters[2] = 3;
    source_ = file;
    rows_.CatalogueMode = false;
    SetModeLook();
    FillGrid();
    rows_.Unsaved = false;
    cbR.Show();
  }

  // The edits count as saved only once the file is written; a failure is
  // told, and closing still asks.
  bool SaveIni(const IniFile& file, const std::wstring& path) {
    if (file.SaveToFile(path)) {
      rows_.Unsaved = false;
      return true;
    }
    LogWrite(L"HiddenSet: could not write " + path);
    MessageDlg(this, LangStr(L"HiddenSet.warning7") + L"\r\n" + path, LangStr(L"HiddenSet.warning"),
               MB_OK | MB_ICONWARNING);
    return false;
  }

  bool WriteFile(const std::wstring& path) {
    // The title serves as a progress display, and the old one is put back whether or not the file
    // was written.
    const std::wstring caption = Text();
    SetText(LangStr(L"HiddenSet.warning2"));
    IniFile out;
    out.SetEncoding(TextEncoding::Utf16LE);
    rows_.SaveTo(out);
    SetText(LangStr(L"HiddenSet.warning3") + std::to_wstring(rows_.Rows.size()));
    const bool saved = SaveIni(out, path);
    SetText(caption);
    return saved;
  }

  void SaveFile() {
    if (rows_.CatalogueMode) return;
    WriteFile(source_);
  }

  void SaveNewFile() {
    CommitPending();
    const std::wstring file = ChooseFile(true, L"HiddenSet.SD");
    if (file.empty()) return;
    if (!WriteFile(file)) return;
    source_ = file;
    // In catalogue mode the export leaves the mode and the title alone. In file mode the new file
    // becomes the source, so the next F2 writes there.
    if (rows_.CatalogueMode) return;
    SetText(base_ + L"  [" + source_ + L"] " + std::to_wstring(shown_.size()));
  }

  // Edits the source file on disk and fills the grid from it again.
  template <class Edit>
  void EditSource(Edit edit) {
    // Does nothing in catalogue mode, which has no file, or when the source is gone or cannot be
    // read.
    if (rows_.CatalogueMode || !FileExists(source_)) return;
    IniFile file;
    if (!file.LoadFromFile(source_)) return;
    edit(file);
    file.SaveToFile(source_);
    FillGrid();
  }

  void DeleteSelected() {
    std::vector<std::wstring> keys;
    // A row's key is also its section name in the file, so keys are enough for the erasing. A
    // single selection falls back to the current row.
    for (size_t i : RowsOf(SG.SelectedRows().size() > 1 ? 1 : 0)) keys.push_back(rows_.Rows[i].Key);
    EditSource([&](IniFile& file) {
      for (const std::wstring& k : keys) file.EraseSection(k);
    });
  }

  void DeleteEqual() {
    EditSource([this](IniFile& file) { rows_.RemoveEqual(file); });
  }

  void UpdateFile() {
    if (rows_.CatalogueMode) return;
    IniFile file;
    file.LoadFromFile(source_);
    // A source that no longer exists is begun anew as UTF-16LE; the encoding of an existing file
    // is not touched.
    if (file.Encoding() != TextEncoding::Utf16LE && !FileExists(source_)) file.SetEncoding(TextEncoding::Utf16LE);
    std::vector<std::wstring> keys;
    for (const THiddenRow& r : rows_.Rows) {
      // The grid's values and signs go in before the template, so unsaved edits take part in the
      // update. The types stay as the file has them.
      file.WriteString(r.Key, L"Value", r.Value);
      file.WriteString(r.Key, L"UserFilter", r.Sign);
      keys.push_back(r.Key);
    }
    IniFile templ;
    if (fromFile_) {
      const std::wstring other = ChooseFile(false, L"HiddenSet.OD");
      if (other.empty()) {
        // Giving up the choice of a template still saves the grid's edits written above.
        SaveIni(file, source_);
        return;
      }
      // The source cannot be its own template; the names are compared without regard to case.
      if (SameText(other, source_)) {
        SaveIni(file, source_);
        MessageDlg(this, LangStr(L"HiddenSet.warning6"), LangStr(L"HiddenSet.warning"), MB_OK | MB_ICONWARNING);
        return;
      }
      templ.LoadFromFile(other);
    } else {
      std::string_view bytes;
      if (FindRcData(kCatalogue, bytes)) templ.LoadFromBytes(bytes);
    }
    UpdateFromTemplate(file, keys, templ, update_);
    // Without any template section the rows already match what was saved, so the grid is not read
    // again.
    if (SaveIni(file, source_) && !templ.Sections().empty()) FillGrid();
  }

  // --- drawing and keys ---

  void CellColors(int row, int column, bool selected, COLORREF& text, COLORREF& back) {
    const THiddenRow* r = ShownRow(row);
    text = gridText_;
    back = gridBack_;
    if (!r) return;
    const bool error = r->Player == rows_.ErrorText;
    // The first matching rule wins: selection, then a missing key, then a difference. In file mode
    // the value cell of a missing key is not red; it usually gets the difference colour, as x
    // differs from the error text.
    if (selected) {
      text = RGB(255, 255, 255);
      back = RGB(0, 0, 0);
    } else if (error && (column == kColKey || column == kColPlayer || (column == kColValue && rows_.CatalogueMode))) {
      text = RGB(0, 0, 0);
      back = RGB(255, 0, 0);
    } else if (column == kColValue && !rows_.CatalogueMode && r->Value != r->Player) {
      text = RGB(0, 0, 0);
      back = diffColor_;
    }
  }

  void KeyDown(WORD& key) {
    switch (key) {
      case VK_ESCAPE: key = 0; Close(); break;
      case VK_RETURN:
        key = 0;
        // Enter filters when the filter box has the focus and otherwise commits the typed value.
        if (EFiltr.Focused()) ApplyTextFilter();
        else CommitPending();
        break;
      case VK_F2:
        // In catalogue mode the key does nothing but is still consumed, as is F8.
        if (!rows_.CatalogueMode) SaveFile();
        key = 0;
        break;
      case VK_F3: key = 0; LoadFile(); break;
      case VK_F8:
        if (!rows_.CatalogueMode) DeleteSelected();
        key = 0;
        break;
      default: break;
    }
  }

  void StoreState() {
    const TRect b = StoredBounds();
    Prefs().WriteInteger(L"HiddenSet.Forms.HSLeft", b.Left);
    Prefs().WriteInteger(L"HiddenSet.Forms.HSTop", b.Top);
    Prefs().WriteInteger(L"HiddenSet.Forms.HSHeight", b.Height());
    Prefs().WriteInteger(L"HiddenSet.Forms.HSWidth", b.Width());
    Prefs().WriteInteger(L"HiddenSet.Forms.pBottomHeight", pBottomHeight_);
    Prefs().WriteInteger(L"HiddenSet.Columns.ColWidth1", SG.ColumnWidth(kColKey));
    Prefs().WriteInteger(L"HiddenSet.Columns.ColWidth2", SG.ColumnWidth(kColValue));
    // Skipped while the column is hidden, so closing in catalogue mode does not overwrite its
    // stored width with 0.
    if (SG.ColumnWidth(kColPlayer) > 10) Prefs().WriteInteger(L"HiddenSet.Columns.ColWidth3", SG.ColumnWidth(kColPlayer));
    for (int n = 1; n <= 4; ++n)
      Prefs().WriteBool(L"HiddenSet.UserFilter" + std::to_wstring(n), rows_.Filters[static_cast<size_t>(n - 1)] == n);
    Prefs().WriteBool(L"HiddenSet.SearchPrim", cbPrim.Checked());
  }

 public:
  ~TfrmHiddenSet() override {
    if (rowImages_) LateImageList_Destroy(rowImages_);
    if (gridFont_) DeleteObject(gridFont_);
    if (uiFont_) DeleteObject(uiFont_);
  }

  // Texts of the controls; the menus take theirs when built.
  void UpdateLang() {
    // The title and the column headers are not set here, as FillGrid reads them each time.
    EFiltr.Hint = LangStr(L"HiddenSet.EFltr.Hint");
    BFilter.Hint = LangStr(L"HiddenSet.BFilter.Hint");
    BFilter.SetText(LangStr(L"HiddenSet.BFilter.Hint"));
    cbPrim.SetText(LangStr(L"HiddenSet.cbPrim"));
    cbR.SetText(LangStr(L"HiddenSet.cbR"));
  }

 private:
  TPanel p1, pBottom;
  TSplitter Splitter1;
  TEdit EFiltr, EditValue, EditRazdel;
  TButton BFilter;
  TCheckBox cbR, cbPrim;
  THiddenGrid SG{};
  TNoteMemo MComment;
  TPopupMenu PGrid, PFilter, PNew;
  TMenuItem *N_Load = nullptr, *N_Save_Ini = nullptr, *N_StatSel = nullptr, *signSep_ = nullptr;
  TMenuItem *N_Shabl = nullptr, *NExtFile = nullptr;
  TMenuItem* signItems_[4] = {};
  TMenuItem* tekItems_[4] = {};
  std::vector<TMenuItem*> fileOnly_;

  THiddenRows rows_;
  // Positions in rows_.Rows of the visible rows, in list order. Refilter rebuilds it and must run
  // after each Fill.
  std::vector<size_t> shown_;
  // The source is the catalogue's name or the path of the loaded file; base_ is the title without
  // source and count.
  std::wstring source_ = kCatalogue, base_;
  THiddenUpdate update_;
  bool fromFile_ = false;
  // While pending_ is set, a value typed in catalogue mode has not reached the preferences;
  // showing_ is set while code, not the user, fills the value box.
  bool pending_ = false, showing_ = false;
  // List position of the row in the value box, or -1. It may lag behind the list's current row
  // until RowChanged has run.
  int editRow_ = -1;
  int pBottomHeight_ = 98, playerWidth_ = 100;
  COLORREF diffColor_ = 0, gridBack_ = 0, gridText_ = 0;
  HFONT gridFont_ = nullptr, uiFont_ = nullptr;
  HIMAGELIST rowImages_ = nullptr;
};

}  // namespace

std::wstring ChooseSettingsFile(TControl* owner, bool save, const std::wstring& title, const std::wstring& refusedText,
                                const std::wstring& refusedCaption) {
  TSaveDialog saveDialog;
  TOpenDialog openDialog;
  TOpenDialog& d = save ? saveDialog : openDialog;
  d.Filter = L"*.ini|*.ini";
  d.DefaultExt = L"ini";
  d.InitialDir = PrefsDir();
  d.FileName = L"UserSet.ini";
  d.Title = title;
  // An empty name stands for both a cancelled dialog and a refused file, so callers only have to
  // test for that.
  if (!d.Execute(owner)) return {};
  // Reserved files are refused for loading as well as for saving, and the dialog is not shown
  // again.
  if (IsReservedSettingsFile(d.FileName)) {
    MessageDlg(owner, refusedText, refusedCaption, MB_OK | MB_ICONWARNING);
    return {};
  }
  return d.FileName;
}

bool ShowHiddenSettings() {
  TfrmHiddenSet editor;
  editor.UpdateLang();
  editor.OpenCatalogue();
  // Without a readable catalogue no window appears and the answer is false. The answer covers
  // writes to the preferences, not saved INI files.
  if (editor.HasRows()) {
    editor.ShowModal();
    editor.AfterShow();
  }
  return editor.Written();
}

}  // namespace kq
