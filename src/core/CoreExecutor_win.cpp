/*
 * Connects the command system to the running program: each target class turns an abstract request
 * into a call on the core, the system helper, the Windows API or one of the CoreHooks functions.
 * Where a hook is not set, the dialogs target mostly falls back to its base class, so a command
 * still completes. TCoreExecutor holds the targets, passes their addresses to the actions and the
 * command executor, and installs the latter as the global dispatcher until it is destroyed. Real
 * player and window targets can replace the built-in ones later, and the change is written to both
 * the executor and the actions.
 */
#include "core/CoreExecutor_win.h"

#include <windows.h>
#include <shellapi.h>

#include "commands/CommandCenter.h"
#include "commands/CommandMessages_win.h"
#include "core/Core.h"
#include "core/CoreFolders_win.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/UpdateCheck.h"
#include "core/SystemHelperDesktop.h"
#include "core/SystemHelperDrives.h"
#include "core/SystemHelperPaths.h"
#include "core/SystemHelperShell.h"
#include "core/SystemHelperWin.h"
#include "platform/FileSystem.h"
#include "platform/gui/Dialogs.h"

namespace kq {

namespace {
// Null until the core has its main window. Message boxes then open without an owner, and the
// visibility queries below answer false.
HWND MainHandle() { return Core && Core->MainWindow ? Core->MainWindow->Handle() : nullptr; }
}  // namespace

void TCoreSystemTarget::OnAppExit() {
  if (Core) Core->OnAppExit();
}
void TCoreSystemTarget::SetRestartFlag(bool on) { RestartRequested = on; }
bool TCoreSystemTarget::RestartFlag() { return RestartRequested; }
void TCoreSystemTarget::Alert(const std::wstring& text) {
  if (Core) Core->Alert(text);
}
void TCoreSystemTarget::PutStringIntoClipBoard(const std::wstring& text) {
  TSystemHelper::PutStringIntoClipBoard(text);
}
void TCoreSystemTarget::ShellOpen(const std::wstring& path) {
  ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
void TCoreSystemTarget::OpenUrlMaximized(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}
bool TCoreSystemTarget::DirectoryExists(const std::wstring& path) { return !path.empty() && FolderExists(path); }
// The kq:: prefix is needed: the plain name would find this method itself and recurse without end.
bool TCoreSystemTarget::FileExists(const std::wstring& path) { return !path.empty() && kq::FileExists(path); }

// Gives the bare name without its folder, or an empty string when nothing matches.
std::wstring TCoreSystemTarget::FirstFileMatching(const std::wstring& folder, const std::wstring& mask) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((WithBackslash(folder) + mask).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  std::wstring name;
  do {
    // A folder leaves the name empty, which keeps the loop going: with ".", "..", "a.txt" the
    // third entry ends it. The next entry is not fetched once a name is set, so data still belongs
    // to the match.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) name = data.cFileName;
  } while (name.empty() && FindNextFileW(find, &data));
  FindClose(find);
  return name;
}

void TCoreSystemTarget::GetCDROMType(const std::wstring& drive, std::vector<std::wstring>& tracks) {
  TSystemHelper::GetCDROMType(drive, tracks);
}
// The helper takes the kind last, after the output string, unlike this interface.
bool TCoreSystemTarget::CheckDVDPath(wchar_t letter, int kind, std::wstring& startFile) {
  return TSystemHelper::CheckDVDPath(letter, startFile, kind);
}
// Returns the previous mode, which the caller must hand to RestoreErrorMode: the setting holds for
// the whole process. While it is on, the system shows no critical-error box, such as the one for a
// drive without a disc.
unsigned TCoreSystemTarget::SilentErrorMode() { return SetErrorMode(SEM_FAILCRITICALERRORS); }
void TCoreSystemTarget::RestoreErrorMode(unsigned mode) { SetErrorMode(mode); }
// A cancelled choice comes back as an empty string, so chosen is overwritten even when the result
// is false.
bool TCoreSystemTarget::SelectFolder(const std::wstring& start, std::wstring& chosen) {
  chosen = TSystemHelper::SelectFolder(start, MainHandle());
  return !chosen.empty();
}
void TCoreSystemTarget::ToggleMonitorPower() { TPowerHelper().ToggleMonitorPower(); }
void TCoreSystemTarget::SleepPC() { TPowerHelper().SleepPC(); }
// Local date as year, month from 1 to 12, day.
std::array<int, 3> TCoreSystemTarget::Today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}
// The program's own queue carries the id alone; no receiver reads lParam.
void TCoreSystemTarget::PostCommand(int id, int) { kq::PostCommand(id); }
// With a command center the command is processed before this returns; the message route serves
// only while there is none.
void TCoreSystemTarget::SendCommand(int id) {
  if (CommandCenter)
    CommandCenter->ProcessCommand(id);
  else
    kq::SendCommand(id);
}

std::wstring TCoreMainWindowTarget::LoadedFileName() {
  return Core && Core->MainWindow ? Core->MainWindow->LoadedFileName() : std::wstring();
}
bool TCoreMainWindowTarget::IsVisible() { return IsWindowVisible(MainHandle()) != FALSE; }
bool TCoreMainWindowTarget::IsAppIconic() { return IsIconic(MainHandle()) != FALSE; }
void TCoreMainWindowTarget::SetTopmost(bool on) { TSystemHelper::TopPosition(MainHandle(), on); }
// Only a check the user asked for answers "no newer version"; one that got
// no answer says so rather than calling the running version the latest.
void TCoreMainWindowTarget::NotifyNoNewVersion() {
  // Reads and clears the request in one step, so one manual check gets one answer and a later
  // automatic check stays silent.
  if (!ManualUpdateCheck.exchange(false)) return;
  const bool failed = LastUpdateCheckFailed;
  const std::wstring text = LangStr(failed ? L"About.CheckForUpdates.Failed" : L"About.CheckForUpdates.NoNewversion");
  LogWrite(L"TfrMain.NotifyNoNewVersion: " + text);
  MessageBoxW(MainHandle(), text.c_str(), L"Corvalyn", MB_OK | (failed ? MB_ICONWARNING : MB_ICONINFORMATION));
}

// filterIndex goes in as the preselected filter and comes back as the user's pick. On cancel
// neither output is touched.
bool TCoreDialogsTarget::RunOpenDialog(const TFileDialogRequest& r, std::vector<std::wstring>& files,
                                       int& filterIndex) {
  TOpenDialog d;
  d.Title = r.title;
  d.Filter = r.filter;
  d.FilterIndex = filterIndex;
  d.InitialDir = r.initialDir;
  d.AllowMultiSelect = true;
  d.OwnerHandle = MainHandle();
  if (!d.Execute()) return false;
  files = d.Files;
  filterIndex = d.FilterIndex;
  return true;
}

bool TCoreDialogsTarget::RunSaveDialog(const TFileDialogRequest& r, std::wstring& fileName) {
  TSaveDialog d;
  d.Title = r.title;
  d.Filter = r.filter;
  d.FilterIndex = r.filterIndex;
  d.InitialDir = r.initialDir;
  d.DefaultExt = r.defaultExt;
  d.FileName = r.fileName;
  d.OwnerHandle = MainHandle();
  if (!d.Execute()) return false;
  fileName = d.FileName;
  return true;
}

// The hook gets the shared open flags, while openOrAdd reaches only the base class.
void TCoreDialogsTarget::ShowOwnOpenDialog(bool openOrAdd) {
  if (!CoreHooks.showOwnOpenDialog) return IAppDialogsTarget::ShowOwnOpenDialog(openOrAdd);
  CoreHooks.showOwnOpenDialog(OpenFlags());
}
bool TCoreDialogsTarget::ShowSimpleOpenWindow(bool clearRun) {
  if (!CoreHooks.showSimpleOpenWindow) return IAppDialogsTarget::ShowSimpleOpenWindow(clearRun);
  return CoreHooks.showSimpleOpenWindow(OpenFlags(), clearRun);
}

// Calling an empty std::function throws, hence the test before each hook call.
bool TCoreDialogsTarget::ConfigExists() { return CoreHooks.configExists && CoreHooks.configExists(); }
void TCoreDialogsTarget::ConfigToFront() {
  if (CoreHooks.showConfig) CoreHooks.showConfig();
}
bool TCoreDialogsTarget::ShowConfig(const std::wstring& languageBefore) {
  if (!CoreHooks.showConfig) return IAppDialogsTarget::ShowConfig(languageBefore);
  return CoreHooks.showConfig();
}
void TCoreDialogsTarget::FreeConfig() {
  if (CoreHooks.freeConfig) CoreHooks.freeConfig();
}
void TCoreDialogsTarget::RestoreHintColors() {
  if (CoreHooks.restoreHintColors) CoreHooks.restoreHintColors();
  else IAppDialogsTarget::RestoreHintColors();
}
// Tray-only mode: the settings window's closing must not bring the
// taskbar button back.
void TCoreDialogsTarget::HideTaskbarWindow() {
  const HWND h = MainHandle();
  if (!h) return;
  const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
  // Already off the taskbar: returning here spares the window a needless hide and show.
  if ((ex & WS_EX_TOOLWINDOW) && !(ex & WS_EX_APPWINDOW)) return;
  LogWrite(L"TCore: taskbar button hidden");
  // The shell takes a new style only across a hide and show.
  const bool visible = IsWindowVisible(h) != FALSE;
  if (visible) ShowWindow(h, SW_HIDE);
  // Other style bits survive: 0x40100 loses WS_EX_APPWINDOW (0x40000) and gains WS_EX_TOOLWINDOW
  // (0x80), giving 0x180.
  SetWindowLongPtrW(h, GWL_EXSTYLE, (ex & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
  // Shows without activating, so the focus is not pulled to the main window. A window that was
  // hidden stays hidden.
  if (visible) ShowWindow(h, SW_SHOWNA);
}
void TCoreDialogsTarget::RestartAgreed() {
  if (CoreHooks.configRestartAgreed) CoreHooks.configRestartAgreed();
}
bool TCoreDialogsTarget::AskRestart(const std::wstring& text) {
  return MessageBoxW(MainHandle(), text.c_str(), L"Corvalyn", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
}
void TCoreDialogsTarget::UpdateSettings() {
  if (CoreHooks.updateSettings) CoreHooks.updateSettings();
  else IAppDialogsTarget::UpdateSettings();
}

void TCoreDialogsTarget::ShowStoppedState() {
  if (CoreHooks.showStoppedState) CoreHooks.showStoppedState();
  else IAppDialogsTarget::ShowStoppedState();
}

void TCoreDialogsTarget::ResetSeekPreview() {
  if (CoreHooks.resetSeekPreview) CoreHooks.resetSeekPreview();
  else IAppDialogsTarget::ResetSeekPreview();
}

std::wstring TCoreDialogsTarget::Caption() { return CoreHooks.captionText ? CoreHooks.captionText() : std::wstring(); }
void TCoreDialogsTarget::SetCaptionText(const std::wstring& text) {
  if (CoreHooks.setCaptionText) CoreHooks.setCaptionText(text);
  else IAppDialogsTarget::SetCaptionText(text);
}
// One hook serves both directions: false stops the timer, true starts it.
void TCoreDialogsTarget::StopCpuTimer() {
  if (CoreHooks.cpuTimer) CoreHooks.cpuTimer(false);
  else IAppDialogsTarget::StopCpuTimer();
}
void TCoreDialogsTarget::StartCpuTimer() {
  if (CoreHooks.cpuTimer) CoreHooks.cpuTimer(true);
  else IAppDialogsTarget::StartCpuTimer();
}

void TCoreDialogsTarget::ShowShutdown() {
  if (CoreHooks.showShutdown) CoreHooks.showShutdown();
  else IAppDialogsTarget::ShowShutdown();
}

// Only addresses of prefs and models are kept, so both must outlive this object. The playlist is
// not set here; it arrives through SetPlayList.
TCoreExecutor::TCoreExecutor(ICommandPrefs& prefs, TModelManager& models) {
  TExecutorTargets t;
  t.player = &player_;
  t.main = &main_;
  t.grid = &grid_;
  t.windows = &windows_;
  t.system = &system_;
  t.prefs = &prefs;
  t.models = &models;
  actions_ = std::make_unique<TAppActions>(t, dialogs_);
  // The actions must exist before their address can be filled in, so only the executor is built
  // with the app target set.
  t.app = actions_.get();
  executor_ = std::make_unique<TCommandExecutor>(t);
  SetCommandDispatcher(executor_.get());
}

// Both target sets must change together, or commands and actions would drive different players.
void TCoreExecutor::SetPlayerTarget(IPlayerTarget* player) {
  executor_->t.player = player ? player : &player_;
  actions_->t.player = executor_->t.player;
}

void TCoreExecutor::SetMainWindowTarget(IMainWindowTarget* main) {
  executor_->t.main = main ? main : &main_;
  actions_->t.main = executor_->t.main;
}

// Clears the dispatcher only if it is still this one, so an executor installed later keeps its
// place. This runs before the members are freed, so the global pointer never outlasts executor_.
TCoreExecutor::~TCoreExecutor() {
  if (CommandDispatcher() == executor_.get()) SetCommandDispatcher(nullptr);
}

}  // namespace kq
