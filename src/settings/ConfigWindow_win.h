#pragma once
// The modal settings window: a category tree on the left, the chosen page
// on the right (made the first time it is chosen), and Defaults, the view
// switch, OK and Cancel below. OK checks every made page, then writes them.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "settings/ConfigPage_win.h"

namespace kq {

// The category tree; its right click comes as a notification (the control
// keeps the button's release to itself).
class TCategoryTree : public TTreeView {
 public:
  TNotifyEvent OnRightClick;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class TfrConfig : public TForm {
 public:
  TfrConfig();
  ~TfrConfig() override;

  bool ExMd = false;
  bool FirstLoad = true;
  int CfgPageIndex = -1;
  std::array<std::unique_ptr<TConfigPageForm>, 15> CfgPages;
  bool NeedMediaReload = false;
  // Defaults was pressed: the settings go once the restart is agreed to.
  bool DefaultsChosen = false;

  void FillCategories();
  void TuneLang();
  void AttachPage(int index);
  void DetachPage();
  void DestroyPages();
  // False when a page holds a value that cannot be stored: nothing was
  // written, and that page is shown with the field marked.
  bool ApplyPageChanges();
  void SelectNode(int index);
  int SelectedIndex() const;
  // Closes without writing the pages (imports that ask for a restart).
  void CloseWithoutApplying();
  void ImportNastrFile();
  void OkClick();
  void DefaultsClick();
  void DeleteSettingsFiles();
  void ProModeClick();
  // Another window is about to show over this one: it takes the top.
  void SwitchCfgTopPos(HWND activeWnd, bool disableTimer);
  // The window keeps itself above a main window that stays on top.
  bool KeepsOnTop() const { return ConfigPageAlwayOnTop.Enabled(); }
  // The Mouse page when it was made.
  TConfigPageForm* GetMousePage() const { return CfgPages[3].get(); }

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  TCategoryTree tvCategory;
  TPanel pnModuleForm;
  TButton btOK, btCancel, btnDefaults, btnProMode;
  TTimer tmrDisableGlobalKeys, ConfigPageAlwayOnTop;
  std::vector<HTREEITEM> nodes_;
  HFONT treeFont_ = nullptr, boldFont_ = nullptr, uiFont_ = nullptr;
  HIMAGELIST ilCats = nullptr;
  // What the pages destroyed by a view switch asked for when they were applied.
  bool carriedMedia_ = false, carriedApp_ = false;
  // The hint handler this window stands in for while it exists.
  std::function<void(std::wstring&, bool&, THintInfo&)> prevShowHint_;

  void KeepInWorkArea();
  void KeepOnTopTick();
};

// The window while it exists.
extern TfrConfig* frConfig;
extern int LanguageChanged;
extern bool TopTimerPaused;
extern bool HintShownFlag;
extern std::wstring CodecStateAtRead, CodecStateAtApply;

// The opener's steps that belong to the window: shows it modally (a new one,
// or the one that exists), gives its NeedMediaReload; frees it.
bool ShowConfigWindow();
void FreeConfigWindow();
// Yes to the restart question: Defaults deletes the settings now.
void ConfigRestartAgreed();
// The folder picker and the alert box take the top from an open settings
// window; false when none is open.
bool ConfigGivesTopTo(HWND window, bool pauseTimer);
void InstallConfigTopSwitch();

}  // namespace kq
