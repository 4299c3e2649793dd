#include "playback/SoundGlobal.h"

#include <mmdeviceapi.h>

#include <utility>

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

TSoundGlobal::TSoundGlobal(Microsoft::WRL::ComPtr<IAudioEndpointVolume> endpointVolume)
    : endpointVolume_(std::move(endpointVolume)) {}

bool TSoundGlobal::SetGlobalVolume(float vol) {
  // The scalar is 0.0..1.0: anything else (or NaN) is refused, not clamped,
  // so a caller's wrong scale never turns the device to full volume.
  if (!endpointVolume_ || !(vol >= 0.0f && vol <= 1.0f)) return false;
  return SUCCEEDED(endpointVolume_->SetMasterVolumeLevelScalar(vol, nullptr));
}

}  // namespace kq
