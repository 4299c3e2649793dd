#pragma once
#include <windows.h>

namespace kq {

// The class object of the filter, for DllGetClassObject.
HRESULT AudioSourceClassObject(REFCLSID clsid, REFIID iid, void** out);
bool AudioSourceInUse();

}  // namespace kq
