#pragma once
// The audio renderers registered on the computer, for the sound device
// choice, and the way back from a chosen name to the renderer's class id.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

namespace kq {

struct TDeviceList {
  std::wstring Name;
  GUID Guid{};
};

class TSoundOut {
 public:
  static constexpr wchar_t kWasapiName[] = L"WASAPI Audio Renderer";
  static const GUID kWasapiGuid;

  // Fills names (cleared first) with the renderers' friendly names in the
  // system's order and rebuilds Devices, which ends with the WASAPI entry.
  // SelG becomes the class id of the device named preferredName (the
  // preference "Sound.OutDevice"), compared without regard to case.
  // COM must be initialised on the calling thread.
  void EnumSoundDevices(std::vector<std::wstring>& names, const std::wstring& preferredName);
  // The first device of that name (any case); the null GUID when none.
  GUID GetDeviceGUID(const std::wstring& deviceName) const;

  GUID SelG{};
  std::vector<TDeviceList> Devices;
};

}  // namespace kq
