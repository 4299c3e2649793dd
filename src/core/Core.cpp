/*
 * Brings the player up in stages and takes it down again. The constructor makes what needs no
 * settings; PostCreate() loads the settings, may hand the command line to a running copy, and
 * builds the command layer; ShowGUI() and LoadModules() bring up the skin, player and playlist.
 * FreeModules() saves and releases most of this, and the destructor frees the rest in dependency
 * order. Later stages use the objects of earlier ones without testing them, so the order matters.
 * Parts outside the core are reached through CoreHooks, and work that needs the playlist goes
 * through WhenPlaylistLoaded(), since a long list is read on another thread.
 */
#include "core/Core.h"

#include <cwchar>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/AppLogic.h"
#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "commands/GlobalKeys.h"
#include "commands/GlobalKeysWindow_win.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"
#include "commands/XMLCommandPrefs.h"
#include "core/AppProxy_win.h"
#include "core/CoreServices_win.h"
#include "core/CpuUsage.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreFolders_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SupportedExt.h"
#include "core/SystemHelperDesktop.h"
#include "core/XMLPrefs.h"
#include "core/SystemHelperPaths.h"
#include "core/SystemHelperShell.h"
#include "platform/MainThreadQueue.h"
#include "platform/TextCase.h"
#include "platform/net/HttpClient.h"
#include "platform/net/OpenSsl.h"
#include "platform/Unicode.h"
#include "playlist/PlayList.h"
#include "playlist/Shuffle.h"
#include "playback/SoundGlobal.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace kq {

TCore* Core = nullptr;
// Owned by hand: PostCreate() makes it and FreeModules() deletes it.
TCommandCenter* CommandCenter = nullptr;
// Set when this process must not go on, after a hand-over to a running copy or when no language
// file was found.
bool AppTerminated = false;
// Set at the start of FreeModules(). From then on queued playlist steps are dropped, and a list
// still being read is left alone on disk.
bool AppClosing = false;
// While this is false, CheckUpdate() only notes a request for StartupOver() to pick up.
bool StartupDone = false;
// Makes the destructor start the program again once everything is freed.
bool RestartRequested = false;
bool NotPortable = false;
// A hook may be empty, so test it before each call, as the code below does.
TCoreHooks CoreHooks;

namespace {

void Log(const std::wstring& text) { LogWrite(text); }

// A step whose subsystem is not part of the program yet.
void Skipped(const wchar_t* what) { LogWrite(std::wstring(L"  (skipped: no ") + what + L")"); }

// Above this the last playlist is read on a worker thread: about 6,000
// entries, a few tens of milliseconds of the start.
constexpr uint64_t kBackgroundPlaylistBytes = 1u << 20;

// Where the maker's pages are when the settings name none.
constexpr const wchar_t* kMakerSite = L"https://www.corvalyn.com";
constexpr int kReportCommand = 262;  // the playlist's HTML report

}  // namespace

// The command layer reads the store the core holds at the time of the call,
// so a rebuilt store is seen without re-creating the command objects.
class TCoreCommandPrefs : public ICommandPrefs {
 public:
  // Keeps a reference to the owning pointer, not to the store behind it, so this object must not
  // outlive that pointer.
  explicit TCoreCommandPrefs(std::unique_ptr<CXMLPrefs>& prefs) : prefs_(prefs) {}
  // Without a store, reads give an empty string, 0 or false, and writes are dropped.
  std::wstring ReadString(const std::wstring& key) override {
    return prefs_ ? prefs_->ReadString(key) : std::wstring();
  }
  void WriteString(const std::wstring& key, const std::wstring& value) override {
    if (prefs_) prefs_->WriteString(key, value);
  }
  int ReadInt(const std::wstring& key) override { return prefs_ ? prefs_->ReadInteger(key) : 0; }
  bool ReadBool(const std::wstring& key) override { return prefs_ && prefs_->ReadBool(key); }
  // Missing tells the caller that there was nothing to read, which an empty list alone would not
  // show.
  TElementRead ReadGlobalKeys(std::vector<TGlobalKeyEntry>& entries) override {
    if (!prefs_) return TElementRead::Missing;
    return TXMLCommandPrefs(*prefs_).ReadGlobalKeys(entries);
  }

 private:
  std::unique_ptr<CXMLPrefs>& prefs_;
};

