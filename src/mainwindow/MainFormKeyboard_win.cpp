// The keyboard's one entry into the player: the form sees every key of its
// controls before they do (key preview), runs the window's special keys in
// their fixed order and hands the rest to the command center as key texts.
// Key-up snaps the window with the Windows key and keeps the modifier flags
// the wheel reads.
#include <windows.h>

#include <string>
#include <vector>

#include "browse/FolderModePanel_win.h"
#include "commands/CommandDispatcher.h"
#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/KeyRules.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormKeys_win.h"
#include "mainwindow/SettingsCache.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playback/Player.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

// The mouse-move handling recomputes the speed gesture at once.
void RepostCursor() {
  POINT p{};
  if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
}

CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }

}  // namespace

void TfrMain::FormKeyDown(WORD& key, TShiftState shift) {
  // Marked as previewed once the handling ends: a command that ran messages
  // meanwhile (the folder panel's build asks each drive so) leaves the
  // message time of the last one it took, which the grid then reads.
  struct TPreviewed {
    TfrMain& form;
    WORD key;
    ~TPreviewed() {
      form.previewedKey_ = key;
      form.previewedTime_ = GetMessageTime();
    }
  } previewed{*this, key};
  gridNavKey_ = 0;
  const TSettingsCache& st = MainSettings();
  TKeyDownInput in;
  in.Key = key;
  in.Shift = shift & (ssShift | ssAlt | ssCtrl);
  in.Global = st.stGlobal;
  in.AdvDir = st.stAdvDir;
  in.FocusPL = st.stFocusPL;
  in.SkinHotKeyEnable = st.stSkinHotKeyEnable;
  in.ExpertHotKey = st.stExpertHotKey;
  in.UseNumberBook = st.stUseNumberBook;
  in.HotKeyEnableExpert = st.stHotKeyEnableExpert;
  in.SkinHotKey = st.stSkinHotKey;
  in.PlayListVisible = PlayListVisible();
  const HWND focus = GetFocus();
  in.GridFocused = playGrid_ && IsWindowVisible(playGrid_->Handle()) && focus == playGrid_->Handle();
  in.SearchBoxFocused = edtSearch && edtSearch->Handle() && focus == edtSearch->Handle();
  if (in.AdvDir) {
    in.FolderPanelShown = FolderPanelShown();
    switch (TFolderModePanel::Instance().Focus()) {
      case TFolderPanelFocus::FileList: in.FolderFocus = TFolderFocus::FileList; break;
      case TFolderPanelFocus::FolderTree: in.FolderFocus = TFolderFocus::FolderList; break;
      case TFolderPanelFocus::FolderList: in.FolderFocus = TFolderFocus::List2; break;
      case TFolderPanelFocus::Filter: in.FolderFocus = TFolderFocus::FilterCombo; break;
      case TFolderPanelFocus::Drive: in.FolderFocus = TFolderFocus::DriveCombo; break;
      case TFolderPanelFocus::Edit: in.FolderFocus = TFolderFocus::Edit; break;
      default: break;
    }
    if (in.FolderFocus == TFolderFocus::Edit) in.PlaysSelectedKey = KeyCommand(key, in.Shift) == 253;
    if (key >= 'A' && key <= 'Z' && in.Shift == (ssShift | ssAlt | ssCtrl)) in.DriveReady = IsDriveReady(static_cast<wchar_t>(key));
  }
  in.KeyBound = (key == VK_HOME || key == VK_END) && KeyHasCommand(key, in.Shift);
  in.FileLoaded = !LoadedFileName().empty();

  const WORD pressed = key;
  const TKeyDownPlan plan = PlanKeyDown(in, State);
  RunKeyActions(plan, pressed, in.Shift);
  if (plan.Consume) key = 0;
  if (!plan.Continue) return;
  if (plan.AskExtHotKeys && HandleExtHotKey(pressed, in.Shift)) {
    key = 0;
    return;
  }
  const TKeyDownPlan rest = PlanKeyDownRest(in, State);
  RunKeyActions(rest, pressed, in.Shift);
  if (rest.Consume) key = 0;
}

