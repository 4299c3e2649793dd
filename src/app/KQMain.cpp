// The player's entry routine and composition root: the one file that knows
// every feature. It creates the core, points the core's hooks at the dialogs
// and the main window (which the core sees only as IMainWindow), shows the
// window, runs the message loop, then shuts down in the reverse order.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <string_view>
#include <utility>

#include "browse/FavoriteFolders_win.h"
#include "browse/FolderModePanel_win.h"
#include "commands/LogHook.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "browse/OpenWindows_win.h"
#include "mainwindow/Alert_win.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/MainPlayer_win.h"
#include "mainwindow/PlayListServices_win.h"
#include "mainwindow/Shutdown_win.h"
#include "online/AboutWindow_win.h"
#include "online/RadioWindow_win.h"
#include "online/UpdateWindow_win.h"
#include "playlist/PlayList.h"
#include "playback/RendererModule.h"
#include "platform/MainThreadQueue.h"
#include "platform/MainThreadWindow.h"
#include "platform/Resource.h"
#include "platform/gui/Application.h"
#include "platform/net/HttpClient.h"
#include "settings/ConfigWindow_win.h"
#include "settings/HiddenSet_win.h"
#include "settings/InterfaceLook.h"
#include "settings/StartOpts.h"
#include "skin/SkinControls_win.h"
#include "skin/SkinHint_win.h"

namespace {

std::wstring LocalAppDataFolder() {
  PWSTR raw = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &raw))) folder = raw;
  CoTaskMemFree(raw);
  return folder;
}

// The first-run options dialog, asked by the core when it builds the
// preferences anew.
bool AskStartOpts(kq::TStartOptsChoice& choice) {
  using namespace kq;
  TfrmStartOpts::THost host;
  host.ProgramFolder = Core->PlayerPath();
  host.Version = Core->VerInfo->FormatInfo(L"{maj}.{min}{ri}");
  std::string_view pack;
  if (FindRcData(L"DEFNEWSKIN", pack)) host.BuiltInSkin = pack;
  host.AcceptLanguage = [](const std::wstring& language) {
    Core->Prefs->WriteString(L"FrontEnd.Language", language);
    Core->ReloadLang();
  };
  if (Core->Prefs) host.SkinsURL = SkinsPageUrl(Core->Prefs->ReadString(L"Core.SiteURL"));
  return ShowStartOpts(choice, std::move(host));
}

// The core reaches the main window's player only through these hooks.
void HandPlayerToCore(kq::TMainPlayer& player, kq::TfrMain& form) {
  using namespace kq;
  CoreHooks.mediaSetsLoad = [&player] { player.LoadMediaSettings(); };
  CoreHooks.mediaSetsSave = [&player] { player.SaveMediaSettings(); };
  CoreHooks.createPlayer = [&player] { player.CreatePlayer(); };
  CoreHooks.radioOnOff = [](bool on) { TFolderModePanel::Instance().RadioOnOff(on); };
  CoreHooks.buildFolderMode = [] {
    TFolderModePanel::Instance().Build();
    TFolderModePanel::Instance().Show();
  };
  CoreHooks.playListHost = [&player] { return player.PlayListHost(); };
  CoreHooks.updateSettings = [&form] { form.UpdateSettings(); };
  CoreHooks.showStoppedState = [&form] { form.ShowStoppedState(); };
  // Nothing of the last hover is kept: the next one starts afresh.
  CoreHooks.resetSeekPreview = [&form] {
    form.State.StatusPreview = 0;
    form.ClosePreview();
  };
  CoreHooks.captionText = [&form] { return form.KQCaption ? form.KQCaption->Text() : std::wstring(); };
  CoreHooks.setCaptionText = [&form](const std::wstring& text) {
    if (form.KQCaption) form.KQCaption->SetText(text);
    if (form.BrandBorder) form.BrandBorder->Caption = text;
  };
  CoreHooks.cpuTimer = [&form](bool on) {
    if (TTimer* cpu = form.FindTimer(L"tmrCPU")) cpu->SetEnabled(on);
  };
  CoreHooks.invalidateRendererSetup = [&player] { player.InvalidateRendererSetup(); };
  CoreHooks.openFromCmdLine = [&player](const std::wstring& name, bool hasAdd) {
    player.OpenFromCmdLine(name, hasAdd);
  };
  CoreHooks.exitState = [&player] { return player.ExitState(); };
  CoreHooks.playListCreated = [&player](TPlayList& list) { player.PlayListCreated(list); };
  CoreHooks.saveHistoryOnExit = [&player] { player.SaveHistoryOnExit(); };
  CoreHooks.showShutdown = [&form] { ShowShutdownCountdown(form.Handle()); };
  CoreHooks.playListFreeing = [&player] { player.PlayListFreeing(); };
  FavoriteFileHooks.current = [] { return MainSettings().stFavoriteName; };
  FavoriteFileHooks.setCurrent = [](const std::wstring& file) { MainSettings().stFavoriteName = file; };
  FavoriteFileHooks.filesMenu = [&form](TControl* owner) { return form.ShowFavoritesFilesMenu(owner); };
}

