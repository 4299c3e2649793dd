/*
 * Shows the update alert and, once the user accepts, downloads and unpacks the update behind a
 * small progress box. InstallUpdateWindow registers ShowUpdate with the core and makes a timer.
 * The alert's install button prepares the folder, arms that timer and closes the alert, so the
 * download starts from the tick and not inside the click. RunUpdate then runs the core's updater,
 * which reports through TWaitUi to the box. The alert and the tick both read the answer held in
 * UpdAnswer.
 */
#include "online/UpdateWindow_win.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/AppActions.h"
#include "core/Core.h"
#include "core/CoreFolders_win.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SelfUpdate.h"
#include "core/StringHelpers.h"
#include "online/LogoPicture_win.h"
#include "platform/FileSystem.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StdControls.h"

namespace kq {

namespace {

// A language text, or the fallback where the language lacks the key.
std::wstring TextOr(const std::wstring& key, const wchar_t* fallback) {
  const std::wstring text = LangStr(key);
  // A missing key may come back as its own name in angle brackets, such as "<Command.456>", so
  // that counts as missing too.
  return text.empty() || text == L"<" + key + L">" ? std::wstring(fallback) : text;
}

// Lets waiting messages run; a quit taken on the way goes back for the
// program's own loop.
void Pump() {
  Application().ProcessMessages();
  Application().RepostQuit();
}

// Null while there is no core or main window; message boxes then open without an owner.
HWND MainHandle() { return Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr; }

// The borderless box that shows the download's progress, then the unpacking.
// It has no caption: the message and the logo drag it.
class TfrmWait : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQWait";
  static constexpr TColor kGround = MakeColor(160, 160, 164);
  TfrmWait() {
    CreateArgs args;
    args.ClassName = kClassName;
    args.Borderless = true;
    args.StayOnTop = true;
    args.ClientWidth = 324;
    args.ClientHeight = 82;
    args.Center = true;
    // Set before the logo is loaded, because the loader below is given this colour.
    Color = kGround;
    if (!Create(args)) return;
    Name = L"frmWait";
    CentreOnMain();
    Image1.Create(*this, Bounds(16, 20, 32, 32));
    Image1.Name = L"Image1";
    LoadLogoPicture(Image1.Picture, L"LOGO_KQ_MINI", Color);
    TLabel::CreateArgs l;
    l.Bounds = Bounds(60, 20, 250, 30);
    Label1.Create(*this, l);
    Label1.Name = L"Label1";
    font_.Name = L"Tahoma";
    // A negative height asks for the height of the characters, not of the whole line cell.
    font_.Height = -24;
    Label1.SetFont(font_.Handle());
    Progress.Create(*this, Bounds(0, 70, 324, 12));
    Progress.Name = L"Progress";
    Timer1.SetInterval(1000);
    // Adds a dot each second as a sign of life. Runs only during unpacking, since ShowDownloading
    // turns the timer off.
    Timer1.OnTimer = [this](TTimer&) {
      Label1.SetText(Label1.Text() + L".");
      ::UpdateWindow(Label1.Handle());
      Pump();
    };
    // The label and the logo are windows of their own and get the mouse themselves, so each one
    // passes its handle on as the one to capture.
    for (TControl* c : {static_cast<TControl*>(&Label1), static_cast<TControl*>(&Image1)}) {
      c->OnMouseDown = [this, c](TControl&, TMouseButton b, TShiftState, int, int) {
        if (b == TMouseButton::Left) BeginDrag(c->Handle());
      };
      c->OnMouseMove = [this](TControl&, TShiftState, int, int) { FollowDrag(); };
      c->OnMouseUp = [this](TControl&, TMouseButton, TShiftState, int, int) { EndDrag(); };
    }
  }
  TFont font_;  // the label's; made before it, so it outlives it
  TLabel Label1;
  TImage Image1;
  TProgressBar Progress;
  TTimer Timer1;

