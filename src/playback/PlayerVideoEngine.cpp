/*
 * Passes the player controller's engine calls on to one CKQPlayerVideo held by reference. Most
 * methods forward as they are; the rest choose between two subtitle tracks by number, turn
 * out-parameters into return values, or read and write the engine's public fields directly.
 * Nothing is cached here, so each getter asks the engine object afresh. Audio boost and time shift
 * take two steps: the setters only store them in the engine's audioParams, and SoundSetPrms then
 * hands the whole set to the engine.
 */
#include "playback/PlayerVideoEngine.h"

#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "playback/PlayerVideo.h"

namespace kq {

bool TPlayerVideoEngine::LoadMedia(const std::wstring& f, bool iso) { return v_.LoadMedia(f, iso); }
void TPlayerVideoEngine::StopMedia() { v_.StopMedia(); }
int64_t TPlayerVideoEngine::GetDuration() { return v_.GetDuration(); }
int64_t TPlayerVideoEngine::GetPlayingPos() { return v_.GetPlayingPos(); }
void TPlayerVideoEngine::SetPosition(int64_t ms) { v_.SetPosition(ms); }
void TPlayerVideoEngine::JumpForward(int64_t t) { v_.JumpForward(t); }
void TPlayerVideoEngine::JumpBackward(int64_t t) { v_.JumpBackward(t); }
double TPlayerVideoEngine::GetPlaybackRate() { return v_.GetPlaybackRate(); }
int32_t TPlayerVideoEngine::RequestBufferingData() {
  // The caller gets -1 when the engine leaves p unwritten.
  int32_t p = -1;
  v_.RequestBufferingData(p);
  return p;
}
void TPlayerVideoEngine::SetVolume(int32_t vol) { v_.SetVolume(vol); }
void TPlayerVideoEngine::UpdateEqs() { v_.UpdateEqs(); }
void TPlayerVideoEngine::SaveEq() { v_.SaveEq(); }
int32_t TPlayerVideoEngine::GetAudioStreamsCount() { return v_.GetAudioStreamsCount(); }
std::wstring TPlayerVideoEngine::GetAudioStreamName(int32_t i) { return v_.GetAudioStreamName(i); }
int32_t TPlayerVideoEngine::GetSelectedAudioStream() { return v_.GetAudioStreamIndex(); }
void TPlayerVideoEngine::SetAudioStream(int32_t i, int32_t n) { v_.SetAudioStream(i, n); }
void TPlayerVideoEngine::SoundLoadExternal(const std::wstring& f) { v_.SoundLoadExternal(f); }
int32_t TPlayerVideoEngine::SoundGetExternal() { return v_.SoundGetExternal(); }
std::wstring TPlayerVideoEngine::LastExternalAudio() { return v_.CurrentExternalAudio; }
// Empties the remembered name and calls no engine method, so this alone unloads nothing.
void TPlayerVideoEngine::ClearLastExternalAudio() { v_.CurrentExternalAudio.clear(); }
// Reads the stored field, so a shift given to SetAudioTimeShift shows up here even before
// SoundSetPrms has run.
int32_t TPlayerVideoEngine::GetAudioTimeShift() { return v_.audioParams.audio_time_shift; }
// Takes effect through a later SoundSetPrms; a caller changing both boost and shift can set the
// two and then call it once.
void TPlayerVideoEngine::SetAudioBoost(int32_t b) { v_.audioParams.boost = b; }
void TPlayerVideoEngine::SetAudioTimeShift(int32_t s) { v_.audioParams.audio_time_shift = s; }
// Passes every field of audioParams, so values stored earlier go along with the one just changed.
void TPlayerVideoEngine::SoundSetPrms() { v_.SoundSetPrms(v_.audioParams); }
void TPlayerVideoEngine::SoundAdjustPitch(int32_t value) { v_.SoundAdjustPitch(value); }
int32_t TPlayerVideoEngine::ManualAudioIndex() { return v_.ManualAudioIndex; }
std::wstring TPlayerVideoEngine::ManualAudioFile() { return v_.ManualAudioFile; }

// Only the value 2 means the second subtitle track; any other number, 0 or 3 included, falls
// through to the first. The other methods with a track parameter follow the same rule.
int32_t TPlayerVideoEngine::GetSubsStreamsCount(int32_t track) {
  return track == 2 ? v_.GetSubsStreamsCount2() : v_.GetSubsStreamsCount();
}

std::wstring TPlayerVideoEngine::GetSubsStreamName(int32_t track, int32_t index) {
  // The engine's calls fill in type and ass as well; both are dropped here because the interface
  // returns just the name. The false asks for the name in its short form, where
  // IsSubsStreamExternal passes true for the full one.
  int32_t type = 0;
  bool ass = false;
  return track == 2 ? v_.GetSubsStreamName2(index, false, type, ass) : v_.GetSubsStreamName(index, false, type, ass);
}

// An external stream's full name is the file it was loaded from.
bool TPlayerVideoEngine::IsSubsStreamExternal(int32_t track, int32_t index) {
  int32_t type = 0;
  bool ass = false;
  const std::wstring full =
      track == 2 ? v_.GetSubsStreamName2(index, true, type, ass) : v_.GetSubsStreamName(index, true, type, ass);
  // The answer depends on the disk at the moment of the call: a subtitle file deleted after
  // loading no longer counts as external. A name such as "English" gives false as long as it
  // matches no file, and an empty name is turned down before the disk is asked.
  return !full.empty() && FileExists(HostPath(full));
}

int32_t TPlayerVideoEngine::GetSelectedSubsStream(int32_t track) {
  return track == 2 ? v_.GetSubsStreamIndex2() : v_.GetSubsStreamIndex();
}
void TPlayerVideoEngine::SetSubsStream(int32_t i, int32_t n) { v_.SetSubsStream(i, n); }
void TPlayerVideoEngine::SetSubsStream2(int32_t i, int32_t n) { v_.SetSubsStream2(i, n); }
int32_t TPlayerVideoEngine::SubsLoadExternal(int32_t track, const std::wstring& f) {
  return track == 2 ? v_.SubsLoadExternal2(f) : v_.SubsLoadExternal(f);
}
std::wstring TPlayerVideoEngine::SubsGetCurrentLoadedExternal(int32_t track) {
  return track == 2 ? v_.SubsGetCurrentLoadedExternal2() : v_.SubsGetCurrentLoadedExternal();
}
int32_t TPlayerVideoEngine::SubsCurrentDelay() { return v_.SubsCurrentDelay(); }
void TPlayerVideoEngine::SetSubsPrefs() { v_.SetSubsPrefs(); }
void TPlayerVideoEngine::ShowSubs(bool hide) { v_.ShowSubs(hide); }
void TPlayerVideoEngine::SetVideoBCS(int32_t b, int32_t c, int32_t s) { v_.SetVideoBCS(b, c, s); }
void TPlayerVideoEngine::GetVideoBCS(int32_t& b, int32_t& c, int32_t& s) {
  // The values come from the engine's fields, and all three outputs are overwritten whatever the
  // caller had in them.
  b = v_.Brightness;
  c = v_.Contrast;
  s = v_.Saturation;
}
void TPlayerVideoEngine::VideoSetAngle(int32_t x, int32_t y, int32_t z, bool a) { v_.VideoSetAngle(x, y, z, a); }
void TPlayerVideoEngine::UpdateVideo() { v_.UpdateVideo(); }
void TPlayerVideoEngine::DisplayChange() { v_.DisplayChange(); }
void TPlayerVideoEngine::UpdateActiveShaders(const std::wstring& l, bool e) { v_.UpdateActiveShaders(l, e); }
std::wstring TPlayerVideoEngine::GetDXVADesc() { return v_.GetDXVADesc(); }
void TPlayerVideoEngine::PossibleNewTitleArtist(std::wstring& t, std::wstring& a) { v_.PossibleNewTitleArtist(t, a); }
// Sets the field alone; no redraw is requested here.
void TPlayerVideoEngine::ResetSubsFontStep() { v_.SubsFontStep = 0; }
int64_t TPlayerVideoEngine::dvdGetDiscID() { return v_.dvdGetDiscID(); }
int32_t TPlayerVideoEngine::DvdTitleCount() { return v_.DvdGetTitlesCount(); }
int32_t TPlayerVideoEngine::DvdChapterCount(int32_t t) { return v_.DvdGetChaptersCount(t); }
void TPlayerVideoEngine::DvdGotoChapter(int32_t i, int32_t t) { v_.DvdGotoChapter(i, t); }
void TPlayerVideoEngine::dvdSetPosition(int32_t t, int32_t c, int64_t h, int64_t m, int64_t s) {
  // The interface carries these three as int64_t but the engine takes int32_t, so each must fit in
  // 32 bits to arrive unchanged.
  v_.dvdSetPosition(t, c, static_cast<int32_t>(h), static_cast<int32_t>(m), static_cast<int32_t>(s));
}
void TPlayerVideoEngine::dvdGetPosition(int32_t& h, int32_t& m, int32_t& s) { v_.dvdGetPosition(h, m, s); }
int32_t TPlayerVideoEngine::DvdSelectedChapter(int32_t which) { return v_.DvdSelectedChapter(which); }

}  // namespace kq
