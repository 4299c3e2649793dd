/*
 * Builds and runs the modal dialog that edits the skip intervals of the playing file. On opening,
 * the host's list is normalized and copied into the grid as text rows; edits change just these
 * rows until Apply writes them back, adds bookmarks and closes. Opening a skip file ends in Apply
 * too, while saving writes the rows as they stand. Closing stores the check boxes in the
 * preferences and may write the rows beside the media. An open cell editor holds text the rows
 * lack, so EndEdit must come before rows are read, added or removed.
 */
#include "mainwindow/AutoSeekWindow_win.h"

#include <windowsx.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "mainwindow/AutoSeekGrid.h"
#include "playback/SkipIntervals.h"
#include "playlist/PlayEntry.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "settings/PageBinding.h"

namespace kq {

namespace {

using K = TFieldKind;

// The order matters: kCheckTexts, the places in FormCreate and checks_ use the same index.
// FormClose reads number 1 for automatic saving and Apply reads number 4 for bookmarks, so an
// entry put in between must be followed up there.
const TFieldBinding kChecks[] = {
    {L"cbLoadOE", K::Check, L"OnOpen.LoadOE", 0},
    {L"cbAutoSaveOE", K::Check, L"OnOpen.AutoSaveOE", 0},
    {L"cbClearOELoadMedia", K::Check, L"OnOpen.ClearOELoadMedia", 0},
    {L"cbInversion", K::Check, L"OnOpen.Inversion", 0},
    {L"cbAddBookMarkOE", K::Check, L"OnOpen.AddBookMarkOE", 0},
};
const wchar_t* const kCheckTexts[] = {L"uAutoSeek.cbLoadOE", L"uAutoSeek.cbAutoSaveOE", L"uAutoSeek.cbClearOELoadMedia",
                                      L"uAutoSeek.cbInversion", L"uAutoSeek.cbAddBookMarkOE"};

// Puts ".skip" in place of the extension. A dot counts only after the last slash: "C:\a.b\film"
// becomes "C:\a.b\film.skip", not "C:\a.skip".
std::wstring SkipName(const std::wstring& media) {
  const size_t slash = media.find_last_of(L"\\/"), dot = media.find_last_of(L'.');
  return (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? media.substr(0, dot) : media) +
         L".skip";
}

// Keeps the trailing slash. Without a slash, npos + 1 wraps to 0 and the result is empty.
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// Writes the text, or removes the file when there is none.
void WriteOrDelete(const std::wstring& file, const std::string& text) {
  if (text.empty()) {
    DeleteFileW(file.c_str());
    return;
  }
  // Binary mode writes the line ends as the text holds them; text mode on Windows would add a
  // second carriage return.
  std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

// The grid: a header row and rows of mark, start and end. A click picks a
// cell (the mark toggles); Enter, F2 or a double click edits a time in place.
class TSkipGrid : public TCustomControl {
 public:
  std::vector<TSkipRow> Rows;
  // Row counts from 0 below the header; column 0 is the mark, 1 the start and 2 the end.
  int Row = 0, Col = 1;
  static constexpr int kRowH = 20, kMarkW = 59;

  bool TimeCell() const { return Row >= 0 && Row < int(Rows.size()) && (Col == 1 || Col == 2); }
  // Valid only while TimeCell() holds: the row is not checked here, and a column other than 1
  // gives the end time.
  std::wstring& Cell() { return Col == 1 ? Rows[size_t(Row)].Start : Rows[size_t(Row)].End; }
  void SetCell(const std::wstring& t) {
    if (!TimeCell()) return;
    Cell() = t;
    Invalidate();
  }
  void Edit() {
    if (!TimeCell()) return;
    // The editor is made at the first edit and then moved from cell to cell.
    if (!editor_) {
      editor_ = Own(new TEdit);
      TEdit::CreateArgs a;
      editor_->Create(*this, a);
      editor_->Name = L"sgEditor";
      editor_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
        if (key == VK_RETURN || key == VK_ESCAPE) {
          if (key == VK_RETURN) Commit();
          editor_->Hide();
          SetFocus();
          key = 0;
        }
      };
      editor_->OnExit = [this](TControl&) {
        // Losing the focus stores the text as Enter does; once the editor is hidden there is
        // nothing left to store.
        if (editor_->Visible()) {
          Commit();
          editor_->Hide();
        }
      };
    }
    const TRect r = CellRect(Row, Col);
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    editor_->SetText(Cell());
    editor_->Show();
    editor_->SetFocus();
    editor_->SelectAll();
    // Remembers the cell the editor was opened on, so Commit writes there even if Row and Col have
    // moved since.
    editing_ = {Row, Col};
  }
  void Commit() {
    // The remembered row may no longer exist if the rows were replaced in the meantime.
    if (!editor_ || editing_.first >= int(Rows.size())) return;
    TSkipRow& r = Rows[size_t(editing_.first)];
    (editing_.second == 1 ? r.Start : r.End) = editor_->Text();
    Invalidate();
  }
  bool Editing() const { return editor_ && editor_->Visible(); }
  void EndEdit() {
    if (editor_ && editor_->Visible()) {
      Commit();
      editor_->Hide();
    }
  }

 protected:
  // Gives a cell's place below the header; row -1 is the header itself. The two time columns share
  // what the mark leaves, and the end column takes an odd pixel: a width of 276 gives 59 to 167
  // and 167 to 276.
  TRect CellRect(int row, int col) const {
    const int w = ClientRect().Width(), half = (w - kMarkW) / 2;
    const int left = col == 0 ? 0 : col == 1 ? kMarkW : kMarkW + half;
    const int right = col == 0 ? kMarkW : col == 1 ? kMarkW + half : w;
    return {left, (row + 1) * kRowH, right, (row + 2) * kRowH};
  }
  void Paint(TCanvas& c) override {
    const TRect all = ClientRect();
    c.Brush.Color = clWhite;
    c.FillRect(all);
    c.Brush.Color = FaceColor();
    c.FillRect(TRect{0, 0, all.Right, kRowH});
    c.SetTransparentText(true);
    c.Font.Color = clBlack;
    const std::wstring heads[3] = {L"", LangStr(L"uAutoSeek.Begin"), LangStr(L"uAutoSeek.End")};
    for (int col = 1; col < 3; ++col) {
      TRect h = CellRect(-1, col);
      c.DrawText(heads[col], h, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (int row = 0; row < int(Rows.size()); ++row)
      for (int col = 0; col < 3; ++col) {
        TRect r = CellRect(row, col);
        const bool sel = row == Row && col == Col;
        c.Brush.Color = sel ? MakeColor(0xCC, 0xE0, 0xFF) : clWhite;
        c.FillRect(r);
        const TSkipRow& s = Rows[size_t(row)];
        if (col == 0) {
          // The mark: a green or grey dot, its text at the right.
          c.Brush.Color = s.Mark == L"1" ? MakeColor(0x30, 0xA0, 0x40) : MakeColor(0xB0, 0xB0, 0xB0);
          c.Pen.Color = c.Brush.Color;
          c.Ellipse(TRect{r.Left + 6, r.Top + 5, r.Left + 16, r.Top + 15});
          TRect t{r.Left, r.Top, r.Right - 6, r.Bottom};
          c.DrawText(s.Mark, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        } else {
          TRect t{r.Left + 6, r.Top, r.Right, r.Bottom};
          c.DrawText(col == 1 ? s.Start : s.End, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
      }
    c.Pen.Color = MakeColor(0xD0, 0xD4, 0xDC);
    // One line above the header and one below it and below each row, so n rows need n + 2 lines.
    for (int row = 0; row <= int(Rows.size()) + 1; ++row) {
      c.MoveTo(0, row * kRowH);
      c.LineTo(all.Right, row * kRowH);
    }
    for (int col = 1; col < 3; ++col) {
      const TRect r = CellRect(0, col);
      c.MoveTo(r.Left, 0);
      c.LineTo(r.Left, all.Bottom);
    }
  }
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      // The open edit is stored before the selection moves or a mark toggles.
      EndEdit();
      // Taking off 1 skips the header: y = 5 gives row -1, which selects nothing, and y = 45 gives
      // row 1.
      const int x = GET_X_LPARAM(lp), row = GET_Y_LPARAM(lp) / kRowH - 1;
      SetFocus();
      if (row >= 0 && row < int(Rows.size())) {
        Row = row;
        // Must split the width at the same points as CellRect, or clicks would pick another column
        // than the one drawn.
        Col = x < kMarkW ? 0 : x < kMarkW + (ClientRect().Width() - kMarkW) / 2 ? 1 : 2;
        if (Col == 0) Rows[size_t(row)].Mark = Rows[size_t(row)].Mark == L"1" ? L"0" : L"1";
        Invalidate();
        // Does nothing in the mark column, where TimeCell() is false.
        if (msg == WM_LBUTTONDBLCLK) Edit();
      }
    } else if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_F2)) {
      Edit();
      result = 0;
      return true;
    } else if (msg == WM_GETDLGCODE) {
      // Asks the dialog's key handling to leave arrow keys and characters to the grid.
      result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return true;
    }
    return TCustomControl::HandleMessage(msg, wp, lp, result);
  }
  // Puts the grid into one line of text; a single empty row reads "rows=1 cells=1,,;".
  std::wstring DescribeState() const override {
    std::wstring s = L"rows=" + std::to_wstring(Rows.size()) + L" cells=";
    for (const TSkipRow& r : Rows) s += r.Mark + L"," + r.Start + L"," + r.End + L";";
    return s;
  }

 private:
  TEdit* editor_ = nullptr;
  std::pair<int, int> editing_{0, 1};
};

class TfrmAutoSeek {
 public:
  explicit TfrmAutoSeek(IAutoSeekHost& host) : host_(host) {}

  void Run(HWND owner) {
    // Prefs() dereferences both pointers unchecked, so they are tested before anything uses it.
    // When one is missing or the window cannot be created, no dialog appears.
    if (!Core || !Core->Prefs || !FormCreate(owner)) return;
    FormShow();
    FormActivate();
    f_.ShowModal();
  }

 private:
  CXMLPrefs& Prefs() { return *Core->Prefs; }

  // Makes a button owned by the form; the returned pointer is for adding a hint or another
  // handler, not for deleting.
  TButton* Button(const wchar_t* name, const TRect& r, const std::wstring& caption, std::function<void()> click) {
    auto* b = f_.Own(new TButton);
    b->Create(f_, {r, caption});
    b->Name = name;
    b->OnClick = [click](TControl&) { click(); };
    return b;
  }
  // The middle button fills the time from the position; the edit's own
  // paste on that button (Wine's edit control has one) must not add to it.
  class TTimeEdit : public TEdit {
   protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) {
        result = 0;
        return true;
      }
      return TEdit::HandleMessage(msg, wp, lp, result);
    }
  };