// The application logic's view of the player. Until the engine and the
// playlist exist nothing is loaded or playing.
class TCoreAppLogicHost : public IAppLogicHost {
 public:
  // The kq:: prefix is needed: without it the method would call itself without end.
  void PostCommand(int kqc) override { kq::PostCommand(kqc); }
  bool IsFileLoaded() const override {
    return Core && Core->MainWindow && !Core->MainWindow->LoadedFileName().empty();
  }
  int PlayerState() const override { return Core && Core->MainWindow ? Core->MainWindow->GetPlayerState() : 0; }
  bool IsDvdMenuActive() const override {
    return Core && Core->Executor && Core->Executor->Executor().t.player->dvdIsMenuActive();
  }
  bool IsButtonDown(int kqc) const override {
    // A command that has no button gives a negative slot and counts as not pressed.
    const int slot = ButtonSlotOfCommand(kqc);
    return slot >= 0 && Core && Core->Executor && Core->Executor->MainWindow().IsButtonDown(slot);
  }
  bool IsShuffleOn() const override { return ShuffleOn; }
  void Pause(bool overrideDvdMenu) override {
    if (Core && Core->MainWindow) Core->MainWindow->Pause(overrideDvdMenu);
  }
  void Play() override {
    if (Core && Core->MainWindow) Core->MainWindow->Play(-1, true);
  }
  void RunAction(TAppAction action) override {
    if (!Core) return;
    // Handled before the executor test, so the program can still be closed when there is no
    // executor.
    if (action == TAppAction::AppExit) return Core->OnAppExit();
    if (!Core->Executor) return Skipped(L"command executor");
    TAppActions& a = Core->Executor->Actions();
    switch (action) {
      case TAppAction::Prefs: a.OnPrefs(); break;
      case TAppAction::Help: a.OnHelp(); break;
      case TAppAction::About: a.About(); break;
      case TAppAction::ShutDown: a.OnShutDown(); break;
      case TAppAction::AddFiles: a.PlayListAddFiles(); break;
      case TAppAction::AddFolder: a.PlayListAddFolder(); break;
      case TAppAction::SaveAs: a.PlayListSaveAs(); break;
      case TAppAction::GridDelete: Grid().Delete(); break;
      case TAppAction::GridMoveUp: Grid().MoveUp(); break;
      case TAppAction::GridMoveDown: Grid().MoveDown(); break;
      case TAppAction::GridPlaySelectionForced: Grid().PlaySelection(true); break;
      case TAppAction::Report: ExecuteCommand(kReportCommand); break;
      case TAppAction::OpenMakerSite: {
        std::wstring site = Core->Prefs ? Core->Prefs->ReadString(L"Core.SiteURL") : std::wstring();
        if (site.empty()) site = kMakerSite;
        Core->Executor->Executor().t.system->OpenUrlMaximized(site);
        break;
      }
      // An action not listed above is ignored without a log line.
      default: break;
    }
  }

 private:
  // Does not test Core or Executor; RunAction() has done so before it gets here.
  static IPlayGridTarget& Grid() { return *Core->Executor->Executor().t.grid; }
};

// The playlist's view of the program until the main window takes it over:
// no window, nothing loaded, texts from the language in use.
class TCorePlayListHost : public TPlayListHost {
 public:
  std::wstring Text(const std::wstring& key) override { return LangStr(key); }
  bool ShuttingDown() override { return AppClosing; }
  bool PrefsAlive() override { return Core && Core->Prefs; }
};

