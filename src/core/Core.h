#pragma once
// The player's root object: owns the helpers, the preferences and the
// modules, and runs start-up and shut-down in a fixed order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CmdParams.h"
#include "core/CoreNeighbours.h"
#include "core/VersionInfo.h"

namespace kq {

class CKQProxyWindow;
class CLanguageManager;
class CXMLPrefs;
class ICommandPrefs;
class TAppLogic;
class TBlindNotifier;
class TCommandCenter;
class TCommandModel;
class TGlobalKeys;
class TModelManager;
class TObjectModel;
class TPlayList;
class TPlayListHost;
class TCoreAppLogicHost;
class TCoreExecutor;
class TSoundGlobal;

class TCore {
 public:
  TCore();   // stage 1
  ~TCore();  // frees the helpers; restarts the program when asked to
  TCore(const TCore&) = delete;
  TCore& operator=(const TCore&) = delete;

  void PostCreate();
  void ShowGUI();
  void LoadModules();
  void ProcessCmdLine(const std::wstring& cmdLine);
  void HideGUI();
  void FreeModules();

  void Cmd(int id);
  void OnAppExit();
  void OnTimer();
  // A message that needs acknowledgement, in the program's own modal window.
  void Alert(const std::wstring& msg);
  void AppException(const std::wstring& className, const std::wstring& message);
  void E(int32_t hR, const std::wstring& scope);
  void SavePlayList();
  void CheckUpdate(bool force);
  // Start-up is over and the message loop is next: what start-up put off
  // (the update check) is queued for it.
  void StartupOver();
  // Runs `step` once the last playlist is in the list: at once, or after a
  // long list read in the background has joined it (never while closing).
  void WhenPlaylistLoaded(std::function<void()> step);

  // Preferences file life.
  std::wstring GetPrefsDir(bool overrideDef, bool port);
  void LoadPrefs();
  void InitPrefs(bool useScheduler, const std::wstring& overrideLanguage);
  void WriteLanguageDefaults();  // a step of InitPrefs
  void UpgradePrefs();
  void SavePrefs(bool andFree);
  // The state a normal exit leaves in the preferences (the session's end
  // writes it too, as the process may not get further).
  void WriteExitState();
  void ReloadLang();
  // Puts the skin named in "FrontEnd.Skin" on the window again (the built-in
  // one when no such pack is in "Skins").
  void ReloadSkin();
  void CheckAppProxy();
  void CreateAppProxyWnd();

  const std::wstring& PlayerPath() const { return FPlayerPath; }
  const std::wstring& PlayerExe() const { return FPlayerExe; }
  uint32_t ProcessID() const { return FProcessID; }

  float GlobalSndLvl_Backup = -1;
  std::unique_ptr<CVersionInfo> VerInfo;
  std::unique_ptr<CKQProxyWindow> AppPxWnd;
  std::unique_ptr<TAppLogic> AppLogic;
  std::unique_ptr<TModelManager> MdlMgr;
  std::unique_ptr<CLanguageManager> LangMgr;
  std::unique_ptr<CXMLPrefs> Prefs;
  std::unique_ptr<TCmdParams> CmdParams;
  std::unique_ptr<TGlobalKeys> GlobalKeys;
  // The system master volume, opened at its first use (it brings up the
  // system's audio stack, slow to start); null after FreeModules.
  TSoundGlobal* SoundGlobal();
  std::unique_ptr<TSoundGlobal> SndG;
  // Runs the command ids; installed as the command dispatcher.
  std::unique_ptr<TCoreExecutor> Executor;
  std::unique_ptr<TBlindNotifier> TimerNotifier;
  std::unique_ptr<TPlayList> PlayList;
  // Set by the entry routine once the main window exists.
  IMainWindow* MainWindow = nullptr;

 private:
  void WriteExitStateFirst(const TExitState& st);
  void WriteExitStateLast(const TExitState& st);

  std::wstring FPlayerPath, FPlayerExe;
  uint32_t FProcessID = 0;
  bool comInitialized_ = false;
  bool soundOpen_ = false;
  int deferredUpdateCheck_ = 0;  // 1: asked during start-up, 2: forced  // PostCreate .. FreeModules: SoundGlobal may open the device
  bool languageMissing_ = false;  // ReloadLang found no language file at all
  bool startOptsCreated_ = false;  // skips the single-instance check for this run
  std::wstring damagedPrefsFile_;  // set aside before the defaults replace it
  std::unique_ptr<ICommandPrefs> cmdPrefs_;
  std::unique_ptr<TCoreAppLogicHost> appHost_;
  TCommandModel* appExitModel_ = nullptr;  // published as "App.Exit"
  std::unique_ptr<TPlayListHost> playListHost_;
  TObjectModel* playListModel_ = nullptr;  // published as "PlayList"
  std::vector<std::function<void()>> afterPlaylistLoad_;
};

extern TCore* Core;
extern TCommandCenter* CommandCenter;
extern bool AppTerminated;
extern bool AppClosing;
extern bool StartupDone;
extern bool RestartRequested;
// Set when the preferences could not stay in the program folder.
extern bool NotPortable;

}  // namespace kq
