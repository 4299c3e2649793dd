#pragma once
// The executor's targets as far as the program has them: the core and the
// system helper, the main window's state. Everything else keeps the logging
// defaults until its subsystem exists.
#include <memory>

#include "commands/AppActions.h"
#include "commands/CommandExecutor.h"
#include "core/CoreNeighbours.h"

namespace kq {

class TCoreSystemTarget : public ISystemTarget {
 public:
  void OnAppExit() override;
  void SetRestartFlag(bool on) override;
  bool RestartFlag() override;
  void Alert(const std::wstring& text) override;
  void PutStringIntoClipBoard(const std::wstring& text) override;
  void ShellOpen(const std::wstring& path) override;
  void OpenUrlMaximized(const std::wstring& url) override;
  bool DirectoryExists(const std::wstring& path) override;
  bool FileExists(const std::wstring& path) override;
  std::wstring FirstFileMatching(const std::wstring& folder, const std::wstring& mask) override;
  void GetCDROMType(const std::wstring& drive, std::vector<std::wstring>& tracks) override;
  bool CheckDVDPath(wchar_t letter, int kind, std::wstring& startFile) override;
  unsigned SilentErrorMode() override;
  void RestoreErrorMode(unsigned mode) override;
  bool SelectFolder(const std::wstring& start, std::wstring& chosen) override;
  void ToggleMonitorPower() override;
  void SleepPC() override;
  std::array<int, 3> Today() override;
  void PostCommand(int id, int lParam) override;
  void SendCommand(int id) override;
};

class TCoreMainWindowTarget : public IMainWindowTarget {
 public:
  std::wstring LoadedFileName() override;
  bool IsVisible() override;
  bool IsAppIconic() override;
  void NotifyNoNewVersion() override;
  void SetTopmost(bool on) override;
};

// The system's open and save dialogs, owned by the main window.
class TCoreDialogsTarget : public IAppDialogsTarget {
 public:
  bool RunOpenDialog(const TFileDialogRequest& request, std::vector<std::wstring>& files,
                     int& filterIndex) override;
  bool RunSaveDialog(const TFileDialogRequest& request, std::wstring& fileName) override;
  void ShowOwnOpenDialog(bool openOrAdd) override;
  bool ShowSimpleOpenWindow(bool clearRun) override;
  // The settings window through the core's hooks.
  bool ConfigExists() override;
  void ConfigToFront() override;
  bool ShowConfig(const std::wstring& languageBefore) override;
  void FreeConfig() override;
  bool AskRestart(const std::wstring& text) override;
  void RestartAgreed() override;
  void RestoreHintColors() override;
  void HideTaskbarWindow() override;
  void UpdateSettings() override;
  void ShowStoppedState() override;
  void ResetSeekPreview() override;
  std::wstring Caption() override;
  void SetCaptionText(const std::wstring& text) override;
  void StopCpuTimer() override;
  void StartCpuTimer() override;
  void ShowShutdown() override;
};

// Owns the targets and the executor, and installs it as the dispatcher.
class TCoreExecutor {
 public:
  TCoreExecutor(ICommandPrefs& prefs, TModelManager& models);
  ~TCoreExecutor();
  TCoreExecutor(const TCoreExecutor&) = delete;
  TCoreExecutor& operator=(const TCoreExecutor&) = delete;

  TAppActions& Actions() { return *actions_; }
  IMainWindowTarget& MainWindow() { return *executor_->t.main; }
  // What commands keep between calls (the A-B points the window's tick follows).
  TCommandExecutor& Executor() { return *executor_; }
  // The real player and main window once they exist; null gives back the
  // logging stand-ins.
  void SetPlayerTarget(IPlayerTarget* player);
  void SetMainWindowTarget(IMainWindowTarget* main);
  void SetGridTarget(IPlayGridTarget* grid) {
    executor_->t.grid = grid ? grid : &grid_;
    actions_->t.grid = executor_->t.grid;
  }
  void SetWindowsTarget(IWindowsTarget* windows) {
    executor_->t.windows = windows ? windows : &windows_;
    actions_->t.windows = executor_->t.windows;
  }
  // The open commands' one-shot add flags, which the open windows take.
  TOpenFlags& OpenFlags() { return dialogs_.OpenFlags(); }
  // The playlist comes and goes with the core's modules.
  void SetPlayList(TPlayList* list) {
    executor_->t.playlist = list;
    actions_->t.playlist = list;
  }

 private:
  TCoreSystemTarget system_;
  TCoreMainWindowTarget main_;
  IPlayerTarget player_;
  IPlayGridTarget grid_;
  IWindowsTarget windows_;
  TCoreDialogsTarget dialogs_;
  std::unique_ptr<TAppActions> actions_;
  std::unique_ptr<TCommandExecutor> executor_;
};

}  // namespace kq
