#pragma once
// A Blu-ray movie folder as the graphs here play it: no disc navigator and
// no menus; each movie playlist plays as a title, its clips' stream files
// one after another, with the playlist's chapter marks.
#include <string>

#include "outside/renderer/DvdFolder_win.h"

namespace kq {

// The disc's folder, its BDMV folder, its index.bdmv or one of its
// playlist files (that playlist then opens first, else the longest does);
// false for other names and when no playlist has all its stream files.
bool ReadBlurayDisc(const std::wstring& name, DvdDisc& disc);

}  // namespace kq
