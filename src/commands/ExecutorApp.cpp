// The Application and Navigation commands and the service ids other parts
// of the program send.
#include <string>

#include "commands/CommandExecutor.h"
#include "commands/LogHook.h"
#include "core/LanguageManager.h"

namespace kq {
namespace {

using X = TCommandExecutor;

void Options(X& x, int) {
  x.Prelude();
  x.t.app->OnPrefs();
}

void Help(X& x, int) {
  x.Prelude();
  x.t.app->OnHelp();
}

void About(X& x, int) {
  x.Prelude();
  x.t.app->About();
}

// With a full-screen browser open, "close" closes only the browser.
void Exit(X& x, int) {
  CommandLog(L" = KQC_APPLICATION_EXIT =");
  // One command closes one thing: an open file browser wins over the subtitle browser, and the
  // program exits only when neither exists.
  if (x.t.windows->FileBrowserExists())
    x.t.windows->FileBrowserCancel();
  else if (x.t.windows->SubsBrowserExists())
    x.t.windows->SubsBrowserCancel();
  else
    x.t.system->OnAppExit();
}

void Scheduler(X& x, int) {
  x.Prelude();
  // The button is read before SetTopmost(false), and the value read goes on to ShowScheduler,
  // which so learns that the window was on top.
  const bool onTop = x.Button(kSlotOnTop);
  if (onTop) x.t.main->SetTopmost(false);
  x.t.windows->ShowScheduler(onTop);
}

void Update(X& x, int) { x.t.app->UpdateWND(); }

void DvdMenu(X& x, int id) {
  if (x.Loaded()) x.t.player->DvdMenu(id - 498);  // 500 title menu (2) .. 505 chapter menu (7)
}

void Chapter(X& x, int id) {
  if (!x.Loaded()) return;
  if (id == 506)
    x.t.player->DvdNavPrev();
  else
    x.t.player->DvdNavNext();
}

void RestartNotice(X& x, int) {
  // The flag goes up before the alert, so it already stands while Alert runs.
  x.t.system->SetRestartFlag(true);
  x.t.system->Alert(LangStr(L"Core.Alert.Restart.String1") + L"\r\n" + LangStr(L"Core.Alert.Restart.String2"));
}

void ClearRecentFiles(X& x, int) {
  if (x.t.main->RecentFilesExist()) x.t.main->ClearRecentFiles();
}

void ClearMediaSettings(X& x, int) {
  if (x.t.player->MediaSettingsFileExists()) x.t.player->ClearMediaSettings();
}

void Service(X& x, int id) {
  // Only 4004 goes through Prelude; the other service ids act at once.
  switch (id) {
    case 4002: x.t.main->NotifyNewVersion(); break;
    case 4003: x.t.main->NotifyNoNewVersion(); break;
    case 4004:
      x.Prelude();
      x.t.app->OnShutDown();
      break;
    case 4005: x.t.system->ToggleMonitorPower(); break;
    // The default is reached by 4006 alone because kRows sends just 4002 to 4006 here. A further
    // id routed to Service needs its own case, or it puts the computer to sleep.
    default: x.t.system->SleepPC(); break;  // 4006
  }
}

// Several ids may share a handler, which then tells them apart by the id it is passed. 455, 2002
// and 4000 to 4006 have rows here but lie outside the catalogue.
constexpr TCommandRow kRows[] = {
    {450, &Options}, {451, &Help}, {452, &About}, {453, &Exit}, {454, &Scheduler}, {455, &Update},
    {500, &DvdMenu}, {501, &DvdMenu}, {502, &DvdMenu}, {503, &DvdMenu}, {504, &DvdMenu}, {505, &DvdMenu},
    {506, &Chapter}, {507, &Chapter},
    {2002, &RestartNotice}, {4000, &ClearRecentFiles}, {4001, &ClearMediaSettings}, {4002, &Service},
    {4003, &Service}, {4004, &Service}, {4005, &Service}, {4006, &Service},
};

}  // namespace

// The span points into a constant array with static storage, so it stays valid for the whole run.
std::span<const TCommandRow> ApplicationCommands() { return kRows; }

}  // namespace kq
