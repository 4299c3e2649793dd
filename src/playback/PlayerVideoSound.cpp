// Audio streams and sound parameters.
#include <cmath>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/Format.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::kEFail;
using engine::LB;
using engine::OutText;

int32_t CKQPlayerVideo::GetAudioStreamsCount() {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Sound_GetStreamsCount) GrBuilder->Sound_GetStreamsCount(&n);
  return n;
}

// -1 means that the engine could not be asked, since 0 is a valid stream.
int32_t CKQPlayerVideo::GetAudioStreamIndex() {
  int32_t i = -1;
  if (GrBuilder && GrBuilder->Sound_GetStreamIndex) GrBuilder->Sound_GetStreamIndex(&i);
  return i;
}

std::wstring CKQPlayerVideo::GetAudioStreamName(int32_t idx) {
  if (!GrBuilder || !GrBuilder->Sound_GetStreamName) return {};
  OutText text(kNameTextBytes);
  GrBuilder->Sound_GetStreamName(idx, text.Ref());
  return text.Text();
}

int32_t CKQPlayerVideo::SoundGetExternal() {
  int32_t i = -1;
  if (GrBuilder && GrBuilder->Sound_GetExternalStreamIndex) GrBuilder->Sound_GetExternalStreamIndex(&i);
  return i;
}

// res is the number of streams if the caller already knows it; a negative value makes the method
// ask the engine.
void CKQPlayerVideo::SetAudioStream(int32_t idx, int32_t res) {
  if (!Loaded()) {
    host_->OsdInfo(LangStr(L"OSD.NoAudioStream"), 0);
    return;
  }
  if (!GrBuilder) return;
  LogWrite(L"+CKQPlayerVideo.SetAudioStream(" + IntToWStr(idx) + L")");
  int32_t count = res;
  if (count < 0) count = GetAudioStreamsCount();
  LogWrite(L" ->Total Audio Streams: " + IntToWStr(count));
  // With fewer than two streams there is nothing to switch, and the remembered manual choice stays
  // as it was.
  if (count < 2) {
    LogWrite(L"-CKQPlayerVideo.SetAudioStream");
    return;
  }
  // An index past the last stream wraps to the first, so with 3 streams a request for 3 selects 0.
  // A caller can cycle by passing the current index plus one.
  if (idx > count - 1) idx = 0;
  // The index is kept together with the file it was chosen for, since it has no meaning for
  // another file. ApplyEndSound writes the same pair.
  ManualAudioFile = host_->LoadedFileName();
  ManualAudioIndex = idx;
  LogWrite(L" ->Sound_SwitchStream(" + IntToWStr(idx) + L")");
  if (GrBuilder->Sound_SwitchStream) GrBuilder->Sound_SwitchStream(idx);
  // While the player is busy the stream is still switched and only the message is left out. People
  // see numbers from 1: index 1 of 3 is shown as (2/3).
  if (!host_->PlayerBusy())
    host_->OsdInfo(LangStr(L"OSD.AudioStream") + L" " + GetAudioStreamName(idx) + L" (" + IntToWStr(idx + 1) + L"/" +
                       IntToWStr(count) + L")",
                   0);
  LogWrite(L"-CKQPlayerVideo.SetAudioStream(" + IntToWStr(idx) + L")");
}

void CKQPlayerVideo::SwitchAudioStream(int32_t tag) {
  SetAudioStream(tag, -1);
  host_->ClearMouseGesture();
  LogWrite(L"__Disable3");
}

// Selects the last stream, index 2 of 3. Unlike SetAudioStream it announces the change even while
// the player is busy. A single stream is selected without a message.
void CKQPlayerVideo::ApplyEndSound() {
  if (!GrBuilder) return;
  const int32_t n = GetAudioStreamsCount();
  const int32_t idx = n - 1;
  ManualAudioFile = host_->LoadedFileName();
  if (n >= 2)
    host_->OsdInfo(LangStr(L"OSD.AudioStream") + L" " + GetAudioStreamName(idx) + L" (" + IntToWStr(idx + 1) + L"/" +
                       IntToWStr(n) + L")",
                   0);
  LogWrite(L"CKQPlayerVideo.ApplyEndSound(" + IntToWStr(idx) + L")");
  ManualAudioIndex = idx;
  if (GrBuilder->Sound_SwitchStream) GrBuilder->Sound_SwitchStream(idx);
}