void TakePlayerFromCore() {
  using namespace kq;
  CoreHooks.mediaSetsLoad = nullptr;
  CoreHooks.mediaSetsSave = nullptr;
  CoreHooks.createPlayer = nullptr;
  CoreHooks.radioOnOff = nullptr;
  CoreHooks.buildFolderMode = nullptr;
  CoreHooks.playListHost = nullptr;
  CoreHooks.updateSettings = nullptr;
  CoreHooks.showStoppedState = nullptr;
  CoreHooks.resetSeekPreview = nullptr;
  CoreHooks.captionText = nullptr;
  CoreHooks.setCaptionText = nullptr;
  CoreHooks.cpuTimer = nullptr;
  CoreHooks.invalidateRendererSetup = nullptr;
  CoreHooks.playListCreated = nullptr;
  CoreHooks.playListFreeing = nullptr;
  FavoriteFileHooks = {};
  CoreHooks.saveHistoryOnExit = nullptr;
  CoreHooks.showShutdown = nullptr;
  CoreHooks.openFromCmdLine = nullptr;
  CoreHooks.exitState = nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace kq;
  LogOpen(ProgramFolder(), LocalAppDataFolder());
  SetCommandLogSink([](std::wstring_view line) { LogWrite(line); });
  AppTerminated = false;
  // Work the thread pool hands back runs in this thread's message loop.
  MainThreadWindow mainThread;
  mainThread.Create();
  CoreHooks.showStartOpts = &AskStartOpts;
  CoreHooks.createAlert = &CreateAlertWindow;
  CoreHooks.showConfig = &ShowConfigWindow;
  CoreHooks.showHiddenSettings = &ShowHiddenSettings;
  CoreHooks.configExists = [] { return frConfig != nullptr; };
  CoreHooks.freeConfig = &FreeConfigWindow;
  CoreHooks.configRestartAgreed = &ConfigRestartAgreed;
  CoreHooks.restoreHintColors = &RestoreHintColors;
  InstallConfigTopSwitch();
  InstallCoreServices();
  InstallUpdateWindow();
  InstallRadioWindow();
  InstallOpenWindows([](bool dialog) {
    if (dialog) SetPrefsHintColors();
    else RestoreHintColors();
  });
  Core = new TCore();
  Core->PostCreate();

  int exitCode = 0;
  if (!AppTerminated) {
    TfrMain::HoldEarlyCommands();
    frMain = new TfrMain();
    Core->MainWindow = frMain;
    CoreHooks.loadSkin = [](const std::wstring& name) {
      if (frMain) frMain->LoadSkin(name);
    };
    CoreHooks.reloadSkin = [](const std::wstring& name) {
      if (frMain) frMain->ReloadSkinKeepingPlaylist(name);
    };
    // Per-file settings, engine and player controller, joined to the core.
    TMainPlayer player(*frMain);
    player.Install();
    HandPlayerToCore(player, *frMain);
    InstallAboutWindow([&player](std::wstring& ffmpeg, std::wstring& libavcodec) {
      player.DecoderVersions(ffmpeg, libavcodec);
    });
    Core->ShowGUI();
    LogWrite(L"=== Application has been shown");
    Core->LoadModules();
    Core->ProcessCmdLine(GetCommandLineW());
    if (!Core->Prefs->ReadBool(L"PlayList.OpenState.wasClosed")) {
      frMain->ShowPlayList(true, true);
      if (Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Window.PlayList", 1);
      frMain->NarrowPlaylistAtStart();
      // A folder-mode panel built at start follows the playlist panel shown here, as command 206 has it.
      if (TFolderModePanel& folders = TFolderModePanel::Instance(); folders.Built() && folders.On()) folders.Show();
    }
    if (TPlayListServices* services = player.Services())
      Core->WhenPlaylistLoaded([services] { services->StartupRefresh(); });
    StartupDone = true;
    frMain->RunHeldCommands();
    frMain->SetCaption(L"");  // the line held back while the command line ran
    LogWrite(L"=== Application is responsible");
    Core->WhenPlaylistLoaded([] {
      if (Core->MainWindow && Core->Prefs->ReadBool(L"OnStart.OpenPlay") && Core->PlayList &&
          Core->PlayList->Count() > 0)
        Core->MainWindow->Play(-1, true);
    });
    Core->StartupOver();
    // The window paints before the loop takes the work left for it (the tray
    // icon, the update check): a user sees the window first.
    RedrawWindow(frMain->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The update check speaks HTTPS as soon as the loop runs: the TLS
    // libraries load and their context is made now, off this thread and after
    // the first paint, for it and every secure request after it.
    if (Core->Prefs->ReadBool(L"Core.UpdateCheckEnabled")) {
      HttpOptions tls;
      tls.caBundle = ProgramCaBundle();
      StartTlsWarmUp(tls);
    }

    // The platform's loop: hints, the pre-dispatch hook and the forms' key
    // preview, through which the main window sees its controls' keys first.
    exitCode = Application().Run();
    AppTerminated = true;
    FinishTlsWarmUp();
    LogWrite(L"=== Application gonna to shutdown");
    player.StopAtExit();
    AppClosing = true;
    Core->HideGUI();
    LogWrite(L"=== Application has been hidden");
    Core->FreeModules();
    TakePlayerFromCore();
    UninstallAboutWindow();
    player.Uninstall();
    TfrMain* form = frMain;
    frMain = nullptr;
    Core->MainWindow = nullptr;
    CoreHooks.loadSkin = nullptr;
    delete form;
  }

  MainThreadQueue::Instance().Clear();
  UninstallUpdateWindow();
  UninstallRadioWindow();
  UninstallOpenWindows();
  UninstallCoreServices();
  TCore* core = Core;
  Core = nullptr;
  delete core;
  SetCommandLogSink(nullptr);
  LogClose();
  return exitCode;
}
