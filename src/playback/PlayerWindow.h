#pragma once
// What the player controller needs of the main window. The main window
// implements it; the defaults stand for a program without one: queries
// answer "nothing there", actions log the call as not connected.
#include <cstdint>
#include <string>

namespace kq {

// Logs "not connected: <call>" for an action the window does not take.
void WindowNotConnected(const wchar_t* call);

class IPlayerWindow {
 public:
  virtual ~IPlayerWindow() = default;

  // Caption, controls, timers
  virtual void SetCaption(const std::wstring& /*s, empty: rebuild*/) { WindowNotConnected(L"TfrMain.SetCaption"); }
  virtual void SetApplicationTitle(const std::wstring&) { WindowNotConnected(L"TfrMain.SetApplicationTitle"); }
  virtual void EnableControls(bool) { WindowNotConnected(L"TfrMain.EnableControls"); }
  virtual void EnableFallbackButton(int32_t /*command*/, bool) { WindowNotConnected(L"TfrMain.EnableFallbackButton"); }
  virtual void EnableInterfaceTimer() { WindowNotConnected(L"TfrMain.EnableInterfaceTimer"); }
  virtual void SupressScreenSaver(bool) { WindowNotConnected(L"TfrMain.SupressScreenSaver"); }
  virtual void ProcessMessages() { WindowNotConnected(L"TfrMain.ProcessMessages"); }
  virtual void RefreshPlaylistButtons() { WindowNotConnected(L"TfrMain.RefreshPlaylistButtons"); }
  virtual void Win7_UpdateProgress(int64_t /*max*/, int64_t /*value*/) {
    WindowNotConnected(L"TfrMain.Win7_UpdateProgress");
  }
  virtual void Win7_UpdateThumbButtons(bool /*initPhase*/) { WindowNotConnected(L"TfrMain.Win7_UpdateThumbButtons"); }
  virtual void StartPosDurInfoTimer() { WindowNotConnected(L"TfrMain.StartPosDurInfoTimer"); }
  virtual void RefreshTrayIcon(const std::wstring&, int32_t /*mode*/) {
    WindowNotConnected(L"TfrMain.RefreshTrayIcon");
  }
  virtual int32_t TrayState() { return 0; }

  // Position cache and state
  virtual int64_t GlobalPos() { return 0; }  // FGlobalPos
  virtual void UpdateMainGlobalPos(int64_t) { WindowNotConnected(L"TfrMain.UpdateMainGlobalPos"); }
  virtual int32_t GetPlayerState() { return 0; }  // 0 stopped, 1 playing, 3 paused, 4 speed play
  virtual void SpeedPlay(bool /*forced*/, int32_t /*specificSpeed*/) { WindowNotConnected(L"TfrMain.SpeedPlay"); }
  virtual bool SpeedSwitchChangingVolume() { return false; }
  virtual void SetNormalSpeedVolume(int32_t) { WindowNotConnected(L"TfrMain.SetNormalSpeedVolume"); }
  virtual int32_t GridSelIndex() { return -1; }  // TPlayGrid.SelIndex

  // Window layout
  virtual bool IsFullScreen() { return false; }  // command 204's button down
  virtual bool IsMaximized() { return false; }
  virtual void ResizeScaled(int32_t /*scale*/, bool /*showInfo*/) { WindowNotConnected(L"TfrMain.ResizeScaled"); }
  virtual void CenterForm() { WindowNotConnected(L"TfrMain.CenterForm"); }
  virtual bool ControlPanelVisible() { return false; }
  virtual void TogglePanels(bool /*inheritVideoRect*/) { WindowNotConnected(L"TfrMain.TogglePanels"); }
  virtual void SetOpenFileState(bool) { WindowNotConnected(L"TfrMain.SetOpenFileState"); }  // stOpenFile
  virtual void ShowLogo() { WindowNotConnected(L"TfrMain.ShowLogo"); }  // TVideoPanel.ShowLogo
  virtual void LoadCover(const std::wstring&) { WindowNotConnected(L"TfrMain.LoadCover"); }
  virtual void SwitchVisualView() { WindowNotConnected(L"TfrMain.SwitchVisualView"); }

  // On-screen display
  virtual void MapOSD() { WindowNotConnected(L"TfrMain.MapOSD"); }
  virtual void OSDInfo(const std::wstring& /*text*/, int32_t /*additionalDur*/, bool /*overVideoOnly*/) {
    WindowNotConnected(L"TfrMain.OSDInfo");
  }
  virtual void TemporarilyDisableOSD(bool) { WindowNotConnected(L"TfrMain.TemporarilyDisableOSD"); }
  virtual void FileOSDInfo() { WindowNotConnected(L"TfrMain.FileOSDInfo"); }
  virtual bool MuteDown() { return false; }  // command 405's button

  // Picture model (TVideoPropsModel)
  virtual bool HasVideoModel() { return false; }
  virtual void CreateVideoModel() { WindowNotConnected(L"TfrMain.CreateVideoModel"); }
  virtual void ResetVideoModel() { WindowNotConnected(L"TfrMain.ResetVideoModel"); }
  virtual void GetZoom(int32_t& x, int32_t& y) { x = y = 100; }
  virtual void SetZoom(int32_t, int32_t) { WindowNotConnected(L"TfrMain.SetZoom"); }
  virtual void GetAspectRatio(int32_t& x, int32_t& y) { x = y = 0; }
  virtual void SetAspectRatio(int32_t, int32_t) { WindowNotConnected(L"TfrMain.SetAspectRatio"); }
  virtual int32_t LastZoomPercent() { return 100; }
  virtual void GetAngles(int32_t& x, int32_t& y, int32_t& z) { x = y = z = 0; }
  virtual void SetSubsDelayCache(int64_t) { WindowNotConnected(L"TfrMain.SetSubsDelayCache"); }

  // DirectShow helper
  virtual void CheckForAV() { WindowNotConnected(L"TfrMain.CheckForAV"); }
  virtual bool HasVideo() { return false; }

  // Commands and history
  virtual void Cmd(int32_t) { WindowNotConnected(L"TfrMain.Cmd"); }             // TCore.Cmd
  virtual void ProcessCommand(int32_t) { WindowNotConnected(L"TfrMain.ProcessCommand"); }  // the command center
  virtual void ExecuteCommand(int32_t) { WindowNotConnected(L"TfrMain.ExecuteCommand"); }
  virtual void SetHistoryOpening(bool) { WindowNotConnected(L"TfrMain.SetHistoryOpening"); }
  virtual void SeedHistoryItem(const std::wstring& /*file*/, const std::wstring& /*hash*/, bool /*audioOnly*/) {
    WindowNotConnected(L"TfrMain.SeedHistoryItem");
  }
  virtual void SetSeekPreview(bool /*allowed*/, int64_t /*duration*/) { WindowNotConnected(L"TfrMain.SetSeekPreview"); }
  virtual void SetMasterVolume(float) { WindowNotConnected(L"TfrMain.SetMasterVolume"); }
  virtual float MasterVolume() { return -1; }  // the system master volume; below 0 without one

  // Folder mode (the folder view of the open dialogs)
  virtual bool FolderViewActive() { return false; }
  virtual void AdvDirPlayFile(const std::wstring&) {  // point the view at it, select it, play it
    WindowNotConnected(L"TfrMain.AdvDirPlayFile");
  }
  // The open menu's hold on the cursor ends (a menu item was chosen).
  virtual void ClearMouseGesture() { WindowNotConnected(L"TfrMain.ClearMouseGesture"); }

  // Language text of a key.
  virtual std::wstring Text(const std::wstring& key) { return key; }
};

}  // namespace kq
