/*
 * Shows a modal dialog for one radio station, with its fields on the first page and the note on
 * the second, and gives the result back either as changed fields or as a written .kqu file. The
 * constructor fills the controls from a TStationEdit and Read collects them into one again. For
 * station files the OnOk hook does the checking and writing while the dialog is still open, so a
 * failure leaves the user's input in place. The page shown last is shared by successive dialogs,
 * while position and size go through the preferences.
 */
#include "online/StationEditor_win.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "browse/RadioFolder.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperPaths.h"
#include "core/XMLPrefs.h"
#include "online/StationFiles.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/StringList.h"

namespace kq {
namespace {

// Without Core or its preferences the result is lo, so lo serves as the default as well as the
// lower limit; the font size, for example, falls back to 8.
int PrefInt(const wchar_t* key, int lo, int hi) {
  return std::clamp(Core && Core->Prefs ? StrToIntWhole(Core->Prefs->ReadString(key)) : lo, lo, hi);
}

// The page shown last, shown again at the next opening.
int LastPage = 0;

// The dialog behind both entry functions. The mode picks the caption, the hint and what the check
// button does; what OK does beyond closing comes from OnOk, which stays empty for mode 1.
class TfrmRS_NewItem : public TForm {
 public:
  // Mode 1 edits a station of the radio window's list, mode 2 makes a new
  // station file in the folder mode.
  TfrmRS_NewItem(HWND owner, int mode, const TStationEdit& e, int fontSize, const std::array<std::wstring, 8>& names,
                 std::function<bool(const std::wstring&)> findAddress)
      : mode_(mode), findAddress_(std::move(findAddress)) {
    (void)owner;
    CreateArgs args;
    args.ClassName = L"KQStationEditor";
    args.Caption = mode == 3   ? LangStr(L"Forms.AddRadio.btnEditSel") + L"  \"" + ExtractFileName(e.fileName) + L"\""
                   : mode == 2 ? LangStr(L"uAutoSeek.btnAddInt") + L"   *.kqu"
                               : LangStr(L"Command.063");
    // The stored height is raised to the minimum for the font, because the eight rows are laid out
    // at fixed tops and the larger font spreads them further down.
    args.Bounds = Bounds(PrefInt(L"RadioStations.Size.FNewLeft", -32000, 32000),
                         PrefInt(L"RadioStations.Size.FNewTop", -32000, 32000),
                         PrefInt(L"RadioStations.Size.FNewWidth", 500, 3000),
                         std::max(PrefInt(L"RadioStations.Size.FNewHeight", 400, 3000), fontSize < 13 ? 405 : 490));
    // If the window cannot be created, the constructor leaves before any control exists.
    if (!Create(args)) return;
    Name = L"frmRS_NewItem";
    KeyPreview = true;
    font_.Size = fontSize;
    const bool big = fontSize >= 13;
    // Label and control tops, small and large fonts.
    // The fields sit on the first of two pages; the note has the second.
    const int w0 = ClientRect().Width();
    const int buttonsTop0 = ClientRect().Height() - 40;
    pcTabs.Create(*this, Bounds(6, 6, w0 - 12, buttonsTop0 - 12),
                  {LangStr(L"Config.Mouse.tsMain"), LangStr(L"Forms.AddRadio.sgResults.Note")});
    pcTabs.Name = L"pcTabs";
    pcTabs.SetFont(font_.Handle());
    // The fields are children of the form and so siblings of the tab control, lying on top of it.
    // Without this style the tab control would paint over them.
    SetWindowLongPtrW(pcTabs.Handle(), GWL_STYLE, GetWindowLongPtrW(pcTabs.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    // The page area is measured from the tab control's own corner, which is why the control's
    // offset of 6 is added again for everything placed on the page.
    const TRect page = pcTabs.DisplayRect();
    const int dy = 6 + page.Top;
    const int labelTop[8] = {dy + (big ? 23 : 18), dy + (big ? 66 : 51), dy + (big ? 108 : 83), dy + (big ? 150 : 115),
                             dy + (big ? 193 : 148), dy + (big ? 236 : 181), dy + (big ? 278 : 213), dy + (big ? 322 : 247)};
    const int editTop[8] = {dy + (big ? 20 : 15), dy + (big ? 57 : 47), dy + (big ? 99 : 79), dy + (big ? 141 : 111),
                            dy + (big ? 184 : 144), dy + (big ? 227 : 177), dy + (big ? 269 : 209), dy + (big ? 314 : 244)};
    const wchar_t* labels[8] = {L"URL", nullptr, nullptr, L"kbps", nullptr, nullptr, nullptr, nullptr};
    const std::wstring texts[8] = {labels[0], LangStr(L"Info.Title"), LangStr(L"Info.Genre"), labels[3],
                                   LangStr(L"Info.Format"), LangStr(L"Forms.AddRadio.sgResults.co"),
                                   LangStr(L"Forms.AddRadio.sgResults.lang"), LangStr(L"History.ColRazdel")};
    const int w = ClientRect().Width();
    // With a client width of 484 the fields are 350 wide, from 110 to 460. The address field stops
    // at 439 and the check button takes 441 to 460, so both rows end at the same right edge.
    const int editLeft = 110, editWidth = w - editLeft - 24, h = fontSize * 2 + 8;
    // The labels lie on the page: its ground, not the window's.
    const TColor pageColor = pcTabs.PageColor();
    for (int i = 0; i < 8; ++i) {
      TLabel::CreateArgs l;
      l.Bounds = Bounds(18, labelTop[i], editLeft - 22, h);
      l.Caption = texts[i];
      labels_[static_cast<size_t>(i)].Create(*this, l);
      labels_[static_cast<size_t>(i)].SetFont(font_.Handle());
      labels_[static_cast<size_t>(i)].Color = pageColor;
    }
    // The row indexes editTop, which runs parallel to labelTop and texts. Rows 4 and 7 belong to
    // the two combo boxes below, so the text fields skip them.
    auto edit = [&](TEdit& ed, const wchar_t* name, int row, const std::wstring& text, int maxLength, int width) {
      TEdit::CreateArgs a;
      a.Bounds = Bounds(editLeft, editTop[row], width, h);
      a.Text = text;
      a.MaxLength = maxLength;
      ed.Create(*this, a);
      ed.Name = name;
      ed.SetFont(font_.Handle());
    };
    edit(edtURL, L"edtURL", 0, e.address, 0, editWidth - 21);
    TButton::CreateArgs check;
    check.Bounds = Bounds(editLeft + editWidth - 19, editTop[0], 19, h);
    check.Caption = L"...";
    btnCheck.Create(*this, check);
    btnCheck.Name = L"btnCheck";
    btnCheck.Hint = LangStr(mode == 1 ? L"Forms.AddRadio.btnCheck.Hint" : L"Forms.AddRadio.btnCheck.Hint2");
    btnCheck.OnClick = [this](TControl&) { CheckClick(); };
    // Tab goes from the address on to the name.
    SetWindowLongPtrW(btnCheck.Handle(), GWL_STYLE, GetWindowLongPtrW(btnCheck.Handle(), GWL_STYLE) & ~WS_TABSTOP);
    edit(edtName, L"edtName", 1, e.name, 0, editWidth);
    edit(edtGenre, L"edtGenre", 2, e.genre, 0, editWidth);
    edit(edtKbps, L"edtKbps", 3, e.bitrate, 4, 80);
    edit(edtCo, L"edtCo", 5, e.country, 20, 200);
    edit(edtLang, L"edtLang", 6, e.language, 20, 200);
    TComboBox::CreateArgs f;
    f.Bounds = Bounds(editLeft, editTop[4], 120, 200);
    f.Items = {L"?", L"MP3", L"AAC", L"AAC+", L"OGG"};
    cbFormat.Create(*this, f);
    cbFormat.Name = L"cbFormat";
    cbFormat.SetFont(font_.Handle());
    // The result of MimeToInt is used as an index into the items above, so their order must stay
    // in step with that function. Read stores the item's text, not its index.
    cbFormat.SetItemIndex(MimeToInt(e.format));
    TComboBox::CreateArgs r;
    r.Bounds = Bounds(editLeft, editTop[7], 200, 240);
    r.Items.assign(names.begin(), names.end());
    cbRazdel.Create(*this, r);
    cbRazdel.Name = L"cbRazdel";
    cbRazdel.SetFont(font_.Handle());
    // There are eight section names, so a section outside 0 to 7 is pulled to the nearest end.
    cbRazdel.SetItemIndex(std::clamp(e.section, 0, 7));
    LogWrite(L"item3:" + IntToWStr(cbRazdel.ItemIndex()));
    TEdit::CreateArgs m;
    const int buttonsTop = buttonsTop0;
    m.Bounds = Bounds(6 + page.Left + 4, 6 + page.Top + 4, page.Width() - 8, page.Height() - 8);
    edtNote.Create(*this, m);
    edtNote.Name = L"edtNote";
    edtNote.SetFont(font_.Handle());
    std::vector<std::wstring> lines;
    size_t from = 0;
    // The note is kept as one string with " # " between its lines: "a # b" shows as two lines, and
    // JoinNote puts them together again. A line in which the user types " # " therefore comes back
    // as two lines at the next opening.
    for (size_t at; (at = e.note.find(L" # ", from)) != std::wstring::npos; from = at + 3) lines.push_back(e.note.substr(from, at - from));
    if (!e.note.empty()) lines.push_back(e.note.substr(from));
    edtNote.SetLines(lines);

    TButton::CreateArgs ok;
    // The two buttons lie around the middle with a gap of 10: at a width of 484, OK spans 147 to
    // 237 and Cancel 247 to 337.
    ok.Bounds = Bounds(w / 2 - 95, buttonsTop, 90, 28);
    ok.Caption = L"OK";
    ok.Default = true;
    btnOK.Create(*this, ok);
    btnOK.Name = L"btnOK";
    // OK has no ModalResult of its own, unlike Cancel, so the dialog stays open when the address
    // lacks "://" or OnOk refuses. isOk is set only after both have passed, because the callers go
    // by it or by what OnOk has done.
    btnOK.OnClick = [this](TControl&) {
      if (edtURL.Text().find(L"://") == std::wstring::npos) return;
      if (OnOk && !OnOk(*this)) return;
      isOk = true;
      ModalResult = mrOk;
    };
    TButton::CreateArgs cancel;
    cancel.Bounds = Bounds(w / 2 + 5, buttonsTop, 90, 28);
    cancel.Caption = LangStr(L"Common.Cancel");
    cancel.ModalResult = mrCancel;
    btnCancel.Create(*this, cancel);
    btnCancel.Name = L"btnCancel";
    btnOK.SetFont(font_.Handle());
    btnCancel.SetFont(font_.Handle());

    edtURL.OnChange = [this](TControl&) { btnOK.SetEnabled(edtURL.Text().find(L"://") != std::wstring::npos); };
    // The address was filled in before OnChange was attached, so the button's first state has to
    // be worked out here.
    btnOK.SetEnabled(e.address.find(L"://") != std::wstring::npos);
    // Only digits go into the bit rate.
    edtKbps.OnKeyPress = [](TControl&, wchar_t& key) {
      if (key < L'0' || key > L'9') key = 0;
    };
    // F5 in the address field copies the address into the name.
    edtURL.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_F5) {
        key = 0;
        edtName.SetText(edtURL.Text());
      }
    };
    OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
      if (key == VK_ESCAPE) {
        key = 0;
        ModalResult = mrCancel;
      } else if (key == VK_RETURN && GetFocus() != edtNote.Handle()) {
        // Enter is OK, except in the note, where it starts a new line.
        key = 0;
        // The button's state is asked first, so Enter does nothing while the address has no "://".
        if (btnOK.Enabled()) btnOK.Click();
      } else if (key == VK_TAB) {
        key = 0;
        // With Shift held the search runs backwards.
        if (HWND next = GetNextDlgTabItem(Handle(), GetFocus(), (shift & ssShift) != 0)) ::SetFocus(next);
      }
    };
    // The same four keys the constructor reads. isOk is not looked at, so the window's place and
    // size are stored after Cancel too.
    OnClose = [this](TForm&, TCloseAction&) {
      if (!Core || !Core->Prefs) return;
      const TRect b = StoredBounds();
      Core->Prefs->WriteInteger(L"RadioStations.Size.FNewLeft", b.Left);
      Core->Prefs->WriteInteger(L"RadioStations.Size.FNewTop", b.Top);
      Core->Prefs->WriteInteger(L"RadioStations.Size.FNewWidth", b.Width());
      Core->Prefs->WriteInteger(L"RadioStations.Size.FNewHeight", b.Height());
    };
    // A larger window widens the fields and the note and keeps the buttons
    // centred at the bottom.
    minHeight_ = fontSize < 13 ? 405 : 490;
    pcTabs.SetAnchors(akLeft | akTop | akRight | akBottom);
    edtNote.SetAnchors(akLeft | akTop | akRight | akBottom);
    for (TControl* c : {static_cast<TControl*>(&edtURL), static_cast<TControl*>(&edtName), static_cast<TControl*>(&edtGenre)})
      c->SetAnchors(akLeft | akTop | akRight);
    // Anchored to the right only, the check button keeps its width and moves along with the right
    // end of the address field.
    btnCheck.SetAnchors(akTop | akRight);
    btnOK.SetAnchors(akBottom);
    btnCancel.SetAnchors(akBottom);
    pcTabs.OnChange = [this](TControl&) { ShowPage(pcTabs.TabIndex()); };
    pcTabs.SetTabIndex(LastPage);
    // Called outright, so the first display does not depend on whether SetTabIndex raises
    // OnChange.
    ShowPage(LastPage);
    OnShow = [this](TControl&) {
      SetForegroundWindow(Handle());
      // The focus must go to a control of the visible page. On the first page the whole address is
      // selected, so typing or pasting replaces it.
      if (LastPage == 1) {
        edtNote.SetFocus();
        return;
      }
      edtURL.SetFocus();
      edtURL.SelectAll();
    };
  }