 private:
  // Centred on the player, kept whole on its monitor.
  void CentreOnMain() {
    const HWND main = MainHandle();
    // With the player hidden or minimised there is nothing to centre on, and the box stays where
    // it was created.
    if (!main || !IsWindowVisible(main) || IsIconic(main)) return;
    RECT m{};
    GetWindowRect(main, &m);
    const TRect r = BoundsRect(), work = MonitorWorkArea(MonitorOfWindow(main));
    // Take a work area 1920 wide from 0 and a player from 1700 to 2100: the centre gives 1738, the
    // limit is 1920 - 324 = 1596, so the box goes to 1596. The max keeps the upper limit from
    // falling below the lower one when the box is wider than the work area, as clamp requires.
    const int left = std::clamp(static_cast<int>(m.left + (m.right - m.left - r.Width()) / 2), work.Left,
                                std::max(work.Left, work.Right - r.Width()));
    const int top = std::clamp(static_cast<int>(m.top + (m.bottom - m.top - r.Height()) / 2), work.Top,
                               std::max(work.Top, work.Bottom - r.Height()));
    SetBounds(left, top, r.Width(), r.Height());
  }
  // The window follows the cursor's offset from where the press was.
  void BeginDrag(HWND from) {
    // Screen coordinates, because those relative to the window would shift as it moves.
    GetCursorPos(&pressAt_);
    const TRect r = BoundsRect();
    startAt_ = POINT{r.Left, r.Top};
    dragging_ = true;
    // Keeps the moves coming when a quick drag takes the cursor off the control.
    SetCapture(from);
  }
  void FollowDrag() {
    if (!dragging_) return;
    POINT p{};
    GetCursorPos(&p);
    // Start plus the way the cursor has gone: a window at 400, pressed at 500 and dragged to 530,
    // moves to 430. Counting from the press each time keeps rounding or missed moves from adding
    // up.
    SetWindowPos(Handle(), nullptr, startAt_.x + p.x - pressAt_.x, startAt_.y + p.y - pressAt_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void EndDrag() {
    // A button release without a drag must not give up a capture that was not taken here.
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
  }
  bool dragging_ = false;
  POINT pressAt_{}, startAt_{};
};

// The core's download and unpacking, shown in the wait box.
class TWaitUi final : public IUpdateUi {
 public:
  void ShowDownloading(const std::wstring& label) override {
    TfrmWait& w = Box();
    w.Label1.SetText(label);
    w.Timer1.SetEnabled(false);
    if (!w.Visible()) w.Show();
    Pump();
  }
  void WorkBegin(int64_t total) override {
    // Uses box_ and not Box(), so progress that arrives without a box does not open one.
    if (!box_) return;
    // A total of zero or less, as with an unknown size, gives an empty range.
    SendMessageW(box_->Progress.Handle(), PBM_SETRANGE32, 0, static_cast<LPARAM>(total > 0 ? total : 0));
    box_->Progress.SetPosition(0);
    box_->Progress.Show();
  }
  void Work(int64_t received) override {
    if (box_) box_->Progress.SetPosition(static_cast<int>(received));
    // Messages run between the parts received, so the box repaints and can be dragged during the
    // download.
    Pump();
  }
  void CloseWait() override {
    // Destroys the window; the next Show call makes a new one through Box.
    box_.reset();
    Pump();
  }
  void ShowUnpacking(const std::wstring& label) override {
    TfrmWait& w = Box();
    w.Label1.SetText(label);
    w.Progress.Hide();
    // Unpacking reports no progress, so the bar is hidden and the dots take over.
    w.Timer1.SetEnabled(true);
    const TRect r = w.BoundsRect();
    w.SetBounds(r.Left, r.Top + 15, r.Width(), r.Height());
    if (!w.Visible()) w.Show();
    Pump();
  }
  void ShowError(const std::wstring& text) override {
    MessageBoxW(MainHandle(), text.c_str(), L"Corvalyn", MB_OK | MB_ICONERROR);
  }

 private:
  TfrmWait& Box() {
    if (!box_) box_ = std::make_unique<TfrmWait>();
    return *box_;
  }
  std::unique_ptr<TfrmWait> box_;
};

bool UpdInstallExtension = false;
// Owned here: made by InstallUpdateWindow, deleted and set to null by UninstallUpdateWindow.
TTimer* RunUpdateTimer = nullptr;

// Creates the folder when it is missing; logs a failure.
bool CheckUpdateDir(const std::wstring& folder) {
  if (FolderExists(folder)) return true;
  ForceDirectories(folder);
  // Looking again decides the outcome, whatever the creating call returned.
  if (FolderExists(folder)) return true;
  LogWrite(L"CheckUpdateDir:Directory \"" + folder + L"\" creation error");
  return false;
}

// The alert. The browser-extension offer is not made: the program has no
// extension to install with the update.
class TfrUpdate : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQUpdateAlert";
  TfrUpdate() {
    const TUpdateAnswer& a = UpdAnswer;
    std::wstring title = TextOr(L"Forms.UpdateAlert.Title", L"Update");
    // The program's name, 8 characters long, is taken out wherever the language text has it and
    // added once at the end, so the caption holds it exactly once.
    for (size_t at; (at = title.find(L"Corvalyn")) != std::wstring::npos;) title.erase(at, 8);
    CreateArgs args;
    args.ClassName = kClassName;
    args.Caption = TrimBlanks(title) + L" Corvalyn";
    args.ClientWidth = 512;
    args.ClientHeight = 300;
    args.Dialog = true;
    args.Center = true;
    if (!Create(args)) return;
    Name = L"frUpdate";
    KeyPreview = true;
    imLogo.Create(*this, Bounds(12, 12, 80, 80));
    imLogo.Name = L"imLogo";
    LoadLogoPicture(imLogo.Picture, L"LOGO_KQ", Color);

    TLabel::CreateArgs n;
    n.Bounds = Bounds(104, 12, 396, 20);
    n.Caption = TextOr(L"Command.456", L"Upgrade to version") + L" v" + a.Version + L" " + a.Build;
    mName.Create(*this, n);
    mName.Name = L"mName";

    TRichEdit::CreateArgs m;
    m.Bounds = Bounds(104, 40, 396, 210);
    m.ReadOnly = true;
    auMemo.Create(*this, m);
    auMemo.Name = L"auMemo";
    AddRichLine(auMemo, a.Title, true);
    size_t from = 0;
    // Each item is closed by a bar: "a|b|" gives the lines " - a" and " - b".
    for (size_t bar; (bar = a.ChangeLog.find(L'|', from)) != std::wstring::npos; from = bar + 1)
      AddRichLine(auMemo, L" - " + a.ChangeLog.substr(from, bar - from), false);
    // Appending leaves the view at the end of the text; this brings it back to the top.
    SendMessageW(auMemo.Handle(), EM_SETSEL, 0, 0);
    SendMessageW(auMemo.Handle(), EM_SCROLLCARET, 0, 0);
    // The list stays clean until the mouse points at it; then it keeps its bar.
    SendMessageW(auMemo.Handle(), EM_SHOWSCROLLBAR, SB_VERT, FALSE);
    auMemo.OnMouseEnter = [](TControl& c) { SendMessageW(c.Handle(), EM_SHOWSCROLLBAR, SB_VERT, TRUE); };

    TButton::CreateArgs later;
    later.Bounds = Bounds(320, 262, 85, 27);
    later.Caption = TextOr(L"Forms.UpdateAlert.btnLater", L"Later");
    later.ModalResult = mrCancel;
    btnLater.Create(*this, later);
    btnLater.Name = L"btnLater";
    // The click only logs; the button's ModalResult closes the alert, and the timer stays unarmed.
    btnLater.OnClick = [](TControl&) { LogWrite(L"TfrUpdate.btnLaterClick"); };

    TButton::CreateArgs install;
    install.Bounds = Bounds(415, 262, 85, 27);
    install.Caption = TextOr(L"Forms.UpdateAlert.btnInstall", L"Update");
    install.Default = true;
    btnInstall.Create(*this, install);
    btnInstall.Name = L"btnInstall";
    btnInstall.OnClick = [this](TControl&) { InstallClick(); };

    // Esc works like Later: the key is used up and the alert closes without an update.
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) {
        key = 0;
        Close();
      }
    };
    LogWrite(L"TfrUpdate.FormCreate:" + a.Title);
    // Set on showing, since a window that is not yet visible cannot take the focus.
    OnShow = [this](TControl&) { btnInstall.SetFocus(); };
  }

