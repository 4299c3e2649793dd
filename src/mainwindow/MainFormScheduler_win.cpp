// The scheduler's side of the main window: the dialog, its two 5-second
// timers, the power-off action, the alarm and the caption's part.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "commands/AppLogic.h"
#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SupportedExt.h"
#include "core/XMLPrefs.h"
#include "mainwindow/CaptionText.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SchedulerRules.h"
#include "mainwindow/Scheduler_win.h"
#include "platform/FileSystem.h"
#include "platform/MainThreadQueue.h"
#include "platform/NumberText.h"
#include "skin/SkinHint_win.h"
#include "playback/Player.h"
#include "playlist/PlayList.h"

namespace kq {
namespace {

// Runs the main window's two timed jobs, a power-off action and an alarm that plays a file. The
// dialog reaches the window through a host object, and the window reads the job settings from the
// shared settings cache and the set times from the dialog. A timer tick asks TimedJobTick whether
// its job is due, then either runs the action or plays the alarm. Unless Scheduler.SaveState is
// set, the power-off job clears its enabled setting when it runs. The caption is built from the
// same settings and dialog times.
bool PrefBool(const wchar_t* key) { return Core && Core->Prefs && Core->Prefs->ReadBool(key); }

}  // namespace

// Adapter through which the dialog acts on the window without knowing TfrMain. Being nested in
// TfrMain, it may use the window's private members. It holds a plain reference, so the window must
// outlive it.
class TfrMain::TSchedulerHost : public ISchedulerHost {
 public:
  explicit TSchedulerHost(TfrMain& m) : m_(m) {}
  HWND OwnerWindow() override { return m_.Handle(); }
  CXMLPrefs* Prefs() override { return Core ? Core->Prefs.get() : nullptr; }
  TSettingsCache& Settings() override { return MainSettings(); }
  std::vector<std::wstring> PlaylistPaths() override {
    std::vector<std::wstring> out;
    if (m_.list_)
      for (int32_t i = 0; i < m_.list_->Count(); ++i) out.push_back(m_.list_->Entries.At(i)->PathFileName);
    return out;
  }
  void RefreshCaption() override { m_.SetCaption(L""); }
  // Both timers start whichever job is enabled; a tick that finds its own job disabled switches
  // its timer off again.
  void EnableSchedulerTimers() override {
    // Jobs set anew may fall due in the minute one just ran in.
    m_.alarmFired_ = m_.powerOffFired_ = false;
    for (const wchar_t* name : {L"tmrPowerOff", L"tmrAlarma"})
      if (TTimer* t = m_.FindTimer(name)) t->SetEnabled(true);
  }
  void SetSchedulerModel(int value) override {
    if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Application.Scheduler", value);
  }
  void SetDialogHintColours(bool on) override { m_.SetDialogHintColours(on); }
  void UnblockCursorHide() override { m_.State.CursorHideBlocked = false; }
  std::wstring OpenFilter() override {
    // Builds the name|mask pair of a file dialog filter from the first extension group, falling
    // back to all files when that group has no masks.
    const RSupportedExt& all = SupportedExtGroups[0];
    if (all.Masks.empty()) return L"*.*|*.*";
    return all.Name + L"|" + all.Masks;
  }