  // An index other than 1 counts as the first page. The choice is written to LastPage, which is
  // also what the next dialog opens with.
  void ShowPage(int index) {
    LastPage = index == 1 ? 1 : 0;
    // A control added to the first page has to be in MainPage too, or it stays visible on top of
    // the note.
    for (TControl* c : MainPage()) c->SetVisible(LastPage == 0);
    edtNote.SetVisible(LastPage == 1);
    // Brought up last to first: the tab order follows the page's order.
    const std::vector<TControl*> page = MainPage();
    for (auto it = page.rbegin(); it != page.rend(); ++it)
      if ((*it)->Visible()) (*it)->BringToFront();
    if (edtNote.Visible()) edtNote.BringToFront();
  }

  // An address the list has already: its row is selected and the editor
  // closes; a new one is said to be new.
  void CheckClick() {
    const std::wstring address = TrimBlanks(edtURL.Text());
    if (address.empty() || !findAddress_) return;
    // The search can read one station file after another, hence the wait cursor.
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const bool found = findAddress_(address);
    SetCursor(old);
    // Mode 3 only reports and stays open, so changes made to the file's fields are not lost.
    // FoundName was set by the search callback just before.
    if (mode_ == 3) {
      MessageDlg(this, found ? LangStr(L"Forms.AddRadio.MessageExistURL2") + L" " + FoundName
                             : LangStr(L"Forms.AddRadio.MessageNewURL2"),
                 Text(), MB_OK | MB_ICONINFORMATION);
      return;
    }
    if (found) {
      // Closing as a cancel makes the entry function return false: nothing is added or written,
      // and the row the callback selected remains the outcome.
      isOk = false;
      ModalResult = mrCancel;
      return;
    }
    MessageDlg(this, LangStr(mode_ == 2 ? L"Forms.AddRadio.MessageNewURL2" : L"Forms.AddRadio.MessageNewURL"), Text(),
               MB_OK | MB_ICONINFORMATION);
  }

