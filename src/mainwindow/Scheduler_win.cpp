// The scheduler dialog: the power-off job (shut down, exit, monitor off,
// sleep, pause, leave full screen) and the alarm, armed on OK.
#include "mainwindow/Scheduler_win.h"

#include <cstdio>
#include <cstdlib>

#include "commands/AppLogic.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/SchedulerRules.h"
#include "mainwindow/SettingsCache.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/UrlEncode.h"

namespace kq {
namespace {

// Turns a calendar time into one 64-bit count of 100 ns units, so times can be added and
// subtracted across midnight or the end of a month. No time zone is applied: local time goes in
// and stays local, so compare the result only with others made the same way.
ULONGLONG FileTimeOf(const SYSTEMTIME& st) {
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

constexpr ULONGLONG kTicksPerSecond = 10'000'000;

ULONGLONG RealNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return FileTimeOf(st);
}

// How far the test clock runs ahead of the real one (0 outside tests).
LONGLONG TestClockShift() {
  // Worked out on the first call and then kept, so the shifted clock starts at the given time and
  // runs on at normal speed.
  static const LONGLONG shift = [] {
    wchar_t flag[8] = L"", at[16] = L"";
    // On success the function returns the length without the terminating zero, so the value must
    // be exactly "1".
    if (GetEnvironmentVariableW(L"KQ_TEST_HOOKS", flag, 8) != 1 || flag[0] != L'1') return 0LL;
    // Exactly six characters are needed, read as HHMMSS; any other length leaves the real clock in
    // use.
    if (GetEnvironmentVariableW(L"KQ_TEST_CLOCK", at, 16) != 6) return 0LL;
    const int v = _wtoi(at);
    SYSTEMTIME st;
    GetLocalTime(&st);
    const ULONGLONG now = FileTimeOf(st);
    // For 234455 this gives hour 23, then minute 44 and second 55 below. The remainders force any
    // digits into a valid time.
    st.wHour = static_cast<WORD>(v / 10000 % 24);
    st.wMinute = static_cast<WORD>(v / 100 % 100 % 60);
    st.wSecond = static_cast<WORD>(v % 100 % 60);
    st.wMilliseconds = 0;
    LogWrite(L"Scheduler: test clock starts at " + std::wstring(at));
    // Subtracted as signed numbers, since a start time earlier than now gives a negative shift.
    return static_cast<LONGLONG>(FileTimeOf(st)) - static_cast<LONGLONG>(now);
  }();
  return shift;
}

// A negative shift becomes a huge unsigned number, but the addition wraps round to the right
// result.
ULONGLONG LocalNow() { return RealNow() + static_cast<ULONGLONG>(TestClockShift()); }

std::wstring TwoDigits(int v) {
  wchar_t b[8];
  std::swprintf(b, 8, L"%.2d", v);
  return b;
}

}  // namespace

TfrScheduler::TfrScheduler(ISchedulerHost& host) : host_(host) {}
TfrScheduler::~TfrScheduler() = default;

// Fills a list with 00 to 23, or with 00 to 55 in steps of five. The position of an item is thus
// the hour, or the minutes divided by 5, which is what ListTimeHHMM and AfterTimeHHMM expect. The
// parent owns the box.
TComboBox* TfrScheduler::TimeList(TControl& parent, int x, int y, bool hours) {
  auto* cb = parent.Own(new TComboBox());
  TComboBox::CreateArgs a;
  a.Bounds = Bounds(x, y, 46, 220);
  for (int i = 0; i < (hours ? 24 : 12); ++i) a.Items.push_back(TwoDigits(hours ? i : i * 5));
  cb->Create(parent, a);
  return cb;
}

// Builds the dialog on the first FormShow and leaves it hidden; Show makes it visible. If the
// window cannot be created, form_ is set but has no handle, which is why FormShow, Show and
// Visible test both.
void TfrScheduler::FormCreate() {
  form_ = std::make_unique<TForm>();
  TForm& form = *form_;
  TForm::CreateArgs a;
  a.ClassName = L"TfrScheduler";
  a.ClientWidth = 386;
  a.ClientHeight = 366;
  a.Dialog = true;
  a.Center = true;
  if (!form.Create(a)) return;
  if (HWND owner = host_.OwnerWindow()) {
    // For a top-level window this sets the owner, which keeps the dialog above the main window.
    SetWindowLongPtrW(form.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    // Centred on the main window.
    RECT o{}, w{};
    GetWindowRect(owner, &o);
    GetWindowRect(form.Handle(), &w);
    // Half of what remains after taking the dialog's width from the owner's two edges: an owner
    // from 100 to 900 and a dialog 400 wide give a left edge of 300.
    SetWindowPos(form.Handle(), nullptr, (o.left + o.right - (w.right - w.left)) / 2,
                 (o.top + o.bottom - (w.bottom - w.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  form.KeyPreview = true;
  const TColor header = TColor(RGB(218, 224, 234));

  // These helpers take the member pointer by reference, so they create a control and store it in
  // one go. Most texts are left empty here because SetCaptions fills them in.
  auto panel = [&](TPanel*& p, int y, int h, bool isHeader) {
    p = form.Own(new TPanel());
    p->Create(form, {Bounds(0, y, 386, h), TAlign::None, L"", false, false});
    if (isHeader) p->Color = header;
  };
  auto check = [&](TControl& parent, TCheckBox*& c, int x, int y, int w) {
    c = parent.Own(new TCheckBox());
    c->Create(parent, {Bounds(x, y, w, 20), L"", false});
  };
  auto radio = [&](TControl& parent, TRadioButton*& r, int x, int y, int w, bool first) {
    r = parent.Own(new TRadioButton());
    r->Create(parent, {Bounds(x, y, w, 20), L"", false, first});
  };
  auto label = [&](TControl& parent, TLabel*& l, int x, int y, int w, const std::wstring& text) {
    l = parent.Own(new TLabel());
    l->Create(parent, {Bounds(x, y, w, 18), text});
  };
  auto list = [&](TControl& parent, TComboBox*& cb, int x, int y, int w) {
    cb = parent.Own(new TComboBox());
    cb->Create(parent, {Bounds(x, y, w, 200), false, {}});
  };

  panel(Panel1, 0, 26, true);
  check(*Panel1, cbPowerOff, 10, 3, 360);
  panel(Panel2, 26, 100, false);
  list(*Panel2, cbPowerOff_Mode, 10, 8, 178);
  list(*Panel2, cbPowerOff_Cond, 198, 8, 178);
  radio(*Panel2, rbInThisTime, 10, 42, 178, true);
  radio(*Panel2, rbAfterThisTime, 10, 66, 178, false);
  label(*Panel2, lblTime, 198, 44, 178, L"");
  cbHr = TimeList(*Panel2, 198, 64, true);
  label(*Panel2, lbl1, 248, 67, 8, L":");
  cbMn = TimeList(*Panel2, 258, 64, false);

  panel(Panel3, 126, 26, true);
  check(*Panel3, cbAlarm, 10, 3, 360);
  panel(PanelAlarma, 152, 142, false);
  label(*PanelAlarma, lblTime2, 10, 10, 60, L"");
  cbHr2 = TimeList(*PanelAlarma, 10, 28, true);
  label(*PanelAlarma, Label1, 60, 31, 8, L":");
  cbMn2 = TimeList(*PanelAlarma, 70, 28, false);
  check(*PanelAlarma, cbVolume, 198, 8, 178);
  radio(*PanelAlarma, rbPlayFile, 10, 56, 360, true);
  edtFilePath = PanelAlarma->Own(new TEdit());
  edtFilePath->Create(*PanelAlarma, {Bounds(10, 76, 326, 21), L"", true, false, false, 0});
  btnBrowse = PanelAlarma->Own(new TButton());
  btnBrowse->Create(*PanelAlarma, {Bounds(340, 75, 36, 23), L"...", false, 0});
  radio(*PanelAlarma, rbFromPlaylist, 10, 99, 360, false);
  list(*PanelAlarma, cbPlaylist, 10, 118, 366);
  // The volume box under its check box.
  tbVolume = PanelAlarma->Own(new TPrevNextEdit());
  tbVolume->Create(*PanelAlarma, Bounds(cbVolume->Left(), cbVolume->Top() + cbVolume->Height() + 2, 80, 17), L"50");
  // Text that is not a number counts as 50, so the first step from it gives 45, or 55 with the
  // other arrow. The limits of 0 and 100 come from VolumeDown and VolumeUp.
  tbVolume->OnPrevClick = [this] { tbVolume->SetText(std::to_wstring(VolumeDown(StrToIntDef(tbVolume->Text(), 50)))); };
  tbVolume->OnNextClick = [this] { tbVolume->SetText(std::to_wstring(VolumeUp(StrToIntDef(tbVolume->Text(), 50)))); };
  tbVolume->SetEnabled(false);

  check(form, cbSaveState, 10, 296, 366);
  check(form, cbShowPLEnd, 10, 316, 366);
  auto button = [&](TButton*& b, int x, int y, bool isDefault) {
    b = form.Own(new TButton());
    b->Create(form, {Bounds(x, y, 82, 24), L"", isDefault, 0});
  };
  button(btnApply, 116, 338, true);
  button(btnCancel, 206, 338, false);
  button(btnClose, 296, 338, false);

  // Events.
  auto rules = [this](TControl&) { ApplyEnabling(); };
  cbPowerOff->OnClick = rules;
  cbAlarm->OnClick = rules;
  cbVolume->OnClick = rules;
  cbPowerOff_Cond->OnChange = rules;
  // A click on the header strip switches its check box. ApplyEnabling is called here directly, not
  // left to the box's own OnClick.
  Panel1->OnClick = [this](TControl&) {
    cbPowerOff->SetChecked(!cbPowerOff->Checked());
    ApplyEnabling();
  };
  Panel3->OnClick = [this](TControl&) {
    cbAlarm->SetChecked(!cbAlarm->Checked());
    ApplyEnabling();
  };
  // The two alarm sources exclude each other, so picking one empties the other's control.
  rbPlayFile->OnClick = [this](TControl&) {
    cbPlaylist->SetItemIndex(-1);
    ApplyEnabling();
  };
  rbFromPlaylist->OnClick = [this](TControl&) {
    edtFilePath->SetText(L"");
    ApplyEnabling();
  };
  edtFilePath->OnClick = [this](TControl&) {
    rbPlayFile->SetChecked(true);
    rbFromPlaylist->SetChecked(false);
    ApplyEnabling();
  };
  cbPlaylist->OnClick = [this](TControl&) {
    rbFromPlaylist->SetChecked(true);
    rbPlayFile->SetChecked(false);
    ApplyEnabling();
  };
  btnBrowse->OnClick = [this](TControl&) { btnBrowse_OnClick(); };
  btnApply->OnClick = [this](TControl&) { btnApply_OnClick(); };
  btnCancel->OnClick = [this](TControl&) { btnCancel_OnClick(); };
  btnClose->OnClick = [this](TControl&) { btnClose_OnClick(); };
  form.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      // Zeroed so that the key is not handled a second time.
      key = 0;
      btnClose_OnClick();
    } else if (key == VK_RETURN) {
      // Enter presses the focused button, else OK.
      key = 0;
      const HWND focus = GetFocus();
      TButton* pressed = btnApply;
      for (TButton* b : {btnBrowse, btnApply, btnCancel, btnClose})
        if (b->Handle() == focus) pressed = b;
      // The key is used up even if the button is disabled, so Enter does nothing while OK is
      // greyed.
      if (IsWindowEnabled(pressed->Handle())) pressed->Click();
    }
  };
  form.OnCloseQuery = [this](TForm&, bool& canClose) {
    // Refusing the close keeps the form and its controls alive; btnClose_OnClick saves and hides
    // it, and the next Show uses it again.
    canClose = false;
    btnClose_OnClick();
  };
  form.OnActivate = [this](TControl&) { host_.SetDialogHintColours(true); };
  form.OnDeactivate = [this](TControl&) { host_.SetDialogHintColours(false); };

  // Must come before ResetControls, which selects item 0 in lists that are filled here.
  SetCaptions();
  ResetControls();
  btnClose->SetFocus();
}

// Runs at every FormShow as well as at creation, so a language changed in between shows up the
// next time the dialog opens.
void TfrScheduler::SetCaptions() {
  cbSaveState->SetText(LangStr(L"Scheduler.SaveState"));
  cbShowPLEnd->SetText(LangStr(L"Scheduler.ShowPLEnd"));
  cbShowPLEnd->Hint = LangStr(L"Scheduler.ShowPLEnd.Hint");
  form_->SetText(LangStr(L"Command." + std::to_wstring(454)));
  cbPowerOff->SetText(LangStr(L"Scheduler.PowerOff"));
  // Refilling a list loses its selection, so both positions are kept here and put back afterwards.
  const int mode = cbPowerOff_Mode->ItemIndex(), cond = cbPowerOff_Cond->ItemIndex();
  cbPowerOff_Mode->Clear();
  // The position in this list, not the number in the key, is saved as the action: the second item
  // shows the text of Mode.2 but is stored as 1. A changed order would give saved settings another
  // meaning.
  for (const wchar_t* k : {L"Scheduler.PowerOff.Mode.0", L"Scheduler.PowerOff.Mode.2", L"Scheduler.PowerOff.Mode.4",
                           L"Scheduler.PowerOff.Mode.1", L"Scheduler.PowerOff.Mode.3", L"Scheduler.PowerOff.Mode.5"})
    cbPowerOff_Mode->AddItem(LangStr(k));
  cbPowerOff_Mode->SetItemIndex(mode);
  cbPowerOff_Cond->Clear();
  for (const wchar_t* k : {L"Scheduler.PowerOff.Cond.0", L"Scheduler.PowerOff.Cond.1", L"Scheduler.PowerOff.Cond.2"})
    cbPowerOff_Cond->AddItem(LangStr(k));
  cbPowerOff_Cond->SetItemIndex(cond);
  lblTime->SetText(LangStr(L"Scheduler.Time"));
  lblTime2->SetText(LangStr(L"Scheduler.Time"));
  cbVolume->SetText(LangStr(L"Config.Mouse.WheelType.0"));
  rbInThisTime->SetText(LangStr(L"Scheduler.AtGivenTime"));
  rbAfterThisTime->SetText(LangStr(L"Scheduler.OnTimeElapsed"));
  rbPlayFile->SetText(LangStr(L"Scheduler.Playfile"));
  rbFromPlaylist->SetText(LangStr(L"Scheduler.FromPlaylist"));
  cbAlarm->SetText(LangStr(L"Scheduler.Alarma"));
  btnCancel->SetText(LangStr(L"Scheduler.Reset"));
  btnClose->SetText(LangStr(L"Common.Cancel"));
  btnApply->SetText(LangStr(L"SubsProps.Ok"));
}

// Sets the controls to their starting values: power off one hour from now, alarm at 07:00, volume
// 50, both jobs unticked. Nothing is saved here, and cbShowPLEnd keeps its state.
void TfrScheduler::ResetControls() {
  cbSaveState->SetChecked(false);
  cbPowerOff->SetChecked(false);
  cbPowerOff_Mode->SetItemIndex(0);
  cbPowerOff_Cond->SetItemIndex(0);
  rbAfterThisTime->SetChecked(true);
  rbInThisTime->SetChecked(false);
  cbHr->SetItemIndex(1);
  cbMn->SetItemIndex(0);
  rbPlayFile->SetChecked(true);
  rbFromPlaylist->SetChecked(false);
  cbAlarm->SetChecked(false);
  cbHr2->SetItemIndex(7);
  cbMn2->SetItemIndex(0);
  edtFilePath->SetText(L"");
  cbPlaylist->SetItemIndex(-1);
  cbVolume->SetChecked(false);
  tbVolume->SetText(L"50");
  ApplyEnabling();
}

// Derives what is enabled and visible from the check boxes, radio buttons and the condition list.
// It keeps no state of its own, so it can be called at any time and has to be called after code
// changes one of those controls.
void TfrScheduler::ApplyEnabling() {
  if (!form_) return;
  const bool po = cbPowerOff->Checked();
  for (TControl* c : std::initializer_list<TControl*>{rbInThisTime, rbAfterThisTime, cbPowerOff_Mode, cbPowerOff_Cond, cbHr, cbMn})
    c->SetEnabled(po);
  const bool al = cbAlarm->Checked();
  for (TControl* c : std::initializer_list<TControl*>{cbHr2, cbMn2, rbPlayFile, rbFromPlaylist, cbVolume}) c->SetEnabled(al);
  edtFilePath->SetEnabled(al && rbPlayFile->Checked());
  btnBrowse->SetEnabled(al && rbPlayFile->Checked());
  cbPlaylist->SetEnabled(al && rbFromPlaylist->Checked());
  tbVolume->SetEnabled(al && cbVolume->Checked());
  // Waiting for the end of a file or of the playlist needs no time, so the time controls are
  // hidden for those conditions.
  const bool byTime = cbPowerOff_Cond->ItemIndex() == 0;
  for (TControl* c : std::initializer_list<TControl*>{rbInThisTime, rbAfterThisTime, lblTime, cbHr, cbMn, lbl1}) c->SetVisible(byTime);
  // OK is available while a job is ticked, and also when both are unticked but one was ticked
  // before, since that is how a job is switched off. With both off before and now there is nothing
  // to apply.
  btnApply->SetEnabled(po != cbPowerOffChecked_last || al != cbAlarmChecked_last || po || al);
}

// The box shows bare file names while playlistPaths_ holds the full paths in the same order.
// btnApply_OnClick finds the path by the item's position, so the two must be filled together and
// not sorted separately.
void TfrScheduler::FillPlaylist() {
  playlistPaths_ = host_.PlaylistPaths();
  cbPlaylist->Clear();
  for (const std::wstring& p : playlistPaths_) cbPlaylist->AddItem(ExtractFileName(p));
}

// Loads the saved choices into the controls without showing the window. The preferences may be
// missing, in which case the lists, times and volume stay as they were.
void TfrScheduler::FormShow() {
  if (!form_) FormCreate();
  if (!form_ || !form_->Handle()) return;
  CXMLPrefs* p = host_.Prefs();
  TSettingsCache& st = host_.Settings();
  SetCaptions();
  cbSaveState->SetChecked(p && p->ReadBool(L"Scheduler.SaveState"));
  cbShowPLEnd->SetChecked(p && p->ReadBool(L"FrontEnd.ShowPLEnd"));
  // Whether a job is armed comes from the settings cache, not from the preferences.
  cbPowerOff->SetChecked(st.stSchedulerPowerOffEnabled);
  cbAlarm->SetChecked(st.stSchedulerAlarmaEnabled);
  // Remembered as the state before editing; ApplyEnabling compares with it to allow OK for
  // switching a job off.
  cbPowerOffChecked_last = cbPowerOff->Checked();
  cbAlarmChecked_last = cbAlarm->Checked();
  if (p) {
    cbPowerOff_Mode->SetItemIndex(p->ReadInteger(L"Scheduler.PowerOff.Action"));
    cbPowerOff_Cond->SetItemIndex(p->ReadInteger(L"Scheduler.PowerOff.Cond"));
    cbHr->SetItemIndex(p->ReadInteger(L"Scheduler.PowerOff.Hour"));
    cbMn->SetItemIndex(p->ReadInteger(L"Scheduler.PowerOff.Min"));
    const bool atTime = p->ReadBool(L"Scheduler.PowerOff.TimeType");
    rbInThisTime->SetChecked(atTime);
    rbAfterThisTime->SetChecked(!atTime);
    cbVolume->SetChecked(p->ReadBool(L"Scheduler.Alarma.DoVolume"));
    tbVolume->SetText(p->ReadString(L"Scheduler.Alarma.Volume"));
    cbHr2->SetItemIndex(p->ReadInteger(L"Scheduler.Alarma.Hour"));
    cbMn2->SetItemIndex(p->ReadInteger(L"Scheduler.Alarma.Min"));
    // The alarm's choice between file and playlist lives under a PowerOff key; btnClose_OnClick
    // writes the same one, so the two must change together.
    const bool file = p->ReadBool(L"Scheduler.PowerOff.PlayType");
    rbPlayFile->SetChecked(file);
    rbFromPlaylist->SetChecked(!file);
  }
  FillPlaylist();
  // The playlist item is found again by its full path, not its position, as the list may have
  // changed since. If a path occurs twice, the last one is selected.
  const std::wstring fromList = p ? p->ReadString(L"Scheduler.Alarma.FromPlaylistFile") : L"";
  for (size_t i = 0; i < playlistPaths_.size(); ++i)
    if (!fromList.empty() && playlistPaths_[i] == fromList) cbPlaylist->SetItemIndex(static_cast<int>(i));
  const std::wstring file = p ? p->ReadString(L"Scheduler.Alarma.PlayFile") : L"";
  if (!file.empty()) edtFilePath->SetText(UrlDecode(file));
  // Needed after loading, because what is enabled depends on the values just set.
  ApplyEnabling();
}

void TfrScheduler::Show() {
  FormShow();
  if (!form_ || !form_->Handle()) return;
  form_->Show();
  SetForegroundWindow(form_->Handle());
  // With the focus here, pressing Enter straight after opening cancels and does not arm anything.
  btnClose->SetFocus();
}

bool TfrScheduler::Visible() const { return form_ && form_->Handle() && IsWindowVisible(form_->Handle()); }

// Resets the choices but neither closes the dialog nor disarms a job: the Enabled settings stay
// until OK. If a job was armed on opening, OK remains available although both boxes are now
// unticked.
void TfrScheduler::btnCancel_OnClick() {
  ResetControls();
  if (CXMLPrefs* p = host_.Prefs()) {
    p->WriteString(L"Scheduler.Alarma.FromPlaylistFile", L"");
    p->WriteString(L"Scheduler.Alarma.PlayFile", L"");
  }
}

void TfrScheduler::btnBrowse_OnClick() {
  TOpenDialog od;
  od.Filter = host_.OpenFilter();
  // A cancelled dialog leaves the path and the radio buttons as they were.
  if (!od.Execute(form_.get())) return;
  edtFilePath->SetText(od.FileName);
  rbPlayFile->SetChecked(true);
  rbFromPlaylist->SetChecked(false);
  ApplyEnabling();
}

// The way back from the 64-bit count to calendar fields. It goes through LocalNow, so the clock
// checks, the countdown and the power-off target share the same test shift.
SYSTEMTIME TfrScheduler::LocalTime() {
  const ULONGLONG now = LocalNow();
  FILETIME ft{static_cast<DWORD>(now & 0xFFFFFFFFu), static_cast<DWORD>(now >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

int32_t TfrScheduler::GetCurrentSystemTime() {
  const SYSTEMTIME st = LocalTime();
  // The HHMM form used by SchedulerRules: 07:05 becomes 705.
  return st.wHour * 100 + st.wMinute;
}

int32_t TfrScheduler::GetCurrentPOHM() const {
  // The boxes do not exist until the form has been built; that and a missing selection both give
  // 0.
  if (!cbHr || cbHr->ItemIndex() < 0 || cbMn->ItemIndex() < 0) return 0;
  return ListTimeHHMM(cbHr->ItemIndex(), cbMn->ItemIndex());
}

int32_t TfrScheduler::GetCurrentAHM() const {
  if (!cbHr2 || cbHr2->ItemIndex() < 0 || cbMn2->ItemIndex() < 0) return 0;
  return ListTimeHHMM(cbHr2->ItemIndex(), cbMn2->ItemIndex());
}

std::wstring TfrScheduler::TimeOut_GetTimeElapsed() const {
  const ULONGLONG now = LocalNow();
  // Compared before subtracting, because the unsigned difference would wrap to a huge number once
  // the target has passed.
  const int64_t left = PowerOff_Time_Set_DT > now ? static_cast<int64_t>((PowerOff_Time_Set_DT - now) / kTicksPerSecond) : 0;
  // The parity of the current second makes the colon blink.
  return TimeLeftText(left, LocalTime().wSecond % 2 == 1);
}

// Writes the job settings to the preferences and the cache, then leaves through btnClose_OnClick,
// which stores the remaining controls and reads several cache values back. A value set in the
// cache alone would be lost there if it is one of those. Without preferences nothing is applied
// and the dialog stays open.
void TfrScheduler::btnApply_OnClick() {
  CXMLPrefs* p = host_.Prefs();
  TSettingsCache& st = host_.Settings();
  if (!p) return;
  // A ticked job counts as armed only if both an hour and a minute are selected.
  st.stSchedulerPowerOffEnabled = cbPowerOff->Checked() && cbHr->ItemIndex() >= 0 && cbMn->ItemIndex() >= 0;
  p->WriteBool(L"Scheduler.PowerOff.Enabled", st.stSchedulerPowerOffEnabled);
  st.stSchedulerAlarmaEnabled = cbAlarm->Checked() && cbHr2->ItemIndex() >= 0 && cbMn2->ItemIndex() >= 0;
  p->WriteBool(L"Scheduler.Alarma.Enabled", st.stSchedulerAlarmaEnabled);
  if (cbPowerOff->Checked()) {
    if (cbPowerOff_Cond->ItemIndex() != 0) {
      p->WriteBool(L"Scheduler.PowerOff.TimeKind", true);
    } else {
      const bool after = rbAfterThisTime->Checked();
      p->WriteBool(L"Scheduler.PowerOff.TimeKind", after);
      if (after) {
        // The target is fixed when OK is pressed: at 23:45 a wait of 01:30 gives 115. It is kept
        // as HHMM, while PowerOff_Time_Set_DT holds the full date and time for the countdown.
        PowerOff_Time_Set = AfterTimeHHMM(GetCurrentSystemTime(), cbHr->ItemIndex(), cbMn->ItemIndex());
        // Here the lists hold a length of time, not a time of day: 130 means 1 x 3600 + 30 x 60 =
        // 5400 seconds.
        const int32_t chosen = GetCurrentPOHM();
        if (chosen > 0)
          PowerOff_Time_Set_DT = LocalNow() + static_cast<ULONGLONG>((chosen / 100) * 3600 + (chosen % 100) * 60) * kTicksPerSecond;
      }
    }
    p->WriteInteger(L"Scheduler.PowerOff.Action", cbPowerOff_Mode->ItemIndex());
    st.stSchedulerPowerOffAction = cbPowerOff_Mode->ItemIndex();
  } else {
    p->WriteBool(L"Scheduler.PowerOff.Enabled", false);
    st.stSchedulerPowerOffEnabled = false;
    p->WriteBool(L"Scheduler.PowerOff.TimeKind", true);
    p->WriteInteger(L"Scheduler.PowerOff.Action", 0);
    st.stSchedulerPowerOffAction = 0;
  }
  if (cbAlarm->Checked()) {
    const int i = cbPlaylist->ItemIndex();
    // Only the chosen source is stored and the other is emptied, so an old path cannot compete
    // with the new one. The range check covers an empty selection and a position beyond the stored
    // paths.
    p->WriteString(L"Scheduler.Alarma.FromPlaylistFile",
                   rbFromPlaylist->Checked() && i >= 0 && i < static_cast<int>(playlistPaths_.size()) ? playlistPaths_[static_cast<size_t>(i)] : L"");
    p->WriteString(L"Scheduler.Alarma.PlayFile", rbPlayFile->Checked() ? edtFilePath->Text() : L"");
  } else {
    p->WriteBool(L"Scheduler.Alarma.Enabled", false);
    st.stSchedulerAlarmaEnabled = false;
  }
  p->WriteInteger(L"Scheduler.Alarma.Hour", cbHr2->ItemIndex());
  p->WriteInteger(L"Scheduler.Alarma.Min", cbMn2->ItemIndex());
  // Minutes come from the list position times 5, so positions 7 and 1 give " 07:05" with a leading
  // blank.
  st.stTimeAlarma = L" " + TwoDigits(cbHr2->ItemIndex()) + L":" + TwoDigits(cbMn2->ItemIndex() * 5);
  host_.RefreshCaption();
  btnClose_OnClick();
  // Taken after btnClose_OnClick, because that unticks both boxes when neither job could be armed.
  cbPowerOffChecked_last = cbPowerOff->Checked();
  cbAlarmChecked_last = cbAlarm->Checked();
}

// The shared way out for Cancel, Escape, the window's close box and OK. The choices are saved in
// every case, but the Enabled settings and the power-off target are not written here, so
// cancelling arms nothing and leaves an armed job armed.
void TfrScheduler::btnClose_OnClick() {
  host_.SetDialogHintColours(false);
  CXMLPrefs* p = host_.Prefs();
  TSettingsCache& st = host_.Settings();
  if (p) {
    p->WriteBool(L"Scheduler.SaveState", cbSaveState->Checked());
    p->WriteBool(L"FrontEnd.ShowPLEnd", cbShowPLEnd->Checked());
    st.stShowPLEnd = p->ReadBool(L"FrontEnd.ShowPLEnd");
    p->WriteInteger(L"Scheduler.PowerOff.Action", cbPowerOff_Mode->ItemIndex());
    p->WriteInteger(L"Scheduler.PowerOff.Cond", cbPowerOff_Cond->ItemIndex());
    p->WriteInteger(L"Scheduler.PowerOff.Hour", cbHr->ItemIndex());
    p->WriteInteger(L"Scheduler.PowerOff.Min", cbMn->ItemIndex());
    p->WriteBool(L"Scheduler.PowerOff.TimeType", rbInThisTime->Checked());
    p->WriteBool(L"Scheduler.Alarma.DoVolume", cbVolume->Checked());
    p->WriteString(L"Scheduler.Alarma.Volume", tbVolume->Text());
    p->WriteInteger(L"Scheduler.Alarma.Hour", cbHr2->ItemIndex());
    p->WriteInteger(L"Scheduler.Alarma.Min", cbMn2->ItemIndex());
    p->WriteBool(L"Scheduler.PowerOff.PlayType", rbPlayFile->Checked());
  }
  host_.EnableSchedulerTimers();
  {
    TModelsUpdatingScope updating;
    // Model state 1 means at least one job is armed. With none, both boxes are unticked, so a tick
    // that was not applied does not remain.
    if (st.stSchedulerPowerOffEnabled || st.stSchedulerAlarmaEnabled) {
      host_.SetSchedulerModel(1);
    } else {
      cbPowerOff->SetChecked(false);
      cbAlarm->SetChecked(false);
      host_.SetSchedulerModel(0);
    }
  }
  // Follows the writes above, so the cache picks up the action and condition just stored, after a
  // cancel as well.
  if (p) {
    st.stSchedulerAlarmaEnabled = p->ReadBool(L"Scheduler.Alarma.Enabled");
    st.stSchedulerPowerOffEnabled = p->ReadBool(L"Scheduler.PowerOff.Enabled");
    st.stSchedulerPowerOffAction = p->ReadInteger(L"Scheduler.PowerOff.Action");
    st.stSchedulerPowerOffCond = p->ReadInteger(L"Scheduler.PowerOff.Cond");
  }
  host_.RefreshCaption();
  host_.UnblockCursorHide();
  // Hidden, not destroyed: form_ and its controls stay for the next Show.
  if (form_ && form_->Handle()) ShowWindow(form_->Handle(), SW_HIDE);
}

}  // namespace kq
