// TfrmOpenWin: the simple open window with big fonts — drives, folders and a
// multi-select file list with Play and Add. Created once and kept.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browse/CommandKey_win.h"
#include "browse/FavoriteFolders_win.h"
#include "browse/OpenRules.h"
#include "browse/OpenWinLayout.h"
#include "browse/OpenWindows_win.h"
#include "browse/WinSetings_win.h"
#include "commands/AppActions.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SupportedExt.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StdControls.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

// Without Core or its Prefs the readers below answer 0, false or an empty string, so callers need
// no check of their own.
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }
int PrefInt(const wchar_t* key) { return Prefs() ? Prefs()->ReadInteger(key) : 0; }
bool PrefBool(const wchar_t* key) { return Prefs() && Prefs()->ReadBool(key); }
std::wstring PrefStr(const wchar_t* key) { return Prefs() ? Prefs()->ReadString(key) : std::wstring(); }
TPlayList* PlayList() { return Core ? Core->PlayList.get() : nullptr; }

// C:\Music becomes C:\Music\, a path that already ends in a backslash stays as it is, and an empty
// one stays empty rather than turning into a root.
std::wstring WithSlash(std::wstring f) {
  if (!f.empty() && f.back() != L'\\') f += L'\\';
  return f;
}

// The five filter rows: all files, video, audio, playlists, all supported.
std::wstring FilterMask(int index) {
  // Maps a row of Filtr1 to its group in SupportedExtGroups, as the two are ordered differently:
  // row 1 takes group 2 and row 4 takes group 1. Row 0 and any index outside 1 to 4 give *.*
  // instead.
  static const int rows[] = {0, 2, 3, 4, 1};
  if (index <= 0 || index > 4) return L"*.*";
  return LowerCase(SupportedExtGroups[static_cast<size_t>(rows[index])].Masks);
}