  // Only the address is trimmed here; the file editor trims the name itself. A combo box without a
  // selection gives -1, which becomes "?" for the format and 0 for the section. The fileName of e
  // is left as it was.
  void Read(TStationEdit& e) const {
    e.address = TrimBlanks(edtURL.Text());
    e.name = edtName.Text();
    e.genre = edtGenre.Text();
    e.bitrate = edtKbps.Text();
    const int f = cbFormat.ItemIndex();
    e.format = f >= 0 ? cbFormat.Item(f) : L"?";
    e.country = edtCo.Text();
    e.language = edtLang.Text();
    e.section = std::max(0, cbRazdel.ItemIndex());
    e.note = JoinNote(edtNote.Lines());
  }

  // Keeps the user from dragging the window smaller than the fixed rows need.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_GETMINMAXINFO) {
      auto* m = reinterpret_cast<MINMAXINFO*>(lp);
      m->ptMinTrackSize.x = 500;
      m->ptMinTrackSize.y = minHeight_;
      result = 0;
      return true;
    }
    return TForm::HandleMessage(msg, wp, lp, result);
  }

  bool isOk = false;
  // Modes 2 and 3: OK writes the file; false keeps the editor open.
  std::function<bool(TfrmRS_NewItem&)> OnOk;
  std::wstring FoundName;  // mode 3: the file the check button selected

 private:
  static std::wstring JoinNote(const std::vector<std::wstring>& lines) {
    std::wstring note;
    for (size_t i = 0; i < lines.size(); ++i) note += (i ? L" # " : L"") + lines[i];
    return note;
  }

  // 1 edits a list entry, 2 makes a new station file, 3 edits an existing one.
  int mode_ = 1;
  // This value holds while Create runs, as Windows can ask for the minimum size before the
  // constructor has set the one for the font.
  int minHeight_ = 400;
  TFont font_;
  // ShowPage turns this order into the stacking order, and with it the tab order, so a new field
  // belongs at the place where Tab should reach it.
  std::vector<TControl*> MainPage() {
    std::vector<TControl*> out{&edtURL, &btnCheck, &edtName, &edtGenre, &edtKbps, &edtCo, &edtLang, &cbFormat, &cbRazdel};
    for (auto& l : labels_) out.push_back(&l);
    return out;
  }

  // May be empty; the check button then does nothing.
  std::function<bool(const std::wstring&)> findAddress_;
  TTabControl pcTabs;
  std::array<TLabel, 8> labels_;
  TEdit edtURL, edtName, edtGenre, edtKbps, edtCo, edtLang;
  TComboBox cbFormat, cbRazdel;
  TMemo edtNote;
  TButton btnOK, btnCancel, btnCheck;
};

}  // namespace

