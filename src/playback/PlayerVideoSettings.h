#pragma once
// The engine's view of the main window's settings cache: the preferences as
// read at the last refresh. The rotation fields are written by the engine.
#include <cstdint>
#include <string>

namespace kq {

class CXMLPrefs;

struct TPlayerVideoSettings {
  // Audio processing chain.
  bool stAudioSw_Enabled = true;
  int32_t stAudioSw_Norm = 0;
  bool stAudioSw_Regain = false;
  int32_t stAudioSw_Shift = 0;
  int32_t stAudioSw_Boost = 0;
  int32_t stAudioSw_NormRegainStep = 6;
  int32_t stAudioSw_NormRegainThreshold = 75;
  int32_t stAudioSw_NormFactor = 400;
  // Volume limits: "Sound.max_Volume" 100..500, "Sound.max_Boost" 0..50.
  int32_t stMaxVolume = 200;
  int32_t stMaxBoost = 10;
  bool stEnable_Boost = true;
  bool BoostOn() const { return stMaxVolume > 100 && stAudioSw_Enabled && stEnable_Boost; }
  // Equaliser.
  bool stEqEnabled = false;
  int32_t stEqGain = 12;
  int32_t stEqB[10] = {};

  bool stAviSynthEnabled = false;
  std::wstring stDvdLangsMenu = L"Default", stDvdLangsAudio = L"Default", stDvdLangsSubs = L"Default";
  bool stSubsFolderUse = false;
  int32_t stRendererType = 1;  // 0 EVR, 1 EVR CA, 2 madVR, 3 no video
  bool stRendVidVSync = false, stRendVidAccurVsync = false, stRendVidAlterVSync = false,
       stRendVidFlushGPUBeforeVSync = false, stRendVidFlushGPUAfterPresent = false,
       stRendVidFlushGPUWait = false, stRendVidFrameTimeCor = false, stRendVidUse16235OR = false;
  bool stKeyFrame = true;     // jumps
  bool stKeyFrameTL = false;  // timeline
  bool stShowOSDTotalTime = false;
  bool stAdvSpeedVolume = false;
  int32_t stProcVolSpeed = 50;
  bool stBatteryEnabled = true;
  int32_t stBatteryPos = 0;
  int32_t stBatteryTrans = 35;
  int32_t stMouseAllowPreview = 0;
  std::wstring stRrSavePath;
  bool stEnableHistory = false;
  bool stPortable = false;
  std::wstring stShadersList;
  bool stShadersEnabled = false;

  // Written by the engine: the rotation last sent, in degrees.
  int32_t stAngleX = 0, stAngleY = 0, stAngleZ = 0;

  // Everything but the rotation, from the preferences.
  void Refresh(CXMLPrefs& prefs);
};

}  // namespace kq