 private:
  TfrMain& m_;
};

void TfrMain::SetDialogHintColours(bool on) {
  if (on)
    SetPrefsHintColors();
  else
    RestoreHintColors();
}

// Created on first use. The host comes first because the dialog is constructed with a reference to
// it. The ticks and the caption test frScheduler_ directly instead, so they never create the
// dialog themselves.
TfrScheduler& TfrMain::Scheduler() {
  if (!frScheduler_) {
    schedulerHost_ = std::make_unique<TSchedulerHost>(*this);
    frScheduler_ = std::make_unique<TfrScheduler>(*schedulerHost_);
    frScheduler_->FormCreate();
  }
  return *frScheduler_;
}

void TfrMain::ShowScheduler() { Scheduler().Show(); }

bool TfrMain::IsSchedulerVisible() const { return frScheduler_ && frScheduler_->Visible(); }

// Brought forward as it stands: showing it again would refill its controls.
void TfrMain::SchedulerToFront() {
  if (!IsSchedulerVisible()) return;
  const HWND h = frScheduler_->Handle();
  BringWindowToTop(h);
  SetForegroundWindow(h);
}

// With the jobs kept over a restart, they are armed again at start.
void TfrMain::RestoreScheduler() {
  const TSettingsCache& st = MainSettings();
  TfrScheduler& s = Scheduler();
  s.FormShow();
  if (TTimer* t = FindTimer(L"tmrPowerOff")) t->SetEnabled(st.stSchedulerPowerOffEnabled);
  if (TTimer* t = FindTimer(L"tmrAlarma")) t->SetEnabled(st.stSchedulerAlarmaEnabled);
  {
    // The braces end the updating scope before btnApply_OnClick runs.
    TModelsUpdatingScope updating;
    if (Core && Core->MdlMgr)
      Core->MdlMgr->SetSInt32(L"Application.Scheduler", st.stSchedulerPowerOffEnabled || st.stSchedulerAlarmaEnabled ? 1 : 0);
  }
  s.btnApply_OnClick();
}

void TfrMain::tmrPowerOffTimer() {
  const TSettingsCache& st = MainSettings();
  TTimer* t = FindTimer(L"tmrPowerOff");
  if (!st.stSchedulerPowerOffEnabled) {
    if (t) t->SetEnabled(false);
    return;
  }
  TPowerOffCheck c;
  c.armed = true;
  c.condition = st.stSchedulerPowerOffCond;
  c.timeKind = PrefBool(L"Scheduler.PowerOff.TimeKind");
  c.now = TfrScheduler::GetCurrentSystemTime();
  // Without a dialog both times are passed as 0.
  c.timeSet = frScheduler_ ? frScheduler_->PowerOff_Time_Set : 0;
  c.listTime = frScheduler_ ? frScheduler_->GetCurrentPOHM() : 0;
  // powerOffFired_ goes in with the due state because a condition can stay true over several
  // 5-second ticks. EnableSchedulerTimers clears it when jobs are set anew.
  const TTimedJobTick tick = TimedJobTick(PowerOffDue(c), PrefBool(L"Scheduler.SaveState"), powerOffFired_);
  if (tick == TTimedJobTick::Wait) return;
  if (tick == TTimedJobTick::FireAndStop && t) t->SetEnabled(false);
  ExecutePowerOffSchedulerAction();
}

void TfrMain::ExecutePowerOffSchedulerAction() {
  TSettingsCache& st = MainSettings();
  // Checked here as well as in the tick, so a call from elsewhere does nothing but refresh the
  // caption when the job is off.
  if (st.stSchedulerPowerOffEnabled) {
    LogWrite(L"TfrMain.ExecutePowerOffSchedulerActions");
    // Without saved state the job runs once: the cached setting and the stored preference are both
    // cleared, and the model then reflects the alarm alone. The action setting is left alone, so
    // it can still be read below.
    if (!PrefBool(L"Scheduler.SaveState")) {
      st.stSchedulerPowerOffEnabled = false;
      if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Scheduler.PowerOff.Enabled", false);
      TModelsUpdatingScope updating;
      if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Application.Scheduler", st.stSchedulerAlarmaEnabled ? 1 : 0);
    }
    const int32_t action = st.stSchedulerPowerOffAction;
    // The player state is sampled now, not when a posted command finally runs.
    const int32_t command = PowerOffCommand(action, GetPlayerState());
    if (action == 4) {
      if (command && CommandCenter) CommandCenter->ProcessCommand(command);
    } else if (command) {
      // Later on the window thread: an exit must not run inside the
      // playlist's end-of-file step that asked for it.
      MainThreadQueue::Instance().Post([command] {
        // Core is tested again because this runs later, when it may be gone.
        if (Core) Core->Cmd(command);
      });
    }
  }
  SetCaption(L"");
}

void TfrMain::tmrAlarmaTimer() {
  TSettingsCache& st = MainSettings();
  TTimer* t = FindTimer(L"tmrAlarma");
  if (!st.stSchedulerAlarmaEnabled) {
    if (t) t->SetEnabled(false);
    return;
  }
  // The hourly alarm bypasses TimedJobTick, so it neither stops the timer nor clears the enabled
  // setting. Only the hour is compared, against AlarmLastHour.
  if (st.stEveryHour) {
    const SYSTEMTIME now = TfrScheduler::LocalTime();
    if (HourlyAlarmDue(now.wHour, AlarmLastHour)) AlarmPlay();
    return;
  }
  // The set time lives in the dialog; until that exists the alarm waits with its timer still
  // running.
  if (!frScheduler_) return;
  // An equality test, true for as long as the clock shows the set time and not afterwards.
  // alarmFired_ is handed on for the repeated ticks within that time.
  const bool due = TfrScheduler::GetCurrentSystemTime() == frScheduler_->GetCurrentAHM();
  const TTimedJobTick tick = TimedJobTick(due, PrefBool(L"Scheduler.SaveState"), alarmFired_);
  if (tick == TTimedJobTick::Wait) return;
  if (tick == TTimedJobTick::FireAndStop) {
    if (t) t->SetEnabled(false);
    st.stSchedulerAlarmaEnabled = false;
    if (Core && Core->Prefs) Core->Prefs->WriteBool(L"Scheduler.Alarma.Enabled", false);
  }
  AlarmPlay();
}

// An existing file named in the preferences wins; if it is unset or missing, the chosen playlist
// entry is looked up by its path.
void TfrMain::AlarmPlay() {
  if (!list_ || !Core || !Core->Prefs) return;
  CXMLPrefs& p = *Core->Prefs;
  const std::wstring file = p.ReadString(L"Scheduler.Alarma.PlayFile");
  const std::wstring fromList = p.ReadString(L"Scheduler.Alarma.FromPlaylistFile");
  bool setVolume = false;
  if (!file.empty() && FileExists(file)) {
    const std::vector<std::wstring> one{file};
    list_->AddList(&one, 0);
    // Plays the last entry, taken to be the one just added: with 12 entries after the add, index
    // 11. The count test covers a list that is still empty.
    if (list_->Count() > 0) list_->PlayEntry(list_->Count() - 1, -1, true);
    setVolume = true;
  } else if (!fromList.empty()) {
    for (int32_t i = 0; i < list_->Count(); ++i)
      if (list_->Entries.At(i)->PathFileName == fromList) {
        // Paths must match exactly, and the first of any duplicates is played.
        list_->PlayEntry(i, -1, true);
        break;
      }
    setVolume = true;
  }
  // A volume text that is not a number gives 50.
  if (setVolume && p.ReadBool(L"Scheduler.Alarma.DoVolume") && player_)
    player_->SetVolume(StrToIntDef(p.ReadString(L"Scheduler.Alarma.Volume"), 50));
}

std::wstring TfrMain::SchedulerCaption() const {
  const TSettingsCache& st = MainSettings();
  TSchedulerCaption in;
  in.powerOffEnabled = st.stSchedulerPowerOffEnabled;
  in.condition = st.stSchedulerPowerOffCond;
  in.action = st.stSchedulerPowerOffAction;
  in.showPLEnd = st.stShowPLEnd;
  in.alarmEnabled = st.stSchedulerAlarmaEnabled;
  in.timeAlarma = st.stTimeAlarma;
  // Clock and countdown fields are filled only for condition 0; otherwise they keep their
  // defaults.
  if (in.powerOffEnabled && in.condition == 0) {
    const SYSTEMTIME now = TfrScheduler::LocalTime();
    in.hour = now.wHour;
    in.minute = now.wMinute;
    in.second = now.wSecond;
    in.fixedClockTime = Core && Core->Prefs && Core->Prefs->ReadBool(L"Scheduler.PowerOff.TimeType");
    if (frScheduler_) {
      // The time is packed as hours times 100 plus minutes: 2305 gives "23" and "05", and 7 gives
      // "00" and "07", the precision padding with zeros.
      const int32_t t = frScheduler_->GetCurrentPOHM();
      wchar_t h[8], m[8];
      std::swprintf(h, 8, L"%.2d", t / 100);
      std::swprintf(m, 8, L"%.2d", t % 100);
      in.listHour = h;
      in.listMinute = m;
      in.countdown = frScheduler_->TimeOut_GetTimeElapsed();
    }
  }
  return SchedulerCaptionText(in, [](const std::wstring& key) { return LangStr(key); });
}

}  // namespace kq