 private:
  void InstallClick() {
    LogWrite(L"TfrUpdate.btnInstallClick:");
    const std::wstring folder = UpdateDownloadFolder();
    if (!CheckUpdateDir(folder)) {
      MessageBoxW(Handle(), L"Directory creation error", L"Corvalyn", MB_OK | MB_ICONERROR);
      // No ModalResult is set, so the alert stays open and the user can try again.
      return;
    }
    const std::wstring zip = folder + L"\\DIduduvuz.zip";
    // An archive left from an earlier run is removed before the new download. Failing to delete it
    // is logged and does not stop the update.
    if (FileExists(zip)) {
      LogWrite(L"TfrUpdate.btnInstallClick: file DIduduvuz.zip exists");
      LogWrite(DeleteFileW(zip.c_str()) ? L"TfrUpdate.btnInstallClick: file DIduduvuz.zip deleted"
                                        : L"TfrUpdate.btnInstallClick: file DIduduvuz.zip not deleted");
    }
    UpdInstallExtension = false;
    // Armed before the alert closes; without a timer the alert closes and nothing is downloaded.
    if (RunUpdateTimer) RunUpdateTimer->SetEnabled(true);
    ModalResult = mrOk;
  }

  TImage imLogo;
  TLabel mName;
  TRichEdit auMemo;
  TButton btnLater, btnInstall;
};

