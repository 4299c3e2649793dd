// The separate playlist window's volume bar follows a volume the main
// window's mouse or keys set.
#include "mainwindow/MainForm.h"
#include "playback/Player.h"

namespace kq {

void TfrMain::SyncAdvPlayListVolume() {
  if (VolumeBarFollows && player_) VolumeBarFollows(player_->CurVolume());
}

}  // namespace kq
