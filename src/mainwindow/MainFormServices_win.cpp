// The main window's use of the core's services: the DirectShow helper's
// audio/video flags, the system master volume, and the command roads the
// player controller takes.
#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/CoreServices_win.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/SettingsCache.h"
#include "playback/DirectShowHelper.h"

namespace kq {

void TfrMain::CheckForAV() {
  if (DSH()) DSH()->CheckForAV();
}

bool TfrMain::HasVideo() { return DSH() && DSH()->HasVideo; }

void TfrMain::SetMasterVolume(float volume) {
  if (CoreHooks.setMasterVolume) CoreHooks.setMasterVolume(volume);
}

// TCore.Cmd: logged and run by the executor.
void TfrMain::Cmd(int32_t id) {
  if (Core) Core->Cmd(id);
}

// As a key or button would: checked commands toggle through the center.
void TfrMain::ProcessCommand(int32_t id) {
  if (CommandCenter) CommandCenter->ProcessCommand(id);
}

void TfrMain::ExecuteCommand(int32_t id) { kq::ExecuteCommand(id); }

int32_t TfrMain::GridSelIndex() { return playGrid_ ? playGrid_->State.SelIndex : -1; }

// The per-file delay just written to the preferences, for the settings cache.
void TfrMain::SetSubsDelayCache(int64_t delay) { MainSettings().stSubsDelay = static_cast<int32_t>(delay); }

float TfrMain::MasterVolume() { return CoreHooks.getMasterVolume ? CoreHooks.getMasterVolume() : -1.0f; }

}  // namespace kq
