// State, position, seeking and rate.
#include <cmath>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLPrefs.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::LB;

// The host's speed-play latch outranks the engine: while it is set, psSpeedPlay is returned
// without asking the engine for its state. With no engine the answer is psStopped, and if the
// engine lacks the state call the answer is 0.
int32_t CKQPlayerVideo::GetPlayerState() {
  if (!GrBuilder) return psStopped;
  if (host_->SpeedPlayLatched()) return psSpeedPlay;
  int32_t state = 0;
  if (GrBuilder->Playback_GetState) GrBuilder->Playback_GetState(&state);
  return state;
}

// A result of 0 can mean the very start, no engine or an engine without this call, so 0 alone does
// not prove that something is loaded.
int64_t CKQPlayerVideo::GetPlayingPos() {
  int64_t pos = 0;
  if (GrBuilder && GrBuilder->Playback_GetPosition) GrBuilder->Playback_GetPosition(&pos);
  return pos;
}

int64_t CKQPlayerVideo::GetDuration() {
  int64_t dur = 0;
  if (GrBuilder && GrBuilder->Playback_GetDuration) GrBuilder->Playback_GetDuration(&dur);
  return dur;
}

// "OSD.Seek: 0:10:05 / 1:30:00 (11%)" over the video, unless an open is running.
void CKQPlayerVideo::ShowSeekText(int64_t pos, int64_t dur, bool evenWhenOpening) {
  int64_t percent = 0;
  // Both values must exceed 1000, which also keeps a zero duration out of the division. The share
  // is rounded down: 605 s of 5400 s is 11.2, shown as 11%.
  if (dur > 1000 && pos > 1000) percent = static_cast<int64_t>(std::floor(100.0 / double(dur) * double(pos)));
  if (host_->PlayerBusy() && !evenWhenOpening) return;
  std::wstring text = LangStr(L"OSD.Seek") + L": " + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, pos);
  if (Settings.stShowOSDTotalTime) text += L" / " + TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, dur);
  text += L" (" + IntToWStr(percent) + L"%)";
  host_->OsdInfo(text, 0);
}

// Steps 1 and 2 shared by the seeks: false when nothing may happen.
bool CKQPlayerVideo::Seekable(int64_t& pos, int64_t& dur) {
  // The length comes from the host, not from GetDuration. A running DVD menu or a length of 0 or
  // less refuses the seek. Otherwise pos is clamped in place to 0..dur, so the callers go on with
  // the corrected value.
  dur = host_->PlayerDuration();
  if (!GrBuilder || dvdIsMenuActive() || dur <= 0) return false;
  if (pos < 0) pos = 0;
  // A target beyond the end becomes exactly dur, and the callers recognise "past the end" by pos
  // >= dur.
  if (pos > dur) pos = dur;
  return true;
}

void CKQPlayerVideo::SetPosition(int64_t pos) {
  int64_t dur = 0;
  // A target at or past the end is ignored here, while JumpForward turns it into a move to the
  // next entry.
  if (!Seekable(pos, dur) || pos >= dur || !GrBuilder->Playback_SetPosition) return;
  // Timeline seeks have their own key-frame setting; the two jump methods use stKeyFrame instead.
  GrBuilder->Playback_SetPosition(pos, LB(Settings.stKeyFrameTL));
  ShowSeekText(pos, dur);
}

// pos is the absolute target and not a distance from the current position.
void CKQPlayerVideo::JumpForward(int64_t pos) {
  int64_t dur = 0;
  if (!Seekable(pos, dur)) return;
  if (pos >= dur) {
    // Past the end: the next entry, once per title however often this repeats.
    const std::wstring title = host_->PlayingTitle();
    if (title != LastJumpTitle) {
      // The title is stored before PlayNext runs, so another jump past the end during that call
      // does nothing while the title is unchanged.
      LastJumpTitle = title;
      host_->PlayNext();
    }
    return;
  }
  // Tested only after the end-of-file branch, so moving to the next entry does not depend on this
  // engine call.
  if (!GrBuilder->Playback_JumpForward) return;
  GrBuilder->Playback_JumpForward(pos, LB(Settings.stKeyFrame));
  ShowSeekText(pos, dur);
}

