#pragma once
// The property page of the library's own WASAPI output: the endpoint the
// sound goes to and the format the system mixes it in, read through Core
// Audio and shown read-only.
#include <windows.h>
#include <unknwn.h>

namespace kq {

// The output's class id, as the player names it.
inline constexpr GUID kWasapiOutputClsid = {
    0x601D2A2B, 0x9CDE, 0x40bd, {0x86, 0x50, 0x04, 0x85, 0xE3, 0x52, 0x27, 0x27}};
// The page's own class id, known to COM only while it is registered.
inline constexpr GUID kWasapiOutputPageClsid = {
    0xa231e30b, 0x095e, 0x4191, {0xbd, 0xef, 0xf0, 0x2c, 0x3f, 0xe5, 0x5e, 0x71}};

// Makes the page creatable in this process for a property frame over
// `owner`; Registered() is false when COM refuses. The registration ends
// with the object.
class WasapiOutputPageClass {
 public:
  explicit WasapiOutputPageClass(HWND owner);
  ~WasapiOutputPageClass();
  WasapiOutputPageClass(const WasapiOutputPageClass&) = delete;
  WasapiOutputPageClass& operator=(const WasapiOutputPageClass&) = delete;
  bool Registered() const { return cookie_ != 0; }
  // Something for the frame to show the page about.
  IUnknown* Object() const;

 private:
  DWORD cookie_ = 0;
};

}  // namespace kq
