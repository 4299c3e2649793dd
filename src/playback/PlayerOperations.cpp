// TPlayer: seeking, position, volume and the recent-files menu.
#include <algorithm>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "playback/Player.h"
#include "playlist/PlayList.h"
#include "playlist/RecentFiles.h"

namespace kq {

namespace {

// Turns the player's commands for seeking, volume and recent files into engine calls while keeping
// the window in step. Relative seeks start from the window's cached position, which both seeking
// and reading the position write back, so rapid key presses add up. Volume changes pass through
// one method that limits, stores, shows and applies the level. Picking a recent file reuses its
// playlist entry if there is one.
int64_t ShortStepSeconds(const TPlayerSettings& s) {
  switch (s.stKeySeekItemIndex) {
    case 2: return 60;
    case 3: return 30;
    case 4: return 10;
    case 5: return 5;
    case 6: return 1;
    case 10: return 15;
    default: return s.stKeySeek;
  }
}

}  // namespace

void TPlayer::Seek(TPlayerSeeking kind) {
  const int64_t base = win_.GlobalPos();
  // With index 3 the step is 30 seconds, so from 100000 ms a forward step aims at 130000 and a
  // backward one at 70000.
  const int64_t step = ShortStepSeconds(Settings) * 1000, jump = int64_t{Settings.stKeyJump} * 1000;
  const bool forward = kind == pskForward || kind == pskForwardJump;
  const int64_t target = base + (forward ? 1 : -1) * (kind == pskForward || kind == pskBackward ? step : jump);
  if (forward)
    Video.JumpForward(target);
  else
    Video.JumpBackward(target);
  // The next step starts from this target: the tick refreshes the cached
  // position only every 200 ms, and quick steps would repeat one another.
  if (!forward || FDur <= 0 || target < FDur) win_.UpdateMainGlobalPos(std::max<int64_t>(0, target));
  win_.StartPosDurInfoTimer();
}

void TPlayer::SeekTo(int64_t ms) {
  Video.SetPosition(ms);
  win_.StartPosDurInfoTimer();
}

void TPlayer::Rewind() {
  if (!LoadedFileName.empty()) SeekTo(0);
}

int64_t TPlayer::GetPosition() {
  const int64_t pos = Video.GetPlayingPos();
  win_.UpdateMainGlobalPos(pos);
  return pos;
}

void TPlayer::UpdateDuration() { FDur = Video.GetDuration(); }

void TPlayer::UpdateVideo() {
  // While a file is being opened, or with none loaded, the engine is left alone.
  if (PlayFileBusy || LoadedFileName.empty()) return;
  Video.UpdateVideo();
}

void TPlayer::DisplayChange() {
  if (PlayFileBusy || LoadedFileName.empty() || !win_.HasVideo()) return;
  Video.DisplayChange();
}

void TPlayer::ApplyVolumeCeiling() {
  FMaxVolume = VolumeCeiling();
  if (FCurrentVolume > FMaxVolume) SetVolume(FMaxVolume);
}

void TPlayer::SetVolume(int32_t vol, bool show) {
  // std::clamp needs a ceiling of at least 0, so VolumeCeiling must not return a negative value.
  vol = std::clamp(vol, 0, VolumeCeiling());
  FCurrentVolume = vol;
  const int32_t userVolume = vol;  // what speed play gives back, muted or not
  // Stored before the mute test sets vol to 0, so muting never overwrites the user's level.
  prefs_.Write(L"Sound.Volume", vol, false);
  std::wstring text = win_.Text(L"OSD.Volume") + L": " + IntToWStr(vol) + L"%";
  if (win_.MuteDown()) {
    text += L" (X)";
    vol = 0;
  }
  if (show) win_.OSDInfo(text, 0, false);
  Video.SetVolume(vol);
  if (Settings.stAdvSpeedVolume && !win_.SpeedSwitchChangingVolume()) {
    const int32_t state = win_.GetPlayerState();
    // Integer division: a rate of 39 still passes, 40 does not.
    const bool slowEnough = prefs_.ReadInteger(L"Video.SpeedPlayRate") / 10 <= 3;
    if (state == 1 || state == 3 || (state == 4 && slowEnough)) win_.SetNormalSpeedVolume(userVolume);
  }
  // Above 100 the system refuses the level and keeps its own.
  if (Settings.stVolumeMaster) win_.SetMasterVolume(static_cast<float>(vol) / 100.0f);
}

void TPlayer::MHPlaySel(int32_t index) {
  win_.ClearMouseGesture();
  // The index comes from a menu and the list may be shorter, so it is checked before use.
  if (!recent_ || index < 0 || static_cast<size_t>(index) >= recent_->MH.Count()) return;
  const std::wstring path = recent_->MH[static_cast<size_t>(index)];
  if (Settings.stAdvDir && win_.FolderViewActive()) {
    if (FileExists(HostPath(path))) win_.AdvDirPlayFile(path);
    return;
  }
  const int32_t found = pl_.EntryExists(path);
  if (found >= 0) {
    pl_.PlayEntry(found, -1, true);
    return;
  }
  pl_.AddEntry(path, true, false, false, true);
  // The new entry is taken to be the last one, hence Count() - 1.
  pl_.PlayEntry(pl_.Count() - 1, -1, true);
}

}  // namespace kq
