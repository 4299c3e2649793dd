#pragma once
// The placeholder menu of the OSD and Video pages' templates, shown at the
// cursor; the chosen placeholder's bare name comes back (empty: none).
#include <windows.h>

#include <string>

namespace kq {

std::wstring PickOsdInfoTag(HWND owner);

}  // namespace kq
