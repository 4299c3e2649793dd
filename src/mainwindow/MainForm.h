#pragma once
// The player's main window. For now a plain window that runs commands,
// receives the single-instance hand-over and drives the core timer.
#include <windows.h>

#include <functional>
#include <string>

#include "core/CoreNeighbours.h"
#include "playback/PlayerWindow.h"

namespace kq {

class CKQPlayerVideo;
class THistoryFeed;
class TPlayer;
class TPlayList;

class TfrMain : public IMainWindow, public IPlayerWindow {
 public:
  // Window class other programs find the player by.
  static constexpr const wchar_t* kClassName = L"CorvalynFront";

  TfrMain();
  ~TfrMain() override;
  TfrMain(const TfrMain&) = delete;
  TfrMain& operator=(const TfrMain&) = delete;

  HWND Handle() const override { return hwnd_; }
  void Show() const { ShowWindow(hwnd_, SW_SHOW); }

  void PosingWindow(bool flag) override;
  void ShowMain() override { Show(); }
  void HideMain() override { ShowWindow(hwnd_, SW_HIDE); }
  void Initialize() override {}
  void Finalize() override;
  std::wstring LoadedFileName() const override;
  void StopCoreTimer() override;
  void ResetCaption() override { SetWindowTextW(hwnd_, kIdleCaption); }

  // Message 1035: the renderer library has an event waiting.
  static constexpr UINT kVideoEventMessage = WM_USER + 11;
  void SetVideoEventHandler(std::function<void()> handler) { onVideoEvent_ = std::move(handler); }

  // The player controller, its engine and the playlist while they exist.
  void AttachPlayer(TPlayer* player, CKQPlayerVideo* video, TPlayList* list);

  // What the player controller asks of the window.
  void SetCaption(const std::wstring& s) override;
  void EnableInterfaceTimer() override;
  int64_t GlobalPos() override;
  int32_t GetPlayerState() override;
  bool IsFullScreen() override { return fullScreen_; }
  bool IsMaximized() override { return IsZoomed(hwnd_) != FALSE; }
  bool MuteDown() override { return muteDown_; }
  std::wstring Text(const std::wstring& key) override;
  // The viewing history's feed learns of each open from the controller.
  void SetHistoryOpening(bool opening) override;
  void SeedHistoryItem(const std::wstring& file, const std::wstring& hash, bool audioOnly) override;
  void AttachHistory(THistoryFeed* feed) { history_ = feed; }
  // The DirectShow helper's flags and the system volume (MainFormServices_win.cpp).
  void CheckForAV() override;
  bool HasVideo() override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() override;

  // Playback and window operations the commands run.
  void Play(int bookmark, bool doPlaying) override;
  void Pause(bool ignoreDvdMenu) override;
  void Stop();
  void SoundMute();
  void SetMuteDown(bool down) { muteDown_ = down; }
  void ResizeFullScreen();
  void ResizeUser();
  // Refills the settings cache (MainFormSettings_win.cpp).
  void UpdateSettings();

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void OnKQCommand(int id);
  void OnKeyDown(WORD key);
  void OnWMCopyData(const COPYDATASTRUCT* cds);

  static constexpr const wchar_t* kIdleCaption = L"Corvalyn";

  HWND hwnd_ = nullptr;
  bool timerRunning_ = false;
  TPlayer* player_ = nullptr;
  CKQPlayerVideo* video_ = nullptr;
  TPlayList* list_ = nullptr;
  THistoryFeed* history_ = nullptr;
  std::function<void()> onVideoEvent_;
  bool muteDown_ = false;
  bool fullScreen_ = false;
  RECT windowedRect_{};  // the window before full screen
};

extern TfrMain* frMain;

}  // namespace kq
