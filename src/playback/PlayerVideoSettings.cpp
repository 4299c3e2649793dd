/*
 * Copies the preferences into plain fields, so that the engine's code reads cached values instead
 * of going to the preference store each time. A changed preference is therefore not seen through
 * these fields until they are read again. The two sound limits are forced into a range on the way
 * in, and the equaliser gain is a fixed number.
 */
#include "playback/PlayerVideoSettings.h"

#include <algorithm>

#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"

namespace kq {

namespace {

// Reading as text lets a value that is not a number fall back to the default instead of becoming
// 0. The range is applied last: with limits 100..500, 700 becomes 500.
int32_t Clamped(CXMLPrefs& prefs, const wchar_t* key, int32_t fallback, int32_t low, int32_t high) {
  return std::clamp(StrToIntDef(prefs.ReadString(key), fallback), low, high);
}

}  // namespace

void TPlayerVideoSettings::Refresh(CXMLPrefs& p) {
  stAudioSw_Enabled = p.ReadBool(L"AudioSw.Enabled");
  stAudioSw_Norm = p.ReadInteger(L"AudioSw.Norm");
  stAudioSw_Regain = p.ReadBool(L"AudioSw.Regain");
  stAudioSw_Shift = p.ReadInteger(L"AudioSw.Shift");
  stAudioSw_Boost = p.ReadInteger(L"AudioSw.Boost");
  stAudioSw_NormRegainStep = p.ReadInteger(L"AudioSw.NormRegainStep");
  stAudioSw_NormRegainThreshold = p.ReadInteger(L"AudioSw.NormRegainThreshold");
  stAudioSw_NormFactor = p.ReadInteger(L"AudioSw.NormFactor");
  // The lower limit of 100 matters to SetVolume, which spreads the boost over the part above 100.
  // At exactly 100 BoostOn is false, so that division by zero is not reached.
  stMaxVolume = Clamped(p, L"Sound.max_Volume", 200, 100, 500);
  stMaxBoost = Clamped(p, L"Sound.max_Boost", 10, 0, 50);
  stEnable_Boost = p.ReadBool(L"Sound.Enable_Boost");
  stAviSynthEnabled = p.ReadBool(L"Modules.AviSynth.Enabled");
  stDvdLangsMenu = p.ReadString(L"DVD.Langs.Menu");
  stDvdLangsAudio = p.ReadString(L"DVD.Langs.Audio");
  stDvdLangsSubs = p.ReadString(L"DVD.Langs.Subs");
  stSubsFolderUse = p.ReadBool(L"Subtitles.Folder.Use");
  stRendererType = p.ReadInteger(L"Video.Renderer.Type");
  stRendVidVSync = p.ReadBool(L"Video.Renderer.VSync.Enabled");
  stRendVidAccurVsync = p.ReadBool(L"Video.Renderer.VSync.AccurateVSync");
  stRendVidAlterVSync = p.ReadBool(L"Video.Renderer.VSync.AlternativeVSync");
  stRendVidFlushGPUBeforeVSync = p.ReadBool(L"Video.Renderer.GPU.FlushGPUBeforeVSync");
  stRendVidFlushGPUAfterPresent = p.ReadBool(L"Video.Renderer.GPU.FlushGPUAfterPresent");
  stRendVidFlushGPUWait = p.ReadBool(L"Video.Renderer.GPU.FlushGPUWait");
  stRendVidFrameTimeCor = p.ReadBool(L"Video.Renderer.Presentation.FrameTimeCorrection");
  stRendVidUse16235OR = p.ReadBool(L"Video.Renderer.Presentation.Use16235OutputRange");
  stKeyFrame = p.ReadBool(L"Seek.KeyFrame");
  stKeyFrameTL = p.ReadBool(L"Seek.KeyFrameTimeLine");
  stShowOSDTotalTime = p.ReadBool(L"OSD.ShowTotalTime");
  stAdvSpeedVolume = p.ReadBool(L"Nastr.AdvSpeedVolume");
  stProcVolSpeed = p.ReadInteger(L"Nastr.ProcVolSpeed");
  stBatteryEnabled = p.ReadBool(L"Core.Battery.Enabled");
  stBatteryPos = p.ReadInteger(L"Core.Battery.Pos");
  stBatteryTrans = p.ReadInteger(L"Core.Battery.Trans");
  stMouseAllowPreview = p.ReadInteger(L"Mouse.Preview.Enabled");
  stRrSavePath = p.ReadString(L"Radio.Recording.SavePath");
  stEnableHistory = p.ReadBool(L"MediaHistory.Enabled");
  stPortable = p.ReadBool(L"App.Portable");
  stEqEnabled = p.ReadBool(L"AudioSw.Eq.Enabled");
  // Not a preference. CKQPlayerVideo::UpdateEqs sets the same number, so change both together.
  stEqGain = 12;
  // Fields count from 0 and keys from 1: stEqB[0] holds "AudioSw.Eq.B1" and stEqB[9] holds
  // "AudioSw.Eq.B10".
  for (int i = 0; i < 10; ++i) stEqB[i] = p.ReadInteger(L"AudioSw.Eq.B" + IntToWStr(i + 1));
}

}  // namespace kq
