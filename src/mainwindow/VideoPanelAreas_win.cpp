// What the video panel's mouse and the volume zones tell other windows: the
// separate playlist window's volume bar follows the player's volume.
#include "commands/CommandExecutor.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "mainwindow/MainForm.h"
#include "playback/Player.h"

namespace kq {

void TfrMain::SyncAdvPlayListVolume() {
  if (!Core || !Core->Executor || !player_) return;
  IWindowsTarget* windows = Core->Executor->Executor().t.windows;
  if (windows && windows->AdvPlaylistExists()) windows->AdvPlaylistVolumeFollows(static_cast<int>(player_->CurVolume()));
}

}  // namespace kq
