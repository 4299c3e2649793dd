#pragma once
// TAppLogic's actions that do real work: opening and adding files through
// the open interface the user chose, adding a folder, saving the playlist,
// discs and disc folders, reloading the media, the settings dialog with its
// restart and reload handling, help and the small windows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandExecutor.h"

namespace kq {

// Set while the playlist save dialog is open: the main window's timer then
// leaves stay-on-top alone.
extern bool SaveDialogOpen;
// Settings dialog: the media is reopened after it closes; a paused file is
// paused again once reopened.
extern bool ReloadPending;
extern bool ResumePaused;
// Position kept for a reload (milliseconds, -1 none), set when external
// subtitles are loaded.
extern int64_t ReloadKeptPosition;

// The main window's markers shared with the open windows.
struct TOpenFlags {
  bool flagVP = false;  // the action was an open, not an add
  bool OneAdd = false;  // the next addition may clear the playlist first
  int CountPlay = 0;    // 1 once the own open dialog started a file itself
};

struct TFileDialogRequest {
  std::wstring title, filter, initialDir;
  int filterIndex = 1;
  std::wstring defaultExt, fileName;  // save dialog only
};

// The update window, which lives with the online services; the default
// ShowUpdate shows it once set.
void SetUpdateWindow(std::function<void()> show);
// The About box, likewise: the default ShowAbout shows it once set.
void SetAboutWindow(std::function<void()> show);

// Dialogs and windows the actions open, and the main window's parts they
// touch. Defaults log the call as not connected.
class IAppDialogsTarget {
 public:
  virtual ~IAppDialogsTarget() = default;
  virtual TOpenFlags& OpenFlags() { return flags_; }
  // The system open dialog (hide read-only, multiple selection, file must
  // exist, resizable); false when cancelled.
  virtual bool RunOpenDialog(const TFileDialogRequest& request, std::vector<std::wstring>& files,
                             int& filterIndex);
  // The system save dialog with the overwrite prompt.
  virtual bool RunSaveDialog(const TFileDialogRequest& request, std::wstring& fileName);
  virtual void ShowOwnOpenDialog(bool openOrAdd);  // TfrmOpenDialog, modal, freed
  // TfrmOpenWin show-or-front; kept. With clearRun its StatusRun is cleared
  // first; gives StatusRun afterwards.
  virtual bool ShowSimpleOpenWindow(bool clearRun);

  // Settings dialog (TfrConfig)
  virtual bool ConfigExists() { return false; }
  virtual void ConfigToFront();  // shown modally when hidden, brought to the front
  // Creates and shows it modally; gives its NeedMediaReload.
  virtual bool ShowConfig(const std::wstring& languageBefore);
  virtual void FreeConfig();
  virtual bool AskRestart(const std::wstring& text);  // Yes/No, caption "Corvalyn"
  // Yes to that question: what waited for the user's agreement is done now.
  virtual void RestartAgreed();
  virtual void ResetSeekPreview();
  virtual void RestoreHintColors();
  virtual void HideTaskbarWindow();  // hidden, tool-window style
  virtual void UpdateSettings();     // TfrMain.UpdateSettings

  virtual std::wstring Caption() { return {}; }
  virtual void SetCaptionText(const std::wstring& text);
  virtual void StopCpuTimer();
  virtual void StartCpuTimer();
  virtual void ShowStoppedState();  // play released, stop latched

  virtual void ShowAbout();     // TfrAbout, freed after it closes
  virtual void ShowUpdate();    // TfrUpdate, freed after it closes
  virtual void ShowShutdown();  // TfrShutdown, modal, freed

 private:
  TOpenFlags flags_;
};

class TAppActions : public IAppActionsTarget {
 public:
  TAppActions(const TExecutorTargets& targets, IAppDialogsTarget& dialogs) : t(targets), d_(dialogs) {}

  void PlayListOpenFiles() override;
  void PlayListAddFiles() override;
  void PlayListAddFolder() override;
  void PlayListSaveAs() override;
  void PlayDVDDisc(int kind) override;
  void PlayDVDfromHDD() override;
  void PlayDVDfromHDDWithoutMenu() override;
  void OnPrefs() override;
  void OnHelp() override;
  void About() override;
  void UpdateWND() override;
  void OnShutDown() override;

  std::wstring DefaultPlaylistFileName();
  void PlayFile(const std::wstring& fileName);
  void ReloadMedia();
  void StopActivity();

  TExecutorTargets t;  // the playlist may be set later

 private:
  bool Loaded() { return !t.main->LoadedFileName().empty(); }
  std::wstring OpenFilter();
  std::wstring SelectedEntryFolder();
  bool AskMediaFiles(TFileDialogRequest& r, std::vector<std::wstring>& files);
  void Play(int32_t index);
  bool ChooseDiscFolder(std::wstring& folder);
  void AddAndPlay(const std::wstring& file);

  IAppDialogsTarget& d_;
};

}  // namespace kq