TfrUpdate* ShownAlert = nullptr;

void ShowUpdate() {
  // ShowModal keeps messages running, so a second request can arrive while the alert is open; it
  // brings that one to the front.
  if (ShownAlert) {
    SetForegroundWindow(ShownAlert->Handle());
    return;
  }
  TfrUpdate alert;
  // The alert lives on the stack, so this pointer holds only while ShowModal runs and is cleared
  // right after.
  ShownAlert = &alert;
  alert.ShowModal();
  ShownAlert = nullptr;
}

// The tick of the armed timer: the alert is gone; download and start.
void RunUpdate(TTimer& timer) {
  // Must come first: the pump and the download run messages, and another tick would start a second
  // update inside this one.
  timer.SetEnabled(false);
  Pump();
  // Checked after the pump, because the messages it ran may have begun closing the program.
  if (!Core || !Core->Prefs || AppClosing) return;
  // Declared before the updater, which is given it, so it is destroyed after it.
  TWaitUi ui;
  TSelfUpdate update(ReadUpdateSettings(*Core->Prefs, Core->PlayerPath()), ui);
  TUpdateOffer offer{UpdAnswer.Version, UpdAnswer.Build, UpdAnswer.ArchiveSha256};
  update.LoadInstaller(offer, UpdInstallExtension, UpdateDownloadFolder());
}

}  // namespace

void AddRichLine(TRichEdit& edit, const std::wstring& text, bool bold) {
  // The break goes in front of each line but the first, so the text does not end in an empty line.
  // A single "\r" is a paragraph end in a rich edit.
  const bool first = GetWindowTextLengthW(edit.Handle()) == 0;
  edit.AppendText((first ? L"" : L"\r") + text, GetSysColor(COLOR_WINDOWTEXT), bold);
}

void InstallUpdateWindow() {
  // A second call keeps the timer already made and only registers the window again.
  if (!RunUpdateTimer) {
    RunUpdateTimer = new TTimer();
    RunUpdateTimer->Name = L"tmrRunUpdate";
    RunUpdateTimer->SetInterval(500);
    RunUpdateTimer->OnTimer = &RunUpdate;
  }
  SetUpdateWindow(&ShowUpdate);
}

void UninstallUpdateWindow() {
  // Unregistered first, so the core can open no alert once the timer is gone. The null set
  // afterwards lets InstallUpdateWindow make a new one.
  SetUpdateWindow(nullptr);
  delete RunUpdateTimer;
  RunUpdateTimer = nullptr;
}

}  // namespace kq
