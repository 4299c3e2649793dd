#include "playback/SoundGlobal.h"

#include <mmdeviceapi.h>

#include <algorithm>

namespace kq {

TSoundGlobal::TSoundGlobal() {
  Microsoft::WRL::ComPtr<IMMDeviceEnumerator> devices;
  Microsoft::WRL::ComPtr<IMMDevice> endpoint;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))) ||
      FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)) ||
      FAILED(endpoint->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                                reinterpret_cast<void**>(endpointVolume_.GetAddressOf()))))
    endpointVolume_.Reset();
}

float TSoundGlobal::GetGlobalVolume() const {
  float level = 0;
  if (!endpointVolume_ || FAILED(endpointVolume_->GetMasterVolumeLevelScalar(&level))) return -1.0f;
  return level;
}

bool TSoundGlobal::SetGlobalVolume(float vol) {
  if (!endpointVolume_) return false;
  return SUCCEEDED(endpointVolume_->SetMasterVolumeLevelScalar(std::clamp(vol, 0.0f, 1.0f), nullptr));
}

}  // namespace kq