// True when the file became a further stream; a file the library refuses is
// neither remembered for the next open nor announced.
bool CKQPlayerVideo::SoundLoadExternal(const std::wstring& fileName) {
  if (!GrBuilder) return false;
  LogWrite(L"+SoundLoadExternal: " + fileName);
  const int32_t n = GetAudioStreamsCount();
  for (int32_t i = 0; i < n; ++i) {
    // This finds a duplicate only if the engine names the stream by the same file name. Case is
    // ignored.
    if (SameText(GetAudioStreamName(i), fileName)) {
      LogWrite(L"Already present, so skip it.");
      return false;
    }
  }
  // An engine without this call counts as a refusal. Any result of 0 or more is a success.
  const int32_t hr = GrBuilder->Sound_LoadExternal ? GrBuilder->Sound_LoadExternal(fileName.c_str()) : -1;
  if (hr < 0) {
    LogWrite(L"-SoundLoadExternal: refused (" + IntToWStr(hr) + L")");
    return false;
  }
  CurrentExternalAudio = fileName;
  PreviousExternalAudio = fileName;
  host_->OsdInfo(Format(LangStr(L"Sound.LoadedExternal"), fileName), 0);
  LogWrite(L"-SoundLoadExternal");
  return true;
}

// With boost on, volume up to 100 goes to the stream, and the part above 100 becomes boost in the
// audio parameters. With nothing loaded only the host's limits are brought up to date, and vol
// itself is not used.
void CKQPlayerVideo::SetVolume(int32_t vol) {
  const TPlayerVideoSettings& s = Settings;
  const bool boostOn = s.BoostOn();
  if (Loaded() && GrBuilder) {
    const int32_t index = GetAudioStreamIndex();
    SoundGetParams(audioParams);
    if (boostOn) {
      host_->SetPlayerMaxVolume(s.stMaxVolume);
      if (vol <= 100) {
        if (GrBuilder->Sound_SetStreamVolume) GrBuilder->Sound_SetStreamVolume(index, vol);
        // Cleared so that coming down from above 100 does not leave the earlier boost in force.
        audioParams.boost = 0;
      } else {
        if (GrBuilder->Sound_SetStreamVolume) GrBuilder->Sound_SetStreamVolume(index, 100);
        // The range from 100 to the maximum is spread over 0..stMaxBoost. With a maximum of 200
        // and a boost limit of 10, volume 150 gives 50 * 10 / 100 = 5. BoostOn requires a maximum
        // above 100, so the divisor is at least 1.
        audioParams.boost =
            static_cast<int32_t>(RoundHalfEven(double(vol - 100) * s.stMaxBoost / double(s.stMaxVolume - 100)));
      }
      SoundSetPrms(audioParams);
    } else {
      audioParams.boost = 0;
      SoundSetPrms(audioParams);
      if (GrBuilder->Sound_SetStreamVolume) GrBuilder->Sound_SetStreamVolume(index, vol);
    }
  } else if (boostOn) {
    host_->SetPlayerMaxVolume(s.stMaxVolume);
  } else {
    host_->SetPlayerMaxVolume(100);
    // The current volume has to follow when the limit drops to 100, or it would lie above the
    // maximum just set.
    if (host_->PlayerVolume() > 100) host_->SetPlayerVolume(100);
  }
  host_->VolumeBarTakesMaxVolume();
}

void CKQPlayerVideo::SoundSetBalance(int32_t bal) {
  if (!GrBuilder || !GrBuilder->Sound_SetStreamBallance) return;
  GrBuilder->Sound_SetStreamBallance(GetAudioStreamIndex(), bal);
}

int32_t CKQPlayerVideo::SoundGetBalance() {
  int32_t v = 0;
  if (GrBuilder && GrBuilder->Sound_GetStreamBallance) GrBuilder->Sound_GetStreamBallance(GetAudioStreamIndex(), &v);
  return v;
}

