#pragma once
// The placeholder menus of the settings pages' templates, shown at the
// cursor; the chosen placeholder's bare name comes back (empty: none).
#include <windows.h>

#include <string>

namespace kq {

struct TMenuNode;
struct TMenuState;
using TTagMenuFill = void (*)(TMenuNode&, const TMenuState&);

// `fill` builds the menu: the OSD information placeholders unless named.
std::wstring PickOsdInfoTag(HWND owner, TTagMenuFill fill = nullptr);

}  // namespace kq