// A target before the start, such as -3, has been raised to 0 by Seekable, so the jump lands on
// the beginning.
void CKQPlayerVideo::JumpBackward(int64_t pos) {
  int64_t dur = 0;
  if (!Seekable(pos, dur) || !GrBuilder->Playback_JumpBackward) return;
  GrBuilder->Playback_JumpBackward(pos, LB(Settings.stKeyFrame));
  ShowSeekText(pos, dur);
}

void CKQPlayerVideo::FrameStep(int32_t framesCount) {
  if (GrBuilder && GrBuilder->Playback_FrameStep) GrBuilder->Playback_FrameStep(framesCount);
}

float CKQPlayerVideo::GetPlaybackRate() {
  float rate = 0;
  if (GrBuilder && GrBuilder->Playback_GetRate) GrBuilder->Playback_GetRate(&rate);
  return rate;
}

void CKQPlayerVideo::SetPlaybackRate(float rate, bool showInfo) {
  if (!GrBuilder) return;
  if (GrBuilder->Playback_SetRate) GrBuilder->Playback_SetRate(rate);
  if (showInfo) host_->OsdInfo(LangStr(L"Command.104") + L": " + Format(L"x%1.1f", double(rate)), 0);
  // With this renderer selected, the rate change is followed by a seek to the position just read,
  // with 0 passed in place of a key-frame setting. Both calls must exist, because without the read
  // pos would still be 0 and the seek would go to the start.
  if (prefs_ && SameText(prefs_->ReadString(L"Sound.OutDevice"), L"WASAPI Audio Renderer") &&
      GrBuilder->Playback_GetPosition && GrBuilder->Playback_SetPosition) {
    int64_t pos = 0;
    GrBuilder->Playback_GetPosition(&pos);
    GrBuilder->Playback_SetPosition(pos, 0);
  }
}

void CKQPlayerVideo::RequestBufferingData(int32_t& bufProgress) {
  // Stays -1 when the engine cannot be asked, which callers can tell from a progress of 0. The
  // first number the engine reports is dropped.
  bufProgress = -1;
  if (!GrBuilder || !GrBuilder->Playback_GetBufferingStatus) return;
  int32_t first = 0;
  GrBuilder->Playback_GetBufferingStatus(&first, &bufProgress);
}

bool CKQPlayerVideo::HasVideo() {
  LongBool v = 0;
  if (GrBuilder && GrBuilder->Video_StreamConnected) GrBuilder->Video_StreamConnected(&v);
  return v != 0;
}

bool CKQPlayerVideo::HasAudio() {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Sound_GetStreamsCount) GrBuilder->Sound_GetStreamsCount(&n);
  return n > 0;
}

// tag is the rate in tenths, so 15 means x1.5. The started mark must come before the rate and
// volume changes and the done mark after them.
void CKQPlayerVideo::SwitchPlaybackSpeed(int32_t tag) {
  host_->MarkSpeedPlayStarted();
  const double rate = tag / 10.0;
  host_->SetRateThroughHelper(rate, true);
  if (prefs_) prefs_->WriteInteger(L"Video.SpeedPlayRate", tag);
  host_->SetSpeedPlayModels(rate);
  if (Settings.stAdvSpeedVolume) {
    const int32_t user = host_->PlayerNormalVolume();
    // Above x3 the volume is a percentage of the normal one: 80 at 50 percent gives 40. At x3 or
    // less the normal volume returns. Starting from the normal volume, not the current one, keeps
    // repeated switches from lowering it step by step.
    const int32_t target =
        rate > 3 ? static_cast<int32_t>(RoundHalfEven(double(user) * Settings.stProcVolSpeed / 100.0)) : user;
    if (target != host_->PlayerVolume()) host_->SetPlayerVolume(target);
    host_->OsdInfo(LangStr(L"Command.104") + L": " + Format(L"x%1.1f", rate), 0);
  }
  // Volume changes from here on are the user's again.
  host_->MarkSpeedSwitchDone();
  host_->ClearMouseGesture();
  LogWrite(L"__Disable2");
}

}  // namespace kq