// The caller's edit is changed only after OK. Read runs once ShowModal has returned, so it relies
// on the controls living as long as the editor object and not just as long as the modal loop.
bool RunStationEditor(HWND owner, TStationEdit& edit, int fontSize, const std::array<std::wstring, 8>& sectionNames,
                      std::function<bool(const std::wstring&)> findAddress) {
  TfrmRS_NewItem editor(owner, 1, edit, fontSize, sectionNames, std::move(findAddress));
  editor.ShowModal();
  if (!editor.isOk) return false;
  editor.Read(edit);
  return true;
}

// An address waiting for the next station file editor, which takes it in place of the clipboard's
// text. It is used up by one opening, even if that opening edits an existing file and ignores it.
std::wstring PendingRadioURL;

namespace {

// Gives an empty string when the clipboard cannot be opened or holds no text. The handle belongs
// to the clipboard, so it is unlocked but not freed, and the text is copied out before that. At
// most 4096 characters are taken.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
      text.assign(p, wcsnlen(p, 4096));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

std::wstring PrefText(const std::wstring& key) { return Core && Core->Prefs ? Core->Prefs->ReadString(key) : L""; }

// The text of the station file the editor's fields give.
std::wstring NewStationFileText(const TStationEdit& e) {
  s_StationsList s;
  s.id = e.address;
  s.name = TrimBlanks(e.name);
  s.genre = e.genre;
  s.mt = e.format;
  s.br = LeadingDigitsToInt(e.bitrate);
  s.razdel = static_cast<uint8_t>(std::clamp(e.section, 0, 7));
  s.co = e.country;
  s.lang = e.language;
  s.note = e.note;
  // Without preferences the condition is false and the tag is not asked for.
  return StationFileText(e.address, StationTagNote(s, Core && Core->Prefs && Core->Prefs->ReadBool(L"RadioStations.AddTagToKQU")));
}

}  // namespace