int32_t CKQPlayerVideo::SoundSetPrms(const TAudioSetupDelphi& prms) {
  LogWrite(L"+CKQPlayerVideo.SoundSetPrms");
  int32_t r = kEFail;
  // Parameters are also accepted while the player is busy, before Loaded() is true. Otherwise the
  // caller gets kEFail.
  if (GrBuilder && GrBuilder->Sound_SetParams && (Loaded() || host_->PlayerBusy())) {
    // The device is always the current preference, not the one held in prms.
    const std::wstring device = prefs_ ? prefs_->ReadString(L"Sound.OutDevice") : std::wstring();
    // The values are positional and must keep the field order of TAudioSetup. The structure gets
    // only a pointer to the text, so device has to live until the engine call returns.
    const TAudioSetup setup{LB(prms.use_strim_switcher), prms.audio_time_shift,   LB(prms.normalize_recover),
                            prms.normalize_method,       prms.norm_regain_step,   prms.norm_regain_threshold,
                            prms.norm_factor,            prms.boost,              device.c_str()};
    r = GrBuilder->Sound_SetParams(&setup);
  } else {
    LogWrite(L"Nothing to do");
  }
  LogWrite(L"-CKQPlayerVideo.SoundSetPrms");
  return r;
}

// Hands out the cached audioParams and does not ask the engine. SoundCurrentDelay is the method
// that reads the engine's own values.
void CKQPlayerVideo::SoundGetParams(TAudioSetupDelphi& prms) {
  LogWrite(L"+CKQPlayerVideo.SoundGetParams");
  // SetVolume passes audioParams itself, in which case there is nothing to copy.
  if (&prms != &audioParams) prms = audioParams;
  LogWrite(L"-CKQPlayerVideo.SoundGetParams");
}

int32_t CKQPlayerVideo::SoundCurrentDelay() {
  // Zeroed first, so the delay is 0 when the engine cannot be asked.
  TAudioSetup setup{};
  if (GrBuilder && GrBuilder->Sound_GetParams) GrBuilder->Sound_GetParams(&setup);
  return setup.audio_time_shift;
}

void CKQPlayerVideo::AudioChangeShift(int32_t newShift) {
  // Read straight from the preferences, so a change made since the last settings refresh counts
  // here.
  if (prefs_ && !prefs_->ReadBool(L"AudioSw.Enabled")) {
    host_->ShowMessageBox(LangStr(L"Warning.AudioSwitcher"));
    return;
  }
  audioParams.audio_time_shift = newShift;
  SoundSetPrms(audioParams);
  // The shift that is saved and shown is the one the engine reports after the change, not the
  // number asked for.
  const int32_t shift = SoundCurrentDelay();
  if (prefs_) prefs_->WriteInteger(L"AudioSw.Shift", shift);
  host_->OsdInfo(Format(LangStr(L"OSD.AudioShift"), shift), 0);
}

void CKQPlayerVideo::SoundAdjustPitch(int32_t value) {
  if (GrBuilder && GrBuilder->Sound_AdjustPitch) GrBuilder->Sound_AdjustPitch(value);
}

// Rereads only the equaliser part of the settings and sends nothing. SaveEq passes these cached
// fields to the engine, so call this first when the preferences have changed.
void CKQPlayerVideo::UpdateEqs() {
  if (!prefs_) return;
  Settings.stEqEnabled = prefs_->ReadBool(L"AudioSw.Eq.Enabled");
  Settings.stEqGain = 12;
  for (int i = 0; i < 10; ++i) Settings.stEqB[i] = prefs_->ReadInteger(L"AudioSw.Eq.B" + IntToWStr(i + 1));
}

void CKQPlayerVideo::SaveEq() {
  // The equaliser belongs to the audio processing chain, so nothing is sent while the cached
  // setting has that chain switched off.
  if (!GrBuilder || !GrBuilder->Sound_SetEqParams || !Settings.stAudioSw_Enabled) return;
  TEQParams eq{LB(Settings.stEqEnabled), Settings.stEqGain, {}};
  for (int i = 0; i < 10; ++i) eq.band[i] = Settings.stEqB[i];
  GrBuilder->Sound_SetEqParams(&eq);
}

}  // namespace kq
