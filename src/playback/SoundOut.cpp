/*
 * Lists the DirectShow audio renderers and turns a renderer's name into its class id. The listing
 * walks the system's audio renderer category, reads two texts from each entry's property bag and
 * stores name and id in Devices. The lookup scans that stored list without asking the system
 * again, so a listing must come first.
 */
#include "playback/SoundOut.h"

#include <dshow.h>
#include <wrl/client.h>

#include "platform/LateProc_win.h"

namespace kq {

// {601D2A2B-9CDE-40bd-8650-0485E3522727}
const GUID TSoundOut::kWasapiGuid = {
    0x601D2A2B, 0x9CDE, 0x40BD, {0x86, 0x50, 0x04, 0x85, 0xE3, 0x52, 0x27, 0x27}};

namespace {

using Microsoft::WRL::ComPtr;

// The automation library is bound when a device list is first read (a menu,
// the settings), not mapped at every start for this one call.
std::wstring ReadText(IPropertyBag* bag, const wchar_t* name) {
  static const auto clear = LateProc<decltype(&VariantClear)>(L"oleaut32.dll", "VariantClear");
  VARIANT v{};
  // The variant must be valid even when Read fails, because it is cleared on that path too.
  v.vt = VT_EMPTY;
  std::wstring text;
  // The text is copied out before the clear frees the BSTR. A failed read or another type gives an
  // empty text.
  if (SUCCEEDED(bag->Read(name, &v, nullptr)) && v.vt == VT_BSTR && v.bstrVal) text = v.bstrVal;
  if (clear) clear(&v);
  return text;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

void TSoundOut::EnumSoundDevices(std::vector<std::wstring>& names,
                                 const std::wstring& preferredName) {
  names.clear();
  Devices.clear();
  SelG = GUID{};
  ComPtr<ICreateDevEnum> devices;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&devices))) ||
      devices->CreateClassEnumerator(CLSID_AudioRendererCategory, &monikers, 0) != S_OK)
    return;  // no enumerator or an empty category: no list, no WASAPI entry
  ComPtr<IMoniker> moniker;
  // ReleaseAndGetAddressOf drops the previous moniker before Next stores the following one.
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) continue;
    std::wstring name = ReadText(bag.Get(), L"FriendlyName");
    if (name.empty()) name = L"Noname";
    // Stays the null GUID when the entry has no class id text.
    GUID clsid{};
    const std::wstring text = ReadText(bag.Get(), L"CLSID");
    if (!text.empty()) CLSIDFromString(text.c_str(), &clsid);
    if (SameName(name, preferredName)) SelG = clsid;
    names.push_back(name);
    Devices.push_back(TDeviceList{name, clsid});
  }
  // Added to Devices alone, so Devices is one longer than names.
  Devices.push_back(TDeviceList{kWasapiName, kWasapiGuid});
}

GUID TSoundOut::GetDeviceGUID(const std::wstring& deviceName) const {
  for (const TDeviceList& d : Devices)
    if (SameName(d.Name, deviceName)) return d.Guid;
  return GUID{};
}

}  // namespace kq