void TfrMain::RunKeyActions(const TKeyDownPlan& plan, WORD key, TShiftState shift) {
  TSettingsCache& st = MainSettings();
  if (plan.MaxSpeedMiddle) st.MaxSpeedMiddle = plan.MaxSpeedMiddle;
  for (const TKeyAction a : plan.Actions) {
    switch (a) {
      case TKeyAction::RepostCursor: RepostCursor(); break;
      case TKeyAction::StoreMaxSpeed:
        if (CXMLPrefs* p = Prefs()) p->WriteInteger(L"Nastr.MaxSpeedMiddle", st.MaxSpeedMiddle);
        break;
      case TKeyAction::ShowSpeedRange:
        OSDInfo(LangStr(L"OSD.RangeSpeed") + L": " + SpeedRangeText(st.MaxSpeedMiddle), 0, false);
        break;
      case TKeyAction::FolderSelectDrive: AdvDirSelectDrive(static_cast<wchar_t>(key)); break;
      case TKeyAction::FolderFilter: AdvDirFilterChange(plan.Index); break;
      case TKeyAction::FolderTypeAhead: TFolderModePanel::Instance().TypeAheadStep(plan.Index); break;
      case TKeyAction::FolderTreeWidth: AdvDirToggleTreeWidth(); break;
      case TKeyAction::FolderPanelSizes: AdvDirTogglePanelSizes(); break;
      case TKeyAction::FolderKeyToCenter:
      case TKeyAction::CommandKey: ProcessKeyText(key, shift); break;
      case TKeyAction::SearchIdleRestart: RestartSearchIdleCount(); break;
      case TKeyAction::SearchForward: SearchFromBox(true); break;
      case TKeyAction::SearchBackward: SearchFromBox(false); break;
      case TKeyAction::FullScreen:
        if (Core) Core->Cmd(204);
        break;
      case TKeyAction::PlaySelection:
        if (playGrid_) playGrid_->PlaySelection(true);
        break;
      case TKeyAction::ToggleExpert:
        st.stExpertHotKey = !st.stExpertHotKey;
        if (CXMLPrefs* p = Prefs()) p->WriteBool(L"ExtHotKey.ExpertHotKey", st.stExpertHotKey);
        if (st.stExpertHotKey) ReadExtHotKeySettings();
        OSDInfo(st.stExpertHotKey ? L"HotKey Expert On" : L"HotKey Expert Off", 0, false);
        break;
      case TKeyAction::SkinCycle: {
        std::vector<std::wstring> names;
        int index = -1;
        FillSkinNames(names, index);
        index = WrapSkinIndex(index, plan.SkinStep, static_cast<int32_t>(names.size()));
        if (index >= 0 && index < static_cast<int>(names.size()))
          if (CXMLPrefs* p = Prefs()) p->WriteString(L"FrontEnd.Skin", names[static_cast<size_t>(index)]);
        ReloadCurrentSkin();
        break;
      }
      case TKeyAction::SkinReload: ReloadCurrentSkin(); break;
      case TKeyAction::GridNavigate: gridNavKey_ = key; break;
      case TKeyAction::Bookmark: {
        TPlayEntry* e = list_ ? list_->GetPlayingEntry() : nullptr;
        const int64_t pos = e ? e->GetBookmark(plan.Index) : -1;
        if (pos != -1 && player_) player_->SeekTo(pos);
        break;
      }
      case TKeyAction::ToggleUrlMonitoring:
        st.stMonitoringUrls = !st.stMonitoringUrls;
        if (CXMLPrefs* p = Prefs()) p->WriteBool(L"Nastr.MonitoringUrls", st.stMonitoringUrls);
        OSDInfo(LangStr(st.stMonitoringUrls ? L"UrlOn" : L"UrlOff"), 0, false);
        break;
      case TKeyAction::ReloadLangAndSkin:
        if (Core) Core->ReloadLang();
        ReloadCurrentSkin();
        break;
    }
  }
}

