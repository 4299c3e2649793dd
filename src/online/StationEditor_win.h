#pragma once
// The station editor for the radio window's own list: address, name,
// genre, format, bit rate, country, language, section and a note.
#include <windows.h>

#include <array>
#include <string>

namespace kq {

struct TStationEdit {
  std::wstring address, name, genre, bitrate, format = L"?", country, language;
  int section = 0;
  std::wstring note;  // lines joined with " # "
};

// Modal; true after OK (which needs "://" in the address).
bool RunStationEditor(HWND owner, TStationEdit& edit, int fontSize, const std::array<std::wstring, 8>& sectionNames);

}  // namespace kq