// Stage 1.
TCore::TCore() {
  Log(L"+Core.Create");
  Log(L"CreateAppProxyWnd");
  // Needed first, because CreateAppProxyWnd() hands the id to the window.
  FProcessID = GetCurrentProcessId();
  CreateAppProxyWnd();
  // Only a successful call may be paired with CoUninitialize(), so the result is kept for the
  // destructor. S_FALSE, for COM already initialised on this thread, is a success too and has to
  // be balanced.
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const std::wstring cmdLine = GetCommandLineW();
  Log(L"System.CmdLine=" + cmdLine);
  // Longer than MAX_PATH, for long install paths. The call returns the number of characters
  // written, and the resize cuts the buffer to that; a failure returns 0 and leaves an empty path.
  std::wstring exe(32768, L'\0');
  exe.resize(GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
  FPlayerExe = exe;
  // Keeps the trailing backslash: C:\KQ\kq.exe gives C:\KQ\. Names are appended to it directly
  // elsewhere. With no backslash, npos + 1 wraps to 0 and the path is empty.
  FPlayerPath = exe.substr(0, exe.rfind(L'\\') + 1);
  VerInfo = std::make_unique<CVersionInfo>(FPlayerExe);
  Log(VerInfo->FormatInfo(L"==== {P} v{maj}.{min}{ri} (build {b}) ===="));
  CmdParams = std::make_unique<TCmdParams>();
  Log(L"ParseCMDLine");
  CmdParams->ParseCmdLine(cmdLine);
  LangMgr = std::make_unique<CLanguageManager>(FPlayerPath);
  Log(L"=== " + VerInfo->FullName + L" ===");
  Log(L"-Core.Create");
}

void TCore::CreateAppProxyWnd() {
  AppPxWnd = std::make_unique<CKQProxyWindow>(FProcessID);
  AppPxWnd->AppName = kProductName;
}

// May return early with AppTerminated set. AppLogic, CommandCenter and Executor do not exist then,
// so the later stages must not run.
void TCore::PostCreate() {
  Log(L"+TCore.PostCreate");
  // The libraries load at the first secure connection, from this folder (the
  // program's): most starts make none, and Wine maps them slowly. A failure
  // is logged there, on whichever thread loads.
  Log(L" TCore.PostCreate: Load OpenSSL libraries");
  SetOpenSslFailureReport([](const OpenSslLoadResult& r) { LogWrite(L"  ... FAILED: " + Utf8ToUtf16(r.FailedList())); });

  Log(L" TCore.PostCreate: LoadPrefs");
  LoadPrefs();
  SetDefaultCaBundle(ProgramCaBundle());
  Log(L" TCore.PostCreate: CheckAppProxy");
  // Comes after LoadPrefs() because it reads the multi-instance setting, and before UpgradePrefs()
  // so that a process which hands over its command line leaves the settings alone.
  CheckAppProxy();
  if (AppTerminated) return;
  UpgradePrefs();

  Log(L" TCore.PostCreate: ReloadLang");
  ReloadLang();
  // The user was told and the program ends: no window is made for it.
  if (languageMissing_) {
    AppTerminated = true;
    return;
  }

  Log(L" TCore.PostCreate: TSoundGlobal");
  // Only allows the sound object; SoundGlobal() makes it at the first request.
  soundOpen_ = true;
  // -1 means that no level was saved; FreeModules() restores only values from 0 up.
  GlobalSndLvl_Backup = -1;
  if (Prefs->ReadBool(L"Sound.VolumeMaster")) {
    if (CoreHooks.getMasterVolume)
      GlobalSndLvl_Backup = CoreHooks.getMasterVolume();
    else
      Skipped(L"system volume");
  }

  Log(L" TCore.PostCreate: MdlMgr");
  MdlMgr = std::make_unique<TModelManager>();
  Log(L" TCore.PostCreate: AppLogic");
  // The command layer keeps references, so the settings view and the host are made before AppLogic
  // and freed after it in the destructor.
  cmdPrefs_ = std::make_unique<TCoreCommandPrefs>(Prefs);
  appHost_ = std::make_unique<TCoreAppLogicHost>();
  AppLogic = std::make_unique<TAppLogic>(*MdlMgr, *cmdPrefs_, *appHost_);
  // Not deleted through this pointer: the destructor has the registry destroy the model by its
  // name.
  appExitModel_ = new TCommandModel(TBlindHandler::Of<&TCore::OnAppExit>(this));
  MdlMgr->SetModel(L"App.Exit", appExitModel_);

  Log(L" TCore.PostCreate: Misc");
  TimerNotifier = std::make_unique<TBlindNotifier>();
  if (CmdParams->IsParamSet(L"/SKIN")) {
    const std::wstring v = CmdParams->GetParamValue(L"/SKIN");
    // An empty value is refused first, since the path would then be the Skins folder itself.
    if (!v.empty() && FileExists(FPlayerPath + L"Skins\\" + v)) {
      Prefs->WriteString(L"FrontEnd.Skin", v);
      // The video skin is set as well, because /VIDEOMODE copies that one back over the current
      // skin in ShowGUI().
      if (!SameTextAscii(v, Prefs->ReadString(L"Nastr.Skin.SkinV"))) Prefs->WriteString(L"Nastr.Skin.SkinV", v);
    }
  }

  Log(L" TCore.PostCreate: TCommandCenter");
  CommandCenter = new TCommandCenter(*cmdPrefs_, &SendCommand);
  Executor = std::make_unique<TCoreExecutor>(*cmdPrefs_, *MdlMgr);
  Log(L"-TCore.PostCreate");
}

// Makes the object on first use. Returns null before PostCreate() has opened the sound part and
// after FreeModules() has closed it, so a late caller cannot bring it back to life.
TSoundGlobal* TCore::SoundGlobal() {
  if (!SndG && soundOpen_) SndG = std::make_unique<TSoundGlobal>();
  return SndG.get();
}

void TCore::ShowGUI() {
  Log(L"+TCore.ShowGUI");
  if (!Prefs) return;
  // If both mode switches are given, the audio skin wins, being written second.
  if (CmdParams->IsParamSet(L"/VIDEOMODE"))
    Prefs->WriteString(L"FrontEnd.Skin", Prefs->ReadString(L"Nastr.Skin.SkinV"));
  if (CmdParams->IsParamSet(L"/AUDIOMODE"))
    Prefs->WriteString(L"FrontEnd.Skin", Prefs->ReadString(L"Nastr.Skin.SkinA"));
  // The built-in defaults hold the name between blanks (" <KQRurez> "); the
  // first start writes it bare. Both name the same skin.
  const std::wstring skin = TrimBlanks(Prefs->ReadString(L"FrontEnd.Skin"));
  if (CoreHooks.loadSkin)
    CoreHooks.loadSkin(skin);
  else
    Skipped(L"skin loader");
  if (MainWindow) {
    MainWindow->PosingWindow(false);
    MainWindow->ShowMain();
  }
  Log(L"-TCore.ShowGUI");
}

void TCore::LoadModules() {
  Log(L"+Core.LoadModules");
  Log(L"Models Linkage1");
  // From here on AppLogic, MdlMgr and CommandCenter are used without a test, so PostCreate() must
  // have run to its end.
  AppLogic->ModelsLink();
  if (CoreHooks.mediaSetsLoad) CoreHooks.mediaSetsLoad(); else Skipped(L"per-file media settings");
  CreateDirectShowHelper();
  if (CoreHooks.createPlayer) CoreHooks.createPlayer(); else Skipped(L"player");
  Log(L"Main.Initialize");
  if (MainWindow) MainWindow->Initialize();
  Log(L"GlobalKeys");
  GlobalKeys = CreateGlobalKeys(*cmdPrefs_);
  GlobalKeys->InitHotKeys();
  Log(L"PlayList");
  // A host from the hook belongs to whoever supplies it. The core's own is kept in playListHost_
  // and has to outlive the list, which holds a pointer to it.
  TPlayListHost* host = CoreHooks.playListHost ? CoreHooks.playListHost() : nullptr;
  if (!host) {
    playListHost_ = std::make_unique<TCorePlayListHost>();
    host = playListHost_.get();
  }
  PlayList = std::make_unique<TPlayList>(host);
  PlayList->UpdateSettings(*Prefs);
  FillSupportedExt(Prefs.get(), [](const std::wstring& key) { return LangStr(key); });
  playListModel_ = new TObjectModel(PlayList.get());
  MdlMgr->SetModel(L"PlayList", playListModel_);
  // A borrowed pointer; FreeModules() sets it back to null before the list is freed.
  if (Executor) Executor->SetPlayList(PlayList.get());
  if (CoreHooks.playListCreated) CoreHooks.playListCreated(*PlayList);
  if (!CmdParams->IsParamSet(L"IgnorePlaylist")) {
    StartupLoadingDone = false;
    // With several instances allowed and the list erased on exit, there is no last playlist to
    // bring back.
    const bool skip = Prefs->ReadBool(L"FrontEnd.MultiInstance") && Prefs->ReadBool(L"PlayList.EraseOnExit");
    if (!skip) {
      std::wstring latest = Prefs->ReadString(L"Playlist.LatestActivePlaylist");
      // An empty or stale path falls back to KQ.kqp in the settings folder; SavePlayList() chooses
      // in the same way, so both work on the same file.
      if (!FileExists(latest)) latest = GetPrefsDir(false, false) + L"KQ.kqp";
      if (MainWindow) MainWindow->ShowCaptionText(LangStr(L"Caption.PlaylistLoading"));
      // A long list is read beside the window, which answers meanwhile; a
      // short one is there before the window shows it.
      if (TSystemHelper::GetFileSize(latest) > kBackgroundPlaylistBytes) {
        // The first callback only posts FinishLoad() to the main thread, and tests again there
        // because the list may be gone by then. The second one runs the steps that were held back.
        PlayList->LoadKQPInBackground(
            latest,
            [] {
              MainThreadQueue::Instance().Post([] {
                if (Core && Core->PlayList) Core->PlayList->FinishLoad();
              });
            },
            [this] {
              // The steps are moved out before any runs, so one that queues another adds to a
              // fresh vector and not to the one being walked. The clear() is there because a
              // moved-from vector has no guaranteed content.
              std::vector<std::function<void()>> steps = std::move(afterPlaylistLoad_);
              afterPlaylistLoad_.clear();
              if (AppClosing) return;
              for (auto& step : steps) step();
            });
      } else {
        PlayList->AddFromKQP(latest, true);
      }
      WhenPlaylistLoaded([this] {
        if (MainWindow) MainWindow->ShowCaptionText(L"");
      });
    }
  }
  // True even while a long list is still being read; use LoadPending() to find out about the list
  // itself.
  StartupLoadingDone = true;
  Log(L"OnStartResize");
  if (MainWindow) MainWindow->OnStartResize(Prefs->ReadBool(L"FrontEnd.LastState.ClosedInFL"));
  // Shuffling needs the entries. Waiting steps run in the order they were queued: the caption is
  // cleared, then shuffle, then the folder panel.
  WhenPlaylistLoaded([this] {
    if (Prefs->ReadBool(L"PlayList.ShuffleOn")) CommandCenter->ProcessCommand(KQC_PLAYLIST_SHUFFLE);
  });
  // The folder mode was on when the program last closed: its panel comes back.
  if (Prefs->ReadBool(L"PLDir.AdvDir")) {
    if (CoreHooks.buildFolderMode) WhenPlaylistLoaded(CoreHooks.buildFolderMode);
    else Skipped(L"folder mode");
  }
  Log(L"LoadCover");
  if (MainWindow) MainWindow->ShowStartLogo();
  Log(L"PostponedPowerInit");
  if (MainWindow) {
    MainWindow->PostponedPowerInit();
    MainWindow->RefreshPlaylistButtons();
    MainWindow->ShowSearchHint();
  }
  if (MainWindow) {
    SetForegroundWindow(MainWindow->Handle());
    MainWindow->Win7_UpdateThumbButtons(true);
  }
  Log(L"CheckUpdate");
  // Set before CheckUpdate(), which during start-up may only note the request and do the check
  // later.
  TrackingPending = true;  // the run's first check sends the usage ping
  ManualUpdateCheck = false;
  CheckUpdate(false);
  // Sent only when the window is not yet full screen. Without a window the test counts as not full
  // screen, and the command still goes out.
  if (CmdParams->IsParamSet(L"/FULLSCREEN") && !(MainWindow && MainWindow->IsFullScreen()))
    CommandCenter->ProcessCommand(KQC_WINDOW_FULLSCREEN);
  Log(L"-Core.LoadModules");
}

// Runs the step at once when no load is pending, otherwise keeps it until the load ends. A kept
// step is dropped if the program is closing by then, so nothing that must happen belongs here.
void TCore::WhenPlaylistLoaded(std::function<void()> step) {
  if (PlayList && PlayList->LoadPending()) {
    afterPlaylistLoad_.push_back(std::move(step));
    return;
  }
  step();
}

void TCore::CheckUpdate(bool force) {
  // A forced check ignores the user's setting, but it needs the settings all the same.
  if (!Prefs || (!Prefs->ReadBool(L"Core.UpdateCheckEnabled") && !force)) return;
  // The check loads the TLS libraries: during start-up that holds the loader
  // and the processor the window needs, so it waits for the message loop.
  if (!StartupDone && CoreHooks.checkUpdate) {
    // 0 is no request, 1 an ordinary one, 2 a forced one. The maximum keeps a forced request when
    // an ordinary one follows: max(2, 1) is 2.
    deferredUpdateCheck_ = std::max(deferredUpdateCheck_, force ? 2 : 1);
    return;
  }
  if (CoreHooks.checkUpdate) CoreHooks.checkUpdate(force); else Skipped(L"update check");
}

// StartupDone must be true before the posted check runs, or CheckUpdate() would only put it off
// again.
void TCore::StartupOver() {
  if (!deferredUpdateCheck_) return;
  const bool force = deferredUpdateCheck_ == 2;
  deferredUpdateCheck_ = 0;
  MainThreadQueue::Instance().Post([force] {
    // Tested when the message runs, since the program may have ended in the meantime.
    if (Core && !AppTerminated) Core->CheckUpdate(force);
  });
}

// Serves the line of this process as well as one handed over by a second copy. The clean-up switch
// lets the rest of the line be handled; the radio, mode and accepted skin switches end the call.
void TCore::ProcessCmdLine(const std::wstring& cmdLineIn) {
  Log(L"+TCore.ProcessCmdLine");
  Log(L"CmdLine = " + cmdLineIn);
  Log(L"TCore.ProcessCmdLine:");
  std::wstring line = cmdLineIn;
  if (FindNoCaseAscii(line, L"/DELUPDATEFILES") != std::wstring::npos) {
    const std::wstring u = LocalProductFolder();
    Log(L"TCore.ProcessCmdLine:" + u);
    const std::wstring dir = u + L"DIduduvuz\\", zip = dir + L"DIduduvuz.zip";
    if (FileExists(zip)) {
      Log(L"TCore.ProcessCmdLine:Found=" + zip);
      Log(DeleteFileW(zip.c_str()) ? L"TCore.ProcessCmdLine:Updater file deleted"
                                   : L"TCore.ProcessCmdLine:Updater file NOT deleted");
    } else {
      Log(L"TCore.ProcessCmdLine:No updater found");
    }
    if (FolderExists(dir)) {
      Log(L"TCore.ProcessCmdLine:Updates directory found=" + dir);
      Log(DeleteDirectoryTree(dir) ? L"TCore.ProcessCmdLine:Updates directory deleted"
                                   : L"TCore.ProcessCmdLine:Updates directory NOT deleted");
    } else {
      Log(L"TCore.ProcessCmdLine:No updates directory found");
    }
  }
  if (FindNoCaseAscii(line, L"/ONRADIO") != std::wstring::npos) {
    if (CoreHooks.radioOnOff) CoreHooks.radioOnOff(true); else Skipped(L"radio folder");
    Log(L"RadioOn");
    Log(L"-TCore.ProcessCmdLine");
    return;
  }
  // Nothing to do here: ShowGUI() applies these switches from the parsed parameters.
  if (FindNoCaseAscii(line, L"/VIDEOMODE") != std::wstring::npos ||
      FindNoCaseAscii(line, L"/AUDIOMODE") != std::wstring::npos) {
    Log(L"/VideoMode or /AudioMode");
    Log(L"-TCore.ProcessCmdLine");
    return;
  }
  // Done before the skin and file parsing, so both see plain paths.
  line = FileUrlsToPaths(line);
  if (FindNoCaseAscii(line, L"/SKIN=") != std::wstring::npos) {
    // Outside input: the name must stay inside "Skins", as a pack named in
    // the settings must.
    std::wstring s = GetSkinSwitchFile(line);
    s.resize(std::wcslen(s.c_str()));  // a handed-over line may carry its end mark
    // A name that fails the test does not end the call; the line is then searched for a file
    // argument.
    if (IsPlainFileName(s) && FileExists(FPlayerPath + L"Skins\\" + s)) {
      Log(L" External skin detected: " + s);
      if (CoreHooks.loadSkin) CoreHooks.loadSkin(s); else Skipped(L"skin loader");
      Log(L"-TCore.ProcessCmdLine");
      return;
    }
  }

  // The file argument (GetFileListEx).
  Log(L"+GetFileListEx(" + line + L")");
  std::wstring current(32768, L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  // The current directory goes along for names given without a full path. No result means that the
  // line names no file.
  const auto arg = ExtractCmdFileArg(line, WithBackslash(current));
  std::optional<std::wstring> name;
  bool hasAdd = false;
  if (!arg) {
    Log(L"-GetFileListEx: Empty");
  } else {
    hasAdd = arg->hasAdd;
    if (!arg->quoted) Log(L" Bad format detected: no quotes found");
    Log(L" Prepare to Add: " + arg->name);
    const bool isUrl = arg->name.find(L"://") != std::wstring::npos;
    const bool fileEx = FileExists(arg->name), dirEx = FolderExists(arg->name);
    // A URL is taken without looking at the disk. A name that is neither URL, file, folder nor
    // disc leaves name empty, and the call goes on as if nothing had been given.
    if (isUrl || fileEx || dirEx || arg->hasDvd) {
      name = arg->name;
      // A disc's drive letter leads to its start file, where it has one.
      std::wstring start;
      // The first character is taken as the drive letter, hence the test for an empty name before
      // it. With the add switch the disc name stays as given.
      if (arg->hasDvd && !arg->hasAdd && !name->empty() && TSystemHelper::CheckDVDPath((*name)[0], start, 0))
        name = start;
      Log(L" Add!");
    } else {
      auto tf = [](bool b) { return std::wstring(b ? L"True" : L"False"); };
      Log(L" T.Count < 1 (IsURL: " + tf(isUrl) + L", FileEx: " + tf(fileEx) + L", DirEx: " + tf(dirEx) +
          L", DVD: " + tf(arg->hasDvd) + L")");
    }
    Log(L"-GetFileListEx");
  }

  HWND main = MainWindow ? MainWindow->Handle() : nullptr;
  if (!name) {
    // The caption stays: it names what plays, if anything.
    Log(L"No params");
    if (main && IsIconic(main)) ShowWindow(main, SW_RESTORE);
    if (main) SetForegroundWindow(main);
  } else {
    const size_t slash = name->rfind(L'\\');
    // Remembers the folder with its backslash: D:\Music\a.mp3 gives D:\Music\. A URL without a
    // backslash leaves the stored folder alone.
    if (slash != std::wstring::npos) Prefs->WriteString(L"FrontEnd.MediaDir", name->substr(0, slash + 1));
    if (CoreHooks.openFromCmdLine)
      CoreHooks.openFromCmdLine(*name, hasAdd);
    else
      Skipped(L"playlist");
    Log(L"List free");
  }
  // The window forgets its topmost state only under an on-top mode
  // (stOnTopIdx above 0), so that the next tick applies the mode again.
  if (MainWindow) MainWindow->ResetTopmostState();
  Log(L"-TCore.ProcessCmdLine");
}

// The state preferences of the exit, in their order; what the program has no
// part for keeps its stored value.
void TCore::WriteExitStateFirst(const TExitState& st) {
  CXMLPrefs& p = *Prefs;
  p.WriteBool(L"Nastr.Pl.ShowPlExt", p.ReadBool(L"Nastr.Pl.ShowPlExt"));
  // The setting says shown, the state says hidden, so the value is turned round. With no state the
  // two negations cancel: stored true gives value_or(false), and true is written back.
  p.WriteBool(L"Subtitles.Show", !st.subtitlesHidden.value_or(!p.ReadBool(L"Subtitles.Show")));
  const bool fullScreen = st.fullScreen.value_or(false);
  // The list has separate widths for full screen and for a window; only the one for the present
  // mode is touched.
  const wchar_t* widthKey = fullScreen ? L"Nastr.Size.WidthPLFS" : L"Nastr.Size.WidthPLOkno";
  p.WriteInteger(widthKey, st.playlistWidth.value_or(p.ReadInteger(widthKey)));
  p.WriteBool(L"FrontEnd.LastState.ClosedInFL", fullScreen);
  p.WriteBool(L"FrontEnd.LastState.PanelsVisible",
              st.panelsVisible.value_or(p.ReadBool(L"FrontEnd.LastState.PanelsVisible")));
  // Unless the user keeps the schedule, both timers are switched off so that they do not act in
  // the next run.
  if (!p.ReadBool(L"Scheduler.SaveState")) {
    p.WriteBool(L"Scheduler.PowerOff.Enabled", false);
    p.WriteBool(L"Scheduler.Alarma.Enabled", false);
  }
}

void TCore::WriteExitStateLast(const TExitState& st) {
  CXMLPrefs& p = *Prefs;
  p.WriteInteger(L"Video.BCS.B", st.brightness.value_or(p.ReadInteger(L"Video.BCS.B")));
  p.WriteInteger(L"Video.BCS.C", st.contrast.value_or(p.ReadInteger(L"Video.BCS.C")));
  p.WriteInteger(L"Video.BCS.S", st.saturation.value_or(p.ReadInteger(L"Video.BCS.S")));
  p.WriteInteger(L"Playlist.InternalPlaylistWidth",
                 st.playlistWidth.value_or(p.ReadInteger(L"Playlist.InternalPlaylistWidth")));
  // Turned round like the subtitles flag: a visible list writes false, and an unknown state writes
  // the stored value back.
  p.WriteBool(L"PlayList.OpenState.wasClosed",
              !st.playlistVisible.value_or(!p.ReadBool(L"PlayList.OpenState.wasClosed")));
  p.WriteBool(L"Playlist.Repeat", st.repeatDown.value_or(p.ReadBool(L"Playlist.Repeat")));
  p.WriteBool(L"Playlist.ShowBookmarks", st.bookmarksDown.value_or(p.ReadBool(L"Playlist.ShowBookmarks")));
  p.WriteBool(L"PlayList.ShuffleOn", ShuffleOn);
  // Without a list the stored position stays.
  p.WriteInteger(L"Playlist.PlayPos", PlayList ? PlayList->GetPlayPos() : p.ReadInteger(L"Playlist.PlayPos"));
  p.WriteString(L"PlayList.Separator", p.ReadString(L"PlayList.Separator"));
}

// Writes both halves without closing anything. FreeModules() calls the halves itself, because it
// restores the system volume between them.
void TCore::WriteExitState() {
  if (!Prefs) return;
  const TExitState st = CoreHooks.exitState ? CoreHooks.exitState() : TExitState{};
  WriteExitStateFirst(st);
  WriteExitStateLast(st);
}

void TCore::HideGUI() {
  Log(L"+TCore.HideGUI");
  if (MainWindow) MainWindow->HideMain();
  Log(L"-TCore.HideGUI");
}

void TCore::FreeModules() {
  Log(L"+Core.FreeModules");
  // Must be set before SavePlayList(), which only then leaves alone a file that is still being
  // read.
  AppClosing = true;
  ClearSupportedExt();
  Log(L"Destroing VideoModel");
  Log(L"Core.FreeModules: PlayList.Save");
  SavePlayList();
  if (!Prefs) {
    Log(L" Prefs not assigned!!!");
    return;
  }
  Log(L"Core.FreeModules: Save some settings...");
  // Taken once, while the window still exists, and used for both halves.
  const TExitState st = CoreHooks.exitState ? CoreHooks.exitState() : TExitState{};
  WriteExitStateFirst(st);
  // The old level goes back only if the program was set to drive the system volume, a level was
  // saved at the start, and the user did not ask to follow the system's level.
  if (Prefs->ReadBool(L"Sound.VolumeMaster") && CoreHooks.setMasterVolume && GlobalSndLvl_Backup >= 0 &&
      !Prefs->ReadBool(L"Sound.VolumeMaster_UseSystemVol"))
    CoreHooks.setMasterVolume(GlobalSndLvl_Backup);
  WriteExitStateLast(st);
  if (GlobalKeys) {
    Log(L"Core.FreeModules: GlobalKeys");
    GlobalKeys.reset();
  }
  Log(L"Core.FreeModules: Dispose CPU watcher");
  CPU_FinishWatch();
  Log(L"Core.FreeModules: Stop Timer");
  Log(L"Core.FreeModules: MediaSets.Save");
  if (CoreHooks.mediaSetsSave) CoreHooks.mediaSetsSave();
  if (MainWindow) MainWindow->StopCoreTimer();
  SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
  Log(L"Core.FreeModules: Main.Finalize");
  if (MainWindow) MainWindow->Finalize();
  // Undoes ModelsLink() while the models are still in the registry.
  AppLogic->ModelsUnLink();
  if (PlayList) {
    Log(L"Core.FreeModules: PlayList.Free");
    // Everyone who borrowed the list lets go of it first: the executor, the hook's owner and the
    // registry. Then the list is freed, and after it the host it points to.
    if (Executor) Executor->SetPlayList(nullptr);
    if (CoreHooks.playListFreeing) CoreHooks.playListFreeing();
    if (MdlMgr && playListModel_) MdlMgr->DestroyModel(L"PlayList");
    playListModel_ = nullptr;
    PlayList.reset();
    playListHost_.reset();
  }
  Log(L"Core.Destroy:Center.FreeNIL");
  TCommandCenter* center = CommandCenter;
  // The global is cleared before the delete, so code reached during the destruction finds null and
  // not a half-destroyed object.
  CommandCenter = nullptr;
  delete center;
  Log(L"Core.Destroy: Prefs.Free");
  // Comes after the steps above that write settings; what is changed later is not part of this
  // save.
  SavePrefs(true);
  Log(L"Core.Destroy: SndG.Free");
  // Closed before the reset, or the next SoundGlobal() call would make a new object.
  soundOpen_ = false;
  SndG.reset();
  Log(L"Core.Destroy: Renderer out!");
  FreeDirectShowHelper();
  Log(L"-Core.FreeModules");
}

TCore::~TCore() {
  Log(L"+Core.Destroy");
  // FreeModules() returns early when there are no settings, so the object may still be alive here.
  SndG.reset();  // its COM interface goes before COM does
  // Holds references to the settings view and the model registry, so it goes before both.
  Executor.reset();
  TimerNotifier.reset();
  // The global pointer is withdrawn first, so that no text lookup reaches a freed manager.
  SetLanguageManager(nullptr);
  LangMgr.reset();
  AppLogic.reset();
  if (MdlMgr && appExitModel_) MdlMgr->DestroyModel(L"App.Exit");
  appExitModel_ = nullptr;
  auto mdl = std::move(MdlMgr);  // the field is cleared before the registry goes
  mdl.reset();
  AppPxWnd.reset();
  VerInfo.reset();
  CmdParams.reset();
  cmdPrefs_.reset();
  appHost_.reset();
  if (comInitialized_) CoUninitialize();
  Log(L"-Core.Destroy");
  if (RestartRequested) {
    // The log is closed before the new copy starts. That copy gets no arguments, and ExitProcess()
    // does not return, so the quit message below belongs to the ordinary exit only.
    const std::wstring exe = FPlayerExe;
    LogClose();
    ShellExecuteW(nullptr, nullptr, exe.c_str(), nullptr, nullptr, SW_RESTORE);
    ExitProcess(0);
  }
  PostQuitMessage(0);
}

void TCore::Cmd(int id) {
  CommandLog(L"TCore.Cmd(" + std::to_wstring(id) + L")");
  // Without a dispatcher only the exit command still works; other ids are logged and dropped.
  if (CommandDispatcher())
    ExecuteCommand(id);
  else if (id == KQC_APPLICATION_EXIT)
    OnAppExit();
}

void TCore::OnAppExit() {
  Log(L"TCore.OnAppExit");
  if (CoreHooks.saveHistoryOnExit) CoreHooks.saveHistoryOnExit();
  // Only ends the message loop of the calling thread; the real closing work is in FreeModules()
  // and the destructor.
  PostQuitMessage(0);
}

void TCore::Alert(const std::wstring& msg) {
  Log(L"Core.Alert(" + msg + L")");
  MessageBeep(MB_OK);
  if (!CoreHooks.createAlert) return Skipped(L"alert window");
  std::unique_ptr<IAlertWindow> alert = CoreHooks.createAlert();
  if (!alert || !alert->Window()) return Log(L"Core.Alert: the window could not be made");
  // Above the main window, which may itself stay on top.
  // An open settings window hands the top over, so the alert is never behind it.
  const bool raise = MainWindow && MainWindow->Handle();
  // The hook is asked first; if it is absent or returns false, the alert's own topmost state is
  // changed directly.
  auto top = [&](bool on) {
    if (!CoreHooks.switchCfgTopPos || !CoreHooks.switchCfgTopPos(alert->Window(), on))
      TSystemHelper::TopPosition(alert->Window(), on);
  };
  if (raise) top(true);
  alert->SetText(msg);
  alert->ShowModal();
  // Must come before the function ends, as the alert and its window handle go with it.
  if (raise) top(false);
}

void TCore::OnTimer() {
  if (TimerNotifier) TimerNotifier->Notify();
}

void TCore::AppException(const std::wstring& className, const std::wstring& message) {
  // The list is saved before the error is logged, so that the user's entries survive if the
  // program cannot go on.
  if (Core) SavePlayList();
  Log(L"!Exception: " + className + L"|" + message);
}

// Logs a failed HRESULT and goes on; it neither throws nor returns anything. Failures are
// negative: 0x80004005 is written as 80004005, eight digits that fit the buffer with its end mark.
void TCore::E(int32_t hR, const std::wstring& scope) {
  if (hR >= 0) return;
  wchar_t buf[16];
  swprintf(buf, 16, L"%.8x", static_cast<unsigned>(hR));
  Log(L"!E:" + std::wstring(buf) + L" (" + scope + L")");
}

void TCore::SavePlayList() {
  if (!Prefs || !PlayList) return;
  Log(L"+TCore.SavePlayList");
  std::wstring latest = Prefs->ReadString(L"Playlist.LatestActivePlaylist");
  if (!FileExists(latest)) latest = GetPrefsDir(false, false) + L"KQ.kqp";
  // A start that ignored the last playlist and added nothing must not wipe it.
  if (CmdParams && CmdParams->IsParamSet(L"IgnorePlaylist") && PlayList->Count() == 0) {
    Log(L"Kept the last playlist: it was ignored and nothing was added");
    Log(L"-TCore.SavePlayList");
    return;
  }
  // Closing while the last playlist is still read and nothing else was
  // added: the file is the list, and stays as it is.
  if (AppClosing && PlayList->LoadPending() && PlayList->Count() == 0) {
    // Stops the reader, as nothing will take over its result any more.
    PlayList->CancelLoad();
    Log(L"Kept the last playlist: it was still being read");
    Log(L"-TCore.SavePlayList");
    return;
  }
  PlayList->SaveToKQP(latest);
  // Stores the path actually used, so that a fallback to KQ.kqp is found directly at the next
  // start.
  Prefs->WriteString(L"Playlist.LatestActivePlaylist", latest);
  Prefs->WriteInteger(L"Last.PlayListIdx", PlayList->GetPlayPos());
  Log(L"-TCore.SavePlayList");
}

void TCore::ReloadSkin() {
  Log(L"+TCore.ReloadSkin");
  const std::wstring name = Prefs ? TrimBlanks(Prefs->ReadString(L"FrontEnd.Skin")) : std::wstring();
  const std::wstring path = FPlayerPath + L"Skins\\" + name;
  Log(L"Path: " + path);
  std::wstring load = name;
  // A name with "<" is a built-in skin and has no file to look for. Any other name that is neither
  // file nor folder is replaced by "-" for the hook.
  if (!FileExists(path) && !DirectoryExists(path) && name.find(L'<') == std::wstring::npos) {
    Log(L" Skin - \"" + path + L"\" does not exists");
    load = L"-";
  }
  if (CoreHooks.reloadSkin) CoreHooks.reloadSkin(load);
  else Skipped(L"skin reload");
  Log(L"-TCore.ReloadSkin");
}

void TCore::ReloadLang() {
  if (!LangMgr) return;
  const std::wstring lang = Prefs ? Prefs->ReadString(L"FrontEnd.Language") : std::wstring();
  // Set before loading and kept even if that fails, so the manager in use is the one owned here.
  SetLanguageManager(LangMgr.get());
  if (ReloadLanguage(*LangMgr, lang)) return;
  // No texts to say it with: both languages of the shipped set, literally.
  Log(L" ReloadLang: no language file at all");
  std::wstring site = Prefs ? Prefs->ReadString(L"Core.SiteURL") : std::wstring();
  if (site.empty()) site = kMakerSite;
  const std::wstring text =
      L"\u041D\u0435 \u043D\u0430\u0439\u0434\u0435\u043D\u043E \u043D\u0438 \u043E\u0434\u043D\u043E\u0433\u043E "
      L"\u044F\u0437\u044B\u043A\u043E\u0432\u043E\u0433\u043E \u0444\u0430\u0439\u043B\u0430. "
      L"\u0421\u043A\u0430\u0447\u0438\u0432\u0430\u0439\u0442\u0435 \u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0443 "
      L"\u0442\u043E\u043B\u044C\u043A\u043E \u0441 \u0435\u0451 "
      L"\u043E\u0444\u0438\u0446\u0438\u0430\u043B\u044C\u043D\u043E\u0433\u043E \u0441\u0430\u0439\u0442\u0430:\r\n" +
      site + L"\r\n\r\nNo language files were found. Download the program only from its official web site:\r\n" + site;
  MessageBoxW(nullptr, text.c_str(), kProductName, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  PostQuitMessage(0);
  // PostCreate() reads this flag right after the call and stops the start.
  languageMissing_ = true;
}

void TCore::CheckAppProxy() {
  // Each missing part only ends the check, and the program starts as a copy of its own.
  if (!Prefs) return Log(L"TCore.CheckAppProxy: Prefs is NIL");
  if (!CmdParams) return Log(L"TCore.CheckAppProxy: CmdParams is NIL");
  if (!AppPxWnd) return Log(L"TCore.CheckAppProxy: AppPxWnd is NIL");
  // The search for a running copy comes last, so it is skipped when a setting, the /NEW switch or
  // the start options already decide for a separate instance.
  if (Prefs->ReadBool(L"FrontEnd.MultiInstance") || CmdParams->IsParamSet(L"/NEW") || startOptsCreated_ ||
      !AppPxWnd->IsCopyExists(true))
    return;
  std::wstring current(32768, L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  // The running copy has a current directory of its own, so this one goes along with the line; a
  // relative name would otherwise point to another place there.
  AppPxWnd->SendDataToCopy(HandOverCmdLine(GetCommandLineW(), WithBackslash(current)));
  Log(L"TCore.CheckAppProxy: Terminate");
  AppTerminated = true;
}

}  // namespace kq