void TfrMain::FormKeyUp(WORD& key, TShiftState shift) {
  TKeyUpInput in;
  in.Key = key;
  in.Shift = shift & (ssShift | ssAlt | ssCtrl);
  // As the key-up found the keyboard, or as it is now: a Windows key let go
  // before the window got to the arrow's release still counts.
  in.WinHeld = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0 || GetAsyncKeyState(VK_LWIN) < 0 ||
               GetAsyncKeyState(VK_RWIN) < 0;
  if (in.WinHeld) {
    TMonitorInfo m;
    in.HasMonitor = GetNearestMonitorM(m) != nullptr;
    if (in.HasMonitor) in.WorkArea = {m.WorkArea.Left, m.WorkArea.Top, m.WorkArea.Right, m.WorkArea.Bottom};
    in.MaximizedBy203 = maximized_;
  }
  const TKeyUpPlan plan = PlanKeyUp(in, State);
  if (plan.Place)
    SetWindowPos(Handle(), nullptr, plan.Left, plan.Top, plan.Width, plan.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (plan.Command) kq::ExecuteCommand(plan.Command);  // the executor's, not the player window's hook
  if (plan.Pump) PumpMessages();
  if (plan.RepostCursor) RepostCursor();
}

void TfrMain::ReloadCurrentSkin() {
  if (CXMLPrefs* p = Prefs()) LoadSkin(p->ReadString(L"FrontEnd.Skin"));
}

// The search box's idle count, the extended hot keys and the installed-skin
// list come with their own parts of the window.
bool TfrMain::FolderPanelShown() { return TFolderModePanel::Instance().Shown(); }

bool TfrMain::FolderViewActive() { return TFolderModePanel::Instance().Built(); }

void TfrMain::AdvDirPlayFile(const std::wstring& file) {
  TFolderModePanel& f = TFolderModePanel::Instance();
  f.SetDirectory(ExtractFilePath(file));
  f.LocateFile(file);
  // A file the filter hides is not listed: the selection would be another file.
  if (!SameText(f.SelectedFile(), file)) {
    LogWrite(L"AdvDirPlayFile: not listed: " + file);
    return;
  }
  f.PlaySelected();
}

void TfrMain::tmrAdvDirUpdateTimer() {
  TFolderModePanel& f = TFolderModePanel::Instance();
  if (MainSettings().stAdvDir && f.Built() && PlayListVisible()) f.Refresh();
}

bool TfrMain::IsDriveReady(wchar_t letter) {
  const wchar_t root[] = {letter, L':', L'\\', 0};
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  const bool ready = GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != FALSE;
  SetErrorMode(old);
  return ready;
}

void TfrMain::AdvDirSelectDrive(wchar_t letter) {
  TFolderModePanel& f = TFolderModePanel::Instance();
  f.SelectDrive(std::wstring(1, letter));
  f.OpenChosenDrive();
}
void TfrMain::AdvDirFilterChange(int index) { TFolderModePanel::Instance().FilterChange(index); }
void TfrMain::AdvDirApplyFonts() { TFolderModePanel::Instance().ApplyFonts(); }
void TfrMain::AdvDirToggleTreeWidth() { TFolderModePanel::Instance().ToggleTreeWidth(); }
// The folders column and the playlist's width together; a playlist already
// maximised to nearly the whole window keeps its width.
void TfrMain::AdvDirTogglePanelSizes() {
  TFolderModePanel& f = TFolderModePanel::Instance();
  if (f.Built() && f.TreeWidth() > 20) f.ToggleFoldersPanel();
  RECT w{};
  GetWindowRect(Handle(), &w);
  if (plSize_.plMaximized == 1 && pnPlayList && pnPlayList->Width() >= w.right - w.left - 100) return;
  PLAYLIST_SIZE();
}
void TfrMain::AdvDirResize() {
  TFolderModePanel& f = TFolderModePanel::Instance();
  if (!f.Built()) f.Build();
  f.Resize();
}
void TfrMain::AdvDirFocusFiles() { TFolderModePanel::Instance().FocusFiles(); }


}  // namespace kq