// The form is built once and reused: Activate refills texts, drives, folder, files and look from
// the settings before a showing, and OnClose writes the state back and hides the window. Changing
// folder runs SetFolder, FillFiles and SelectFirstFile in that order, because the files are read
// from folder_ and mask_ and the selection needs a filled list. Splitter drags change leftW_ and
// driveW_ and leave the positions to Place. What the caller learns of the outcome goes into
// StatusRun and the flags object.
class TfrmOpenWin : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQOpenWin";

  TfrmOpenWin() {
    CreateArgs a;
    a.ClassName = kClassName;
    a.Caption = LangStr(L"Forms.OpenDialog");
    a.Bounds = Bounds(0, 0, 800, 550);
    a.StayOnTop = true;
    // When creation fails the constructor stops here, before any child control is built or any
    // handler is set.
    if (!Create(a)) return;
    Name = L"frmOpenWin";
    KeyPreview = true;
    LogWrite(L"FormCreate1");
    Build();
    OnKeyUp = [this](TControl&, WORD& key, TShiftState shift) {
      if (key == VK_ESCAPE) Close();
      else if (key == VK_F7 || KeyBoundTo(251, key, shift)) OpenFavorites();
    };
    OnResize = [this](TControl&) { Place(); };
    OnCanResize = [](TForm& f, int& width, int& height, bool&) {
      // A minimised window reports sizes below the limits, so it is left alone; raising them would
      // interfere with minimising.
      if (f.Minimized()) return;
      width = std::max(width, 200);
      height = std::max(height, 262);
    };
    OnShow = [this](TControl&) { File1.SetFocus(); };
    // Hiding instead of destroying keeps the form and its controls for the next showing. The hint
    // colours switched on in ShowSimpleOpenWindow are switched back here, and the state is saved
    // while the lists still hold it.
    OnClose = [this](TForm&, TCloseAction& action) {
      OpenWindowsHintColours(false);
      SaveState();
      action = TCloseAction::Hide;
    };
  }
  ~TfrmOpenWin() override {
    if (font_) DeleteObject(font_);
  }

  // Becomes true once a file was started from this window; ShowSimpleOpenWindow returns it and
  // clears it only when asked to.
  bool StatusRun = false;
  // The caller's object, not owned. Its flagVP tells opening to play from opening to add, and
  // CountPlay is written back when something plays.
  TOpenFlags* flags = nullptr;

  // Needs flags set beforehand, as the add controls depend on it. The texts are set again at each
  // showing because the form outlives a change of language.
  void Activate() {
    SetText(LangStr(L"Forms.OpenDialog"));
    pnlPlay.SetText(LangStr(L"Shell.Play"));
    pnlAddToList.SetText(LangStr(L"FOD.AddToList"));
    cbAll.SetText(LangStr(L"OpenWin.All"));
    cbAll.Hint = LangStr(L"OpenWin.All.Hint");
    cbClose.SetText(LangStr(L"Buttons.Close"));
    edMask.Hint = LangStr(L"OpenWin.edMask.Hint");
    pnlSetings.Hint = LangStr(L"OpenWin.Setings.Hint");
    cbAll.SetChecked(PrefBool(L"OpenWin.cbAll"));
    cbClose.SetChecked(PrefBool(L"OpenWin.cbClose"));
    Filtr1.Clear();
    for (const wchar_t* key : {L"PLDir.AllFileFormats", L"Forms.OpenDialog.SupportedExtensions2",
                               L"Forms.OpenDialog.SupportedExtensions3", L"Forms.OpenDialog.SupportedExtensions1",
                               L"Forms.OpenDialog.SupportedExtensions0"})
      Filtr1.AddItem(LangStr(key));

    // Start in the folder of the playing (or selected) entry.
    std::wstring start, select;
    // The playing entry comes first and the selected one stands in for it. With an empty playlist,
    // or no entry at all, the folder saved at the last close is used further down.
    if (TPlayList* pl = PlayList(); pl && pl->Count() > 0) {
      const TPlayEntry* e = pl->GetPlayPos() >= 0 ? pl->GetPlayingEntry() : nullptr;
      if (!e) e = pl->GetSelectedEntry();
      if (e) {
        if (e->PathFileName.find(L"://") != std::wstring::npos) {
          start = L"c:\\";
        } else {
          start = ExtractFilePath(e->PathFileName);
          select = e->PathFileName;
        }
      }
    }
    if (start.empty()) {
      start = PrefStr(L"OpenWin.LastOpenDir");
      if (!DirectoryExists(start)) start = L"c:\\";
    }
    LogWrite(L"UpdateDrive1");
    FillDrives(DirectoryExists(start) ? start : std::wstring());  // none: the first drive
    LogWrite(L"UpdateDrive2");
    Drive1.SetEnabled(true);
    LogWrite(L"UpdateDrive3");
    folder_.clear();
    SetFolder(DirectoryExists(start) ? start : L"c:\\");
    // The stored row is limited to the rows just added, 0 to 4 with the five above, so a stray
    // setting cannot select a row that does not exist.
    const int filter = ClampInt(PrefInt(L"OpenWin.Filtr"), 0, Filtr1.Count() - 1);
    Filtr1.SetItemIndex(filter);
    mask_ = FilterMask(filter);
    FillFiles();
    SelectFirstFile();

    // Place and size on the work area of the main window's monitor.
    HWND main = Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &mi);
    const TOpenRect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
    const TOpenRect r = ClampOpenWinBounds(
        {PrefInt(L"OpenWin.OpenWinL"), PrefInt(L"OpenWin.OpenWinT"), PrefInt(L"OpenWin.OpenWinW"), PrefInt(L"OpenWin.OpenWinH")},
        area, mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top);
    SetBounds(r.left, r.top, r.width, r.height);
    // Takes the width after clamping, not the stored one, so a folder panel saved in a wide window
    // still fits a narrower one.
    const TOpenWinWidths widths = OpenWinStartWidths(PrefInt(L"OpenWin.OpenWinPnLeftW"), PrefInt(L"OpenWin.PnDriveLeftW"), r.width);
    leftW_ = widths.folder;
    driveW_ = widths.drive;
    // Must be read before ApplyLook, which compares it with the setting. Left at the old value, a
    // switch made between two showings would make ApplyLook work out leftW_ from the filesLeft_ of
    // the previous showing and drop the width just loaded.
    driveLeft_ = PrefBool(L"OpenWin.DriveLeft");
    ApplyLook();
    // Replaces the first-file selection made above when the entry's file is in the list; a file
    // hidden by the filter leaves the first one selected.
    if (!select.empty()) {
      for (int i = 0; i < File1.Count(); ++i)
        if (SameText(WithSlash(folder_) + File1.Item(i), select)) {
          SelectOnly(i);
          LT.SetText(File1.Item(i));
        }
    }
    // The typed mask goes with the all-files row alone; the Filtr1 handler keeps to the same rule.
    edMask.SetVisible(filter == 0);
    const bool adding = flags && !flags->flagVP;
    pnlAddToList.SetVisible(adding);
    cbClose.SetVisible(adding);
  }

 private:
  // Runs once, from the constructor. Most bounds given here are provisional, because Place sets
  // the real ones from the client size, and captions left out are filled in by Activate.
  void Build() {
    TPanel::CreateArgs pa;
    pa.Bounds = Bounds(0, 0, 800, 40);
    PLT.Create(*this, pa);
    PLT.Name = L"PLT";
    TLabel::CreateArgs la;
    la.Bounds = Bounds(6, 4, 780, 32);
    LT.Create(PLT, la);
    LT.Name = L"LT";
    TComboBox::CreateArgs ca;
    ca.Bounds = Bounds(0, 0, 240, 300);
    Filtr1.Create(*this, ca);
    Filtr1.Name = L"Filtr1";
    // mask_ has to change before FillFiles, which filters by it. The row's own mask replaces
    // whatever edMask had contributed.
    Filtr1.OnChange = [this](TControl&) {
      const int i = std::max(0, Filtr1.ItemIndex());
      mask_ = FilterMask(i);
      LogWrite(Filtr1.Item(i));
      edMask.SetVisible(i == 0);
      FillFiles();
      SelectFirstFile();
    };
    Drive1.Create(*this, ca);
    Drive1.Name = L"Drive1";
    Drive1.OnChange = [this](TControl&) { DriveChosen(Drive1.ItemIndex()); };
    TListBox::CreateArgs da;
    da.Bounds = Bounds(0, 0, 40, 300);
    Drive2.Create(*this, da);
    Drive2.Name = L"Drive2";
    Drive2.OnChange = [this](TControl&) { DriveChosen(Drive2.ItemIndex()); };
    Katalog1.Create(*this, da);
    Katalog1.Name = L"Katalog1";
    Katalog1.OnDblClick = [this](TControl&) { EnterFolder(Katalog1.ItemIndex()); };
    Katalog1.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b == TMouseButton::Right) OpenFavorites();
    };
    Katalog1.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_RETURN) {
        EnterFolder(Katalog1.ItemIndex());
        key = 0;
      }
    };
    // The splitters are thin panels dragged by hand: the layout is our own.
    TPanel::CreateArgs sa;
    sa.Bounds = Bounds(0, 0, 4, 300);
    for (TPanel* sp : {&Splitter1, &Splitter2}) {
      sp->Create(*this, sa);
      // Records the state at the press in screen coordinates. The splitter itself moves during the
      // drag, so positions relative to it would shift under the cursor.
      sp->OnMouseDown = [this](TControl& c, TMouseButton b, TShiftState, int, int) {
        if (b != TMouseButton::Left) return;
        GetCursorPos(&dragFrom_);
        dragStart_ = &c == &Splitter1 ? leftW_ : driveW_;
        dragFilesLeft_ = filesLeft_;
        splitting_ = &c;
      };
      sp->OnMouseMove = [this](TControl& c, TShiftState, int, int) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        // Moves also arrive without a pressed button, just to show the sizing cursor; only the
        // splitter that took the press goes on to resize.
        if (splitting_ != &c) return;
        POINT p;
        GetCursorPos(&p);
        // Measured from the press and not from the last move, so limits do not build up an offset:
        // a width of 240 pressed at x 300 is 270 with the cursor at 330.
        const int moved = dragStart_ + static_cast<int>(p.x - dragFrom_.x);
        if (&c == &Splitter1) {
          leftW_ = std::max(1, moved);
        } else {
          // The drive panel takes its width from the folder panel; the files stay.
          driveW_ = std::max(0, moved);
          // With the files at 288, widening the drive panel from 40 to 80 gives 288 - 4 - 84 =
          // 200. At a drive width of 250 the result would be 30, so the minimum of 50 applies and
          // the files do move, to 308.
          leftW_ = std::max(50, FolderWidthKeepingFiles(dragFilesLeft_, true, driveW_));
        }
        Place();
      };
      sp->OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) { splitting_ = nullptr; };
    }
    Splitter1.Name = L"Splitter1";
    Splitter2.Name = L"Splitter2";
    TListBox::CreateArgs fa;
    fa.Bounds = Bounds(0, 0, 400, 300);
    fa.MultiSelect = true;
    File1.Create(*this, fa);
    File1.Name = L"File1";
    File1.OnChange = [this](TControl&) {
      const int i = File1.ItemIndex();
      LT.SetText(i >= 0 && i < File1.Count() ? File1.Item(i) : std::wstring());
    };
    File1.OnDblClick = [this](TControl&) { Play(); };
    File1.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      // The middle button adds only in a window opened to add, the same condition that shows
      // pnlAddToList.
      if (b == TMouseButton::Middle && flags && !flags->flagVP) AddToList();
    };
    BuildMenu();
    // A typed letter goes to the first file it begins, not the next one.
    File1.OnKeyPress = [this](TControl&, wchar_t& ch) {
      // Control characters such as Enter and Escape are left untouched for the other handlers.
      if (ch < L' ') return;
      const std::wstring typed = UpperCase(std::wstring(1, ch));
      // Cleared before the search, so a character that begins no file name is consumed too and the
      // selection stays put.
      ch = 0;
      for (int i = 0; i < File1.Count(); ++i)
        if (UpperCase(File1.Item(i).substr(0, 1)) == typed) {
          SelectOnly(i);
          LT.SetText(File1.Item(i));
          return;
        }
    };
    File1.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_RETURN) {
        PlayCurrent();
        key = 0;
      }
    };

    pa.Bounds = Bounds(0, 0, 800, 56);
    pBot.Create(*this, pa);
    pBot.Name = L"pBot";
    pBot.OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Left) return;
      // dragFrom_ is shared with the splitters. That works because one mouse drags one thing at a
      // time, and moving_ and splitting_ tell which.
      GetCursorPos(&dragFrom_);
      const TRect r = BoundsRect();
      windowFrom_ = {r.Left, r.Top};
      moving_ = true;
    };
    pBot.OnMouseMove = [this](TControl&, TShiftState, int, int) {
      if (moving_) MoveByDrag();
    };
    pBot.OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) { moving_ = false; };
    // A right click on the top panel (the label lets it through) folds the folder panel.
    PLT.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Right) return;
      leftW_ = ToggleFolderPanel(leftW_, unfoldedW_);
      Place();
    };
    // The label covers the top panel, so it gets a copy of the same handler; PLT.OnMouseUp must
    // already be assigned at this point.
    LT.OnMouseUp = PLT.OnMouseUp;
    // Panels used as buttons: they take the look's colours.
    TPanel::CreateArgs ba;
    ba.Bounds = Bounds(0, 0, 150, 44);
    ba.Border = true;
    pnlPlay.Create(pBot, ba);
    pnlPlay.Name = L"pnlPlay";
    pnlPlay.OnClick = [this](TControl&) { Play(); };
    pnlAddToList.Create(pBot, ba);
    pnlAddToList.Name = L"pnlAddToList";
    pnlAddToList.OnClick = [this](TControl&) { AddToList(); };
    // A right click adds and then closes whatever cbClose says, while a left click leaves closing
    // to that box.
    pnlAddToList.OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
      if (b != TMouseButton::Right) return;
      AddToList();
      Close();
    };
    ba.Caption = L"...";
    pnlSetings.Create(pBot, ba);
    pnlSetings.Name = L"pnlSetings";
    // The settings window works on this form through two callbacks: it reads the current font size
    // and calls ApplyLook to show a change at once.
    pnlSetings.OnClick = [this](TControl&) {
      TOpenWinLookHost host;
      host.fontSize = [this] { return fontSize_; };
      host.apply = [this] { ApplyLook(); };
      ShowWinSetings(host, this);
    };
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(0, 0, 160, 28);
    edMask.Create(pBot, ea);
    edMask.Name = L"edMask";
    edMask.OnChange = [this](TControl&) {
      const int i = std::max(0, Filtr1.ItemIndex());
      // The typed text becomes a prefix: ab with the all-files row gives ab**.*, which matches
      // names beginning with ab.
      mask_ = edMask.Text() + L"*" + FilterMask(i);
      FillFiles();
      SelectFirstFile();
    };
    edMask.OnDblClick = [this](TControl&) { edMask.SetText(L""); };
    TCheckBox::CreateArgs cb;
    cb.Bounds = Bounds(0, 0, 120, 24);
    cbAll.Create(pBot, cb);
    cbAll.Name = L"cbAll";
    cbClose.Create(pBot, cb);
    cbClose.Name = L"cbClose";
  }

  void OpenFavorites() {
    TFavoriteHost host;
    host.folder = [this] { return folder_; };
    host.goTo = [this](const std::wstring& f) {
      int drive = 0;  // a folder on no listed drive shows the first
      for (size_t i = 0; i < drives_.size(); ++i)
        if (!f.empty() && SameText(drives_[i].substr(0, 1), f.substr(0, 1))) drive = static_cast<int>(i);
      // Both drive controls are set because the settings decide which of them is visible. The
      // folder itself is changed by SetFolder below, not by the choice of drive.
      Drive1.SetItemIndex(drive);
      Drive2.SetItemIndex(drive);
      SetFolder(f);
      FillFiles();
      SelectFirstFile();
    };
    favorites_.Show(host);
  }

  // Font, colours and panels from the settings (also after the settings window changed them).
  void ApplyLook() {
    fontSize_ = ClampInt(PrefInt(L"OpenWin.OpenWinFontSize"), 8, 24);
    // The drive panel switched in the settings: the folder panel gives or
    // takes its room, the file list stays.
    if (const bool driveLeft = PrefBool(L"OpenWin.DriveLeft"); driveLeft != driveLeft_) {
      // With the files at 288 and a 40-pixel drive panel, switching it off widens the folder panel
      // from 240 to 284, and switching it on again brings back 240. filesLeft_ still holds the
      // last placed edge, as Place runs only at the end.
      leftW_ = FolderWidthKeepingFiles(filesLeft_, driveLeft, driveW_);
      driveLeft_ = driveLeft;
    }
    if (font_) DeleteObject(font_);
    font_ = CreatePointFont(L"Segoe UI", fontSize_, PrefBool(L"OpenWin.OpenWinFontBold") ? fsBold : 0);
    for (TControl* c : std::initializer_list<TControl*>{&Filtr1, &Drive1, &Drive2, &Katalog1, &File1, &LT, &edMask})
      c->SetFont(font_);
    // Row height follows the font: size 12 gives 24 pixels, and the smallest size, 8, gives 16.
    const int h = std::max(16, fontSize_ * 2);
    SendMessageW(Katalog1.Handle(), LB_SETITEMHEIGHT, 0, h);
    SendMessageW(File1.Handle(), LB_SETITEMHEIGHT, 0, h);
    SendMessageW(Drive2.Handle(), LB_SETITEMHEIGHT, 0, h);

    auto colour = [](const wchar_t* key, int sys) {
      return static_cast<TColor>(ColorFromPref(PrefInt(key), static_cast<int>(GetSysColor(sys))));
    };
    const TColor c1 = colour(L"OpenWin.OpenWinColor1", COLOR_WINDOW), c1f = colour(L"OpenWin.OpenWinColor1f", COLOR_WINDOWTEXT);
    for (TListBox* b : {&Katalog1, &Drive2}) {
      b->Color = c1;
      b->FontColor = c1f;
    }
    for (TComboBox* b : {&Filtr1, &Drive1}) {
      b->Color = c1;
      b->FontColor = c1f;
    }
    File1.Color = colour(L"OpenWin.OpenWinColor2", COLOR_WINDOW);
    File1.FontColor = colour(L"OpenWin.OpenWinColor2f", COLOR_WINDOWTEXT);
    const TColor panel = colour(L"OpenWin.OpenWinColor3", COLOR_BTNFACE);
    const TColor panelText = colour(L"OpenWin.OpenWinColor3f", COLOR_WINDOWTEXT);
    PLT.Color = pBot.Color = LT.Color = panel;
    PLT.FontColor = pBot.FontColor = LT.FontColor = panelText;
    // A stored -1 means no colour of the user's own. The buttons then follow the system colours,
    // and otherwise use a fixed face and black text instead of the chosen panel colour.
    const bool ownPanel = PrefInt(L"OpenWin.OpenWinColor3") != -1, ownText = PrefInt(L"OpenWin.OpenWinColor3f") != -1;
    for (TPanel* b : {&pnlPlay, &pnlAddToList, &pnlSetings}) {
      b->Color = ownPanel ? TColor(0xF7EADF) : FaceColor();
      b->FontColor = ownText ? clBlack : TColor(GetSysColor(COLOR_WINDOWTEXT));
      b->Invalidate();
    }
    // Has to follow the font changes, because Place reads the heights of the two combo boxes and
    // TextHeight measures font_.
    Place();
    for (TControl* c : std::initializer_list<TControl*>{&Filtr1, &Drive1, &Drive2, &Katalog1, &File1, &PLT, &LT, &pBot})
      RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }

  static std::vector<TMonitorArea> Monitors() {
    std::vector<TMonitorArea> out;
    // The kq:: is needed: inside the class the plain name finds this member, which would call
    // itself.
    for (const TMonitor& m : kq::Monitors())
      out.push_back({{m.Bounds.Left, m.Bounds.Top, m.Bounds.Width(), m.Bounds.Height()},
                     {m.WorkArea.Left, m.WorkArea.Top, m.WorkArea.Width(), m.WorkArea.Height()}});
    return out;
  }
  // A minimised main window counts where it will come back, as the system
  // counts it.
  static TOpenRect MainWindowRect(HWND main) {
    // Stays an empty rectangle at 0, 0 when there is no main window.
    RECT r{};
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (main && IsIconic(main) && GetWindowPlacement(main, &wp)) r = wp.rcNormalPosition;
    else if (main) GetWindowRect(main, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  // The window follows the cursor from where the drag began, snapping to
  // the edges of the main window's monitor.
  void MoveByDrag() {
    POINT p;
    GetCursorPos(&p);
    const TRect r = BoundsRect();
    // Start position plus cursor travel: a window at 100 pressed at x 300 stands at 150 when the
    // cursor reaches 350. Snapping changes only this result, not the stored start, so pulling
    // further releases the window again.
    TOpenRect next{windowFrom_.x + p.x - dragFrom_.x, windowFrom_.y + p.y - dragFrom_.y, r.Width(), r.Height()};
    HWND main = Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr;
    next = SnapToMainMonitor(next, Monitors(), MainWindowRect(main), GetSystemMetrics(SM_CXSCREEN));
    // The size arguments are ignored through SWP_NOSIZE, and neither the stacking order nor the
    // activation changes during the drag.
    SetWindowPos(Handle(), nullptr, next.left, next.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The items start without captions; OnPopup fills in the texts in the current language and works
  // out what is enabled each time the menu opens.
  void BuildMenu() {
    N_Select = PMF.Items.Add(L"", [this](TMenuItem&) { AddFromMenu(Names(false)); });
    N_Dir = PMF.Items.Add(L"", [this](TMenuItem&) {
      std::vector<std::wstring> all;
      // Takes the whole list whatever is selected. No separator is added because folder_ already
      // ends in a backslash.
      for (int i = 0; i < File1.Count(); ++i) all.push_back(folder_ + File1.Item(i));
      AddFromMenu(all);
    });
    N_AllSubDir = PMF.Items.Add(L"", [this](TMenuItem&) { AddSubfolders(); });
    PMF.OnPopup = [this](TMenuItem&) {
      N_Select->Caption = LangStr(L"OpenWin.Select");
      N_Dir->Caption = LangStr(L"OpenWin.Dir");
      N_AllSubDir->Caption = LangStr(L"OpenWin.AllSubDir");
      // Adding subfolders needs a mask of media types; under *.* it would take in every kind of
      // file. AddSubfolders checks the same condition again.
      N_AllSubDir->Enabled = FilterMask(std::max(0, Filtr1.ItemIndex())) != L"*.*";
      N_Dir->Enabled = File1.Count() > 0;
      N_Select->Enabled = SendMessageW(File1.Handle(), LB_GETSELCOUNT, 0, 0) > 0;
    };
    File1.PopupMenu = &PMF;
  }

  // After adding from the menu: opened to play, the first plays and the
  // window closes; opened to add, it closes only when asked to.
  void AfterMenuAdd(int playIndex) {
    TPlayList* pl = PlayList();
    if (flags && flags->flagVP) {
      if (pl && playIndex >= 0) {
        pl->PlayEntry(playIndex, -1, true);
        StatusRun = true;
        flags->CountPlay = 1;
      }
      Close();
    } else if (cbClose.Checked()) {
      Close();
    }
  }

  void AddFromMenu(const std::vector<std::wstring>& names) {
    TPlayList* pl = PlayList();
    if (!pl) return;
    Application().ProcessMessages();  // the menu's trace is painted over first
    Rule();
    pl->AddList(&names, 1, L"", false, false);
    // The first name is looked up in the playlist after the add, since its index depends on what
    // was there before; an empty list passes -1.
    AfterMenuAdd(names.empty() ? -1 : pl->GetEntryIndex(names.front(), false));
  }

  void AddSubfolders() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    const std::wstring caption = Text();
    // The caption shows dots while the folders are searched and is put back before AfterMenuAdd
    // may close the window.
    SetText(L"...");
    Rule();
    // Counted after Rule, which may change the playlist. If the count goes from 10 to 13, index 10
    // is the first new entry; an unchanged count gives -1.
    const int before = pl->Count();
    const std::wstring mask = FilterMask(std::max(0, Filtr1.ItemIndex()));
    if (mask != L"*.*") pl->AddFolder(folder_, mask, true);
    SetText(caption);
    AfterMenuAdd(pl->Count() > before ? before : -1);
  }

  // The one place that positions the controls, called after a resize, a drag, folding and
  // ApplyLook. It gathers the sizes, lets PlaceOpenWin do the sums and applies the rectangles.
  void Place() {
    RECT rc;
    GetClientRect(Handle(), &rc);
    TOpenWinLayoutInput in;
    in.clientWidth = rc.right;
    in.clientHeight = rc.bottom;
    in.topHeight = PrefBool(L"OpenWin.ShowTop") ? TextHeight() : 1;
    in.bottomHeight = 56;
    in.filterHeight = Filtr1.Height();
    in.driveBoxHeight = Drive1.Height();
    in.driveLeft = driveLeft_;
    in.driveWidth = driveW_;
    in.folderWidth = leftW_;
    const TOpenWinLayout l = PlaceOpenWin(in);
    // Height is passed apart from the rectangle because the bounds of a combo box include its
    // opened list, while the layout counts only the closed box.
    auto put = [](TControl& c, const TOpenRect& r, int height) { c.SetBounds(r.left, r.top, r.width, height); };
    put(PLT, l.top, l.top.height);
    // Inset by 6 pixels on both sides: a top panel of 800 gives a label of 788.
    LT.SetBounds(6, 0, std::max(0, l.top.width - 12), l.top.height);
    put(pBot, l.bottom, l.bottom.height);
    const int botH = l.bottom.height;
    pnlPlay.SetBounds(6, 6, 150, 44);
    // Fixed positions from the left with gaps of 6: the play button ends at 156, so this one
    // starts at 162. Only pnlSetings follows the right edge.
    pnlAddToList.SetBounds(162, 6, 150, 44);
    edMask.SetBounds(318, std::max(0, (botH - 28) / 2), 160, 28);
    cbAll.SetBounds(486, 16, 110, 24);
    cbClose.SetBounds(600, 16, 110, 24);
    pnlSetings.SetBounds(rc.right - 50, 6, 44, 44);
    Drive2.SetVisible(driveLeft_);
    Splitter2.SetVisible(driveLeft_);
    Drive1.SetVisible(!driveLeft_);
    if (driveLeft_) {
      put(Drive2, l.drives, l.drives.height);
      put(Splitter2, l.splitter2, l.splitter2.height);
    } else {
      put(Drive1, l.driveBox, 400);  // the height of the open list
    }
    put(Filtr1, l.filter, 400);
    put(Katalog1, l.folders, l.folders.height);
    put(Splitter1, l.splitter1, l.splitter1.height);
    put(File1, l.files, l.files.height);
    // Kept for the next splitter press and for a switch of the drive panel in ApplyLook, both of
    // which hold the file list at this edge.
    filesLeft_ = l.files.left;
  }

  // The top label's height when it fits its text.
  int TextHeight() const {
    HDC dc = GetDC(LT.Handle());
    // The font is selected by hand, as a fresh device context carries the system font and would
    // give the wrong height. The old object goes back before the context is released.
    const HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(LT.Handle(), dc);
    return std::max(1, static_cast<int>(tm.tmHeight));
  }

  void FillDrives(const std::wstring& start) {
    Drive1.Clear();
    Drive2.Clear();
    drives_.clear();
    const DWORD mask = GetLogicalDrives();
    int chosen = 0;
    for (int d = 1; d < 26; ++d) {  // no A:
      // Bit d stands for the letter A + d, so bit 2 is C:.
      if (!(mask & (1u << d))) continue;
      const std::wstring root = std::wstring(1, static_cast<wchar_t>(L'A' + d)) + L":\\";
      const UINT type = GetDriveTypeW(root.c_str());
      Application().ProcessMessages();  // a slow drive keeps the window painting
      std::wstring entry;
      if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_REMOTE) entry = L"[" + root + L"]  ";
      else if (type == DRIVE_CDROM) entry = L"[" + root + L"]  CD-ROM";
      else continue;
      // The size before push_back is the index this drive is about to get. A drive skipped above
      // never counts, so the index fits drives_ and both controls alike.
      if (!start.empty() && UpperCase(start.substr(0, 1)) == root.substr(0, 1)) chosen = static_cast<int>(drives_.size());
      drives_.push_back(root);
      Drive1.AddItem(entry);
      Drive2.AddItem(entry);
    }
    Drive1.SetItemIndex(chosen);
    Drive2.SetItemIndex(chosen);
  }

  void DriveChosen(int i) {
    // A drive with no disc or no connection fails the test, and the current folder and files stay
    // as they are.
    if (i < 0 || i >= static_cast<int>(drives_.size()) || !DirectoryExists(drives_[static_cast<size_t>(i)])) return;
    SetFolder(drives_[static_cast<size_t>(i)]);
    FillFiles();
    SelectFirstFile();
  }

  void SetFolder(const std::wstring& folder) {
    // folder_ ends in a backslash from here on; building file names, searching and going up in
    // EnterFolder all rely on it.
    folder_ = WithSlash(folder);
    subs_.clear();
    Katalog1.Clear();
    if (folder_.size() > 3) {
      subs_.push_back(L"..");
      Katalog1.AddItem(L"[..]");
    }
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring n = fd.cFileName;
        // Hidden folders are listed, unlike hidden files, which FillFiles leaves out.
        if (n != L"." && n != L".." && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(n);
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
    for (const std::wstring& n : names) {
      // subs_ and Katalog1 grow together, so a row's index finds its real name; the row for going
      // up holds .. here but shows [..].
      subs_.push_back(n);
      Katalog1.AddItem(n);
    }
  }

  void EnterFolder(int i) {
    if (i < 0 || i >= static_cast<int>(subs_.size())) return;
    std::wstring f = folder_;
    if (subs_[static_cast<size_t>(i)] == L"..") {
      f.pop_back();
      f = f.substr(0, f.rfind(L'\\') + 1);
    } else {
      f += subs_[static_cast<size_t>(i)];
    }
    if (!DirectoryExists(f)) return;
    SetFolder(f);
    FillFiles();
    SelectFirstFile();
  }

  // Reads folder_ and mask_, so both must be current. It leaves nothing selected; callers follow
  // it with SelectFirstFile.
  void FillFiles() {
    File1.Clear();
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder_ + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring n = fd.cFileName;
        // In a do-while loop continue jumps to the condition, so the search still moves on to the
        // next file.
        if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) continue;
        if (MatchesMaskList(n, mask_)) names.push_back(n);
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    // The order in which the system returns files depends on the file system, hence the sort.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
    for (const std::wstring& n : names) File1.AddItem(n);
  }

  void SelectOnly(int i) {
    // In a multi-select list -1 clears every row. The caret is separate from the selection and has
    // to be moved as well, because CurrentFile reads the caret.
    SendMessageW(File1.Handle(), LB_SETSEL, FALSE, -1);
    SendMessageW(File1.Handle(), LB_SETSEL, TRUE, i);
    SendMessageW(File1.Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(i), FALSE);
  }

  void SelectFirstFile() {
    if (File1.Count() == 0) {
      LT.SetText(L"");
      return;
    }
    SelectOnly(0);
    LT.SetText(File1.Item(0));
  }

  int CurrentFile() const { return static_cast<int>(SendMessageW(File1.Handle(), LB_GETCARETINDEX, 0, 0)); }

  // With `all` every file of the list, else the selection (the current file
  // when fewer than two are selected).
  std::vector<std::wstring> Names(bool all) const {
    std::vector<std::wstring> out;
    std::vector<int> sel;
    for (int i = 0; i < File1.Count(); ++i)
      if (all || File1.Selected(i)) sel.push_back(i);
    // A single selected row also yields to the caret: with row 2 selected and the caret on row 5,
    // row 5 is taken. An empty list gives no names.
    if (!all && sel.size() < 2) {
      sel.clear();
      const int c = CurrentFile();
      if (c >= 0 && c < File1.Count()) sel.push_back(c);
    }
    for (int i : sel) out.push_back(folder_ + File1.Item(i));
    return out;
  }

  void Rule() {
    if (flags) ApplyReplaceRule(*flags);
  }

  // The names are collected before Rule and the add. The first of them plays, and the window
  // closes even if the list was empty.
  void Play() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    Application().ProcessMessages();
    const std::vector<std::wstring> names = Names(cbAll.Checked());
    Rule();
    pl->AddList(&names, 1, L"", false, false);
    if (!names.empty()) {
      pl->PlayEntry(pl->GetEntryIndex(names.front(), false), -1, true);
      StatusRun = true;
      if (flags) flags->CountPlay = 1;
    }
    Close();
  }

  // Enter: the current file alone, as one new entry; no replace rule.
  void PlayCurrent() {
    TPlayList* pl = PlayList();
    const int c = CurrentFile();
    if (!pl || c < 0 || c >= File1.Count()) return;
    const std::wstring name = folder_ + File1.Item(c);
    // A file deleted since the list was filled is not added, and the window stays open.
    if (!FileExists(name)) return;
    const int32_t added = pl->AddEntry(name, true);
    if (added >= 0) {
      pl->PlayEntry(added, -1, true);
      StatusRun = true;
    }
    Close();
  }

  // The button turns yellow while the files go in, so a long add shows.
  void AddToList() {
    TPlayList* pl = PlayList();
    if (!pl) return;
    Rule();
    // Remembered instead of recomputed, so the button gets back whatever ApplyLook had given it.
    const TColor colour = pnlAddToList.Color;
    pnlAddToList.Color = MakeColor(255, 255, 0);
    pnlAddToList.Invalidate();
    // Lets the yellow button be painted now; the add below keeps this thread busy until it is
    // done.
    Application().ProcessMessages();
    const std::vector<std::wstring> names = Names(cbAll.Checked());
    pl->AddList(&names, 1, L"", false, false);
    pnlAddToList.Color = colour;
    if (cbClose.Checked()) Close();
    else pnlAddToList.Invalidate();
  }

  // Writes the values that Activate reads at the next showing, including the drive panel's width
  // while that panel is hidden.
  void SaveState() {
    CXMLPrefs* p = Prefs();
    if (!p) return;
    const TRect r = StoredBounds();
    p->WriteInteger(L"OpenWin.OpenWinW", r.Width());
    p->WriteInteger(L"OpenWin.OpenWinH", r.Height());
    p->WriteInteger(L"OpenWin.OpenWinL", r.Left);
    p->WriteInteger(L"OpenWin.OpenWinT", r.Top);
    p->WriteInteger(L"OpenWin.OpenWinPnLeftW", leftW_);
    p->WriteInteger(L"OpenWin.PnDriveLeftW", driveW_);
    p->WriteString(L"OpenWin.LastOpenDir", folder_);
    p->WriteInteger(L"OpenWin.Filtr", std::max(0, Filtr1.ItemIndex()));
    p->WriteBool(L"OpenWin.cbAll", cbAll.Checked());
    p->WriteBool(L"OpenWin.cbClose", cbClose.Checked());
  }

  // Owned by the form: ApplyLook replaces it and the destructor deletes the last one.
  HFONT font_ = nullptr;
  int fontSize_ = 12, leftW_ = 240, driveW_ = 40, unfoldedW_ = 0;
  // A drag of a splitter or of the bottom panel.
  POINT dragFrom_{}, windowFrom_{};
  // The dragged panel's width and the file list's left edge at the press, both fixed for the whole
  // drag.
  int dragStart_ = 0, dragFilesLeft_ = 0;
  int filesLeft_ = 0;  // the file list's left edge as last placed
  TControl* splitting_ = nullptr;
  bool moving_ = false;
  bool driveLeft_ = true;
  std::wstring folder_, mask_ = L"*.*";
  // Both run parallel to list rows: drives_ to Drive1 and Drive2, subs_ to Katalog1.
  std::vector<std::wstring> drives_, subs_;

  TFavoriteFoldersWindow favorites_;  // made on first use and kept
  TPanel PLT, pBot, Splitter1, Splitter2;
  TPopupMenu PMF;
  TMenuItem *N_Select = nullptr, *N_Dir = nullptr, *N_AllSubDir = nullptr;
  TLabel LT;
  TComboBox Filtr1, Drive1;
  TListBox Drive2, Katalog1, File1;
  TPanel pnlPlay, pnlAddToList, pnlSetings;
  TEdit edMask;
  TCheckBox cbAll, cbClose;
};