  TEdit* TimeEdit(const wchar_t* name, int left, int most) {
    auto* e = f_.Own(new TTimeEdit);
    TEdit::CreateArgs a;
    a.Bounds = Bounds(left, 236, 36, 22);
    a.Text = L"0";
    e->Create(f_, a);
    e->Name = name;
    e->OnKeyPress = [](TControl&, wchar_t& key) {
      // Lets digits and backspace through. Text that gets in another way is cleaned by
      // ClampTimeEdit when the edit loses the focus.
      if (key != L'\b' && (key < L'0' || key > L'9')) key = 0;
    };
    // The edit and its limit are captured by value because the handler runs after TimeEdit has
    // returned.
    e->OnExit = [e, most](TControl&) { e->SetText(ClampTimeEdit(e->Text(), most)); };
    e->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_F1) {
        FillEditsFromPosition();
        key = 0;
      }
    };
    e->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Middle) FillEditsFromPosition();
    };
    return e;
  }

  bool FormCreate(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrmAutoSeek";
    a.Caption = LangStr(L"uAutoSeek");
    a.ClientWidth = 520;
    a.ClientHeight = 300;
    a.Dialog = true;
    a.Sizeable = false;
    a.Center = true;
    if (!f_.Create(a)) return false;
    f_.Name = L"frmAutoSeek";
    // For a top-level window this index sets the owner, which keeps the dialog above the main
    // window.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    f_.KeyPreview = true;
    sg = f_.Own(new TSkipGrid);
    sg->CreateCustom(f_, Bounds(8, 8, 280, 190), L"", L"KQSkipGrid", WS_TABSTOP, WS_EX_CLIENTEDGE);
    sg->Name = L"sg";
    Button(L"btnAdd", Bounds(8, 202, 28, 24), L"+", [this] { Add(); })->Hint = LangStr(L"uAutoSeek.btnAdd.Hint");
    Button(L"btnDel", Bounds(40, 202, 28, 24), L"\x2212", [this] { Delete(); })->Hint = LangStr(L"uAutoSeek.btnDel.Hint");
    Button(L"btnOpen", Bounds(128, 202, 78, 24), L"Open...", [this] { Open(); })->Hint = LangStr(L"AutoSeek.OD");
    TButton* btnSave = Button(L"btnSave", Bounds(210, 202, 78, 24), L"Save...", [this] { Save(false); });
    btnSave->Hint = LangStr(L"AutoSeek.SD");
    // A right click proposes the playing file's own skip file.
    btnSave->OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Right) Save(true);
    };
    const std::wstring setHint = LangStr(L"uAutoSeek.HintBtn");
    // SetCell ignores the click while a mark is selected, so this button and the three below
    // change times only.
    Button(L"btnZero", Bounds(296, 8, 216, 24), LangStr(L"uAutoSeek.btnZero"), [this] { sg->SetCell(L"00:00:00"); })->Hint = setHint;
    Button(L"btnPos", Bounds(296, 36, 216, 24), LangStr(L"uAutoSeek.btnPos"),
           [this] { sg->SetCell(Time64ToStr(host_.PositionMs())); })->Hint = setHint;
    Button(L"btnEnd", Bounds(296, 64, 216, 24), LangStr(L"uAutoSeek.btnEnd"),
           [this] { sg->SetCell(Time64ToStr(host_.DurationMs())); })->Hint = setHint;
    Button(L"btnSetInt", Bounds(296, 92, 216, 24), LangStr(L"uAutoSeek.btnSetInt"), [this] { sg->SetCell(EditsText()); })->Hint = setHint;
    Button(L"btnAddInt", Bounds(296, 120, 216, 24), LangStr(L"uAutoSeek.btnAddInt"), [this] { Step(1); });
    Button(L"btnDelInt", Bounds(296, 148, 216, 24), LangStr(L"uAutoSeek.btnDelInt"), [this] { Step(-1); });
    const wchar_t* labels[] = {L"uAutoSeek.lbHH", L"uAutoSeek.lbMM", L"uAutoSeek.lbSS"};
    const wchar_t* labelNames[] = {L"lbHH", L"lbMM", L"lbSS"};
    edtHH = TimeEdit(L"edtHH", 296, 23);
    edtMM = TimeEdit(L"edtMM", 354, 59);
    edtSS = TimeEdit(L"edtSS", 412, 59);
    for (int i = 0; i < 3; ++i) {
      auto* l = f_.Own(new TLabel);
      l->Create(f_, {Bounds(334 + 58 * i, 240, 20, 18), LangStr(labels[i])});
      l->Name = labelNames[i];
    }
    Button(L"btnCls", Bounds(296, 178, 104, 24), LangStr(L"uAutoSeek.btnCls"), [this] {
      // Empty edits count as 0, so EditsText() then gives "00:00:00".
      for (TEdit* e : {edtHH, edtMM, edtSS}) e->SetText(L"");
    });
    Button(L"btnSeekTo", Bounds(408, 178, 104, 24), LangStr(L"uAutoSeek.btnSeekTo"),
           [this] { host_.SeekTo(StrToTime64(EditsText())); })->Hint = LangStr(L"uAutoSeek.btnSeekTo.Hint");
    // Two columns of check boxes under the grid and the edits.
    const TRect places[5] = {Bounds(8, 232, 280, 20), Bounds(8, 254, 280, 20), Bounds(8, 276, 280, 20),
                             Bounds(296, 262, 216, 20), Bounds(296, 282, 216, 18)};
    for (int i = 0; i < 5; ++i) {
      checks_[i] = f_.Own(new TCheckBox);
      checks_[i]->Create(f_, {places[i], L"", false});
      checks_[i]->Name = kChecks[i].Control;
      checks_[i]->SetText(LangStr(kCheckTexts[i]));
      checks_[i]->Hint = LangStr(std::wstring(kCheckTexts[i]) + L".hint");
    }
    btnApply = Button(L"btnApply", Bounds(72, 202, 52, 24), LangStr(L"uAutoSeek.btnApply"), [this] { Apply(); });
    btnApply->Hint = LangStr(L"uAutoSeek.btnApply.Hint");
    f_.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      // Enter ends an edit in the grid before the dialog's own keys see it.
      if (sg->Editing() && (key == VK_RETURN || key == VK_ESCAPE)) {
        sg->EndEdit();
        sg->SetFocus();
        key = 0;
      } else if (key == VK_ESCAPE) {
        // Reached only when no cell is being edited: the first Escape ends the edit, the next one
        // closes the dialog.
        key = 0;
        f_.Close();
      }
    };
    f_.OnClose = [this](TForm&, TCloseAction&) { FormClose(); };
    return true;
  }

  void FormShow() { FillEditsFromPosition(); }

  void FormActivate() {
    for (int i = 0; i < 5; ++i) checks_[i]->SetChecked(ReadField(kChecks[i], Prefs()).Checked);
    // Without a loaded file Apply() would leave the list's rows as they are, so its button is off.
    btnApply->SetEnabled(host_.FileLoaded());
    TSkipIntervals& list = host_.List();
    // Works on the host's own list, not on a copy, and comes first so that the grid shows the
    // normalized intervals.
    list.Normalize();
    sg->Rows = RowsOfList(list);
    sg->Row = 0;
    sg->Col = 1;
    sg->Invalidate();
  }

  // Runs from the form's OnClose, so it also follows Apply(), which ends by closing the form.
  void FormClose() {
    sg->EndEdit();
    TPageFlags flags;
    std::vector<TFieldValue> values(5);
    for (int i = 0; i < 5; ++i) values[size_t(i)].Checked = checks_[i]->Checked();
    ApplyFields(kChecks, values, Prefs(), flags);
    TPlayEntry* e = host_.PlayingEntry();
    // Writes the rows as the grid shows them, applied or not. If the first row has no start, the
    // text is empty and the skip file beside the media is deleted.
    if (checks_[1]->Checked() && e) WriteOrDelete(SkipName(e->PathFileName), GridFileText(sg->Rows));
  }

  void FillEditsFromPosition() {
    const std::wstring t = Time64ToStr(host_.PositionMs());  // "HH:MM:SS"
    // The first and last colon cut the text in three: "01:02:30" gives 2 and 5, hence "01", "02"
    // and "30".
    const size_t a = t.find(L':'), b = t.rfind(L':');
    edtHH->SetText(t.substr(0, a));
    edtMM->SetText(t.substr(a + 1, b - a - 1));
    edtSS->SetText(t.substr(b + 1));
  }
  std::wstring EditsText() { return EditsTime(edtHH->Text(), edtMM->Text(), edtSS->Text()); }

  // Moves the selected time by the amount in the edits, forward for 1 and back for -1. With
  // 00:00:30 in the edits, 00:01:10 goes back to 00:00:40; a result below zero becomes 0, and one
  // past a known duration becomes the duration.
  void Step(int sign) {
    if (!sg->TimeCell()) return;
    int64_t t = StrToTime64(sg->Cell()) + sign * StrToTime64(EditsText());
    const int64_t d = host_.DurationMs();
    if (d > 0 && t > d) t = d;
    sg->SetCell(Time64ToStr(t < 0 ? 0 : t));
  }

  // Selects the start of the new row, so the time buttons fill it next.
  void Add() {
    sg->EndEdit();
    sg->Rows.push_back({});
    sg->Row = int(sg->Rows.size()) - 1;
    sg->Col = 1;
    sg->Invalidate();
  }

  void Delete() {
    // Ending the edit later would write its text into the row that moves up into the deleted one's
    // place.
    sg->EndEdit();
    if (sg->Rows.size() <= 1) {
      // The last row is emptied rather than removed, which leaves a row to type into.
      sg->Rows = {TSkipRow{}};
    } else if (sg->Row >= 0 && sg->Row < int(sg->Rows.size())) {
      sg->Rows.erase(sg->Rows.begin() + sg->Row);
      // After the bottom row is deleted the selection moves up: row 2 of three becomes row 1 of
      // two.
      sg->Row = std::min(sg->Row, int(sg->Rows.size()) - 1);
    }
    sg->Invalidate();
  }

  // Order matters: the rows replace the list, Normalize() tidies it, and only then are bookmarks
  // made from it. Closing comes last and brings FormClose() with it.
  void Apply() {
    sg->EndEdit();
    TSkipIntervals& list = host_.List();
    if (host_.FileLoaded()) ApplyRows(sg->Rows, host_.DurationMs(), list);
    list.Normalize();
    AddSkipBookmarks(list, host_.PlayingEntry(), checks_[4]->Checked());
    f_.Close();
  }

  std::wstring StartFolder() {
    TPlayEntry* e = host_.PlayingEntry();
    return e ? Folder(e->PathFileName) : std::wstring();
  }
  std::wstring Filter() {
    // The filter is made of pairs, the text shown and then its pattern; the ".oe" pair appears
    // only when the preference asks for it.
    return Prefs().ReadBool(L"OnOpen.OldExtOE") ? L"*.skip|*.skip|*.oe|*.oe" : L"*.skip|*.skip";
  }

  void Open() {
    TOpenDialog d;
    d.Title = LangStr(L"AutoSeek.OD");
    d.Filter = Filter();
    d.InitialDir = StartFolder();
    d.OwnerHandle = f_.Handle();
    if (!d.Execute()) return;
    std::ifstream in(d.FileName.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TSkipRow> rows = RowsOfFile(bytes);
    // The grid needs a row to show, so a file without usable sections gives one empty row.
    sg->Rows = rows.empty() ? std::vector<TSkipRow>{TSkipRow{}} : rows;
    sg->Invalidate();
    // Opening a file is final: its rows take effect at once, if media is loaded, and the dialog
    // closes.
    Apply();
  }

  // With mediaName the proposed name comes from the playing file; without it, or with nothing
  // loaded, it is "Default.skip".
  void Save(bool mediaName) {
    sg->EndEdit();
    TPlayEntry* e = host_.PlayingEntry();
    std::wstring proposed = L"Default.skip";
    if (mediaName && e && host_.FileLoaded()) {
      proposed = SkipName(e->PathFileName);
      // Only the name is kept, as the folder is passed separately in InitialDir. Without a slash,
      // npos + 1 is 0 and nothing is cut.
      proposed.erase(0, proposed.find_last_of(L"\\/") + 1);
    }
    TSaveDialog d;
    d.Title = LangStr(L"AutoSeek.SD");
    d.Filter = Filter();
    d.DefaultExt = L"skip";
    d.InitialDir = StartFolder();
    d.FileName = proposed;
    d.OwnerHandle = f_.Handle();
    if (!d.Execute()) return;
    std::ofstream out(d.FileName.c_str(), std::ios::binary | std::ios::trunc);
    out << GridFileText(sg->Rows);
  }

  IAutoSeekHost& host_;
  TForm f_;
  // The form owns the controls through Own(); these pointers only refer to them.
  TSkipGrid* sg = nullptr;
  TEdit *edtHH = nullptr, *edtMM = nullptr, *edtSS = nullptr;
  TCheckBox* checks_[5] = {};
  TButton* btnApply = nullptr;
};

}  // namespace

// The dialog object lives for this one call, as Run() returns only after the modal window has
// closed or could not be made.
void ShowAutoSeek(HWND owner, IAutoSeekHost& host) {
  TfrmAutoSeek dialog(host);
  dialog.Run(owner);
}

}  // namespace kq
