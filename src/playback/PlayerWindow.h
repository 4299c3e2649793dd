#pragma once
// What the player controller needs of the main window. The main window
// implements it; the defaults stand for a program without one.
#include <cstdint>
#include <string>

namespace kq {

class IPlayerWindow {
 public:
  virtual ~IPlayerWindow() = default;

  // Caption, controls, timers
  virtual void SetCaption(const std::wstring& /*s, empty: rebuild*/) {}
  virtual void SetApplicationTitle(const std::wstring&) {}
  virtual void EnableControls(bool) {}
  virtual void EnableFallbackButton(int32_t /*command*/, bool) {}
  virtual void EnableInterfaceTimer() {}
  virtual void SupressScreenSaver(bool) {}
  virtual void ProcessMessages() {}
  virtual void RefreshPlaylistButtons() {}
  virtual void Win7_UpdateProgress(int64_t /*max*/, int64_t /*value*/) {}
  virtual void Win7_UpdateThumbButtons(bool /*initPhase*/) {}
  virtual void StartPosDurInfoTimer() {}
  virtual void RefreshTrayIcon(const std::wstring&, int32_t /*mode*/) {}
  virtual int32_t TrayState() { return 0; }

  // Position cache and state
  virtual int64_t GlobalPos() { return 0; }  // FGlobalPos
  virtual void UpdateMainGlobalPos(int64_t) {}
  virtual int32_t GetPlayerState() { return 0; }  // 0 stopped, 1 playing, 3 paused, 4 speed play
  virtual void SpeedPlay(bool /*forced*/, int32_t /*specificSpeed*/) {}
  virtual bool SpeedSwitchChangingVolume() { return false; }
  virtual void SetNormalSpeedVolume(int32_t) {}
  virtual int32_t GridSelIndex() { return -1; }  // TPlayGrid.SelIndex

  // Window layout
  virtual bool IsFullScreen() { return false; }  // command 204's button down
  virtual bool IsMaximized() { return false; }
  virtual void ResizeScaled(int32_t /*scale*/, bool /*showInfo*/) {}
  virtual void CenterForm() {}
  virtual bool ControlPanelVisible() { return false; }
  virtual void TogglePanels(bool /*inheritVideoRect*/) {}
  virtual void SetOpenFileState(bool) {}  // stOpenFile
  virtual void ShowLogo() {}              // TVideoPanel.ShowLogo
  virtual void LoadCover(const std::wstring&) {}
  virtual void SwitchVisualView() {}

  // On-screen display
  virtual void MapOSD() {}
  virtual void OSDInfo(const std::wstring& /*text*/, int32_t /*additionalDur*/, bool /*overVideoOnly*/) {}
  virtual void TemporarilyDisableOSD(bool) {}
  virtual void FileOSDInfo() {}
  virtual bool MuteDown() { return false; }  // command 405's button

  // Picture model (TVideoPropsModel)
  virtual bool HasVideoModel() { return false; }
  virtual void CreateVideoModel() {}
  virtual void ResetVideoModel() {}
  virtual void GetZoom(int32_t& x, int32_t& y) { x = y = 100; }
  virtual void SetZoom(int32_t, int32_t) {}
  virtual void GetAspectRatio(int32_t& x, int32_t& y) { x = y = 0; }
  virtual void SetAspectRatio(int32_t, int32_t) {}
  virtual int32_t LastZoomPercent() { return 100; }
  virtual void GetAngles(int32_t& x, int32_t& y, int32_t& z) { x = y = z = 0; }
  virtual void SetSubsDelayCache(int64_t) {}

  // DirectShow helper
  virtual void CheckForAV() {}
  virtual bool HasVideo() { return false; }

  // Commands and history
  virtual void Cmd(int32_t) {}             // TCore.Cmd
  virtual void ProcessCommand(int32_t) {}  // the command center
  virtual void ExecuteCommand(int32_t) {}
  virtual void SetHistoryOpening(bool) {}
  virtual void SeedHistoryItem(const std::wstring& /*file*/, const std::wstring& /*hash*/, bool /*audioOnly*/) {}
  virtual void SetSeekPreview(bool /*allowed*/, int64_t /*duration*/) {}
  virtual void SetMasterVolume(float) {}
  virtual float MasterVolume() { return -1; }  // the system master volume; below 0 without one

  // Folder mode (the folder view of the open dialogs)
  virtual bool FolderViewActive() { return false; }
  virtual void AdvDirPlayFile(const std::wstring&) {}  // point the view at it, select it, play it

  // Language text of a key.
  virtual std::wstring Text(const std::wstring& key) { return key; }
};

}  // namespace kq