std::unique_ptr<TfrmOpenWin> frmOpenWin;

}  // namespace

// Blocks in ShowModal until the window closes, so flags must live that long. Its pointer is stored
// before Activate, which chooses the visible buttons by it.
bool ShowSimpleOpenWindow(TOpenFlags& flags, bool clearRun) {
  if (!frmOpenWin) frmOpenWin = std::make_unique<TfrmOpenWin>();
  TfrmOpenWin& w = *frmOpenWin;
  // A second call during a showing only brings the window forward; the first caller's flags stay
  // in use, and the result is the one reached so far.
  if (w.Visible()) {
    SetForegroundWindow(w.Handle());
    return w.StatusRun;
  }
  if (clearRun) w.StatusRun = false;
  w.flags = &flags;
  OpenWindowsHintColours(true);
  w.Activate();
  w.ShowModal();
  return w.StatusRun;
}

void FreeSimpleOpenWindow() {
  // The settings window goes first, because the callbacks given to it point into this form.
  FreeWinSetings();
  frmOpenWin.reset();
}

namespace {
std::function<void(bool)> hintColours;
}  // namespace

void OpenWindowsHintColours(bool dialog) {
  // Nothing is set before InstallOpenWindows or after UninstallOpenWindows, and calling an empty
  // std::function would throw.
  if (hintColours) hintColours(dialog);
}

// Connects the two open windows to the core through its hooks; UninstallOpenWindows must undo this
// before the window is gone for good.
void InstallOpenWindows(std::function<void(bool dialog)> colours) {
  hintColours = std::move(colours);
  CoreHooks.showOwnOpenDialog = [](TOpenFlags& flags) { ShowOwnOpenDialog(flags); };
  CoreHooks.showSimpleOpenWindow = [](TOpenFlags& flags, bool clearRun) { return ShowSimpleOpenWindow(flags, clearRun); };
}

// The hooks are cleared before the window is freed, so the core cannot call in and create it anew.
void UninstallOpenWindows() {
  hintColours = nullptr;
  CoreHooks.showOwnOpenDialog = nullptr;
  CoreHooks.showSimpleOpenWindow = nullptr;
  FreeSimpleOpenWindow();
}

}  // namespace kq