// An empty target.editing means a new file, otherwise that file is edited. The result is true only
// when a file has been written, and then the caller's list is told to select it.
bool RunStationFileEditor(HWND owner, const TStationFolder& target) {
  const bool editing = !target.editing.empty();
  const int fontSize = PrefInt(L"RadioStations.rsFontSize", 8, 18);
  std::array<std::wstring, 8> names;
  // Name 0 comes from the language file, names 1 to 7 from the user's preferences, matching the
  // section numbers 0 to 7.
  names[0] = LangStr(L"Forms.AddRadio.pmSearch.Other");
  for (int i = 1; i < 8; ++i) names[static_cast<size_t>(i)] = PrefText(L"RadioStations.Razdel.Text_h" + IntToWStr(i));
  TStationEdit e;
  if (editing) {
    const s_StationsList s = StationFileForEditing(ReadTextLines(target.editing), target.editing);
    e.address = s.id;
    e.name = s.name;
    e.genre = s.genre;
    e.format = s.mt;
    // A bit rate of 0 is shown as an empty field.
    e.bitrate = s.br ? IntToWStr(s.br) : L"";
    e.section = s.razdel;
    e.country = s.co;
    e.language = s.lang;
    e.note = s.note;
    e.fileName = target.editing;
  } else {
    // The clipboard's text is taken as it is, whether an address or not; OK stays disabled until
    // the field contains "://".
    e.address = PendingRadioURL.empty() ? ClipboardText(owner) : PendingRadioURL;
  }
  PendingRadioURL.clear();
  // The search callback is needed to construct the editor, yet has to reach the editor itself. It
  // therefore captures this pointer by reference, and the pointer is set right after construction.
  TfrmRS_NewItem* shown = nullptr;
  // The check button: another station file of the list with this address
  // becomes the selected one. Only station files are read.
  auto find = [&target, &shown](const std::wstring& address) {
    for (const std::wstring& file : target.others) {
      if (StationKindOf(file) != StationFileKind::Kqu) continue;
      const std::wstring stream = GetFromKQU(file);
      // A file that yields no stream is passed over, and the first match ends the search.
      if (!stream.empty() && SameText(stream, address)) {
        if (target.select) target.select(file, false);
        if (shown) shown->FoundName = ExtractFileName(file);
        return true;
      }
    }
    return false;
  };
  TfrmRS_NewItem editor(owner, editing ? 3 : 2, e, fontSize, names, find);
  shown = &editor;
  std::wstring written;
  // Runs inside the OK click. Each false keeps the dialog open with its input, so the user can
  // choose another name or try again.
  editor.OnOk = [&](TfrmRS_NewItem& form) {
    TStationEdit fields;
    form.Read(fields);
    const std::wstring base = TrimBlanks(fields.name).empty() ? fields.address : TrimBlanks(fields.name);
    // The folder and the name are joined directly, so target.folder has to end with a separator. A
    // name of blanks only is replaced by the address, and either one is turned into a valid file
    // name first.
    const std::wstring file = target.folder + TSystemHelper::GetValidFileName(base, false) + L".kqu";
    // When the name is unchanged, the file is overwritten without a question and must not be
    // deleted afterwards, since it is the new file as well.
    const bool same = editing && SameText(file, target.editing);
    // Renaming onto another existing file is refused outright, whereas a new station may overwrite
    // one after a question.
    if (editing && !same && FileExists(file)) {
      MessageDlg(&form, LangStr(L"uRename.Error1"), form.Text(), MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!editing && FileExists(file) &&
        MessageDlg(&form, LangStr(L"SubsExplorer.ExistsOverwrite"), LangStr(L"HiddenSet.warning"),
                   MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
    StringList text;
    text.SetText(NewStationFileText(fields));
    text.SetEncoding(TextEncoding::Ansi);
    if (!text.SaveToFile(file)) {
      LogWrite(L"Cannot write station file: " + file);
      MessageDlg(&form, LangStr(L"HiddenSet.warning7") + L" " + file, form.Text(), MB_OK | MB_ICONERROR);
      return false;
    }
    // Renamed: the old file goes only once the new one is written.
    if (editing && !same && !DeleteFileW(target.editing.c_str()))
      LogWrite(L"Cannot delete station file: " + target.editing);
    // Set last, so it stays empty after a refusal or a failed save. A failed delete is only
    // logged: both files then exist and the edit still counts as done.
    written = file;
    return true;
  };
  editor.ShowModal();
  if (written.empty()) return false;
  // The selection waits until the dialog has closed and the file is on disk.
  if (target.select) target.select(written, true);
  return true;
}

}  // namespace kq
