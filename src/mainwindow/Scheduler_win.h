#pragma once
// The scheduler dialog: arms the power-off job and the alarm. Made once,
// hidden when closed, kept while the program runs.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/PrevNextEdit_win.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"

namespace kq {

class CXMLPrefs;
struct TSettingsCache;

// What the dialog needs of the main window.
class ISchedulerHost {
 public:
  virtual ~ISchedulerHost() = default;
  virtual HWND OwnerWindow() = 0;
  virtual CXMLPrefs* Prefs() = 0;
  virtual TSettingsCache& Settings() = 0;
  virtual std::vector<std::wstring> PlaylistPaths() = 0;  // every entry's full path
  virtual void RefreshCaption() = 0;
  virtual void EnableSchedulerTimers() = 0;  // the power-off and the alarm timer
  virtual void SetSchedulerModel(int value) = 0;
  virtual void SetDialogHintColours(bool on) = 0;
  virtual void UnblockCursorHide() = 0;
  virtual std::wstring OpenFilter() = 0;  // every supported kind, for the browse dialog
};

class TfrScheduler {
 public:
  explicit TfrScheduler(ISchedulerHost& host);
  ~TfrScheduler();
  TfrScheduler(const TfrScheduler&) = delete;
  TfrScheduler& operator=(const TfrScheduler&) = delete;

  void FormCreate();
  void FormShow();  // fills the controls from the settings
  void Show();      // FormShow, then shown (or brought to the front)
  bool Visible() const;
  HWND Handle() const { return form_ ? form_->Handle() : nullptr; }
  void btnApply_OnClick();
  void btnClose_OnClick();

  // The scheduler's clock: local time, which a test run may start at a
  // time of day of its own (KQ_TEST_CLOCK=HHMMSS) so a job falls due soon.
  static SYSTEMTIME LocalTime();
  // The current time of day, the power-off lists and the alarm lists as HHMM.
  static int32_t GetCurrentSystemTime();
  int32_t GetCurrentPOHM() const;
  int32_t GetCurrentAHM() const;
  // The wait left until the "after" target, its colon blinking.
  std::wstring TimeOut_GetTimeElapsed() const;

  bool cbPowerOffChecked_last = false, cbAlarmChecked_last = false;
  int32_t PowerOff_Time_Set = 0;      // HHMM
  ULONGLONG PowerOff_Time_Set_DT = 0;  // local time (file time) the "after" wait ends

 private:
  void SetCaptions();
  void ResetControls();
  void ApplyEnabling();
  void btnCancel_OnClick();
  void btnBrowse_OnClick();
  void FillPlaylist();
  TComboBox* TimeList(TControl& parent, int x, int y, bool hours);

  ISchedulerHost& host_;
  std::unique_ptr<TForm> form_;
  std::vector<std::wstring> playlistPaths_;
  TPanel *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *PanelAlarma = nullptr;
  TCheckBox *cbPowerOff = nullptr, *cbAlarm = nullptr, *cbVolume = nullptr, *cbSaveState = nullptr,
            *cbShowPLEnd = nullptr;
  TComboBox *cbPowerOff_Mode = nullptr, *cbPowerOff_Cond = nullptr, *cbHr = nullptr, *cbMn = nullptr,
            *cbHr2 = nullptr, *cbMn2 = nullptr, *cbPlaylist = nullptr;
  TRadioButton *rbInThisTime = nullptr, *rbAfterThisTime = nullptr, *rbPlayFile = nullptr,
               *rbFromPlaylist = nullptr;
  TLabel *lblTime = nullptr, *lbl1 = nullptr, *lblTime2 = nullptr, *Label1 = nullptr;
  TEdit* edtFilePath = nullptr;
  TButton *btnBrowse = nullptr, *btnApply = nullptr, *btnCancel = nullptr, *btnClose = nullptr;
  TPrevNextEdit* tbVolume = nullptr;
};

}  // namespace kq
