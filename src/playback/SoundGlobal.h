#pragma once
// The system master volume of the default playback device (Core Audio).
// Without a device every call is harmless: reads give -1.0, writes nothing.
#include <windows.h>
#include <endpointvolume.h>
#include <wrl/client.h>

namespace kq {

class TSoundGlobal {
 public:
  // COM must be initialised on the calling thread.
  TSoundGlobal();
  // Over a given endpoint (tests).
  explicit TSoundGlobal(Microsoft::WRL::ComPtr<IAudioEndpointVolume> endpointVolume);

  // 0.0..1.0, or -1.0 without an endpoint.
  float GetGlobalVolume() const;
  // True when the device took the value; a value outside 0.0..1.0 is
  // refused and nothing is written. Wine 8 refuses (E_NOTIMPL): the
  // caller carries on as without a device.
  bool SetGlobalVolume(float vol);
  bool HasEndpoint() const { return endpointVolume_ != nullptr; }

 private:
  Microsoft::WRL::ComPtr<IAudioEndpointVolume> endpointVolume_;
};

}  // namespace kq
